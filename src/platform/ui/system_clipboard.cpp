/*
 * Reads and writes the clipboard through QGuiApplication, asking for it and its mime data again on
 * each call, so nothing is cached between calls. The readers treat a missing clipboard or missing
 * mime data as having nothing to offer.
 */
#include "platform/ui/system_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// The list is empty when there are no URLs or only web links; one web link copied along with one
// local file gives just the file.
QStringList SystemClipboard::filePaths() const
{
    QStringList paths;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return paths;
    // A copied web link is no file to upload.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

// Nullopt means that no image is offered, while an empty array means that one was announced but
// could not be turned into a QImage.
std::optional<QByteArray> SystemClipboard::imagePng() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return std::nullopt;
    // The copying application's own PNG is taken as it is: no decode and
    // re-encode of what may be a large screenshot.
    if (const QByteArray png = data->data(QStringLiteral("image/png")); !png.isEmpty())
        return png;
    if (!data->hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

std::optional<QString> SystemClipboard::text() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
