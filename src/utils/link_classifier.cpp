/*
 * Sorts a link's text into a kind by trying three tests in turn: an in-app path prefix, a known
 * file extension, then a signed link whose path ends in a "pdf" segment. The first hit decides,
 * and a link that passes none is External. Prefixes are compared with the trimmed text itself, so
 * a full web address is never an entity. Extensions are looked up in the parsed path, so a dot in
 * a query or fragment does not count there.
 */
#include "utils/link_classifier.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <array>

namespace {

struct EntityPrefix
{
    const char *prefix;
    LinkKind kind;
};

// Tested in this order; the text must start with the prefix exactly.
constexpr std::array<EntityPrefix, 13> kEntityPrefixes { {
    { "/tasks/", LinkKind::Task },
    { "/goals/", LinkKind::Goal },
    { "/decisions/", LinkKind::Decision },
    { "/notes/", LinkKind::Note },
    { "/subjects/", LinkKind::Subject },
    { "/strategies/", LinkKind::Strategy },
    { "/reports/", LinkKind::Report },
    { "/input-streams/", LinkKind::InputStream },
    { "/playbooks/", LinkKind::Playbook },
    { "/contacts/", LinkKind::Contact },
    { "/calendar/", LinkKind::CalendarEvent },
    { "/team/member/", LinkKind::TeamMember },
    { "/broadcast/", LinkKind::Broadcast },
} };

struct ExtensionKind
{
    const char *extension;
    LinkKind kind;
};

constexpr std::array<ExtensionKind, 19> kExtensions { {
    { "jpg", LinkKind::Image },
    { "jpeg", LinkKind::Image },
    { "png", LinkKind::Image },
    { "webp", LinkKind::Image },
    { "gif", LinkKind::Image },
    { "heic", LinkKind::Image },
    { "mp4", LinkKind::Video },
    { "mov", LinkKind::Video },
    { "webm", LinkKind::Video },
    { "mkv", LinkKind::Video },
    { "pdf", LinkKind::Pdf },
    { "doc", LinkKind::Doc },
    { "docx", LinkKind::Doc },
    { "odt", LinkKind::Doc },
    { "md", LinkKind::Doc },
    { "txt", LinkKind::Doc },
    { "xlsx", LinkKind::Spreadsheet },
    { "xls", LinkKind::Spreadsheet },
    { "csv", LinkKind::Spreadsheet },
} };

// Indexed by the numeric value of LinkKind, so the names must stay in the enum's order, and a new
// kind needs its name at the same place.
constexpr std::array<const char *, 19> kKindNames { "task", "goal", "decision", "note", "subject", "strategy", "report",
    "inputStream", "playbook", "contact", "calendarEvent", "teamMember", "broadcast", "image", "video", "pdf", "doc",
    "spreadsheet", "external" };

std::optional<QUrl> parseUri(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Compares the whole last path segment, ignoring case and empty segments: "/files/pdf?sig=x" and
// "/files/PDF/?sig=x" pass, "/files/mypdf?sig=x" does not.
bool isSignedPdfTail(const QString &text)
{
    if (!isSignedExpiringUrl(text))
        return false;
    const auto url = parseUri(text);
    if (!url)
        return false;
    const QStringList segments = url->path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !segments.isEmpty() && segments.last().toLower() == QLatin1String("pdf");
}

} // namespace

QString link_kind::debugName(LinkKind kind)
{
    return QStringLiteral("LinkKind.") + QString::fromLatin1(kKindNames[static_cast<std::size_t>(kind)]);
}

LinkClassification classifyLink(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};

    for (const auto &entry : kEntityPrefixes) {
        const QLatin1String prefix(entry.prefix);
        if (!text.startsWith(prefix))
            continue;
        QString rest = text.mid(prefix.size());
        // The id ends at the first separator: "/tasks/42/edit?tab=1" gives "42".
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest[i] == QLatin1Char('/') || rest[i] == QLatin1Char('?') || rest[i] == QLatin1Char('#')) {
                rest.truncate(i);
                break;
            }
        }
        rest = rest.trimmed();
        // "/tasks/" alone is not a task, and not worth a file test either.
        if (rest.isEmpty())
            return {};
        return { entry.kind, rest, std::nullopt, std::nullopt };
    }

    QString working = text;
    // "/a/report.pdf?v=1.2" is searched as "/a/report.pdf". Text that does not parse, or whose
    // path is empty, is searched as it stands.
    if (const auto url = parseUri(text); url && !url->path().isEmpty())
        working = url->path();

    const qsizetype lastSlash = working.lastIndexOf(QLatin1Char('/'));
    std::optional<QString> fileName;
    // Without a slash the whole text is the name; a path that ends in a slash leaves the name
    // unset.
    if (lastSlash < 0)
        fileName = working;
    else if (lastSlash < working.size() - 1)
        fileName = working.mid(lastSlash + 1);

    const qsizetype lastDot = working.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last slash and must not end the text: "/v1.2/readme" and
    // "notes." have no extension.
    if (lastDot >= 0 && lastDot < working.size() - 1 && lastDot > lastSlash) {
        const QString extension = working.mid(lastDot + 1).toLower();
        for (const auto &entry : kExtensions) {
            if (extension == QLatin1String(entry.extension))
                return { entry.kind, std::nullopt, fileName, extension };
        }
    }

    // Needs the full text, because the signature sits in the query, which the path in working does
    // not hold. No file name is given, as the last segment is just "pdf".
    if (isSignedPdfTail(text))
        return { LinkKind::Pdf, std::nullopt, std::nullopt, QStringLiteral("pdf") };
    return {};
}

bool isSignedExpiringUrl(const QString &text)
{
    const auto url = parseUri(text);
    if (!url)
        return false;
    const QUrlQuery query(*url);
    // Only the presence of the items counts, not their values; "exp" without "uid" is not enough.
    return query.hasQueryItem(QStringLiteral("sig"))
        || (query.hasQueryItem(QStringLiteral("exp")) && query.hasQueryItem(QStringLiteral("uid")));
}
