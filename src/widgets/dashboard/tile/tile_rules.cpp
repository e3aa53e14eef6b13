/*
 * Holds the decisions behind a dashboard tile as plain functions: which rows and body to show,
 * what stands before a row, how times and values read, and how high an open section may be. The
 * functions keep no state between calls; relativeTime and formatTrailing take the current time as
 * an argument, so their result depends on the input alone. Most answer absent or unusable data
 * with an empty optional or a neutral value. visualIsDrawable and isBundledAsset act as gates that
 * the drawing code consults before it uses a visual or a path.
 */
#include "widgets/dashboard/tile/tile_rules.h"

#include "theme/app_theme.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace tilerules {

// Neutral follows the theme through the secondary text colour; the other tones are the same in
// every theme.
QColor toneColor(PreviewTone tone)
{
    switch (tone) {
    case PreviewTone::warning:
        return QColor::fromRgba(0xFFCA5D00);
    case PreviewTone::critical:
        return QColor::fromRgba(0xFFE53E3E);
    case PreviewTone::success:
        return QColor::fromRgba(0xFF0F7B0F);
    case PreviewTone::info:
        return QColor::fromRgba(0xFF0078D4);
    case PreviewTone::neutral:
        break;
    }
    return AppTheme::txtSecondary();
}

// Case does not matter. A word that is not listed, the empty text included, gives neutral.
PreviewTone toneForPriority(const QString &priority)
{
    const QString p = priority.toUpper();
    if (p == QLatin1String("HIGH") || p == QLatin1String("URGENT") || p == QLatin1String("CRITICAL"))
        return PreviewTone::critical;
    if (p == QLatin1String("MEDIUM"))
        return PreviewTone::warning;
    if (p == QLatin1String("LOW"))
        return PreviewTone::success;
    return PreviewTone::neutral;
}

// The first value returned tells whether there is anything for the body to show. A small tile
// counts the action queue only; medium and large also count rows, a filled stat grid and an
// analysis object. The second is the item limit: maxItems when given, otherwise 3, or 7 for a
// large tile.
BodyChoice chooseBody(const HomeWidget &widget, WidgetTileSize size, std::optional<int> maxItems)
{
    const bool hasRows = !HomeWidgetPreview::previewItems(widget).isEmpty();
    const auto visual = HomeWidgetPreview::previewVisual(widget);
    const bool hasStats = visual && visual->kind == WidgetVisualKind::statGrid && !visual->stats.isEmpty();
    const bool hasAnalysis = widget.metadata && widget.metadata->value(QStringLiteral("analysis")).isObject();
    const auto queue = HomeWidgetPreview::actionQueue(widget);
    const bool hasQueue = queue && queue->hasRenderableContent();
    switch (size) {
    case WidgetTileSize::small:
        return { hasQueue, maxItems.value_or(3), false };
    case WidgetTileSize::medium:
        return { hasRows || hasStats || hasAnalysis || hasQueue, maxItems.value_or(3), true };
    case WidgetTileSize::large:
        return { hasRows || hasStats || hasAnalysis || hasQueue, maxItems.value_or(7), true };
    }
    return {};
}

// Keeps the first item of each id in the given order, then cuts to the limit. Dropped duplicates
// are not counted as left out: ids a, b, a, c with limit 2 and remainder 5 show a and b and report
// 5 + 1 = 6.
RowSelection selectRows(const QList<HomeWidgetPreviewItem> &items, int remainder, int limit)
{
    QList<HomeWidgetPreviewItem> unique;
    QSet<QString> seen;
    for (const HomeWidgetPreviewItem &item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        unique.append(item);
    }
    RowSelection selection;
    // A negative length would make mid return the whole list, so a limit below 0 is raised to 0.
    selection.shown = unique.mid(0, std::max(0, limit));
    selection.leftOut = remainder + int(unique.size() - selection.shown.size());
    return selection;
}

namespace {

// Reads a metadata entry as text. Missing metadata, a missing key and a value that is not a string
// all give nullopt, so callers test once.
std::optional<QString> metaText(const HomeWidgetPreviewItem &item, const char *key)
{
    if (!item.meta)
        return std::nullopt;
    const QJsonValue value = item.meta->value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Matches the exact upper-case names, unlike platformAsset, which ignores case. An unknown source
// gives nullopt and lets resolveLeading try the platform next.
std::optional<QString> sourceAsset(const QString &source)
{
    if (source == QLatin1String("NEW_TWEET"))
        return QStringLiteral("assets/icons/x.svg");
    if (source == QLatin1String("NEW_NEWS"))
        return QStringLiteral("assets/icons/newspaper.svg");
    if (source == QLatin1String("NEW_YOUTUBE_VIDEO"))
        return QStringLiteral("assets/icons/youtube.svg");
    return std::nullopt;
}

std::optional<QString> platformAsset(const QString &platform)
{
    const QString p = platform.toUpper();
    if (p == QLatin1String("FACEBOOK"))
        return QStringLiteral("assets/icons/facebook.svg");
    if (p == QLatin1String("INSTAGRAM"))
        return QStringLiteral("assets/icons/instagram.svg");
    if (p == QLatin1String("LINKEDIN"))
        return QStringLiteral("assets/icons/linkedin.svg");
    if (p == QLatin1String("TWITTER") || p == QLatin1String("X"))
        return QStringLiteral("assets/icons/x.svg");
    if (p == QLatin1String("YOUTUBE"))
        return QStringLiteral("assets/icons/youtube.svg");
    return std::nullopt;
}

} // namespace

// A text with a UTC offset is converted to UTC, while one without stays local time. This decides
// the day on a date chip: 23:30 at offset -05:00 becomes 04:30 on the following day.
std::optional<QDateTime> parseMoment(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toUTC();
}

// The first match wins, so the order of the checks is the order of precedence: marker, audio,
// source icon, platform icon, date chip, file badge, then the fallback. A check whose data turns
// out unusable falls through to the next one instead of ending the search.
Leading resolveLeading(const HomeWidgetPreviewItem &item, bool hasAudio)
{
    Leading leading;
    // A marker sets just the tone and leaves the kind at its default; it beats everything else the
    // item carries.
    if (item.marker) {
        leading.tone = item.marker->tone;
        return leading;
    }
    // Both are needed: the caller's word that audio is available and the item's own flag, which
    // counts as false unless it is a JSON boolean.
    if (hasAudio && item.meta && item.meta->value(QStringLiteral("audioPlayable")).toBool(false)) {
        leading.kind = LeadingKind::audio;
        return leading;
    }
    if (const auto source = metaText(item, "source"); source) {
        if (auto asset = sourceAsset(*source)) {
            leading.kind = LeadingKind::sourceIcon;
            leading.asset = *asset;
            return leading;
        }
    }
    if (const auto platform = metaText(item, "platform"); platform) {
        if (auto asset = platformAsset(*platform)) {
            leading.kind = LeadingKind::sourceIcon;
            leading.asset = *asset;
            return leading;
        }
    }
    // A date chip needs an event type and a trailing time that can be parsed. With either missing,
    // the item may still get a file badge.
    if (const auto eventType = metaText(item, "eventType"); eventType && item.trailing
        && item.trailing->kind == PreviewTrailingKind::time && item.trailing->value.isString()) {
        if (const auto moment = parseMoment(item.trailing->value.toString())) {
            leading.kind = LeadingKind::dateChip;
            leading.month = moment->date().month();
            leading.day = moment->date().day();
            leading.accent = dateChipAccent(*eventType);
            return leading;
        }
    }
    // Only the presence of a boolean counts here, not whether it is true or false. The title must
    // also end in a short extension.
    if (item.meta && item.meta->value(QStringLiteral("processed")).isBool()) {
        if (const auto extension = fileExtension(item.title)) {
            leading.kind = LeadingKind::fileBadge;
            leading.extension = extension->toUpper();
            return leading;
        }
    }
    // Marks that nothing specific was found. A priority decides the tone even when its word is
    // unknown, which gives neutral; the trailing tone is used only without a priority.
    leading.fallback = true;
    if (const auto priority = metaText(item, "priority"))
        leading.tone = toneForPriority(*priority);
    else if (item.trailing)
        leading.tone = item.trailing->tone;
    return leading;
}

// Takes what follows the last dot, if it has one to four characters. "report.final.pdf" gives
// "pdf" and "page.html" gives "html", while "notes." and "page.xhtml" give nothing.
std::optional<QString> fileExtension(const QString &title)
{
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == title.size() - 1)
        return std::nullopt;
    const QString extension = title.mid(dot + 1);
    if (extension.size() >= 5)
        return std::nullopt;
    return extension;
}

// The set is built once, on first use. Event types are compared in upper case, and those outside
// the set get the second colour.
QColor dateChipAccent(const QString &eventType)
{
    static const QSet<QString> warm { QStringLiteral("MEETING"), QStringLiteral("DEADLINE"), QStringLiteral("TASK_DUE"),
        QStringLiteral("CONTENT_POST"), QStringLiteral("AUTOMATION") };
    return QColor::fromRgba(warm.contains(eventType.toUpper()) ? 0xFFD97548 : 0xFF8B7BB8);
}

// Picks the largest unit that fits, counting a month as 30 days (2592000 seconds). 90 seconds ago
// reads "1m ago", 7200 seconds ahead "in 2h", and 45 days ago "1mo ago". Less than one second in
// the past truncates to 0 and so reads "now", not "just now".
QString relativeTime(const QDateTime &time, const QDateTime &now)
{
    // Whole seconds, truncated toward zero; every division below truncates too.
    const qint64 s = now.msecsTo(time) / 1000;
    const auto n = [](qint64 v) { return QString::number(v); };
    if (s < 0) {
        const qint64 past = -s;
        if (past < 60)
            return QStringLiteral("just now");
        if (past < 3600)
            return n(past / 60) + QStringLiteral("m ago");
        if (past < 86400)
            return n(past / 3600) + QStringLiteral("h ago");
        if (past < 2592000)
            return n(past / 86400) + QStringLiteral("d ago");
        return n(past / 2592000) + QStringLiteral("mo ago");
    }
    if (s < 60)
        return QStringLiteral("now");
    if (s < 3600)
        return QStringLiteral("in ") + n(s / 60) + QLatin1Char('m');
    if (s < 86400)
        return QStringLiteral("in ") + n(s / 3600) + QLatin1Char('h');
    if (s < 2592000)
        return QStringLiteral("in ") + n(s / 86400) + QLatin1Char('d');
    return QStringLiteral("in ") + n(s / 2592000) + QStringLiteral("mo");
}

// Turns a JSON value of any type into display text. Only a string marked as a time becomes
// relative; if it cannot be parsed, it is shown unchanged.
QString formatTrailing(const PreviewItemTrailing &trailing, const QDateTime &now)
{
    const QJsonValue &value = trailing.value;
    if (trailing.kind == PreviewTrailingKind::time && value.isString()) {
        const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return parsed.isValid() ? relativeTime(parsed, now) : value.toString();
    }
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        const double d = value.toDouble();
        // JSON does not tell 2 from 2.0; a whole value within the exact
        // integer range is shown as digits.
        if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        // The C locale keeps the decimal point independent of the user's settings, and the
        // shortest form prints 0.1 as "0.1" without rounding noise.
        QString text = QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest);
        // Text with neither a point nor an exponent is a whole number too large for the branch
        // above; the suffix marks it as a floating-point value.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    // Null, arrays and objects have no text form here and give an empty string.
    return {};
}

// Accepts a relative path under assets/ and checks it piece by piece. "assets/icons/x.svg" passes;
// "assets/../x.svg", "assets//x.svg" and "assets/" fail, the last two because of an empty part.
// Backslashes and colons are refused so that Windows separators, drive letters and URL schemes do
// not get through.
bool isBundledAsset(const QString &path)
{
    if (!path.startsWith(QLatin1String("assets/")))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String(".")
            || part.contains(QLatin1Char('\\')) || part.contains(QLatin1Char(':')))
            return false;
    }
    return true;
}

// A count of zero or less gives no summary at all rather than "0 items".
std::optional<QString> dataSummary(int count)
{
    if (count <= 0)
        return std::nullopt;
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// A headline of spaces alone counts as absent. Keep this in step with analysisSummary, which
// returns a text exactly when this is true.
bool analysisHasContent(const HomeWidgetAnalysis &analysis)
{
    return !analysis.bullets.isEmpty() || !analysis.headline.value_or(QString()).trimmed().isEmpty();
}

std::optional<QString> analysisSummary(const HomeWidgetAnalysis &analysis)
{
    const QString headline = analysis.headline.value_or(QString()).trimmed();
    if (!headline.isEmpty())
        return headline;
    if (!analysis.bullets.isEmpty())
        return analysis.bullets.first();
    return std::nullopt;
}

// The synthesis text matters only for an empty queue; with items present their number is shown, as
// in "3 to review".
std::optional<QString> queueSummary(const ActionQueue &queue)
{
    if (!queue.items.isEmpty())
        return QString::number(queue.items.size()) + QStringLiteral(" to review");
    const QString text = queue.synthesisOnEmpty.trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// Names the first action and counts the others, so three actions end in "+2 more".
std::optional<QString> suggestionsSummary(const QList<SuggestedAction> &actions)
{
    if (actions.isEmpty())
        return std::nullopt;
    if (actions.size() == 1)
        return actions.first().title;
    return actions.first().title + QStringLiteral("  ·  +") + QString::number(actions.size() - 1)
        + QStringLiteral(" more");
}

// Shows at most four stats, two to a row: three give rows of 2 and 1, four give 2 and 2, and a
// fifth is dropped.
QList<QList<HomeWidgetStat>> statGridRows(const QList<HomeWidgetStat> &stats)
{
    const QList<HomeWidgetStat> shown = stats.mid(0, 4);
    // For an empty list this is 0, which would be an endless step in the loop below, but the loop
    // is not entered because there is nothing to show.
    const qsizetype columns = shown.size() <= 2 ? shown.size() : 2;
    QList<QList<HomeWidgetStat>> rows;
    for (qsizetype i = 0; i < shown.size(); i += columns)
        rows.append(shown.mid(i, columns));
    return rows;
}

// The least data each kind needs. makeRichVisual and updateRichVisual dereference xAxisLabels on
// the strength of this check, so loosening the multiLine case means changing them as well.
bool visualIsDrawable(const HomeWidgetPreviewVisual &visual)
{
    switch (visual.kind) {
    case WidgetVisualKind::sparkline:
        return visual.series.size() >= 2;
    case WidgetVisualKind::multiLine:
        return !visual.multiSeries.isEmpty() && visual.xAxisLabels && visual.xAxisLabels->size() >= 2;
    case WidgetVisualKind::stream:
        return !visual.embedUrl.value_or(QString()).isEmpty();
    case WidgetVisualKind::statGrid:
        return !visual.stats.isEmpty();
    case WidgetVisualKind::donut:
    case WidgetVisualKind::bars:
        break;
    }
    return false;
}

// Height left for the open body once each section has its header of 56. Three sections in 600
// leave 600 - 168 = 432. In 250 only 82 would remain, so the minimum of 120 applies; in 100 the
// cap is 100, as it never exceeds the group.
int openSectionBodyCap(int groupHeight, int sections)
{
    constexpr int kHeader = 56;
    constexpr int kLeast = 120;
    const int whole = std::max(groupHeight, 0);
    return std::min(std::max(whole - kHeader * std::max(sections, 0), kLeast), whole);
}

// At most one section is open, and 0 stands for none, so real sections need other numbers. With 2
// open, tapping 2 gives 0 and tapping 3 gives 3.
int nextOpenSection(int open, int tapped)
{
    return tapped == open ? 0 : tapped;
}

} // namespace tilerules
