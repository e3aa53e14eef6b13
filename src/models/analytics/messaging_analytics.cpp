/*
 * Checks the shape of a messaging summary without keeping any of it: each fromJson runs its checks
 * and then returns a default-built value. MessagingSummary drives the other two readers, and an
 * exception from any of them ends the whole read.
 */
#include "models/analytics/messaging_analytics.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <QJsonArray>
#include <initializer_list>

namespace {

void checkMessagingCounts(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    // The number is dropped; the call is made for its check alone.
    for (const char *key : keys)
        (void)json::optInt(json, QString::fromLatin1(key));
}

} // namespace

MessagingPlatformStats MessagingPlatformStats::fromJson(const QJsonObject &json)
{
    checkMessagingCounts(json, { "campaigns", "sent", "delivered", "failed" });
    return {};
}

RecentCampaign RecentCampaign::fromJson(const QJsonObject &json)
{
    for (const char *key : { "id", "platform", "status", "createdAt", "completedAt" })
        jsonrules::checkText(json, QString::fromLatin1(key));
    checkMessagingCounts(json, { "totalPosts", "successfulPosts", "failedPosts" });
    return {};
}

MessagingSummary MessagingSummary::fromJson(const QJsonObject &json)
{
    // A missing section becomes an empty object, so the checks below simply find no keys.
    const QJsonObject totals = json::optObject(json, QStringLiteral("totals")).value_or(QJsonObject());
    checkMessagingCounts(totals, { "totalCampaigns", "totalSent", "totalDelivered", "totalFailed" });
    const QJsonObject byPlatform = json::optObject(json, QStringLiteral("byPlatform")).value_or(QJsonObject());
    // Only these four channels are looked at; an entry under another name is ignored.
    for (const char *channel : { "sms", "whatsapp", "email", "ivrs" }) {
        if (const std::optional<QJsonObject> stats = json::optObject(byPlatform, QString::fromLatin1(channel)))
            (void)MessagingPlatformStats::fromJson(*stats);
    }
    for (const QJsonValue &item : json::optArray(json, QStringLiteral("recentCampaigns")).value_or(QJsonArray())) {
        // One element of another kind rejects the whole summary.
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("\"recentCampaigns\" must hold objects"));
        (void)RecentCampaign::fromJson(item.toObject());
    }
    return {};
}
