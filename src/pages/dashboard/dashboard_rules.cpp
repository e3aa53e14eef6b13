/*
 * Turns widgets and the user's customizations into display decisions: tile order and size,
 * colours, the hero, rail entries, and the wording for goals, report windows, ages and the
 * carousel. The functions keep no changing state and take the current time as an argument, so
 * equal input gives equal output. Widget content is read through HomeWidgetPreview or straight
 * from the metadata, where missing or mistyped values fall back to a default or to no value.
 * Labels, colours and the goals lookup share the module id that moduleIdOf derives, so a change
 * there shifts them together.
 */
#include "pages/dashboard/dashboard_rules.h"

#include "models/dashboard/home_widget_preview.h"
#include "utils/wire_words.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <algorithm>
#include <array>

namespace dashrules {

namespace {

// Rank for widgets without a configured position. It sorts them behind configured orders below
// this number.
constexpr int kUnconfiguredRank = 999999;

// Treats a missing key, a value that is not a string and an empty string alike, so callers need to
// test only for nullopt.
std::optional<QString> nonEmptyText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// The switch has no default label, so a compiler that checks enum switches can point out a new
// option. The return after it covers values outside the enumeration.
WidgetTileSize toTileSize(WidgetSizeOption option)
{
    switch (option) {
    case WidgetSizeOption::small:
        return WidgetTileSize::small;
    case WidgetSizeOption::medium:
        return WidgetTileSize::medium;
    case WidgetSizeOption::large:
        return WidgetTileSize::large;
    }
    return WidgetTileSize::medium;
}

} // namespace

std::optional<QString> metadataShapeId(const HomeWidget &widget)
{
    if (!widget.metadata)
        return std::nullopt;
    return nonEmptyText(*widget.metadata, QStringLiteral("shapeId"));
}

// Without a loaded configuration, pins at most one analytics and one conversations widget in
// front. With one, drops hidden shapes and sorts the rest by configured order. An empty
// customization list is not the same as none: nothing is pinned then, and the widgets keep their
// incoming order.
QList<HomeWidget> orderForRender(const QList<HomeWidget> &widgets,
    const std::optional<QList<WidgetCustomization>> &customizations, const ShapeIdFor &shapeIdFor)
{
    if (!customizations) {
        QList<HomeWidget> rest = widgets;
        QList<HomeWidget> pinned;
        // The loop order sets the pin order: analytics comes before conversations even if it
        // arrived later. Only the first widget matching a prefix moves; further matches stay in
        // their place among the rest.
        for (const QString &prefix : { QStringLiteral("analytics"), QStringLiteral("conversations") }) {
            const auto it
                = std::find_if(rest.begin(), rest.end(), [&](const HomeWidget &w) { return w.id.startsWith(prefix); });
            if (it != rest.end()) {
                pinned.append(*it);
                rest.erase(it);
            }
        }
        return pinned + rest;
    }
    QHash<QString, int> rank;
    QSet<QString> hidden;
    // Hidden shapes go into a separate set that is checked first below, so a shape listed both as
    // hidden and as visible stays hidden. If a visible shape is listed twice, the later order
    // replaces the earlier.
    for (const WidgetCustomization &c : *customizations) {
        if (c.hidden)
            hidden.insert(c.shapeId);
        else
            rank.insert(c.shapeId, c.order);
    }
    QList<std::pair<int, HomeWidget>> ranked;
    for (const HomeWidget &widget : widgets) {
        // A widget for which shapeIdFor gives no shape can't be hidden by the configuration; it
        // gets the unconfigured rank.
        const std::optional<QString> shapeId = shapeIdFor(widget);
        if (shapeId && hidden.contains(*shapeId))
            continue;
        ranked.append({ shapeId ? rank.value(*shapeId, kUnconfiguredRank) : kUnconfiguredRank, widget });
    }
    // The sort must be stable: widgets with equal rank, above all the unconfigured ones, keep
    // their arrival order. Orders 2, none, 1, none come out as 1, 2, then the two unconfigured in
    // their old sequence.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<HomeWidget> out;
    for (const auto &entry : ranked)
        out.append(entry.second);
    return out;
}

// The user's size counts only if the widget supports it. Otherwise the tile becomes medium when
// that is supported, and small as the last resort, without checking that small is in the list.
WidgetTileSize sizeFor(const HomeWidget &widget, const std::optional<QString> &shapeId,
    const std::optional<QList<WidgetCustomization>> &customizations)
{
    const QList<WidgetTileSize> supported = HomeWidgetPreview::supportedSizes(widget);
    if (shapeId && customizations) {
        for (const WidgetCustomization &c : *customizations) {
            if (c.shapeId != *shapeId)
                continue;
            const WidgetTileSize wanted = toTileSize(c.size);
            if (supported.contains(wanted))
                return wanted;
            // The first entry for the shape decides. An unsupported size ends the search and leads
            // to the default below, even if a later entry repeats the shape.
            break;
        }
    }
    return supported.contains(WidgetTileSize::medium) ? WidgetTileSize::medium : WidgetTileSize::small;
}

bool moveTile(QList<HomeWidget> &widgets, int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= widgets.size() || to >= widgets.size())
        return false;
    const HomeWidget moved = widgets.takeAt(from);
    const int at = std::clamp(from < to ? to - 1 : to, 0, int(widgets.size()));
    widgets.insert(at, moved);
    return true;
}

// Both limits are inclusive: 1000 gives three columns, 999 and 640 give two, 639 gives one.
int gridColumns(int availableWidth)
{
    if (availableWidth >= 1000)
        return 3;
    if (availableWidth >= 640)
        return 2;
    return 1;
}

// Takes the part of the shape id after its last dot and changes hyphens to underscores, so a shape
// id ending in ".calendar-queue" yields "calendar_queue", the spelling used by the label and queue
// tables. An id without a dot is used whole, because lastIndexOf returns -1 and the cut then
// starts at 0. Without a shape id the widget's own id is returned unchanged.
QString moduleIdOf(const HomeWidget &widget)
{
    if (const std::optional<QString> shapeId = metadataShapeId(widget)) {
        QString tail = shapeId->mid(shapeId->lastIndexOf(QLatin1Char('.')) + 1);
        return tail.replace(QLatin1Char('-'), QLatin1Char('_'));
    }
    return widget.id;
}

// A multiply-by-31 hash over code points, kept to 31 bits so that the result also fits a
// non-negative int. For "ab" it gives 97 * 31 + 98 = 3105, which is palette slot 9 after the
// modulo 12 in the callers. Changing the arithmetic would change the modules' colours.
quint32 paletteHash(const QString &text)
{
    quint32 h = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        quint32 c = text.at(i).unicode();
        // A surrogate pair is hashed as one code point, not as two units: D83D DE00 becomes
        // 0x1F600. The extra increment skips the trailing half. A lone surrogate is hashed as it
        // stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const quint32 trail = text.at(i + 1).unicode();
            c = ((c & 0x3FF) * 1024 + 0x10000) + (trail & 0x3FF);
            ++i;
        }
        h = (h * 31 + c) & 0x7FFFFFFF;
    }
    return h;
}

QColor paletteColor(int slot)
{
    static constexpr std::array<QRgb, 12> kPalette { 0xFF130303, 0xFFE53935, 0xFFFB8C00, 0xFFFFB300, 0xFF7CB342,
        0xFF43A047, 0xFF00897B, 0xFF00ACC1, 0xFF1E88E5, 0xFF3949AB, 0xFF8E24AA, 0xFFD81B60 };
    // The double modulo also maps negative slots into the table, since C++ keeps the sign of the
    // dividend: -1 gives -1, then 11. Slot 12 wraps to 0.
    return QColor::fromRgba(kPalette.at(std::size_t(((slot % 12) + 12) % 12)));
}

// Gives each module its hashed slot, or the next free one after it when that is taken. The result
// therefore depends on the widget order: if two ids both hash to slot 9, the first gets 9 and the
// second 10. Widgets that share a module id share its colour.
QHash<QString, QColor> assignModuleColors(const QList<HomeWidget> &widgets)
{
    QHash<QString, QColor> colors;
    QSet<int> used;
    for (const HomeWidget &widget : widgets) {
        const QString id = moduleIdOf(widget);
        if (colors.contains(id))
            continue;
        int slot = int(paletteHash(id) % 12);
        for (int steps = 0; used.contains(slot) && steps < 12; ++steps)
            slot = (slot + 1) % 12;
        used.insert(slot);
        colors.insert(id, paletteColor(slot));
        // Once the twelve slots are used up, a new round begins. Keeping the last slot marked
        // stops the next module from getting the same colour as the one just before it, and
        // because the set is never full when a search starts, the search finds a free slot.
        if (used.size() == 12)
            used = { slot };
    }
    return colors;
}

// A module missing from the map gets its plain hashed colour. That slot is not checked against the
// assigned ones, so it may match another module's colour.
QColor colorForModule(const QString &moduleId, const QHash<QString, QColor> &colors)
{
    return colors.value(moduleId, paletteColor(int(paletteHash(moduleId) % 12)));
}

// Expects ids in the underscore form made by moduleIdOf. An unlisted id gets the fallback title.
QString moduleLabel(const QString &moduleId, const QString &fallbackTitle)
{
    static const QHash<QString, QString> kLabels {
        { QStringLiteral("messaging_queue"), QStringLiteral("Direct messages waiting") },
        { QStringLiteral("engagement_queue"), QStringLiteral("Public comments waiting") },
        { QStringLiteral("inbox_queue"), QStringLiteral("Emails ready for your decision") },
        { QStringLiteral("reviews_queue"), QStringLiteral("Reviews to respond to") },
        { QStringLiteral("calendar_queue"), QStringLiteral("Calendar decisions") },
        { QStringLiteral("tasks"), QStringLiteral("Overdue tasks") },
        { QStringLiteral("party_voter_concerns_inbox"), QStringLiteral("Voter concerns inbox") },
        { QStringLiteral("party_issue_pulse"), QStringLiteral("Constituency issues") },
        { QStringLiteral("mandate_executions"), QStringLiteral("Engine activity") },
        { QStringLiteral("content_proposals"), QStringLiteral("Post ideas waiting") },
        { QStringLiteral("party_press_coverage"), QStringLiteral("Important developments") },
        { QStringLiteral("news_watch"), QStringLiteral("Stories to watch") },
        { QStringLiteral("marketing_signal"), QStringLiteral("Marketing signal") },
        { QStringLiteral("competitors"), QStringLiteral("Competitors active in 24h") },
        { QStringLiteral("mentions_dossier"), QStringLiteral("Mentions of you") },
        { QStringLiteral("special_days"), QStringLiteral("Special days this week") },
        { QStringLiteral("party_leader_spotlight"), QStringLiteral("Leader spotlight") },
    };
    return kLabels.value(moduleId, fallbackTitle);
}

bool isQueueModule(const QString &moduleId)
{
    static const QSet<QString> kQueues { QStringLiteral("tasks"), QStringLiteral("calendar_queue"),
        QStringLiteral("messaging_queue"), QStringLiteral("engagement_queue"), QStringLiteral("inbox_queue"),
        QStringLiteral("reviews_queue"), QStringLiteral("party_voter_concerns_inbox"),
        QStringLiteral("party_issue_pulse"), QStringLiteral("mandate_executions"),
        QStringLiteral("content_proposals") };
    return kQueues.contains(moduleId);
}

// Returns the index of the widget to feature, or -1 when none qualifies. A critical first action
// wins at once, even over an earlier warning; after that come the first warning, the first
// analysis with preview items, and the first non-empty action queue. Only the first suggested
// action of a widget is looked at, so a critical one in second place does not count.
int pickHero(const QList<HomeWidget> &widgets)
{
    int warning = -1;
    int analysis = -1;
    int queue = -1;
    for (int i = 0; i < widgets.size(); ++i) {
        const HomeWidget &w = widgets.at(i);
        const QList<SuggestedAction> actions = HomeWidgetPreview::suggestedActions(w);
        if (!actions.isEmpty() && actions.first().tone == PreviewTone::critical)
            return i;
        // The "< 0" tests keep the earliest candidate of each kind while the loop runs on in
        // search of a critical one.
        if (warning < 0 && !actions.isEmpty() && actions.first().tone == PreviewTone::warning)
            warning = i;
        const QJsonObject meta = w.metadata.value_or(QJsonObject {});
        if (analysis < 0 && meta.value(QStringLiteral("analysis")).isObject()
            && !HomeWidgetPreview::previewItems(w).isEmpty())
            analysis = i;
        if (queue < 0 && meta.value(QStringLiteral("actionQueue")).isObject()) {
            const std::optional<ActionQueue> q = HomeWidgetPreview::actionQueue(w);
            if (q && !q->items.isEmpty())
                queue = i;
        }
    }
    if (warning >= 0)
        return warning;
    if (analysis >= 0)
        return analysis;
    return queue;
}

// The count adds preview items and queued actions, so 3 items and 2 queued give 5. A widget with
// neither still gets an entry, with count 0, if its visual has statistics; otherwise there is no
// entry.
std::optional<RailEntry> railEntryFor(const HomeWidget &widget)
{
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(widget);
    const std::optional<ActionQueue> queue = HomeWidgetPreview::actionQueue(widget);
    const int queued = queue ? int(queue->items.size()) : 0;
    RailEntry entry;
    entry.count = int(items.size()) + queued;
    if (entry.count == 0) {
        const std::optional<HomeWidgetPreviewVisual> visual = HomeWidgetPreview::previewVisual(widget);
        if (!visual || visual->stats.isEmpty())
            return std::nullopt;
    }
    entry.label = moduleLabel(moduleIdOf(widget), widget.title);
    const std::optional<HomeWidgetAnalysis> analysis = HomeWidgetPreview::analysis(widget);
    // The detail line takes the most specific text at hand: the analysis headline, then the first
    // item, then the first queued action, then the widget's subtitle. The queue is dereferenced
    // only when queued is above 0, which implies that it is present.
    if (analysis && nonEmpty(analysis->headline)) {
        entry.detail = analysis->headline;
    } else if (!items.isEmpty()) {
        entry.detail = nonEmpty(items.first().subtitle).value_or(items.first().title);
    } else if (queued > 0) {
        entry.detail = nonEmpty(queue->items.first().context).value_or(queue->items.first().source);
    } else {
        entry.detail = nonEmpty(widget.subtitle);
    }
    return entry;
}

// Gathers the hero's title, its "seeing" lines, the next step and up to three actions. Each part
// has its own fallback, so a widget with no analysis, items or actions still yields its own title
// and a neutral tone.
HeroContent heroContent(const HomeWidget &widget)
{
    HeroContent hero;
    const QList<SuggestedAction> actions = HomeWidgetPreview::suggestedActions(widget);
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(widget);
    const std::optional<HomeWidgetAnalysis> analysis = HomeWidgetPreview::analysis(widget);
    // Points into the local actions list and is null when that is empty. The list is const and
    // outlives each use of the pointer.
    const SuggestedAction *first = actions.isEmpty() ? nullptr : &actions.first();
    hero.tone = first ? first->tone : PreviewTone::neutral;
    const std::optional<QString> headline = analysis ? nonEmpty(analysis->headline) : std::nullopt;
    // A critical or warning action outranks the first item's title; a calmer action is considered
    // only after it. Empty titles are passed over, and the widget's own title closes the chain.
    if (first && (first->tone == PreviewTone::critical || first->tone == PreviewTone::warning)
        && !first->title.isEmpty())
        hero.title = first->title;
    else if (!items.isEmpty() && !items.first().title.isEmpty())
        hero.title = items.first().title;
    else if (first && !first->title.isEmpty())
        hero.title = first->title;
    else if (headline)
        hero.title = *headline;
    else
        hero.title = widget.title;
    if (headline)
        hero.seeing.append(*headline);
    if (analysis)
        hero.seeing.append(analysis->bullets.mid(0, 2));
    // The subtitles stand in only when the analysis gave neither headline nor bullets; they are
    // not mixed with it.
    if (hero.seeing.isEmpty()) {
        if (const std::optional<QString> subtitle = nonEmpty(widget.subtitle))
            hero.seeing.append(*subtitle);
        if (!items.isEmpty() && nonEmpty(items.first().subtitle))
            hero.seeing.append(*items.first().subtitle);
    }
    hero.seeing = hero.seeing.mid(0, 3);
    if (first && nonEmpty(first->description))
        hero.doingNext = first->description;
    hero.actions = actions.mid(0, 3);
    return hero;
}

// Warning and neutral share the colour after the switch, so colour alone does not tell these two
// apart.
QColor toneColor(PreviewTone tone)
{
    switch (tone) {
    case PreviewTone::critical:
        return QColor::fromRgba(0xFFD9534F);
    case PreviewTone::success:
        return QColor::fromRgba(0xFF2D8B3D);
    case PreviewTone::info:
        return QColor::fromRgba(0xFF0078D4);
    case PreviewTone::warning:
    case PreviewTone::neutral:
        break;
    }
    return QColor::fromRgba(0xFFD97548);
}

// Finds the first goals widget that has preview items; a goals widget without them is passed over.
// Returns -1 when there is none, so check before using the result as an index.
int goalsWidget(const QList<HomeWidget> &widgets)
{
    for (int i = 0; i < widgets.size(); ++i) {
        if (moduleIdOf(widgets.at(i)) == QLatin1String("goals")
            && !HomeWidgetPreview::previewItems(widgets.at(i)).isEmpty())
            return i;
    }
    return -1;
}

// A status that is missing or not a string counts as active, but an unknown word gives an empty
// status. Pending and abandoned have a label without a colour of their own.
GoalStatus goalStatus(const std::optional<QJsonObject> &meta)
{
    const QJsonValue value = meta ? meta->value(QStringLiteral("status")) : QJsonValue();
    const QString status = value.isString() ? value.toString() : QStringLiteral("active");
    if (status == QLatin1String("pending"))
        return { QStringLiteral("Pending"), {} };
    if (status == QLatin1String("active"))
        return { QStringLiteral("Active"), QColor::fromRgba(0xFF0078D4) };
    if (status == QLatin1String("on_pace"))
        return { QStringLiteral("On track"), QColor::fromRgba(0xFF2D8B3D) };
    if (status == QLatin1String("off_pace"))
        return { QStringLiteral("Behind pace"), QColor::fromRgba(0xFFD97548) };
    if (status == QLatin1String("achieved"))
        return { QStringLiteral("Achieved"), QColor::fromRgba(0xFF2D8B3D) };
    if (status == QLatin1String("abandoned"))
        return { QStringLiteral("Abandoned"), {} };
    return {};
}

// Gives no label when the end date is missing or can't be parsed. Because of the truncation,
// "today" covers just under 24 hours either side of now: an end 60 hours ahead reads "2d to go",
// one 23 hours ahead "today", and one 36 hours past "overdue 1d".
std::optional<QString> horizonLabel(const std::optional<QJsonObject> &meta, const QDateTime &now)
{
    if (!meta)
        return std::nullopt;
    const std::optional<QString> text = nonEmptyText(*meta, QStringLiteral("horizonEnd"));
    if (!text)
        return std::nullopt;
    const QDateTime end = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!end.isValid())
        return std::nullopt;
    // Whole days, truncated toward zero.
    const qint64 days = now.msecsTo(end) / (24LL * 3600 * 1000);
    if (days > 0)
        return QStringLiteral("%1d to go").arg(days);
    if (days < 0)
        return QStringLiteral("overdue %1d").arg(-days);
    return QStringLiteral("today");
}

QString windowLabel(BriefingTimeWindow window)
{
    switch (window) {
    case BriefingTimeWindow::today:
        return QStringLiteral("Today");
    case BriefingTimeWindow::yesterday:
        return QStringLiteral("Yesterday");
    case BriefingTimeWindow::lastWeek:
        return QStringLiteral("Last week");
    case BriefingTimeWindow::lastMonth:
        return QStringLiteral("Last month");
    }
    return {};
}

QString windowWire(BriefingTimeWindow window)
{
    // Today is the default window and goes without a word.
    static constexpr std::array kWindowWords { WireWord { BriefingTimeWindow::yesterday, "yesterday" },
        WireWord { BriefingTimeWindow::lastWeek, "last_week" },
        WireWord { BriefingTimeWindow::lastMonth, "last_month" } };
    return wire::wordOf(kWindowWords, window);
}

// Today has no text here and returns an empty string, so a caller should be ready for that.
QString windowEmptyText(BriefingTimeWindow window)
{
    switch (window) {
    case BriefingTimeWindow::today:
        return {};
    case BriefingTimeWindow::yesterday:
        return QStringLiteral(
            "No report for yesterday yet. I compile these overnight, so tomorrow morning will have one.");
    case BriefingTimeWindow::lastWeek:
        return QStringLiteral("No report for last week yet. I put these together once the week wraps up, so "
                              "check back after it closes out.");
    case BriefingTimeWindow::lastMonth:
        return QStringLiteral("Your first monthly report lands after the month closes.");
    }
    return {};
}

// The subject id sits one level down, in the widgetInstance object of the metadata. If that key is
// absent or not an object, the result is none.
std::optional<QString> readSubjectId(const HomeWidget &widget)
{
    const QJsonObject meta = widget.metadata.value_or(QJsonObject {});
    const QJsonValue instance = meta.value(QStringLiteral("widgetInstance"));
    return instance.isObject() ? nonEmptyText(instance.toObject(), QStringLiteral("subjectId")) : std::nullopt;
}

std::optional<QString> readSubjectName(const HomeWidget &widget)
{
    const QJsonObject meta = widget.metadata.value_or(QJsonObject {});
    const QJsonValue subject = meta.value(QStringLiteral("subject"));
    return subject.isObject() ? nonEmptyText(subject.toObject(), QStringLiteral("name")) : std::nullopt;
}

// The module named in the metadata takes precedence; the id derived from the shape is the
// fallback. The result can thus differ from moduleIdOf for the same widget.
QString readModuleId(const HomeWidget &widget)
{
    if (widget.metadata) {
        if (const std::optional<QString> module = nonEmptyText(*widget.metadata, QStringLiteral("module")))
            return *module;
    }
    return moduleIdOf(widget);
}

// Units are whole and rounded down: 90 seconds is "1 minute ago" and 13 days is "1 week ago". A
// time in the future gives negative seconds and so reads "just now".
QString relativeTime(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = then.secsTo(now);
    const auto unit = [](qint64 n, const char *word) {
        return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(word), n == 1 ? QString() : QStringLiteral("s"));
    };
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return unit(seconds / 60, "minute");
    if (seconds < 24 * 3600)
        return unit(seconds / 3600, "hour");
    const qint64 days = seconds / (24 * 3600);
    if (days <= 6)
        return unit(days, "day");
    // Months count as 30 days and years as 365. The limits meet without a zero: 29 days is 4
    // weeks, 30 days is 1 month, 364 days is 12 months, 365 days is 1 year.
    if (days <= 29)
        return unit(days / 7, "week");
    if (days <= 364)
        return unit(days / 30, "month");
    return unit(days / 365, "year");
}

} // namespace dashrules

namespace dashrules {

// Works out how many rows fit after the fixed parts of the card are set aside. At height 900 with
// visual and actions, 500 is reserved and 400 / 76 gives 5 rows. The result stays between 2 and 8,
// so on a low card the two rows may need more height than is left.
int carouselRowsForHeight(int height, bool hasVisual, bool hasActions)
{
    const int reserved = 100 + (hasVisual ? 240 : 0) + (hasActions ? 116 : 0) + 44;
    const int available = height - reserved;
    if (available <= 0)
        return 2;
    return std::clamp(available / 76, 2, 8);
}

// Compiling takes precedence over refreshing and shows no position. Otherwise the numbers appear
// as passed, such as "3 / 7", so a caller holding a zero-based index must add one first.
QString carouselHeaderText(bool compiling, bool refreshing, int current, int total)
{
    if (compiling)
        return QStringLiteral("COMPILING INSIGHTS  \u2026");
    const QString position = QStringLiteral("%1 / %2").arg(current).arg(total);
    return (refreshing ? QStringLiteral("REFRESHING  \u00B7  ") : QStringLiteral("INSIGHTS  \u00B7  ")) + position;
}

} // namespace dashrules

namespace dashrules {

// Reset is always the first entry. A demo workspace gets all three entries, a production build
// without one gets only the reset, and other builds add the setup entry. The first string of an
// entry is its key, the second the text shown.
QList<OverflowEntry> overflowEntries(bool demoWorkspace, bool productionBuild)
{
    QList<OverflowEntry> entries { { QStringLiteral("reset"), QStringLiteral("Reset to default") } };
    if (demoWorkspace || !productionBuild)
        entries.append({ QStringLiteral("setup-lab"), QStringLiteral("See how setup works") });
    if (demoWorkspace)
        entries.append({ QStringLiteral("why-dunmir"), QStringLiteral("Why Dunmir") });
    return entries;
}

} // namespace dashrules
