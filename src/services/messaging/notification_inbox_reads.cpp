#include "services/messaging/notification_inbox_reads.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

namespace notificationinbox {

Feed readFeed(const QJsonValue &body)
{
    if (!body.isArray())
        throw JsonShapeError(QStringLiteral("the notification feed is not a list"));
    Feed feed;
    const QJsonArray list = body.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        try {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("not an object"));
            feed.items.append(NotificationModel::fromJson(item.toObject()));
        } catch (const JsonShapeError &fault) {
            ++feed.skipped;
            feed.skippedNotes.append(QStringLiteral("[NOTIFICATIONS_PAGE] Skipped notification ") + QString::number(i)
                + QStringLiteral(": ") + fault.message());
        }
    }
    return feed;
}

ApprovalsPage readApprovals(const QJsonValue &body)
{
    const QJsonObject reply = body.toObject();
    const bool ok = reply.value(QStringLiteral("status")).toString() == QLatin1String("success")
        || reply.value(QStringLiteral("success")).toBool(false);
    if (!body.isObject() || !ok)
        throw JsonShapeError(QStringLiteral("the approvals reply is not a success"));
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    ApprovalsPage page;
    const QJsonArray items = data.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).isObject())
            page.items.append(items.at(i).toObject());
        else
            page.skippedNotes.append(QStringLiteral("[NOTIFICATIONS_PAGE] Skipped pending action ") + QString::number(i)
                + ": not an object");
    }
    const QJsonValue total = data.value(QStringLiteral("pagination")).toObject().value(QStringLiteral("totalPages"));
    if (!total.isUndefined()) {
        const double count = total.toDouble(-1);
        // Within the count's range before it is turned into one: a page
        // count past it is no page count.
        const bool whole = count >= 0 && count <= double(std::numeric_limits<int>::max()) && count == std::trunc(count);
        if (!total.isDouble() || !whole)
            throw JsonShapeError(QStringLiteral("\"totalPages\" is not a whole number"));
        page.totalPages = static_cast<int>(count);
    }
    return page;
}

} // namespace notificationinbox
