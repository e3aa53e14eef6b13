#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

// What reaches the log file and the in-app console: secrets (passwords,
// tokens, keys, signatures, one-time codes, cookies, credentials) appear
// only as present or absent, in JSON bodies, form bodies, query strings and
// the user part of an address alike. The request bodies' forms are in
// services/http/log_masking.h.
namespace logmask {

inline constexpr int kReplyBodyLimit = 1000;

QString presentMarker();
QString absentMarker();

// A body member or form field whose value is secret; case, "-", "_" and "."
// do not count ("private_key_pem" is "privateKeyPem").
bool isSensitiveKey(const QString &key);
// A query or form parameter whose value is secret: the above, and every
// name that holds "key" or ends in "sig" (the parts of a signed link).
bool isSensitiveQueryKey(const QString &key);

// {key: value, key: value} and [a, b], sensitive values masked at any depth.
QString maskJson(const QJsonValue &value);
// The same, stopped once longer than `limit` characters.
QString maskJsonUpTo(const QJsonValue &value, qsizetype limit);

// A body as text: JSON decoded and masked, a url-encoded form masked per
// field, anything else in its plain text form.
QString maskBytes(const QByteArray &bytes, const QByteArray &contentType = {});

// The URI with the values of sensitive query (and fragment) keys masked,
// and a user name or password in it shown only as present.
QString maskUrl(const QUrl &url);

// A reply body for the log: masked and capped.
QString replyBody(const QByteArray &bytes);

// A free line of text as the in-app console keeps it: every web address in
// it through maskUrl, and every JSON object or array in it masked and capped
// as a reply body is, so a debug line shows no more than the log file would.
QString maskLine(const QString &line);

} // namespace logmask
