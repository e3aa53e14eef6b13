#include "analytics_routes.h"

#include "fake_service.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace fake {

namespace {

QJsonObject adsSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } };
}

QJsonObject analyticsSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

QJsonArray connectedAccounts()
{
    return {
        QJsonObject { { "platform", "INSTAGRAM" }, { "platformUserId", "ig-17841400" },
            { "displayName", "Harbour Kitchen" }, { "accountStatus", "ACTIVE" }, { "category", "SOCIAL" } },
        QJsonObject { { "platform", "FACEBOOK" }, { "platformUserId", "fb-10442" },
            { "displayName", "Harbour Kitchen & Bar" }, { "accountStatus", "active" }, { "category", "SOCIAL" } },
        QJsonObject { { "platform", "LINKEDIN" }, { "platformUserId", "li-88120" }, { "displayName", "Harbour Group" },
            { "accountStatus", "ACTIVE" }, { "category", "SOCIAL" } },
        QJsonObject { { "platform", "TWITTER" }, { "platformUserId", "tw-5521" }, { "displayName", "harbourkitchen" },
            { "accountStatus", "DISCONNECTED" }, { "category", "SOCIAL" } },
    };
}

QJsonArray accountSnapshots(const QDate &from, const QDate &to)
{
    struct Account
    {
        const char *platform;
        const char *id;
        int followers;
        int posts;
        int growth;
    };
    const Account accounts[] = {
        { "instagram", "ig-17841400", 12480, 312, 14 },
        { "facebook", "fb-10442", 8120, 540, 6 },
        { "linkedin", "li-88120", 2310, 95, 3 },
    };
    QJsonArray snapshots;
    const qint64 days = qBound(qint64(1), from.daysTo(to) + 1, qint64(90));
    for (const Account &account : accounts) {
        for (qint64 day = 0; day < days; ++day) {
            const QDate date = from.addDays(day);
            const int followers = account.followers - int((days - 1 - day) * account.growth);
            snapshots.append(
                QJsonObject { { "id", QStringLiteral("snap-%1-%2").arg(QLatin1String(account.id)).arg(day) },
                    { "userId", "user-demo" }, { "analyticsType", "ACCOUNT" }, { "platform", account.platform },
                    { "accountId", account.id }, { "capturedAt", date.toString(Qt::ISODate) + "T06:00:00Z" },
                    { "metrics",
                        QJsonObject { { "followers_count", followers }, { "posts_count", account.posts },
                            { "impressions", 900 + int(day * 37 % 400) },
                            { "engagementRate", QString::number(2.1 + double(day % 7) / 10.0, 'f', 2) } } } });
        }
    }
    return snapshots;
}

struct DemoCampaign
{
    const char *id;
    const char *name;
    const char *status;
    const char *objective;
    int impressions;
    int clicks;
    double spend;
};

const DemoCampaign kMetaCampaigns[] = {
    { "cmp-spring", "Spring menu launch", "ACTIVE", "OUTCOME_TRAFFIC", 48210, 1532, 412.75 },
    { "cmp-brunch", "Weekend brunch", "PAUSED", "OUTCOME_AWARENESS", 20540, 388, 120.4 },
    { "cmp-events", "Private events", "META_WITH_ISSUES", "OUTCOME_LEADS", 0, 0, 0 },
};

const DemoCampaign kGoogleCampaigns[] = {
    { "g-search", "Search: harbour restaurant", "ACTIVE", "SEARCH", 15220, 910, 288.1 },
    { "g-maps", "Local: maps", "IN_REVIEW", "LOCAL", 0, 0, 0 },
};

QJsonObject adMetrics(int impressions, int clicks, double spend)
{
    const double ctr = impressions ? 100.0 * clicks / impressions : 0.0;
    return QJsonObject { { "impressions", impressions }, { "clicks", clicks }, { "spend", spend }, { "ctr", ctr },
        { "cpc", clicks ? spend / clicks : 0.0 }, { "cpm", impressions ? 1000.0 * spend / impressions : 0.0 },
        { "reach", impressions * 7 / 10 }, { "currency", "GBP" } };
}

QJsonArray campaignRows(const QString &platform)
{
    QJsonArray rows;
    auto add = [&rows](const DemoCampaign &campaign) {
        QJsonObject row { { "id", campaign.id }, { "name", campaign.name }, { "status", campaign.status },
            { "objective", campaign.objective }, { "adAccountId", "act-2201" }, { "adAccountName", "Harbour Kitchen" },
            { "createdAt", "2026-03-02T10:00:00Z" },
            { "metrics", adMetrics(campaign.impressions, campaign.clicks, campaign.spend) } };
        if (QLatin1String(campaign.status) == QLatin1String("META_WITH_ISSUES"))
            row.insert("rejection",
                QJsonObject { { "platformReason", "Ad creative violates policy 4.2 (alcohol)." },
                    { "plainEnglish", "The photo shows drinks, which needs an age limit on the audience." },
                    { "suggestedAction", "Set the audience to 18+ and resubmit." } });
        rows.append(row);
    };
    if (platform == QLatin1String("meta")) {
        for (const DemoCampaign &campaign : kMetaCampaigns)
            add(campaign);
    } else if (platform == QLatin1String("google")) {
        for (const DemoCampaign &campaign : kGoogleCampaigns)
            add(campaign);
    }
    return rows;
}

bool hasAdAccount(const QString &platform)
{
    return platform == QLatin1String("meta") || platform == QLatin1String("google");
}

QJsonArray adStats(const QString &platform)
{
    if (!hasAdAccount(platform))
        return {};
    const QJsonArray campaigns = campaignRows(platform);
    int impressions = 0;
    int clicks = 0;
    double spend = 0;
    for (const QJsonValue &row : campaigns) {
        const QJsonObject metrics = row[QStringLiteral("metrics")].toObject();
        impressions += metrics["impressions"].toInt();
        clicks += metrics["clicks"].toInt();
        spend += metrics["spend"].toDouble();
    }
    return { QJsonObject { { "adAccountId", "act-2201" }, { "displayName", "Harbour Kitchen" },
        { "platform", platform }, { "totalStats", adMetrics(impressions, clicks, spend) }, { "campaigns", campaigns },
        { "accountLocked", false } } };
}

QDate requestDate(const Request &request, const char *key, const QDate &fallback)
{
    QString text = request.query.queryItemValue(QLatin1String(key));
    if (text.isEmpty())
        text = request.json()[QLatin1String(key)].toString();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? date : fallback;
}

QJsonArray adDaily(const Request &request, const QString &platform)
{
    if (!hasAdAccount(platform))
        return {};
    const QDate to = requestDate(request, "endDate", QDate::currentDate());
    const QDate from = requestDate(request, "startDate", to.addDays(-6));
    QJsonArray days;
    const qint64 count = qBound(qint64(1), from.daysTo(to) + 1, qint64(90));
    for (qint64 day = 0; day < count; ++day) {
        const int impressions = 1800 + int(day * 131 % 900);
        days.append(QJsonObject { { "date", from.addDays(day).toString(Qt::ISODate) }, { "impressions", impressions },
            { "clicks", impressions / 31 }, { "spend", QString::number(impressions * 0.0125, 'f', 2) } });
    }
    return { QJsonObject { { "adAccountId", "act-2201" }, { "displayName", "Harbour Kitchen" }, { "daily", days } } };
}

QJsonArray adSets(const QString &campaignId)
{
    QJsonArray sets {
        QJsonObject { { "id", campaignId + "-as1" }, { "campaignId", campaignId }, { "name", "Locals within 5 km" },
            { "status", "ACTIVE" }, { "dailyBudget", "25.00" }, { "optimizationGoal", "LINK_CLICKS" },
            { "metrics", adMetrics(30210, 998, 260.3) } },
        QJsonObject { { "id", campaignId + "-as2" }, { "campaignId", campaignId }, { "name", "Visitors this week" },
            { "status", "META_ADSET_PAUSED" }, { "lifetimeBudget", 300 }, { "optimizationGoal", "REACH" },
            { "metrics", adMetrics(18000, 534, 152.45) } },
    };
    return { QJsonObject { { "adAccountId", "act-2201" }, { "displayName", "Harbour Kitchen" }, { "adSets", sets },
        { "hasMore", false } } };
}

QJsonArray ads(const QString &adSetId, const QString &campaignId)
{
    const QJsonArray list {
        QJsonObject { { "id", adSetId + "-ad1" }, { "audienceId", adSetId }, { "campaignId", campaignId },
            { "name", "Spring plates carousel" }, { "status", "ACTIVE" }, { "creativeType", "CAROUSEL" },
            { "assets",
                QJsonArray { QJsonObject { { "type", "image" }, { "url", "https://cdn.example.com/ads/plate-1.jpg" },
                                 { "aspectRatio", 1 } },
                    QJsonObject { { "type", "video" }, { "url", "https://cdn.example.com/ads/kitchen.mp4" },
                        { "thumbnailUrl", "https://cdn.example.com/ads/kitchen.jpg" }, { "aspectRatio", 0.5625 } } } },
            { "destinationUrl", "https://harbourkitchen.example.com/menu" },
            { "metrics", adMetrics(12040, 402, 98.2) } },
        QJsonObject { { "id", adSetId + "-ad2" }, { "audienceId", adSetId }, { "campaignId", campaignId },
            { "name", "Brunch video" }, { "status", "IN_REVIEW" }, { "creativeType", "VIDEO" } },
    };
    return { QJsonObject {
        { "adAccountId", "act-2201" }, { "displayName", "Harbour Kitchen" }, { "ads", list }, { "hasMore", false } } };
}

QJsonObject messagingSummary()
{
    return QJsonObject {
        { "totals",
            QJsonObject {
                { "totalCampaigns", 6 }, { "totalSent", 1840 }, { "totalDelivered", 1792 }, { "totalFailed", 48 } } },
        { "byPlatform",
            QJsonObject {
                { "sms", QJsonObject { { "campaigns", 2 }, { "sent", 620 }, { "delivered", 601 }, { "failed", 19 } } },
                { "whatsapp",
                    QJsonObject { { "campaigns", 3 }, { "sent", 1020 }, { "delivered", 1001 }, { "failed", 19 } } },
                { "email",
                    QJsonObject { { "campaigns", 1 }, { "sent", 200 }, { "delivered", 190 }, { "failed", 10 } } },
            } },
        { "recentCampaigns",
            QJsonArray { QJsonObject { { "id", "bc-31" }, { "platform", "whatsapp" }, { "status", "COMPLETED" },
                { "createdAt", "2026-03-10T09:00:00Z" }, { "completedAt", "2026-03-10T09:20:00Z" },
                { "totalPosts", 420 }, { "successfulPosts", 414 }, { "failedPosts", 6 } } } },
    };
}

} // namespace

void installAnalyticsRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/user/social-media-accounts"), [](const Request &) {
        return Response::json(analyticsSuccess(QJsonObject { { "accounts", connectedAccounts() } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/analytics"), [](const Request &request) {
        const QDate to = requestDate(request, "endDate", QDate::currentDate());
        const QDate from = requestDate(request, "startDate", to.addDays(-29));
        return Response::json(analyticsSuccess(accountSnapshots(from, to)));
    });
    service.route(Host::Api, "POST", QStringLiteral("/ads-analytics/daily"), [](const Request &request) {
        return Response::json(adsSuccess(adDaily(request, request.query.queryItemValue(QStringLiteral("platform")))));
    });
    service.route(Host::Api, "POST", QStringLiteral("/ads-analytics/stats"), [](const Request &request) {
        return Response::json(adsSuccess(adStats(request.query.queryItemValue(QStringLiteral("platform")))));
    });
    service.route(Host::Api, "GET", QStringLiteral("/ads-management/adsets"), [](const Request &request) {
        return Response::json(adsSuccess(adSets(request.query.queryItemValue(QStringLiteral("campaignId")))));
    });
    service.route(Host::Api, "GET", QStringLiteral("/ads-management/ads"), [](const Request &request) {
        return Response::json(adsSuccess(ads(request.query.queryItemValue(QStringLiteral("adSetId")),
            request.query.queryItemValue(QStringLiteral("campaignId")))));
    });
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/messaging-summary"),
        [](const Request &) { return Response::json(messagingSummary()); });
    const auto changed = [](const Request &) { return Response::json(QJsonObject { { "success", true } }); };
    service.route(Host::Api, "PUT", QStringLiteral("/ads-management/campaigns/:id"), changed);
    service.route(Host::Api, "DELETE", QStringLiteral("/ads-management/campaigns/:id"), changed);
    service.route(Host::Api, "PUT", QStringLiteral("/ads-management/audiences/:id/dayparting"), changed);
}

} // namespace fake
