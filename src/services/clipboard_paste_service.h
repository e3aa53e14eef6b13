#pragma once

#include "models/pasted_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Upload candidates from the clipboard when the user pastes into a composer:
// the files copied in a file manager, else a copied image written to a
// temporary file. Text is the composer's own business. Nothing is thrown:
// every failure is logged and leads to the next source or to an empty list.
class ClipboardPasteService
{
public:
    // Pasted images live here for a day; each paste prunes older ones.
    static constexpr qint64 kKeepPastedImagesSecs = 86400;

    // At most maxFiles candidates (the room left in the composer); files and
    // an image are never mixed. Reads the installed Clipboard.
    static QCoro::Task<QList<PastedFile>> read(int maxFiles);
    // By extension, ignoring case; "application/octet-stream" when unknown.
    static QString mimeFromExtension(const QString &extension);

    // "dunmir_paste" in the temporary folder.
    static QString pasteFolder();
    // Tests give their own temporary folder and clock (epoch milliseconds).
    static void setTempFolderForTesting(std::optional<QString> folder);
    static void setClockForTesting(std::function<qint64()> nowMs);

private:
    static QList<PastedFile> readFiles(const QStringList &paths, int maxFiles);
    static std::optional<PastedFile> writeTempImage(const QByteArray &bytes);
    static void prune(const QString &folder);
    static QString extensionOf(const QString &name);
};
