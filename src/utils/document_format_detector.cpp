#include "utils/document_format_detector.h"

#include "utils/link_classifier.h"

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace DocumentFormatDetector {

std::optional<DocumentFormat> fromName(const QString &name)
{
    static const QHash<QString, DocumentFormat> formats = {
        { QStringLiteral("md"), DocumentFormat::Markdown },
        { QStringLiteral("markdown"), DocumentFormat::Markdown },
        { QStringLiteral("csv"), DocumentFormat::Csv },
        { QStringLiteral("xlsx"), DocumentFormat::Xlsx },
        { QStringLiteral("xls"), DocumentFormat::Xlsx },
        { QStringLiteral("png"), DocumentFormat::Image },
        { QStringLiteral("jpg"), DocumentFormat::Image },
        { QStringLiteral("jpeg"), DocumentFormat::Image },
        { QStringLiteral("gif"), DocumentFormat::Image },
        { QStringLiteral("webp"), DocumentFormat::Image },
        { QStringLiteral("image"), DocumentFormat::Image },
        { QStringLiteral("mp4"), DocumentFormat::Video },
        { QStringLiteral("mov"), DocumentFormat::Video },
        { QStringLiteral("webm"), DocumentFormat::Video },
        { QStringLiteral("video"), DocumentFormat::Video },
        { QStringLiteral("mp3"), DocumentFormat::Audio },
        { QStringLiteral("wav"), DocumentFormat::Audio },
        { QStringLiteral("m4a"), DocumentFormat::Audio },
        { QStringLiteral("audio"), DocumentFormat::Audio },
        { QStringLiteral("pdf"), DocumentFormat::Pdf },
        { QStringLiteral("docx"), DocumentFormat::Docx },
        { QStringLiteral("pptx"), DocumentFormat::Pptx },
        { QStringLiteral("deck"), DocumentFormat::Deck },
    };
    const auto it = formats.constFind(name.trimmed().toLower());
    if (it == formats.cend())
        return std::nullopt;
    return *it;
}

namespace {
struct KindWord
{
    DocumentFormat format;
    const char *word;
};
constexpr KindWord kKindWords[] = {
    { DocumentFormat::Markdown, "markdown" },
    { DocumentFormat::Csv, "csv" },
    { DocumentFormat::Xlsx, "xlsx" },
    { DocumentFormat::Image, "image" },
    { DocumentFormat::Video, "video" },
    { DocumentFormat::Audio, "audio" },
    { DocumentFormat::Pdf, "pdf" },
    { DocumentFormat::Docx, "docx" },
    { DocumentFormat::Pptx, "pptx" },
    { DocumentFormat::Deck, "deck" },
};
} // namespace

std::optional<DocumentFormat> fromKind(const QString &kind)
{
    for (const KindWord &entry : kKindWords)
        if (kind == QLatin1String(entry.word))
            return entry.format;
    return std::nullopt;
}

QString wireName(DocumentFormat format)
{
    for (const KindWord &entry : kKindWords)
        if (entry.format == format)
            return QString::fromLatin1(entry.word);
    return {};
}

std::optional<DocumentFormat> fromUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || url.trimmed().isEmpty())
        return std::nullopt;
    const QString path = parsed.path();
    const QString last = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        if (auto format = fromName(last.mid(dot + 1)))
            return format;
    }
    const QUrlQuery query(parsed);
    for (const QString &key : { QStringLiteral("format"), QStringLiteral("ext") }) {
        if (query.hasQueryItem(key)) {
            if (auto format = fromName(query.queryItemValue(key, QUrl::FullyDecoded)))
                return format;
        }
    }
    if (isSignedExpiringUrl(url) && last.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return DocumentFormat::Pdf;
    return std::nullopt;
}

} // namespace DocumentFormatDetector

char32_t DocumentFormatDetector::iconForKind(const QString &kind)
{
    constexpr char32_t kSheet = 0xE157;
    constexpr char32_t kImage = 0xE0F6;
    constexpr char32_t kVideo = 0xE1A5;
    constexpr char32_t kAudio = 0xE55A;
    constexpr char32_t kPresentation = 0xE485;
    constexpr char32_t kDocument = 0xE0CC;
    constexpr char32_t kFile = 0xE0C0;
    const QString k = kind.toLower();
    if (k == QLatin1String("csv") || k == QLatin1String("xlsx"))
        return kSheet;
    if (k == QLatin1String("image"))
        return kImage;
    if (k == QLatin1String("video"))
        return kVideo;
    if (k == QLatin1String("audio"))
        return kAudio;
    if (k == QLatin1String("deck"))
        return kPresentation;
    static const QStringList kDocuments { QStringLiteral("docx"), QStringLiteral("pptx"), QStringLiteral("pdf"),
        QStringLiteral("markdown"), QStringLiteral("md"), QStringLiteral("txt") };
    return kDocuments.contains(k) ? kDocument : kFile;
}
