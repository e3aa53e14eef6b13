#pragma once

#include "services/notice_sink.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The approval list's view of the pending actions it is given: which rows it
// draws (comment replies gathered per post, every other action a card of its
// own), in which order, and the texts its rows and bulk outcomes show.
namespace reviewlist {

// The approval tab's filter, read from its query parameter.
enum class PendingActionsFilter { All, Engagement, Messaging, Calendar, Email };
PendingActionsFilter parsePendingActionsFilter(const std::optional<QString> &text);

// The request one row has in flight.
enum class PendingActionRowAction { None, Approve, Decline };

// The id as text ("" when missing or null).
QString idOf(const QJsonObject &item);
// Upper-cased, "BROADCAST_POST" when missing.
QString actionTypeOf(const QJsonObject &item);
bool isRowCritical(const QJsonObject &item);
// A decision draft still waiting for the user to pick a reply.
bool isOptionsPhaseDraft(const QJsonObject &item);
// A comment reply whose draft is still being written.
bool isReplyWithoutDraft(const QJsonObject &item);
// Whether the list may approve the item without opening it: nothing is
// approved that the user could not read on the row (a reply with no draft
// yet, a decision draft that still needs its reply chosen).
bool approvableFromList(const QJsonObject &item);

std::optional<QDateTime> tryParseDate(const QString &text);
// "Just now", "5m ago", "3h ago", "2d ago", else d/m/yyyy of the time as
// parsed (a UTC time stays in UTC); the text itself when it does not parse.
QString formatDate(const QString &text, const QDateTime &now);

// "Name · @handle", "@handle" or "Name"; a handle of digits only is an id,
// not something a person reads.
QString authorLine(const QString &name, const QString &handle);

struct EngagementGroup
{
    QString key; // platform + "::" + parent post id, else "row:" + id
    QList<QJsonObject> items; // oldest first
    std::optional<QDateTime> mostRecentCreatedAt() const;
    QString platform() const; // of the first item
    bool critical() const;
};

struct ReviewRow
{
    enum class Kind { Card, Group };
    Kind kind = Kind::Card;
    QJsonObject action; // a card's item
    EngagementGroup group;
    bool critical = false;
    std::optional<QDateTime> sortDate;
};

QList<EngagementGroup> buildEngagementGroups(const QList<QJsonObject> &commentReplies);
// Critical first, then dated before undated, newest first; ties keep the
// order in which groups and then cards were made.
QList<ReviewRow> buildRenderRows(const QList<QJsonObject> &items);

// What one bulk reply tells the user: counts of the done list and of every
// list of actions left alone.
struct BulkOutcome
{
    ToastVariant variant = ToastVariant::Warning;
    QString title;
    std::optional<QString> message;
};
// verb "sent" / "declined"; doneKey "approvedActionIds" / "rejectedActionIds";
// notSent adds actions the client kept back itself.
BulkOutcome bulkOutcome(const QJsonObject &data, const QString &verb, const QString &doneKey, int notSent = 0);

} // namespace reviewlist
