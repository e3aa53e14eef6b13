/*
 * Turns the clipboard's content into a list of files ready for upload. read() tries the copied
 * file paths first and turns to the image only when they yield nothing; an image is staged by
 * writeTempImage(), which prunes old ones, picks a free name and writes the file. The folder and
 * the clock come from two process-wide overrides that fall back to the system's own, and they are
 * plain globals without a lock.
 */
#include "services/clipboard_paste_service.h"

#include "services/clipboard.h"
#include "utils/process_wide.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <exception>

namespace {

std::optional<QString> g_tempFolder;
std::function<qint64()> g_nowMs;
// Clears both overrides, so that the system's temporary folder and clock apply again.
const ProcessWide::Registrar kPasteReset("ClipboardPaste", [] {
    g_tempFolder.reset();
    g_nowMs = nullptr;
});

qint64 nowMs()
{
    return g_nowMs ? g_nowMs() : QDateTime::currentMSecsSinceEpoch();
}

void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[ClipboardPasteService] ") + line;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Two pastes within one millisecond must not overwrite each other's image.
QString freshImagePath(const QDir &folder)
{
    // The first free name wins: if pasted-image-5.png and pasted-image-5-1.png exist at clock
    // value 5, the result is pasted-image-5-2.png.
    const QString stem = QStringLiteral("pasted-image-") + QString::number(nowMs());
    QString name = stem + QStringLiteral(".png");
    for (int n = 1; folder.exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".png");
    return folder.filePath(name);
}

} // namespace

// Nothing is awaited in here, so the clipboard reading, the file checks and the image write all
// happen on the calling thread.
QCoro::Task<QList<PastedFile>> ClipboardPasteService::read(int maxFiles)
{
    if (maxFiles <= 0)
        co_return {};
    const Clipboard *clipboard = Clipboard::current();
    if (!clipboard)
        co_return {};
    // Each source has its own try block, so a failure while reading the files still lets the image
    // have its turn.
    try {
        const QList<PastedFile> files = readFiles(clipboard->filePaths(), maxFiles);
        // Paths that all turn out to be folders or missing files give an empty list, and the image
        // is tried as if no files had been copied.
        if (!files.isEmpty())
            co_return files;
    } catch (const std::exception &error) {
        log(QStringLiteral("files() failed: ") + errorText(error));
    }
    try {
        const std::optional<QByteArray> image = clipboard->imagePng();
        if (image && !image->isEmpty()) {
            // A failed write has already been logged and falls through to the empty list below.
            if (const std::optional<PastedFile> staged = writeTempImage(*image))
                co_return QList<PastedFile> { *staged };
        }
    } catch (const std::exception &error) {
        log(QStringLiteral("image read failed: ") + errorText(error));
    }
    co_return {};
}

QList<PastedFile> ClipboardPasteService::readFiles(const QStringList &paths, int maxFiles)
{
    QList<PastedFile> files;
    for (const QString &path : paths) {
        // The limit counts accepted files, not paths: with maxFiles 2 and a folder, a.pdf, b.png
        // and c.txt copied, the result is a.pdf and b.png, and c.txt is never looked at.
        if (files.size() >= maxFiles)
            break;
        // Regular files only: a folder cannot be uploaded, and a pipe or a
        // device would block the upload that reads it. Both are skipped like
        // a file that is gone.
        const QFileInfo info(path);
        // Both checks follow symbolic links, so a link to a regular file is accepted and a
        // dangling one is skipped.
        if (!info.exists() || !info.isFile())
            continue;
        const QString name = info.fileName();
        // The type comes from the name alone; the content is not opened.
        files.append({ path, name, mimeFromExtension(extensionOf(name)), info.size() });
    }
    return files;
}

QString ClipboardPasteService::mimeFromExtension(const QString &extension)
{
    // Built once, on the first call. Keys are lower case and have no dot, so "PDF" is found after
    // toLower(), while ".pdf" would get the fallback type.
    static const QHash<QString, QString> types {
        { QStringLiteral("pdf"), QStringLiteral("application/pdf") },
        { QStringLiteral("doc"), QStringLiteral("application/msword") },
        { QStringLiteral("docx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document") },
        { QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel") },
        { QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") },
        { QStringLiteral("ppt"), QStringLiteral("application/vnd.ms-powerpoint") },
        { QStringLiteral("pptx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation") },
        { QStringLiteral("txt"), QStringLiteral("text/plain") },
        { QStringLiteral("csv"), QStringLiteral("text/csv") },
        { QStringLiteral("jpg"), QStringLiteral("image/jpeg") },
        { QStringLiteral("jpeg"), QStringLiteral("image/jpeg") },
        { QStringLiteral("png"), QStringLiteral("image/png") },
        { QStringLiteral("gif"), QStringLiteral("image/gif") },
        { QStringLiteral("webp"), QStringLiteral("image/webp") },
        { QStringLiteral("heic"), QStringLiteral("image/heic") },
        { QStringLiteral("mp4"), QStringLiteral("video/mp4") },
        { QStringLiteral("mov"), QStringLiteral("video/quicktime") },
    };
    return types.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

QString ClipboardPasteService::extensionOf(const QString &name)
{
    // Only the last dot counts: "report.tar.gz" gives "gz", ".png" gives "png", and both "README"
    // and "a." give an empty string, which maps to the fallback type.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString ClipboardPasteService::pasteFolder()
{
    return QDir(g_tempFolder.value_or(QDir::tempPath())).filePath(QStringLiteral("dunmir_paste"));
}

std::optional<PastedFile> ClipboardPasteService::writeTempImage(const QByteArray &bytes)
{
    const QString folderPath = pasteFolder();
    const QDir folder(folderPath);
    // Pruning happens only here, before a new image is written; pasting files never triggers it. A
    // folder that does not exist yet has nothing to prune and is created with any missing parents.
    if (folder.exists())
        prune(folderPath);
    else if (!QDir().mkpath(folderPath)) {
        log(QStringLiteral("temp write failed: cannot create ") + folderPath);
        return std::nullopt;
    }
    const QString path = freshImagePath(folder);
    // QSaveFile writes to a temporary file and renames it on commit(), so the final path never
    // shows a half-written image. If a step fails, the later ones are not run and the partial data
    // is dropped with the object.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        log(QStringLiteral("temp write failed: ") + file.errorString());
        return std::nullopt;
    }
    return PastedFile { path, QFileInfo(path).fileName(), QStringLiteral("image/png"), bytes.size() };
}

void ClipboardPasteService::prune(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.isReadable()) {
        log(QStringLiteral("prune skipped: cannot list ") + folder);
        return;
    }
    // With the clock at 200,000,000 ms, 86,400 s earlier is 113,600,000 ms. A file modified
    // exactly then is kept, as the test below is strict.
    const QDateTime cutoff = QDateTime::fromMSecsSinceEpoch(nowMs()).addSecs(-kKeepPastedImagesSecs);
    // Hidden files are listed too, and names are not checked: any regular file old enough goes,
    // not just pasted images, so nothing else should be stored in this folder. Subfolders are left
    // alone.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // A link is never followed: what it points at is not ours to delete.
        if (entry.isSymLink() || !entry.isFile())
            continue;
        // The result is not checked: a file that could not be removed is simply met again at the
        // next prune.
        if (entry.lastModified() < cutoff)
            QFile::remove(entry.filePath());
    }
}

// Passing nullopt brings back the system's temporary folder.
void ClipboardPasteService::setTempFolderForTesting(std::optional<QString> folder)
{
    g_tempFolder = std::move(folder);
}

// An empty function brings back the system clock. The clock sets both the image names and the
// pruning cutoff.
void ClipboardPasteService::setClockForTesting(std::function<qint64()> nowMs)
{
    g_nowMs = std::move(nowMs);
}
