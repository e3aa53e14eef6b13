#pragma once

#include "models/media_asset.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The user's paid advertising as the ads routes report it, per ad platform.
// Text keys are type-checked (a number where a text belongs throws
// JsonShapeError, which the analytics service lets through); numbers never
// fail. Readers for one platform take its word ("meta", "google", ...).

enum class CampaignStatus {
    active,
    paused,
    draft,
    archived,
    inReview,
    rejected,
    deleted,
    other, // any word not below
    metaPendingBillingInfo,
    metaCampaignPaused,
    metaAdSetPaused,
    metaInProcess,
    metaPreapproved,
    metaWithIssues,
    linkedInCompleted,
    linkedInCanceled,
    linkedInPendingDeletion,
};

// The coarse status behind filters, chips and tones.
enum class CampaignStatusBucket { active, paused, draft, archived, inReview, rejected, deleted, other };

// None for an absent or empty text; the word upper-cased and matched, else other.
std::optional<CampaignStatus> parseCampaignStatus(const std::optional<QString> &text);

namespace campaign_status {
CampaignStatusBucket bucketOf(CampaignStatus status);
QString label(CampaignStatus status); // "Running", "Policy issue", ...
QString memberName(CampaignStatus status); // "inReview": what Ad.toJson writes
QString debugName(CampaignStatus status); // "CampaignStatus.inReview"
} // namespace campaign_status

// The lenient number rules of the ads records. Numeric text that reads as
// nan or infinity counts as not a number, and a fraction beyond the 64-bit
// range as 0, so a bad value never poisons a sum.
namespace ad_numbers {
// Null 0; an integer itself; a fraction truncated; else its integer text, or 0.
qint64 toInt(const QJsonValue &value);
// Null 0.0; a number itself; else its decimal text, or 0.0.
double toDouble(const QJsonValue &value);
// A number, or a text holding one; anything else none.
std::optional<double> optionalDouble(const QJsonValue &value);
} // namespace ad_numbers

// Performance numbers of an account, campaign, ad set or ad.
struct AdMetrics
{
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0; // in the account's currency
    double ctr = 0.0;
    double cpc = 0.0;
    double cpm = 0.0;
    std::optional<qint64> reach;
    std::optional<qint64> conversions;
    std::optional<QString> currency;

    static AdMetrics fromJson(const QJsonObject &json);
};

// One day of one platform; the view models also build these when they
// aggregate rows.
struct AdDailyMetric
{
    QString date; // as the server sends it
    QString platform;
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0;

    static AdDailyMetric fromJson(const QJsonObject &json, const QString &platform);
};

// Why a platform rejected a campaign, ad set or ad.
struct AdRejection
{
    QString platformReason;
    QString plainEnglish;
    std::optional<QString> suggestedAction;

    static AdRejection fromJson(const QJsonObject &json);
};

struct AdCampaignMetrics
{
    QString id;
    QString name;
    QString platform;
    AdMetrics metrics; // all zero when the row has none
    std::optional<QString> adAccountId;
    std::optional<QString> adAccountName;
    std::optional<CampaignStatus> status;
    std::optional<QString> objective;
    std::optional<QString> createdAt; // kept as text
    std::optional<AdRejection> rejection;
    std::optional<bool> accountLocked;
    std::optional<QString> accountLockReason;

    static AdCampaignMetrics fromJson(const QJsonObject &json, const QString &platform);
};

// The daily series of one ad account.
struct AdsAccountDailyResult
{
    QList<AdDailyMetric> daily;
    std::optional<QString> error; // the server could not read this account

    static AdsAccountDailyResult fromJson(const QJsonObject &json, const QString &platform);
};

// Totals and campaigns of one ad account.
struct AdsAccountStatsResult
{
    QString adAccountId;
    std::optional<QString> displayName;
    std::optional<AdMetrics> totalStats;
    // The reply's own "platform" wins over the requested one for these rows.
    QList<AdCampaignMetrics> campaigns;
    std::optional<QString> error;
    std::optional<bool> accountLocked;
    std::optional<QString> accountLockReason;

    static AdsAccountStatsResult fromJson(const QJsonObject &json, const QString &platform);
};

// One ad set, shown to the user as an audience.
struct AdSet
{
    QString id;
    QString name;
    std::optional<CampaignStatus> status;
    std::optional<double> dailyBudget;
    std::optional<double> lifetimeBudget;
    std::optional<QString> optimizationGoal;
    std::optional<AdMetrics> metrics;
    std::optional<AdRejection> rejection;

    static AdSet fromJson(const QJsonObject &json, const QString &platform);
};

struct AdSetsForAccount
{
    std::optional<QString> displayName;
    QList<AdSet> adSets;
    std::optional<QString> error;

    static AdSetsForAccount fromJson(const QJsonObject &json, const QString &platform);
};

struct Ad
{
    QString id;
    QString audienceId; // the ad set it belongs to
    QString campaignId;
    QString platform;
    QString name;
    std::optional<CampaignStatus> status;
    std::optional<QString> creativeType;
    std::optional<QString> creativePreviewUrl;
    // None (not empty) when the reply's value is not a list.
    std::optional<QList<MediaAsset>> assets;
    std::optional<QString> destinationUrl;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<AdMetrics> metrics;
    std::optional<AdRejection> rejection;

    static Ad fromJson(const QJsonObject &json, const QString &platform);
    // Metrics and rejection are not written; the status as its member name.
    OrderedJson toOrderedJson() const;
    QJsonObject toJson() const;
    CampaignStatusBucket statusBucket() const;
};

struct AdsForAccount
{
    std::optional<QString> displayName;
    QList<Ad> ads;
    std::optional<QString> error;

    static AdsForAccount fromJson(const QJsonObject &json, const QString &platform);
};

// An ad's asset entry as a media asset; none without a url.
std::optional<MediaAsset> adAssetFromJson(const QJsonObject &json);

// 2.5M, 1.5K, 999: one decimal from a thousand up, the sign kept.
QString compactNumber(double value);
// The amount with its currency's symbol ("$" without one); zero is "—"
// compacted and "0" in full.
QString formatMoney(double value, bool compact = true, const std::optional<QString> &currency = std::nullopt);
