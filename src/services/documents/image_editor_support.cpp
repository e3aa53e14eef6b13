/*
 * Derives image formats, font names and thumbnails from raw bytes, MIME types and file names; the
 * only things kept between calls are regular expressions built once. One extension parser feeds
 * both the image and the font lookups. One table of weight words serves two ends: its order picks
 * a font's label, and its words are stripped from a file name to leave the family. Input that is
 * not recognised gives an empty optional, a default label or the input itself.
 */
#include "services/documents/image_editor_support.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <array>
#include <utility>

namespace ImageEditorSupport {

namespace {

struct WeightWord
{
    const char *word;
    // Null for a style word: fontWeightLabel() then skips the entry as a weight, while
    // resolveFontFamily() still strips the word from the name.
    const char *label;
};

// Tried in this order: the first that occurs anywhere in the name wins, so
// the compound weights come before the plain words they contain.
constexpr std::array<WeightWord, 18> kWeightWords { {
    { "thin", "Thin" },
    { "extralight", "Extra Light" },
    { "extra-light", "Extra Light" },
    { "ultralight", "Ultra Light" },
    { "light", "Light" },
    { "regular", "Regular" },
    { "book", "Regular" },
    { "medium", "Medium" },
    { "semibold", "SemiBold" },
    { "semi-bold", "SemiBold" },
    { "demibold", "SemiBold" },
    { "extrabold", "Extra Bold" },
    { "extra-bold", "Extra Bold" },
    { "bold", "Bold" },
    { "heavy", "Heavy" },
    { "black", "Black" },
    { "italic", nullptr },
    { "oblique", nullptr },
} };

bool startsWithBytes(const QByteArray &bytes, qsizetype offset, const char *text)
{
    return bytes.mid(offset).startsWith(text);
}

// Reduces a name to a-z and 0-9 so that case, blanks and hyphens stop mattering: "Open Sans" and
// "Open-Sans" both give "opensans". Other letters are dropped, so a name written wholly in another
// script comes out empty.
QString squeezed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
    return out;
}

QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 does not end a base name, so ".ttf" stays whole.
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

std::optional<QString> fileExtensionLower(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return std::nullopt;
    return fileName.mid(dot + 1).toLower();
}

namespace {
// The image format a file name's extension names ("jpg" reads as "jpeg");
// none for any other extension.
std::optional<QString> formatOfExtension(const QString &fileName)
{
    const std::optional<QString> extension = fileExtensionLower(fileName);
    if (!extension)
        return std::nullopt;
    if (*extension == QLatin1String("jpg") || *extension == QLatin1String("jpeg"))
        return QStringLiteral("jpeg");
    for (const char *same : { "svg", "png", "webp", "gif", "bmp" })
        if (*extension == QLatin1String(same))
            return *extension;
    return std::nullopt;
}
} // namespace

bool looksLikeSvgText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    // The cut at 512 bytes may split a multi-byte character; that garbles only the end of the
    // sample and cannot hide a tag before it.
    const QString head = QString::fromUtf8(bytes.left(512));
    qsizetype start = 0;
    while (start < head.size() && head.at(start).isSpace())
        ++start;
    const QStringView text = QStringView(head).mid(start);
    // An XML declaration is enough by itself, so an svg element that a long prolog pushes beyond
    // the sample does not matter.
    return text.startsWith(QLatin1String("<svg")) || text.startsWith(QLatin1String("<?xml"))
        || text.contains(QLatin1String("<svg"));
}

QString decodeSvgSource(const QByteArray &bytes)
{
    // Qt's decoder replaces a malformed sequence with U+FFFD and goes on.
    return QString::fromUtf8(bytes);
}

std::optional<QString> sniffImageFormat(
    const QByteArray &bytes, const QString &fileName, const std::optional<QString> &mimeType)
{
    // The size check keeps the at() calls below in range. With fewer than four bytes no binary
    // signature is tried and the text test comes next.
    if (bytes.size() >= 4) {
        // Where char is signed, the byte 0x89 reads as -119 and would not equal 0x89, hence the
        // cast.
        if (static_cast<unsigned char>(bytes.at(0)) == 0x89 && startsWithBytes(bytes, 1, "PNG"))
            return QStringLiteral("png");
        if (static_cast<unsigned char>(bytes.at(0)) == 0xFF && static_cast<unsigned char>(bytes.at(1)) == 0xD8
            && static_cast<unsigned char>(bytes.at(2)) == 0xFF)
            return QStringLiteral("jpeg");
        if (bytes.startsWith("GIF"))
            return QStringLiteral("gif");
        if (bytes.startsWith("BM"))
            return QStringLiteral("bmp");
    }
    // In a RIFF container four size bytes follow the tag, so the form type starts at offset 8 and
    // ends at 12. Other RIFF files, such as WAV, do not match.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && startsWithBytes(bytes, 8, "WEBP"))
        return QStringLiteral("webp");
    if (looksLikeSvgText(bytes))
        return QStringLiteral("svg");
    // The words are searched for within the type, so "image/svg+xml; charset=utf-8" still counts
    // as SVG.
    if (mimeType) {
        const QString mime = mimeType->toLower();
        if (mime.contains(QLatin1String("svg")))
            return QStringLiteral("svg");
        if (mime.contains(QLatin1String("png")))
            return QStringLiteral("png");
        if (mime.contains(QLatin1String("jpeg")) || mime.contains(QLatin1String("jpg")))
            return QStringLiteral("jpeg");
        for (const char *word : { "webp", "gif", "bmp" })
            if (mime.contains(QLatin1String(word)))
                return QString::fromLatin1(word);
    }
    // A type without a known word, such as "application/octet-stream", also ends up here.
    return formatOfExtension(fileName);
}

std::optional<QString> fontFormatFromFileName(const QString &fileName)
{
    std::optional<QString> extension = fileExtensionLower(fileName);
    if (!extension)
        return std::nullopt;
    for (const char *format : { "ttf", "otf", "woff", "woff2" })
        if (*extension == QLatin1String(format))
            return extension;
    return std::nullopt;
}

// "Inter-SemiBoldItalic.ttf" first matches "semibold", well before "bold" is reached, and gives
// "SemiBold Italic". Without a weight word "Inter-Italic.ttf" gives "Regular Italic".
QString fontWeightLabel(const QString &fileName)
{
    const QString lower = fileName.toLower();
    const bool italic = lower.contains(QLatin1String("italic")) || lower.contains(QLatin1String("oblique"));
    for (const WeightWord &weight : kWeightWords) {
        if (!weight.label || !lower.contains(QLatin1String(weight.word)))
            continue;
        const QString label = QString::fromLatin1(weight.label);
        return italic ? label + QStringLiteral(" Italic") : label;
    }
    return italic ? QStringLiteral("Regular Italic") : QStringLiteral("Regular");
}

QString resolveFontFamily(const QString &fileName, const std::optional<BrandKit> &kit)
{
    const QString base = baseName(fileName);
    const QString squeezedBase = squeezed(base);
    if (kit) {
        // The body font is tried first and wins when both match. The kit's own spelling is
        // returned: for "OpenSans-Bold.ttf" and the kit font "Open Sans", "opensansbold" contains
        // "opensans", so the result is "Open Sans".
        for (const std::optional<QString> &font : { kit->bodyFont, kit->headingFont }) {
            QString trimmed = font.value_or(QString()).trimmed();
            if (trimmed.isEmpty())
                continue;
            const QString squeezedFont = squeezed(trimmed);
            // Every string contains the empty one, so a font name that squeezes to nothing would
            // otherwise match whatever file is given.
            if (!squeezedFont.isEmpty() && squeezedBase.contains(squeezedFont))
                return trimmed;
        }
    }
    static const QRegularExpression separators(QStringLiteral("[-_]+"));
    // Built at the first call and reused, in table order. The word boundaries protect family names
    // that merely begin with a weight word: "black" does not cut "Blackletter".
    static const std::array<QRegularExpression, kWeightWords.size()> wholeWords = [] {
        std::array<QRegularExpression, kWeightWords.size()> patterns;
        for (std::size_t i = 0; i < kWeightWords.size(); ++i)
            patterns.at(i) = QRegularExpression(QStringLiteral("\\b")
                    + QRegularExpression::escape(QString::fromLatin1(kWeightWords.at(i).word)) + QStringLiteral("\\b"),
                QRegularExpression::CaseInsensitiveOption);
        return patterns;
    }();
    QString family = base;
    // This must come before the words are removed: an underscore counts as a word character, so
    // "Roboto_Bold" has no boundary in front of "Bold" until it becomes a space.
    family.replace(separators, QStringLiteral(" "));
    family = family.trimmed();
    for (const QRegularExpression &word : wholeWords)
        family = family.remove(word).trimmed();
    // A word taken from the middle leaves two blanks behind, which are folded into one:
    // "Noto_Bold_Sans" ends as "Noto Sans".
    family = family.simplified();
    // A file named "Bold.ttf" has nothing left after the removal, so its base name "Bold" serves
    // as the family.
    return family.isEmpty() ? base : family;
}

QByteArray downscaleForBrandThumbnail(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return bytes;
    constexpr int kLongestSide = 128;
    // Fitting the longer side keeps the proportions: 1024 x 512 becomes 128 x 64. A smaller image
    // is not enlarged, but it is still encoded again as PNG below.
    if (std::max(image.width(), image.height()) > kLongestSide)
        image = image.height() > image.width() ? image.scaledToHeight(kLongestSide, Qt::SmoothTransformation)
                                               : image.scaledToWidth(kLongestSide, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

std::optional<QString> libraryFormatLabel(const Document &document)
{
    if (document.mimeType) {
        const QString mime = document.mimeType->toLower();
        const std::array<std::pair<const char *, const char *>, 6> words { {
            { "svg", "SVG" },
            { "png", "PNG" },
            { "jpeg", "JPG" },
            { "jpg", "JPG" },
            { "webp", "WEBP" },
            { "gif", "GIF" },
        } };
        for (const auto &[word, label] : words)
            if (mime.contains(QLatin1String(word)))
                return QString::fromLatin1(label);
    }
    const std::optional<QString> format = formatOfExtension(document.fileName);
    if (!format)
        return std::nullopt;
    // formatOfExtension() has folded "jpg" into "jpeg", so that one is mapped to its badge by
    // hand; the others only need upper case.
    return *format == QLatin1String("jpeg") ? QStringLiteral("JPG") : format->toUpper();
}

} // namespace ImageEditorSupport
