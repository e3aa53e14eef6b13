#pragma once

#include "models/analytics/ads_analytics.h"
#include "models/analytics/messaging_analytics.h"
#include "models/analytics/social_analytics.h"
#include "services/http/http_types.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <optional>
#include <utility>

class DioClient;

// The active social accounts of the user, in the order first seen.
struct SocialAccountsResult
{
    QStringList platforms; // lower-case words, each once
    // platformUserId and display name; a later name for an id replaces the
    // earlier one in its place.
    QList<std::pair<QString, QString>> accountNames;

    static SocialAccountsResult empty() { return {}; }
    std::optional<QString> nameOf(const QString &platformUserId) const;
};

// The outcome of an ad change: ok only when the reply's "success" is true;
// a reason for the user only on a failure that carried one.
struct AdMutationResult
{
    bool ok = false;
    std::optional<QString> reason;
};

// What the analytics and ads screens read from the api host, and the ad
// changes they make. Dates go out as the calendar date of the value given
// ("2025-03-07"), in the value's own zone. The reads of the connected
// accounts and the messaging summary never fail (one "[AnalyticsService] ..."
// debug line and an empty result); the other reads let HTTP and shape errors
// through to the caller; the ad changes report through their result.
class AnalyticsService
{
public:
    explicit AnalyticsService(DioClient &client);

    QCoro::Task<SocialAccountsResult> getConnectedAccounts();
    QCoro::Task<QStringList> getConnectedPlatforms();
    QCoro::Task<QList<AccountAnalyticsRecord>> getAccountAnalytics(QDateTime startDate, QDateTime endDate);
    // One result per connected ad account of the platform.
    QCoro::Task<QList<AdsAccountDailyResult>> getAdsDailyBreakdown(
        QString platform, QDateTime startDate, QDateTime endDate);
    QCoro::Task<QList<AdsAccountStatsResult>> getAdsStats(QString platform, QDateTime startDate, QDateTime endDate);
    QCoro::Task<QList<AdSetsForAccount>> listAdSetsForCampaign(
        QString campaignId, QString platform, QDateTime startDate, QDateTime endDate);
    // The campaign id is sent only when not empty.
    QCoro::Task<QList<AdsForAccount>> listAdsForAudience(
        QString adSetId, QString campaignId, QDateTime endDate, QString platform, QDateTime startDate);
    // None for an empty reply or any failure.
    QCoro::Task<std::optional<MessagingSummary>> getMessagingSummary();

    QCoro::Task<AdMutationResult> deleteCampaign(QString adAccountId, QString campaignId, QString platform);
    QCoro::Task<AdMutationResult> setCampaignStatus(
        bool active, QString adAccountId, QString campaignId, QString platform);
    // The type goes out upper-cased; the currency too, and only when it has
    // three letters.
    QCoro::Task<AdMutationResult> setCampaignBudget(double amount, QString adAccountId, QString campaignId,
        std::optional<QString> currency, QString platform, QString type);
    // Refused without a request when neither date is given.
    QCoro::Task<AdMutationResult> setCampaignSchedule(QString adAccountId, QString campaignId,
        std::optional<QDate> endDate, QString platform, std::optional<QDate> startDate);
    // Each window {"days", "startMinute", "endMinute"} as the caller built it;
    // refused without a request when there is none.
    QCoro::Task<AdMutationResult> setDayparting(
        QString adAccountId, QString audienceId, QString platform, QJsonArray windows);

private:
    QCoro::Task<AdMutationResult> mutate(
        const char *operation, QByteArray method, QString url, RequestBody body, QUrlQuery query, QString platform);

    DioClient &m_client;
};
