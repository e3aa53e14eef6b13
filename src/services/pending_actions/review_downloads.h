#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

class DioClient;

// Saving a post's media for the user to post by hand. Names and addresses
// come from the service (and, behind it, from whoever made the post), so a
// name is cut to one safe file name that Windows accepts, a file already in
// the folder is never replaced, and only web or service addresses are read.
namespace reviewdownloads {

// The last path component of the given name, without characters Windows
// refuses, device names (CON, NUL, COM1 ...) or leading and trailing dots
// and blanks (a leading dot would make it a hidden file);
// "file_" + the time in milliseconds when nothing usable remains.
QString safeFileName(const QString &given, qint64 nowMs);

// folder/name, or "name (1).ext", "name (2).ext" ... when that is taken.
QString freePath(const QString &folder, const QString &name);

// An http(s) address with a host, or a path on the service ("/media/1");
// none for anything else (file:, data:, UNC paths ...).
std::optional<QUrl> downloadUrl(const QString &address);

// Streams the address into the file over the client's network manager,
// written whole or not at all. The client's credentials go only to the
// service's own hosts.
QCoro::Task<bool> download(DioClient *http, QUrl url, QString path);

} // namespace reviewdownloads
