// The providers whose modules carry ready-made content: preview rows, an
// analysis headline, an action queue of drafts, or a stat grid. The tile
// draws that content from the card's metadata; these only pick the summary.
#include "models/dashboard/home_widget.h"
#include "providers/dashboard/module_reading.h"
#include "providers/dashboard/typed_widget_providers.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace modulereading;

namespace {

// The same value as the generic list card's color, but written separately, so changing one leaves
// the other as it was.
constexpr quint32 kQueueAccent = 0xFFD97548;

// The fixed appearance of one card. The callers fill it by position, so the order of the fields
// matters. The pointers refer to string literals and are not owned.
struct QueueLook
{
    const char *title;
    WidgetPriority priority;
    char32_t icon;
    const char *iconAsset; // null: none
    const char *actionLabel; // null: no action
    const char *actionRoute;
};

// Call this after baseCard and before any override of a single card: it overwrites title,
// priority, icon and color without looking at what is there. A null iconAsset or actionLabel
// leaves the card's existing values in place.
void applyLook(HomeWidget &card, const QueueLook &look)
{
    card.title = QString::fromUtf8(look.title);
    card.priority = look.priority;
    card.icon = look.icon;
    card.color = kQueueAccent;
    if (look.iconAsset)
        card.iconAsset = QString::fromUtf8(look.iconAsset);
    // The label decides for both fields; a route given without a label is ignored.
    if (look.actionLabel) {
        card.actionLabel = QString::fromUtf8(look.actionLabel);
        card.actionRoute = QString::fromUtf8(look.actionRoute);
    }
}

// The analysis headline, trimmed, when "analysis" is a map holding one.
std::optional<QString> headlineOf(const QJsonObject &data)
{
    const std::optional<QJsonObject> analysis = jsonrules::objectIfObject(data, QStringLiteral("analysis"));
    if (!analysis)
        return std::nullopt;
    return trimmedText(*analysis, QStringLiteral("headline"));
}

// An analysis map counts even without a headline, in which case the summary falls back to the
// count or the empty text. The rows are read first, so "previewItems" of a wrong kind raises an
// error even when an analysis is present.
bool hasItemsOrAnalysis(const QJsonObject &data)
{
    return !previewItems(data).isEmpty() || data.value(QStringLiteral("analysis")).isObject();
}

// An action queue counts by being a map, even when it has no items. This is the same condition
// under which replyQueueCard returns a card, so the two must change together.
bool hasItemsOrQueue(const QJsonObject &data)
{
    return !previewItems(data).isEmpty() || data.value(QStringLiteral("actionQueue")).isObject();
}

// "items" of the action queue when "actionQueue" is a map; none otherwise.
std::optional<QJsonArray> queueItems(const QJsonObject &data)
{
    // None means there is no queue, while an empty array means a queue without items. A queue
    // whose "items" is not a list raises an error.
    const std::optional<QJsonObject> queue = jsonrules::objectIfObject(data, QStringLiteral("actionQueue"));
    if (!queue)
        return std::nullopt;
    return list(*queue, QStringLiteral("items"));
}

// A headline queue's summary: the headline first, else a count.
QString headlineSummary(
    const QJsonObject &data, const char *singular, const char *pluralNoun, const char *tail, const char *emptyText)
{
    if (std::optional<QString> headline = headlineOf(data))
        return *headline;
    const qint64 n = previewItems(data).size();
    if (n == 0)
        return QString::fromUtf8(emptyText);
    // With the calendar nouns, 1 row gives "1 calendar decision ready" and 3 rows give "3 calendar
    // decisions ready". The tail brings its own leading space.
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? singular : pluralNoun)
        + QString::fromUtf8(tail);
}

// A reply queue's count: the queue's items when there are any, else the rows.
qint64 replyCount(const QJsonObject &data)
{
    // The two counts are alternatives and are not added: 2 queue items beside 5 rows give 2, while
    // an empty queue beside 5 rows gives 5.
    const std::optional<QJsonArray> items = queueItems(data);
    if (items && !items->isEmpty())
        return items->size();
    return previewItems(data).size();
}

// Zero gets its own text, without noun or tail. With the messaging nouns, 2 gives "2 messages ·
// proposed replies ready". The tails hold a non-ASCII dot, hence the UTF-8 conversion.
QString replySummary(qint64 count, const char *singular, const char *pluralNoun, const char *tail)
{
    if (count == 0)
        return QStringLiteral("All caught up");
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? singular : pluralNoun)
        + QString::fromUtf8(tail);
}

// The words around a count. The tail follows the noun directly, so it must start with a space.
struct Nouns
{
    const char *singular;
    const char *pluralNoun;
    const char *tail;
};

// A headline queue's card: the look, and the headline or a count below it.
HomeWidget headlineQueueCard(const TypedWidgetProvider &self, const QJsonObject &data, const QueueLook &look,
    const Nouns &nouns, const char *emptyText)
{
    HomeWidget card = self.baseCard(data);
    applyLook(card, look);
    card.subtitle = headlineSummary(data, nouns.singular, nouns.pluralNoun, nouns.tail, emptyText);
    return card;
}

// A reply queue's card; none while it counts nothing and holds no queue.
std::optional<HomeWidget> replyQueueCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data, const QueueLook &look, const Nouns &nouns)
{
    if (!data)
        return std::nullopt;
    const qint64 count = replyCount(*data);
    // A queue map that counts zero still passes and gives a card reading "All caught up"; without
    // the queue map there is no card.
    if (count == 0 && !data->value(QStringLiteral("actionQueue")).isObject())
        return std::nullopt;
    HomeWidget card = self.baseCard(data);
    applyLook(card, look);
    card.subtitle = replySummary(count, nouns.singular, nouns.pluralNoun, nouns.tail);
    return card;
}

// No visual, or one without a "kind", is simply not a stat grid.
bool isStatGrid(const std::optional<QJsonObject> &visual)
{
    return visual && visual->value(QStringLiteral("kind")) == QLatin1String("statGrid");
}

// The overdue stat of the invoices' grid: "<value> overdue", or the label
// when the stat has no value text; none without a deciding stat.
std::optional<QString> overdueLabel(const QJsonObject &data)
{
    const std::optional<QJsonObject> visual = jsonrules::objectIfObject(data, QStringLiteral("previewVisual"));
    if (!isStatGrid(visual))
        return std::nullopt;
    // This reader is lenient: stats that are not a list, and below them entries or labels of the
    // wrong kind, are passed over without an error, so the invoices card can fall back to another
    // summary.
    const QJsonValue stats = visual->value(QStringLiteral("stats"));
    if (!stats.isArray())
        return std::nullopt;
    // The first matching stat decides; later ones are not looked at.
    for (const QJsonValue &stat : stats.toArray()) {
        if (!stat.isObject())
            continue;
        const QJsonObject entry = stat.toObject();
        const QJsonValue label = entry.value(QStringLiteral("label"));
        if (!label.isString())
            continue;
        const QString text = label.toString();
        // The label must begin with "overdue" in any letter case and also contain a middle dot
        // (U+00B7). "Overdue · 2 bills" matches, a plain "Overdue" does not.
        if (!text.toLower().startsWith(QLatin1String("overdue")) || !text.contains(QChar(0x00B7)))
            continue;
        const QJsonValue value = entry.value(QStringLiteral("value"));
        // For the label "Overdue · 2 bills", the value "500" as text gives "500 overdue". A JSON
        // number is not text, so it falls through and the label itself is returned.
        if (value.isString() && !value.toString().isEmpty())
            return value.toString() + QStringLiteral(" overdue");
        return text;
    }
    return std::nullopt;
}

} // namespace

// Headline queues.

bool typedcards::calendarQueueOffers(const QJsonObject &data)
{
    return hasItemsOrAnalysis(data);
}

std::optional<HomeWidget> typedcards::calendarQueueCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    // Missing data is the one case without a card. calendarQueueOffers is not tested here, so data
    // with neither rows nor analysis still gives a card, reading "Nothing waiting".
    if (!data)
        return std::nullopt;
    return headlineQueueCard(self, *data,
        { "Calendar decisions", WidgetPriority::high, 57591, "assets/icons/calendar.svg", "Review",
            "/notifications?tab=approval&filter=calendar" },
        { "calendar decision", "calendar decisions", " ready" }, "Nothing waiting");
}

bool typedcards::inboxQueueOffers(const QJsonObject &data)
{
    return hasItemsOrAnalysis(data);
}

std::optional<HomeWidget> typedcards::inboxQueueCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // The same pattern as the calendar card, with no icon asset: the null leaves that field as
    // baseCard set it.
    return headlineQueueCard(self, *data,
        { "Inbox queue", WidgetPriority::high, 57615, nullptr, "Review", "/notifications?tab=approval&filter=email" },
        { "email", "emails", " ready for your decision" }, "Inbox is clear");
}

bool typedcards::todayBriefingOffers(const QJsonObject &data)
{
    return hasItemsOrAnalysis(data);
}

std::optional<HomeWidget> typedcards::todayBriefingCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    HomeWidget card = headlineQueueCard(self, *data,
        { "Today", WidgetPriority::medium, 57443, "assets/icons/calendar.svg", "See full day", "/calendar/today" },
        { "block", "blocks", " today" }, "Nothing scheduled");
    // Replaces the "Today" that applyLook has just written, so it must come after the card is
    // built. A title that is missing or only white space falls back to "Today".
    card.title = trimmedText(*data, QStringLiteral("title")).value_or(QStringLiteral("Today"));
    return card;
}

// Reply queues.

bool typedcards::engagementQueueOffers(const QJsonObject &data)
{
    return hasItemsOrQueue(data);
}

std::optional<HomeWidget> typedcards::engagementQueueCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    // The null label and route mean this look adds no action to the card.
    return replyQueueCard(self, data, { "Public Comments", WidgetPriority::high, 57623, nullptr, nullptr, nullptr },
        { "comment", "comments", " · proposed replies ready" });
}

bool typedcards::messagingQueueOffers(const QJsonObject &data)
{
    return hasItemsOrQueue(data);
}

std::optional<HomeWidget> typedcards::messagingQueueCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    return replyQueueCard(self, data, { "Direct Messages", WidgetPriority::high, 58381, nullptr, nullptr, nullptr },
        { "message", "messages", " · proposed replies ready" });
}

std::optional<HomeWidget> typedcards::reviewsCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    // Unlike the comment and message queues, this card needs only data: with no reviews and no
    // queue it still appears and reads "All caught up".
    if (!data)
        return std::nullopt;
    HomeWidget card = self.baseCard(data);
    applyLook(card, { "Reviews", WidgetPriority::high, 57718, nullptr, nullptr, nullptr });
    card.subtitle = replySummary(replyCount(*data), "review", "reviews", " · drafted replies ready");
    return card;
}

// Invoices, cash, vendor health and the heat map.

std::optional<HomeWidget> typedcards::invoicesCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // The queue object is kept, instead of asking queueItems, because its "synthesisOnEmpty" text
    // may be needed below.
    const std::optional<QJsonObject> queue = jsonrules::objectIfObject(*data, QStringLiteral("actionQueue"));
    const qint64 queued = queue ? list(*queue, QStringLiteral("items")).size() : 0;
    const qint64 rows = previewItems(*data).size();
    QString summary;
    // The summary takes the first that applies: the overdue stat, the queued invoices, the empty
    // text, then the number of rows. With no overdue stat, 2 queued invoices and 5 rows give "2
    // invoices waiting for your decision"; without the queued ones, "5 due in the next 7 days".
    if (std::optional<QString> overdue = overdueLabel(*data); overdue && !overdue->isEmpty()) {
        summary = *overdue;
    } else if (queued >= 1) {
        summary = QString::number(queued) + (queued == 1 ? QStringLiteral(" invoice") : QStringLiteral(" invoices"))
            + QStringLiteral(" waiting for your decision");
    } else if (rows == 0) {
        // Reached with nothing queued and no rows. The queue may bring its own text for this case;
        // a missing or blank one gives the fixed sentence.
        const std::optional<QString> synthesis
            = queue ? trimmedText(*queue, QStringLiteral("synthesisOnEmpty")) : std::nullopt;
        summary = synthesis.value_or(QStringLiteral("Nothing waiting on your decision here right now."));
    } else {
        summary = QString::number(rows) + QStringLiteral(" due in the next 7 days");
    }
    HomeWidget card = self.baseCard(data);
    applyLook(card, { "Invoices", WidgetPriority::high, 58323, nullptr, nullptr, nullptr });
    card.subtitle = summary;
    return card;
}

std::optional<HomeWidget> typedcards::cashPositionCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    const QJsonArray items = previewItems(*data);
    QString summary;
    if (items.isEmpty()) {
        summary = QStringLiteral("Connect Razorpay or Zoho Books and I'll start tracking cash for you.");
    } else {
        // Only the first row is read, and its title becomes the whole summary. A first row that is
        // not a map raises an error; later rows are not checked.
        const QJsonObject first = entry(items.first(), "previewItems");
        summary = json::optString(first, QStringLiteral("title"))
                      .value_or(QStringLiteral("Waiting on your first snapshot"));
    }
    HomeWidget card = self.baseCard(data);
    applyLook(card, { "Cash Position", WidgetPriority::high, 57860, nullptr, nullptr, nullptr });
    card.subtitle = summary;
    return card;
}

bool typedcards::vendorHealthOffers(const QJsonObject &data)
{
    return isStatGrid(jsonrules::objectIfObject(data, QStringLiteral("previewVisual")));
}

std::optional<HomeWidget> typedcards::vendorHealthCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    // Testing the offer here also ensures that "previewVisual" is a map of kind "statGrid", which
    // the conversion below relies on.
    if (!data || !vendorHealthOffers(*data))
        return std::nullopt;
    qint64 healthy = 0;
    qint64 attention = 0;
    qint64 broken = 0;
    const QJsonObject visual = data->value(QStringLiteral("previewVisual")).toObject();
    // Missing stats leave all three counts at zero, but stats of another kind raise an error,
    // unlike in overdueLabel. Entries that are not maps are skipped.
    for (const QJsonValue &stat : list(visual, QStringLiteral("stats"))) {
        if (!stat.isObject())
            continue;
        const QJsonObject entry = stat.toObject();
        const QString label = json::optString(entry, QStringLiteral("label")).value_or(QString()).toLower();
        bool read = false;
        // The whole text must be a base-10 integer: "4" counts as 4, while "4 ok" or an empty text
        // counts as 0.
        const qint64 value = json::textForm(entry.value(QStringLiteral("value"))).toLongLong(&read, 10);
        const qint64 count = read ? value : 0;
        // Counts are assigned, not added, so the last of two stats with the same label wins.
        // Labels match in any letter case; other labels are ignored.
        if (label == QLatin1String("healthy"))
            healthy = count;
        else if (label == QLatin1String("attention"))
            attention = count;
        else if (label == QLatin1String("broken"))
            broken = count;
    }
    QString summary;
    // The healthy count is shown only when both other counts are zero. With 5 healthy, 1 broken
    // and 2 needing attention the text is "1 broken · 2 need attention".
    if (broken == 0 && attention == 0) {
        summary = healthy == 0 ? QStringLiteral("No connected accounts yet")
            : healthy == 1     ? QStringLiteral("1 account healthy")
                               : QStringLiteral("%1 accounts healthy").arg(healthy);
    } else if (broken > 0 && attention > 0) {
        summary = QStringLiteral("%1 broken · %2 need attention").arg(broken).arg(attention);
    } else if (broken == 0) {
        summary = attention == 1 ? QStringLiteral("1 account needs attention")
                                 : QStringLiteral("%1 accounts need attention").arg(attention);
    } else {
        summary = broken == 1 ? QStringLiteral("1 account broken") : QStringLiteral("%1 accounts broken").arg(broken);
    }
    HomeWidget card = self.baseCard(data);
    applyLook(card,
        { "Vendor Health", WidgetPriority::medium, 58239, "assets/icons/social-media.svg", "Manage",
            "/settings/accounts" });
    // Set after applyLook, which would otherwise put the shared accent back. Broken accounts take
    // precedence over those needing attention: 1 broken and 3 needing attention get the broken
    // color.
    card.color = broken >= 1 ? 0xFFE53E3E : attention >= 1 ? 0xFFCA5D00 : 0xFF0F7B0F;
    card.subtitle = summary;
    return card;
}

bool typedcards::constituencyHeatMapOffers(const QJsonObject &data)
{
    return !previewItems(data).isEmpty();
}

std::optional<HomeWidget> typedcards::constituencyHeatMapCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // Repeats the test of constituencyHeatMapOffers, so a caller that skips it still gets no card
    // for an empty map.
    const qint64 n = previewItems(*data).size();
    if (n == 0)
        return std::nullopt;
    const int remainder = jsonrules::truncated(*data, QStringLiteral("previewRemainder"));
    HomeWidget card = self.baseCard(data);
    applyLook(
        card, { "Constituency Heat Map", WidgetPriority::high, 57576, "assets/icons/region.svg", nullptr, nullptr });
    // Overrides whatever baseCard set; applyLook does not touch this field.
    card.isDismissible = false;
    // With 5 rows and a remainder of 3 this reads "Showing 5 of 8 constituencies"; with no
    // remainder, "5 constituencies".
    card.subtitle = remainder > 0 ? QStringLiteral("Showing %1 of %2 constituencies").arg(n).arg(n + remainder)
                                  : QStringLiteral("%1 constituencies").arg(n);
    return card;
}
