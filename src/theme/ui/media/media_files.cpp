/*
 * Names pictures taken from an address and puts them where the desktop keeps them.
 * DesktopMediaSink::save picks a free name with uniquePath and writes the bytes unchanged, while
 * share decodes them and sets the pixels on the clipboard. Callers reach a sink through
 * MediaSink::current(), a plain pointer that install replaces without deleting the earlier one, so
 * whoever installs a sink has to keep it alive.
 */
#include "theme/ui/media/media_files.h"

#include "theme/ui/media/image_loader.h"
#include "utils/process_wide.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

MediaSink *g_sink = nullptr;
const ProcessWide::Registrar kSinkReset("MediaSink.current", [] { g_sink = nullptr; });

} // namespace

QString MediaFiles::filenameFor(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return QStringLiteral("image.jpg");
    // The path leaves out the query, and empty parts are dropped: /a/b.png?w=80 and /a/b.png/ both
    // give b.png.
    const QStringList segments = parsed.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return QStringLiteral("image.jpg");
    return segments.last();
}

QString MediaFiles::mimeTypeFor(const QString &name)
{
    // Without a dot the whole name is taken as the extension, so "png" and "photo.PNG" both give
    // image/png.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString extension = (dot >= 0 ? name.mid(dot + 1) : name).toLower();
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (extension == QLatin1String("heic"))
        return QStringLiteral("image/heic");
    return QStringLiteral("image/jpeg");
}

QString MediaFiles::uniquePath(const QString &folder, const QString &base, const QString &extension)
{
    const QDir dir(folder);
    QString name = base + QLatin1Char('.') + extension;
    for (int n = 1; dir.exists(name); ++n)
        name = QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(extension);
    return dir.filePath(name);
}

MediaSink *MediaSink::current()
{
    return g_sink;
}

void MediaSink::install(MediaSink *sink)
{
    g_sink = sink;
}

DesktopMediaSink::DesktopMediaSink(QString folder)
    : m_folder(std::move(folder))
{ }

MediaSink::SaveResult DesktopMediaSink::save(const QByteArray &bytes, const QByteArray &format)
{
    const QString folder
        = m_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : m_folder;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return SaveResult::AccessDenied;
    const QString extension = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
    // Never over an earlier picture: each save takes a name of its own.
    QSaveFile file(MediaFiles::uniquePath(folder, QStringLiteral("image"), extension));
    // A refused open is put down to access only when the folder itself is not writable.
    if (!file.open(QIODevice::WriteOnly))
        return QFileInfo(folder).isWritable() ? SaveResult::Failed : SaveResult::AccessDenied;
    // QSaveFile writes to a temporary file and moves it into place on commit(), so a short write
    // leaves no half picture under the final name.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return SaveResult::Failed;
    return SaveResult::Saved;
}

bool DesktopMediaSink::share(const QByteArray &bytes, const QString &)
{
    const QImage image = ImageDecoding::decode(bytes);
    if (image.isNull() || !QGuiApplication::clipboard())
        return false;
    QGuiApplication::clipboard()->setImage(image);
    return true;
}
