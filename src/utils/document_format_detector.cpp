/*
 * Finds a document's format from its name, path, URL or first bytes, and maps formats to wire
 * words, MIME types and file extensions, and kind words to icons. Paths and URLs are reduced to an
 * extension that fromName looks up in its table, apart from the deck ending, which is matched
 * whole. detect asks the path before the bytes, since bytes alone cannot tell one ZIP-based office
 * format from another. A std::nullopt means that no rule matched, and the caller chooses what to
 * do then.
 */
#include "utils/document_format_detector.h"

#include "utils/link_classifier.h"
#include "utils/wire_words.h"

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace DocumentFormatDetector {

std::optional<DocumentFormat> fromName(const QString &name)
{
    // Keys are lower case and have no dot. Several extensions share a format, so the original one
    // cannot be recovered from the result: "doc" and "docx" both give Docx, and "txt" gives
    // Markdown.
    static const QHash<QString, DocumentFormat> formats = {
        { QStringLiteral("md"), DocumentFormat::Markdown },
        { QStringLiteral("markdown"), DocumentFormat::Markdown },
        { QStringLiteral("txt"), DocumentFormat::Markdown },
        { QStringLiteral("text"), DocumentFormat::Markdown },
        { QStringLiteral("csv"), DocumentFormat::Csv },
        { QStringLiteral("xlsx"), DocumentFormat::Xlsx },
        { QStringLiteral("pdf"), DocumentFormat::Pdf },
        { QStringLiteral("docx"), DocumentFormat::Docx },
        { QStringLiteral("doc"), DocumentFormat::Docx },
        { QStringLiteral("pptx"), DocumentFormat::Pptx },
        { QStringLiteral("ppt"), DocumentFormat::Pptx },
        { QStringLiteral("jpg"), DocumentFormat::Image },
        { QStringLiteral("jpeg"), DocumentFormat::Image },
        { QStringLiteral("png"), DocumentFormat::Image },
        { QStringLiteral("webp"), DocumentFormat::Image },
        { QStringLiteral("gif"), DocumentFormat::Image },
        { QStringLiteral("heic"), DocumentFormat::Image },
        { QStringLiteral("mp4"), DocumentFormat::Video },
        { QStringLiteral("mov"), DocumentFormat::Video },
        { QStringLiteral("webm"), DocumentFormat::Video },
        { QStringLiteral("mkv"), DocumentFormat::Video },
        { QStringLiteral("mp3"), DocumentFormat::Audio },
        { QStringLiteral("wav"), DocumentFormat::Audio },
        { QStringLiteral("m4a"), DocumentFormat::Audio },
        { QStringLiteral("aac"), DocumentFormat::Audio },
        { QStringLiteral("ogg"), DocumentFormat::Audio },
    };
    const auto it = formats.constFind(name.trimmed().toLower());
    if (it == formats.cend())
        return std::nullopt;
    return *it;
}

namespace {
// The position where a query or fragment starts, whichever comes first, or -1 when there is
// neither: "a.md#x?y" gives 4.
qsizetype queryCut(const QString &text)
{
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (question < 0)
        return hash;
    if (hash < 0)
        return question;
    return std::min(question, hash);
}
} // namespace

std::optional<DocumentFormat> fromPath(const QString &path)
{
    const QString lower = path.toLower();
    const qsizetype cut = queryCut(lower);
    // Tested before the last-dot rule, which would see just "html" and find no format. The query
    // is cut off first, so "talk.zidaz.html?v=2" is still a Deck.
    if ((cut < 0 ? lower : lower.left(cut)).endsWith(QLatin1String(".zidaz.html")))
        return DocumentFormat::Deck;
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    // Without a dot, or with nothing behind the last one, there is no extension to look up.
    if (dot < 0 || dot == lower.size() - 1)
        return std::nullopt;
    QString extension = lower.mid(dot + 1);
    // The extension may still carry a query or fragment: "report.pdf?v=2" yields "pdf?v=2" here
    // and is cut to "pdf".
    if (const qsizetype end = queryCut(extension); end >= 0)
        extension.truncate(end);
    return fromName(extension);
}

std::optional<DocumentFormat> fromBytes(const QByteArray &bytes)
{
    // Empty content says nothing about its format; without this test it would reach the Markdown
    // fallback.
    if (bytes.isEmpty())
        return std::nullopt;
    if (bytes.startsWith("%PDF"))
        return DocumentFormat::Pdf;
    // The signature of a ZIP entry, with which the zipped office formats begin.
    if (bytes.startsWith("PK\x03\x04"))
        return DocumentFormat::Xlsx;
    // A sample of 1024 bytes is enough and bounds the work on large files. The minimum is needed
    // because first() must not be asked for more bytes than there are.
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 1024));
    const qsizetype lineFeeds = head.count('\n');
    const qsizetype commas = head.count(',');
    // An average of two commas per line makes a CSV, with lines counted as line feeds plus one:
    // "a,b,c\n1,2,3" has 4 commas on 2 lines, exactly 2.0. A single line never qualifies, however
    // many commas it has.
    if (lineFeeds > 0 && double(commas) / double(lineFeeds + 1) >= 2.0)
        return DocumentFormat::Csv;
    return DocumentFormat::Markdown;
}

std::optional<DocumentFormat> detect(const QString &path, const std::optional<QByteArray> &bytes)
{
    // The bytes are looked at only when the path gives no format, so a known extension wins over
    // differing content.
    if (auto format = fromPath(path))
        return format;
    if (bytes)
        return fromBytes(*bytes);
    return std::nullopt;
}

namespace {
// Read in both directions, by fromKind and wireName, so each format and each word must appear
// once. textForm builds on these words too.
constexpr std::array kKindWords { WireWord { DocumentFormat::Markdown, "markdown" },
    WireWord { DocumentFormat::Csv, "csv" }, WireWord { DocumentFormat::Xlsx, "xlsx" },
    WireWord { DocumentFormat::Image, "image" }, WireWord { DocumentFormat::Video, "video" },
    WireWord { DocumentFormat::Audio, "audio" }, WireWord { DocumentFormat::Pdf, "pdf" },
    WireWord { DocumentFormat::Docx, "docx" }, WireWord { DocumentFormat::Pptx, "pptx" },
    WireWord { DocumentFormat::Deck, "deck" } };

// The MIME type a file of each format is sent with.
constexpr std::array kMimeTypes { WireWord { DocumentFormat::Markdown, "text/markdown" },
    WireWord { DocumentFormat::Csv, "text/csv" },
    WireWord { DocumentFormat::Xlsx, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
    WireWord { DocumentFormat::Image, "image/png" }, WireWord { DocumentFormat::Video, "video/mp4" },
    WireWord { DocumentFormat::Audio, "audio/mpeg" }, WireWord { DocumentFormat::Pdf, "application/pdf" },
    WireWord { DocumentFormat::Docx, "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
    WireWord { DocumentFormat::Pptx, "application/vnd.openxmlformats-officedocument.presentationml.presentation" },
    WireWord { DocumentFormat::Deck, "text/html" } };

// The extension a file of each format is saved with.
constexpr std::array kExtensions { WireWord { DocumentFormat::Markdown, "md" }, WireWord { DocumentFormat::Csv, "csv" },
    WireWord { DocumentFormat::Xlsx, "xlsx" }, WireWord { DocumentFormat::Image, "png" },
    WireWord { DocumentFormat::Video, "mp4" }, WireWord { DocumentFormat::Audio, "mp3" },
    WireWord { DocumentFormat::Pdf, "pdf" }, WireWord { DocumentFormat::Docx, "docx" },
    WireWord { DocumentFormat::Pptx, "pptx" }, WireWord { DocumentFormat::Deck, "zidaz.html" } };
} // namespace

std::optional<DocumentFormat> fromKind(const QString &kind)
{
    return wire::valueOf(kKindWords, kind);
}

QString wireName(DocumentFormat format)
{
    return wire::wordOf(kKindWords, format);
}

std::optional<DocumentFormat> fromUrl(const QString &url)
{
    // StrictMode makes a malformed URL invalid instead of letting QUrl repair it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || url.trimmed().isEmpty())
        return std::nullopt;
    // The path alone is examined, so a dot in the host name or the query is not taken for the
    // start of an extension.
    const QString path = parsed.path();
    if (auto format = fromPath(path))
        return format;
    const QUrlQuery query(parsed);
    // "format" is asked before "ext", and an unknown value does not end the search:
    // "?format=raw&ext=csv" gives Csv.
    for (const QString &key : { QStringLiteral("format"), QStringLiteral("ext") }) {
        if (query.hasQueryItem(key)) {
            if (auto format = fromName(query.queryItemValue(key, QUrl::FullyDecoded)))
                return format;
        }
    }
    // Empty sections are skipped, so a trailing slash does no harm: "/files/pdf/" gives "pdf".
    const QString last = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    // A bare last segment "pdf" counts only in a signed, expiring URL; elsewhere it could be an
    // ordinary folder or page name.
    if (isSignedExpiringUrl(url) && last.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return DocumentFormat::Pdf;
    return std::nullopt;
}

QString textForm(DocumentFormat format)
{
    return QStringLiteral("DocumentFormat.") + wireName(format);
}

// Written as an exclusion, so Pdf, Docx, Pptx and Deck count as media beside images, video and
// audio, and so would a format added later.
bool isMedia(DocumentFormat format)
{
    return format != DocumentFormat::Markdown && format != DocumentFormat::Csv && format != DocumentFormat::Xlsx;
}

QByteArray mimeType(DocumentFormat format)
{
    // A format missing from the table is sent as generic binary data.
    return wire::wordOf(kMimeTypes, format, "application/octet-stream").toLatin1();
}

QString extension(DocumentFormat format)
{
    // The result has no leading dot. Deck gives the double ending that fromPath looks for, so a
    // deck saved with it is recognised again.
    return wire::wordOf(kExtensions, format, "bin");
}

} // namespace DocumentFormatDetector

// Chooses an icon for a kind word in any letter case. The code points lie in Unicode's private use
// area, so they show as icons only in a font that assigns them.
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
    // Besides wire words this list takes the plain extensions "md" and "txt". Pptx gets the
    // document icon, as the presentation icon is kept for decks; an empty or unknown kind gets the
    // plain file icon.
    static const QStringList kDocuments { QStringLiteral("docx"), QStringLiteral("pptx"), QStringLiteral("pdf"),
        QStringLiteral("markdown"), QStringLiteral("md"), QStringLiteral("txt") };
    return kDocuments.contains(k) ? kDocument : kFile;
}
