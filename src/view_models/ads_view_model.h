#pragma once

#include "models/analytics/ads_analytics.h"
#include "services/analytics/analytics_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class DioClient;

// The ad platforms, in the order menus, labels and requests follow. Only the
// first three are asked for; the others are shown as coming soon.
enum class AdsPlatform { meta, google, linkedin, snapchat, youtube, reddit };

namespace adsplatform {
QList<AdsPlatform> all();
QList<AdsPlatform> live(); // meta, google, linkedin
QString wireName(AdsPlatform platform); // "meta", ...
QString label(AdsPlatform platform); // "Meta", "LinkedIn", ...
QString iconAsset(AdsPlatform platform);
bool isLive(AdsPlatform platform);
// The platform whose wire name is exactly the word; none otherwise.
std::optional<AdsPlatform> fromWire(const QString &word);
// A word that names no platform counts as Meta wherever one is needed.
AdsPlatform fromWireOrMeta(const QString &word);
} // namespace adsplatform

enum class AdsTimeRange { last7Days, last30Days, last90Days };

namespace adsrange {
QList<AdsTimeRange> all();
// Periods of 24 hours, not calendar days.
qint64 seconds(AdsTimeRange range);
QString shortLabel(AdsTimeRange range); // "7d"
QString tooltip(AdsTimeRange range); // "Last 7 days"
} // namespace adsrange

// One platform's totals over the ad accounts that answered.
struct PlatformRollup
{
    AdsPlatform platform = AdsPlatform::meta;
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0;

    double ctr() const { return impressions == 0 ? 0.0 : double(clicks) / double(impressions); }
};

// The audiences of one campaign, or the ads of one audience, with one line
// per ad account that could not answer.
template<typename T> struct AdsListResult
{
    QList<T> items;
    QStringList errors;
    bool isEmpty() const { return items.isEmpty(); }
};
using AdSetsResult = AdsListResult<AdSet>;
using AdsResult = AdsListResult<Ad>;

// Everything the advertising screens show, for one window at a time: the
// per-platform totals, every campaign of every answering account (most
// impressions first), the daily rows, and the audiences and ads fetched on
// first use. It runs the campaign changes too, one at a time per campaign,
// and reloads after each success. One instance serves every ads page of a
// session.
class AdsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit AdsViewModel(DioClient &client, std::function<QDateTime()> clock = {}, QObject *parent = nullptr);

    AdsTimeRange range() const { return m_range; }
    bool isLoading() const { return m_loading; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool isRefreshing() const { return m_refreshing; }
    const std::optional<QString> &error() const { return m_error; }
    qint64 totalImpressions() const { return m_totalImpressions; }
    qint64 totalClicks() const { return m_totalClicks; }
    double totalSpend() const { return m_totalSpend; }
    const QList<AdCampaignMetrics> &campaigns() const { return m_campaigns; }
    const QList<AdDailyMetric> &daily() const { return m_daily; }
    std::optional<PlatformRollup> rollupFor(AdsPlatform platform) const;

    // Loads totals, campaigns and daily rows for the window; nothing when
    // loaded and not forced. A forced load asked for while one runs runs
    // again once that one ends (and completes after it), so what an edit
    // changed is always on screen when its caller hears back.
    QCoro::Task<void> load(bool force = false);
    void setRange(AdsTimeRange range);

    QCoro::Task<void> loadAdSetsFor(AdsPlatform platform, QString campaignId);
    std::optional<AdSetsResult> adSetsFor(AdsPlatform platform, const QString &campaignId) const;
    bool isLoadingAdSets(AdsPlatform platform, const QString &campaignId) const;
    QCoro::Task<void> loadAdsFor(AdsPlatform platform, QString adSetId, QString campaignId);
    std::optional<AdsResult> adsFor(AdsPlatform platform, const QString &adSetId) const;
    bool isLoadingAds(AdsPlatform platform, const QString &adSetId) const;
    // Any request still out (a list, audiences, ads or an edit), also one
    // a reset stopped waiting for.
    bool isFetchingAnything() const { return m_inFlight > 0; }

    // Each answers (false, none) at once without an account id, with its own
    // precondition failing, or while the same campaign is being changed.
    QCoro::Task<AdMutationResult> setCampaignActive(
        bool active, std::optional<QString> adAccountId, QString campaignId, QString platform);
    QCoro::Task<AdMutationResult> deleteCampaign(
        std::optional<QString> adAccountId, QString campaignId, QString platform);
    QCoro::Task<AdMutationResult> setCampaignBudget(std::optional<QString> adAccountId, QString campaignId,
        std::optional<QString> currency, QString platform, QString type, double amount);
    QCoro::Task<AdMutationResult> setCampaignSchedule(std::optional<QString> adAccountId, QString campaignId,
        QString platform, std::optional<QDate> startDate, std::optional<QDate> endDate);
    QCoro::Task<AdMutationResult> setDayparting(
        std::optional<QString> adAccountId, QString id, QString platform, QJsonArray windows);
    bool isBusy(const QString &platform, const QString &campaignId) const;

    static QString adSetKey(const QString &platform, const QString &id) { return platform + u':' + id; }
    static QString actionKey(const QString &platform, const QString &campaignId)
    {
        return platform + u':' + campaignId;
    }

    // Drops everything another account's session loaded.
    void reset();

signals:
    void changed();
    void loadFinished();

private:
    QDateTime now() const;
    QCoro::Task<void> fetchOnce();
    void processStats(const QList<QList<AdsAccountStatsResult>> &perPlatform);
    void processDaily(const QList<QList<AdsAccountDailyResult>> &perPlatform);
    QCoro::Task<AdMutationResult> mutate(QString platform, QString campaignId, bool allowed,
        std::function<QCoro::Task<AdMutationResult>(AnalyticsService *)> call);
    // One level of a campaign's drill-down (its audiences, or an audience's
    // ads) under `key`, read once over the window: every account's items and
    // failures together, or `failure` alone when the read throws.
    template<typename Account, typename Item, typename Read>
    QCoro::Task<void> loadLevel(QString key, QHash<QString, AdsListResult<Item>> *results, QSet<QString> *loading,
        Read read, QList<Item> Account::*items, const char *what, QString failure);

    AnalyticsService m_service;
    std::function<QDateTime()> m_clock;
    AdsTimeRange m_range = AdsTimeRange::last30Days;
    bool m_loading = false;
    int m_inFlight = 0;
    bool m_hasLoaded = false;
    bool m_refreshing = false;
    bool m_queued = false;
    int m_startedLoads = 0;
    int m_finishedLoads = 0;
    std::optional<QString> m_error;
    qint64 m_totalImpressions = 0;
    qint64 m_totalClicks = 0;
    double m_totalSpend = 0.0;
    QHash<QString, PlatformRollup> m_rollups;
    QList<AdCampaignMetrics> m_campaigns;
    QList<AdDailyMetric> m_daily;
    QHash<QString, AdSetsResult> m_adSets;
    QSet<QString> m_loadingAdSets;
    QHash<QString, AdsResult> m_ads;
    QSet<QString> m_loadingAds;
    int m_generation = 0;
    int m_session = 0;
    QSet<QString> m_busy;
};
