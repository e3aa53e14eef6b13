#pragma once

#include "models/notification_model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

// What the notification inbox reads from its two replies, JSON in and records
// out. A reply not of the expected shape throws JsonShapeError; a single
// malformed element is left out with a note for the log instead, so one bad
// record never empties the inbox.
namespace notificationinbox {

struct Feed
{
    QList<NotificationModel> items;
    int skipped = 0;
    // A line for the log of each notification left out.
    QStringList skippedNotes;
};
// Reads the feed reply; throws JsonShapeError when it is not a list.
Feed readFeed(const QJsonValue &body);

struct ApprovalsPage
{
    QList<QJsonObject> items;
    int totalPages = 1;
    // A line for the log of each pending action left out.
    QStringList skippedNotes;
};
// Reads one approvals reply; throws JsonShapeError for a reply that is not
// of the success shape or a page count that is not a whole number.
ApprovalsPage readApprovals(const QJsonValue &body);

} // namespace notificationinbox
