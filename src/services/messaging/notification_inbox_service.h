#pragma once

#include "models/notification_model.h"
#include "services/messaging/notification_inbox_reads.h"
#include "services/pending_actions/review_list_rows.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class DioClient;

// The notification inbox's two reads, over the client they are given: the
// activity feed and one page of what waits for approval. Both throw on a failed request or a reply that is not
// the expected shape; a single malformed element is left out with a log
// line instead, so one bad record never empties the inbox.
namespace notificationinbox {

// One type group of the activity filter.
struct TypeGroup
{
    QString key;
    QString label;
    QStringList types;
    char32_t glyph;
};
const QList<TypeGroup> &typeGroups();
// The types of the groups, group by group in the order given, duplicates out.
QStringList typesOf(const QStringList &groupKeys);
// The notification's type word: its data's "notificationType", else "type".
std::optional<QString> notificationType(const NotificationModel &notification);

QCoro::Task<Feed> fetchFeed(DioClient *http, QStringList types);

// The action types a filter asks for (none for all).
QStringList actionTypesOf(reviewlist::PendingActionsFilter filter);
QString filterLabel(reviewlist::PendingActionsFilter filter);
const QList<reviewlist::PendingActionsFilter> &filters();

QCoro::Task<ApprovalsPage> fetchApprovals(DioClient *http, reviewlist::PendingActionsFilter filter, int page);

inline constexpr int kApprovalsPageSize = 50;

} // namespace notificationinbox
