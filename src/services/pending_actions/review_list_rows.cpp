/*
 * Reads the inbox's JSON items through small field readers, whose answers decide whether an item
 * may be approved from the list and where it is drawn. buildRenderRows splits the items into
 * comment replies, which buildEngagementGroups gathers per post, and single cards, then sorts both
 * kinds together. Dates stay text in the items and are parsed wherever they are compared or shown,
 * so an unreadable one sorts as if it were missing. bulkOutcome stands apart: it turns the reply
 * to a bulk request into a toast.
 */
#include "services/pending_actions/review_list_rows.h"

#include "services/pending_actions/pending_action_record.h"
#include "utils/format_utils.h"
#include "utils/iso8601.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>

namespace reviewlist {

PendingActionsFilter parsePendingActionsFilter(const std::optional<QString> &text)
{
    // An absent parameter becomes an empty word, which matches nothing below and ends at All, as
    // an unknown word does. Lower-casing lets "Email" and "EMAIL" match alike.
    const QString word = text.value_or(QString()).toLower();
    if (word == QLatin1String("engagement"))
        return PendingActionsFilter::Engagement;
    if (word == QLatin1String("messaging"))
        return PendingActionsFilter::Messaging;
    if (word == QLatin1String("calendar"))
        return PendingActionsFilter::Calendar;
    if (word == QLatin1String("email"))
        return PendingActionsFilter::Email;
    return PendingActionsFilter::All;
}

QString idOf(const QJsonObject &item)
{
    return pendingaction::field(item, QStringLiteral("id"));
}

QString actionTypeOf(const QJsonObject &item)
{
    return pendingaction::actionTypeUpper(item, QStringLiteral("BROADCAST_POST"));
}

bool isRowCritical(const QJsonObject &item)
{
    return pendingaction::field(pendingaction::payload(item), QStringLiteral("criticality")).toUpper()
        == QLatin1String("CRITICAL");
}

bool isOptionsPhaseDraft(const QJsonObject &item)
{
    return actionTypeOf(item) == QLatin1String("DECISION_DRAFT")
        && pendingaction::field(pendingaction::payload(item), QStringLiteral("phase")) == QLatin1String("options");
}

bool isReplyWithoutDraft(const QJsonObject &item)
{
    // Trimmed first, so a draft of blanks alone counts as no draft and keeps the reply from being
    // approved unread.
    return actionTypeOf(item) == QLatin1String("COMMENT_REPLY")
        && pendingaction::field(pendingaction::payload(item), QStringLiteral("draftText")).trimmed().isEmpty();
}

bool approvableFromList(const QJsonObject &item)
{
    // An item without an id is refused too: the bulk and row requests name what they decide on by
    // id.
    return !idOf(item).isEmpty() && !isOptionsPhaseDraft(item) && !isReplyWithoutDraft(item);
}

std::optional<QDateTime> tryParseDate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return parseIso8601(text);
}

QString formatDate(const QString &text, const QDateTime &now)
{
    if (text.isEmpty())
        return {};
    const std::optional<QDateTime> at = tryParseDate(text);
    if (!at)
        return text;
    // secsTo(now) is positive for a time in the past. When no relative text comes back, the date
    // below is shown instead.
    if (const std::optional<QString> ago = agoWithinAWeek(at->secsTo(now)))
        return *ago;
    // No leading zeros, day first: 5 March 2024 reads "5/3/2024". The day is the one in the parsed
    // time's own zone, with no conversion to local time.
    const QDate day = at->date();
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QString authorLine(const QString &name, const QString &handle)
{
    static const auto digitsOnly = [](const QString &text) {
        // An empty text would pass as all digits, which is why the condition below tests for an
        // empty handle first.
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    };
    // "Shop" with "shop_eu" gives "Shop · @shop_eu", while "Shop" with "12345" or with "Shop"
    // stays "Shop". With no name and a handle of digits the line is empty.
    if (!handle.isEmpty() && handle != name && !digitsOnly(handle))
        return name.isEmpty() ? u'@' + handle : name + QStringLiteral(" · @") + handle;
    return name;
}

namespace {

std::optional<QDateTime> createdAt(const QJsonObject &item)
{
    return tryParseDate(pendingaction::field(item, QStringLiteral("createdAt")));
}

QString platformOf(const QJsonObject &item)
{
    // The item's own platform wins; the payload's is read only when the first is missing or empty.
    const QString top = pendingaction::field(item, QStringLiteral("platform"));
    return top.isEmpty() ? pendingaction::field(pendingaction::payload(item), QStringLiteral("platform")) : top;
}

} // namespace

std::optional<QDateTime> EngagementGroup::mostRecentCreatedAt() const
{
    std::optional<QDateTime> latest;
    for (const QJsonObject &item : items) {
        const std::optional<QDateTime> at = createdAt(item);
        // Undated items are passed over, so the result is empty only when no item of the group has
        // a readable date.
        if (at && (!latest || *at > *latest))
            latest = at;
    }
    return latest;
}

QString EngagementGroup::platform() const
{
    // The first item can speak for the group: items gathered under one post share the platform,
    // since it is part of their key.
    return items.isEmpty() ? QString() : platformOf(items.first());
}

bool EngagementGroup::critical() const
{
    return std::any_of(items.begin(), items.end(), [](const QJsonObject &item) { return isRowCritical(item); });
}

QList<EngagementGroup> buildEngagementGroups(const QList<QJsonObject> &commentReplies)
{
    QList<EngagementGroup> groups;
    QHash<QString, qsizetype> indexOf;
    for (const QJsonObject &item : commentReplies) {
        const QString id = idOf(item);
        // A reply without an id gets no row at all, unlike a card, which buildRenderRows draws
        // whatever its id.
        if (id.isEmpty())
            continue;
        const QString parent = pendingaction::field(pendingaction::payload(item), QStringLiteral("parentPostId"));
        // The platform in the key keeps equal post ids of two platforms apart. A reply with no
        // parent post gets a key from its own id, such as "row:42", and so forms a group of its
        // own.
        const QString key
            = parent.isEmpty() ? QStringLiteral("row:") + id : platformOf(item) + QStringLiteral("::") + parent;
        auto it = indexOf.constFind(key);
        if (it == indexOf.constEnd()) {
            // The hash holds positions rather than pointers, because appending to the list may
            // move its elements. The position is taken before the append, so it is the index the
            // new group will get.
            it = indexOf.insert(key, groups.size());
            groups.append(EngagementGroup { key, {} });
        }
        groups[*it].items.append(item);
    }
    for (EngagementGroup &group : groups) {
        std::stable_sort(group.items.begin(), group.items.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const std::optional<QDateTime> left = createdAt(a);
            const std::optional<QDateTime> right = createdAt(b);
            return left && right && *left < *right;
        });
    }
    return groups;
}

QList<ReviewRow> buildRenderRows(const QList<QJsonObject> &items)
{
    QList<QJsonObject> replies;
    QList<QJsonObject> cards;
    for (const QJsonObject &item : items)
        (actionTypeOf(item) == QLatin1String("COMMENT_REPLY") ? replies : cards).append(item);

    QList<ReviewRow> rows;
    for (EngagementGroup &group : buildEngagementGroups(replies)) {
        ReviewRow row;
        row.kind = ReviewRow::Kind::Group;
        // The flag and the date must be read before the group is moved into the row, since the
        // move leaves its items unspecified.
        row.critical = group.critical();
        row.sortDate = group.mostRecentCreatedAt();
        row.group = std::move(group);
        rows.append(std::move(row));
    }
    for (const QJsonObject &item : cards) {
        ReviewRow row;
        row.action = item;
        row.critical = isRowCritical(item);
        row.sortDate = createdAt(item);
        rows.append(std::move(row));
    }
    // Groups were appended before cards, and the stable sort keeps that order for rows that tie.
    std::stable_sort(rows.begin(), rows.end(), [](const ReviewRow &a, const ReviewRow &b) {
        if (a.critical != b.critical)
            return a.critical;
        // Two undated rows compare as equal in both directions, as a sort requires; an undated row
        // comes after any dated one of the same criticality.
        if (!a.sortDate || !b.sortDate)
            return a.sortDate.has_value() && !b.sortDate.has_value();
        return *a.sortDate > *b.sortDate;
    });
    return rows;
}

BulkOutcome bulkOutcome(const QJsonObject &data, const QString &verb, const QString &doneKey, int notSent)
{
    // A missing key, or one that holds no array, counts as zero, so a partial reply still gives an
    // outcome.
    const auto count = [&data](const QString &key) { return int(data.value(key).toArray().size()); };
    const int done = count(doneKey);
    const int other = count(QStringLiteral("skippedActionIds")) + count(QStringLiteral("permissionDeniedIds"))
        + count(QStringLiteral("failedActionIds")) + notSent;
    // Actions held back by the client count in `other`, so this is reached only when neither side
    // had anything to report.
    if (done == 0 && other == 0)
        return { ToastVariant::Warning, QStringLiteral("Nothing to do"),
            QStringLiteral("I couldn't find anything to act on.") };
    QStringList parts;
    if (done > 0)
        parts.append(QStringLiteral("%1 %2 %3").arg(done).arg(done == 1 ? "item" : "items", verb));
    if (other > 0)
        parts.append(QStringLiteral("%1 could not be %2").arg(other).arg(verb));
    // Three done, one skipped and one not sent give a Warning, "3 items sent, 2 could not be
    // sent". With none done and two left over it is an Error, and with nothing left over a
    // Success.
    const ToastVariant variant = other == 0 ? ToastVariant::Success
        : done > 0                          ? ToastVariant::Warning
                                            : ToastVariant::Error;
    return { variant, parts.join(QStringLiteral(", ")), std::nullopt };
}

} // namespace reviewlist
