#pragma once

#include "models/brand_kit.h"
#include "models/document.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the image editor's requests share: telling an image's format from
// its bytes, naming brand font files, and the brand thumbnails. No widgets:
// the page and its tests both use them.
namespace ImageEditorSupport {

// "png", "jpeg", "gif", "bmp", "webp" or "svg": the bytes' signature first,
// then SVG text, then the MIME type, then the file name's extension.
std::optional<QString> sniffImageFormat(
    const QByteArray &bytes, const QString &fileName, const std::optional<QString> &mimeType);
// The first 512 bytes, blanks skipped, start with "<svg" or "<?xml", or
// hold "<svg".
bool looksLikeSvgText(const QByteArray &bytes);
// The whole file as text; malformed UTF-8 is replaced, never a failure.
QString decodeSvgSource(const QByteArray &bytes);
// The text after the last ".", lower-cased; none without one or after it.
std::optional<QString> fileExtensionLower(const QString &fileName);

// "ttf", "otf", "woff" or "woff2" from the file name; none for anything else.
std::optional<QString> fontFormatFromFileName(const QString &fileName);
// "Regular", "SemiBold Italic", ... from the weight and style words of the name.
QString fontWeightLabel(const QString &fileName);
// The kit's body or heading font when the file's name holds it, else the
// name without its weight and style words.
QString resolveFontFamily(const QString &fileName, const std::optional<BrandKit> &kit);

// PNG bytes at most 128 px on the longer side; bytes that do not decode
// come back as they are.
QByteArray downscaleForBrandThumbnail(const QByteArray &bytes);

// The library picker's badge: "SVG", "PNG", "JPG", "WEBP", "GIF" or "BMP",
// from the MIME type, else the file name.
std::optional<QString> libraryFormatLabel(const Document &document);

} // namespace ImageEditorSupport
