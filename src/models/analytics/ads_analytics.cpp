/*
 * Turns the JSON objects of the ads routes into the analytics records, and formats counts and
 * amounts for display. A record with flat keys is read by record::read from a constexpr table that
 * pairs a key with a reader and a member; fromJson then fills in what the table leaves out, such
 * as the requested platform and nested lists. The chosen reader decides how strict a key is: the
 * number readers fall back to 0 or none, while a checked list throws JsonShapeError and so gives
 * up the whole record. Status words, buckets, labels and member names come from one row table. No
 * mutable state is shared between calls.
 */
#include "models/analytics/ads_analytics.h"

#include "utils/ascii_case.h"
#include "utils/json_member.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <tuple>

namespace {

// One row holds what is known about a status, so a new status needs its enum value and a row here
// and no further switch. The wire word is upper case because parseCampaignStatus compares it with
// upper-cased input.
struct CampaignStatusRow
{
    CampaignStatus status;
    const char *wire; // null for the fallback, which no word names
    CampaignStatusBucket bucket;
    const char *label;
    const char *member;
};

using Bucket = CampaignStatusBucket;
// The position of the "other" row matters: campaignStatusRow returns index 7 when nothing matches,
// so new rows belong at the end. The array size must grow with them. Several platform-specific
// statuses share a bucket but keep their own label, as META_WITH_ISSUES counts as rejected yet
// reads "Policy issue".
constexpr std::array<CampaignStatusRow, 17> kCampaignStatusRows { {
    { CampaignStatus::active, "ACTIVE", Bucket::active, "Running", "active" },
    { CampaignStatus::paused, "PAUSED", Bucket::paused, "Paused", "paused" },
    { CampaignStatus::draft, "DRAFT", Bucket::draft, "Draft", "draft" },
    { CampaignStatus::archived, "ARCHIVED", Bucket::archived, "Archived", "archived" },
    { CampaignStatus::inReview, "IN_REVIEW", Bucket::inReview, "In review", "inReview" },
    { CampaignStatus::rejected, "REJECTED", Bucket::rejected, "Rejected", "rejected" },
    { CampaignStatus::deleted, "DELETED", Bucket::deleted, "Deleted", "deleted" },
    { CampaignStatus::other, nullptr, Bucket::other, "Unknown", "other" },
    { CampaignStatus::metaPendingBillingInfo, "META_PENDING_BILLING_INFO", Bucket::paused, "Billing info missing",
        "metaPendingBillingInfo" },
    { CampaignStatus::metaCampaignPaused, "META_CAMPAIGN_PAUSED", Bucket::paused, "Parent campaign paused",
        "metaCampaignPaused" },
    { CampaignStatus::metaAdSetPaused, "META_ADSET_PAUSED", Bucket::paused, "Parent audience paused",
        "metaAdSetPaused" },
    { CampaignStatus::metaInProcess, "META_IN_PROCESS", Bucket::inReview, "Spinning up", "metaInProcess" },
    { CampaignStatus::metaPreapproved, "META_PREAPPROVED", Bucket::inReview, "Approved, not yet running",
        "metaPreapproved" },
    { CampaignStatus::metaWithIssues, "META_WITH_ISSUES", Bucket::rejected, "Policy issue", "metaWithIssues" },
    { CampaignStatus::linkedInCompleted, "LINKEDIN_COMPLETED", Bucket::archived, "Completed", "linkedInCompleted" },
    { CampaignStatus::linkedInCanceled, "LINKEDIN_CANCELED", Bucket::archived, "Cancelled", "linkedInCanceled" },
    { CampaignStatus::linkedInPendingDeletion, "LINKEDIN_PENDING_DELETION", Bucket::deleted, "Pending deletion",
        "linkedInPendingDeletion" },
} };

const CampaignStatusRow &campaignStatusRow(CampaignStatus status)
{
    for (const CampaignStatusRow &row : kCampaignStatusRows) {
        if (row.status == status)
            return row;
    }
    // Reached only by an enum value without a row; it is then shown as the "other" row, so callers
    // get a valid reference in every case.
    return kCampaignStatusRows[7];
}

// Past this a double no longer converts to qint64 without undefined behaviour.
constexpr double kAdIntegerLimit = 9223372036854774784.0;

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. NaN, infinity and magnitudes
// above the limit give 0, because casting them to qint64 would be undefined.
qint64 adTruncated(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kAdIntegerLimit)
        return 0;
    return static_cast<qint64>(value);
}

// Numeric text in the plain forms the platforms send ("1200", "2.70") read
// from its characters: QString's conversions go through the locale's number
// parser, which took a third of the time of reading a metrics object. Both
// give the same value (a whole number exactly, a decimal correctly rounded);
// any other form (a sign on a decimal, an exponent, spaces, a long text) is
// left to QString.
std::optional<qint64> plainWholeText(const QString &text)
{
    // A leading minus is skipped here and applied at the end, so a lone "-" leaves zero digits and
    // is refused just below.
    const qsizetype first = !text.isEmpty() && text.front() == u'-' ? 1 : 0;
    const qsizetype digits = text.size() - first;
    // Eighteen digits reach at most 999999999999999999, which fits in qint64, so the loop needs no
    // overflow check. Longer texts go to QString, which does check the range.
    if (digits < 1 || digits > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For "-42" the value goes 0, 4, 42, and the return negates it to -42.
        value = value * 10 + (c - u'0');
    }
    return first ? -value : value;
}

// Takes digits with at most one point, and returns none for any other form so that
// finiteDecimalText can try QString. None here therefore means "not plain", not "not a number".
std::optional<double> plainDecimalText(const QString &text)
{
    // It is also the size of the stack buffer below, so the length check must stay ahead of the
    // copy.
    constexpr qsizetype kLongest = 20; // no such text reaches the double's range
    const qsizetype size = text.size();
    if (size < 1 || size > kLongest)
        return std::nullopt;
    std::array<char, kLongest> chars {};
    bool point = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        // The point must have a character on both sides: "2.70" passes, while ".5", "5." and
        // "1.2.3" fall through to the digit test and are refused.
        if (c == u'.' && !point && i > 0 && i + 1 < size)
            point = true;
        else if (c < u'0' || c > u'9')
            return std::nullopt;
        // The narrowing loses nothing, since by now the character is a point or an ASCII digit.
        chars[i] = static_cast<char>(c);
    }
    double value = 0;
    // from_chars ignores the locale and needs no terminating null, so the buffer is passed by its
    // length.
    const std::from_chars_result read = std::from_chars(chars.data(), chars.data() + size, value);
    if (read.ec != std::errc() || read.ptr != chars.data() + size)
        return std::nullopt;
    return value;
}

// The plain form is tried first for speed; QString then handles the rest, for example "-2.5" or
// "1e3".
std::optional<double> finiteDecimalText(const QString &text)
{
    if (const std::optional<double> plain = plainDecimalText(text))
        return plain;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    // QString reads "nan" and "inf" successfully, so ok alone is not enough; without the finite
    // test one such text would spoil every sum it enters.
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

// QJsonObject::value gives undefined for a missing key, so this treats a missing key and an
// explicit null alike. An empty string, 0 and false do count as values.
bool hasAdValue(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

// The numbers of a metrics object: numbers as they are, numeric text read,
// anything else 0 (the ad_numbers:: rules, without a copy of the value for
// the common kinds).
qint64 adInt(const json::Member &member)
{
    // A JSON number is truncated, so 12.7 gives 12, but the text "12.7" gives 0: neither text
    // reader below accepts a point in a whole number.
    if (member.isDouble())
        return adTruncated(member.toDouble());
    if (member.isString()) {
        const QString text = member.toString();
        if (const std::optional<qint64> plain = plainWholeText(text))
            return *plain;
        // Handles the forms plainWholeText leaves over, such as a 19-digit text; one beyond the
        // qint64 range fails and gives 0.
        bool ok = false;
        const qint64 parsed = text.toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return ad_numbers::toInt(member.value());
}

// Returns 0 for text that holds no finite number, so callers can't tell "n/a" from a real zero.
// adSetDouble is the variant that keeps them apart.
double adDouble(const json::Member &member)
{
    if (member.isDouble())
        return member.toDouble();
    if (member.isString())
        return finiteDecimalText(member.toString()).value_or(0.0);
    return ad_numbers::toDouble(member.value());
}

// Only absence gives none. A member that is there but can't be read, such as the text "abc", goes
// through adInt and gives 0.
std::optional<qint64> adOptionalInt(const json::Member &member)
{
    return member.isAbsent() ? std::nullopt : std::optional<qint64>(adInt(member));
}

// Unlike adDouble, unreadable text or another kind of value stays none, so an unknown budget is
// not mistaken for a budget of zero.
std::optional<double> adSetDouble(const json::Member &member)
{
    if (member.isDouble())
        return member.toDouble();
    if (member.isString())
        return finiteDecimalText(member.toString());
    return std::nullopt;
}

// An object read as the record; any other value gives none.
template<typename T> std::optional<T> adObjectIfObject(const json::Member &member)
{
    // Leniency stops at the outer kind: once the value is an object, an exception from the
    // record's own reader still passes through.
    if (!member.isObject())
        return std::nullopt;
    return T::fromJson(member.toObject());
}

// An object read as the record; another kind of value throws.
template<typename T> std::optional<T> adCheckedObject(const json::Member &member)
{
    // Absence is passed on as none, which record::read then has to fit to the member:
    // AdCampaignMetrics::metrics is a plain record, AdsAccountStatsResult::totalStats an optional
    // one.
    const std::optional<QJsonObject> object = json::member::optObject(member);
    if (!object)
        return std::nullopt;
    return T::fromJson(*object);
}

// A list whose every element must be an object; another kind throws.
template<typename T> QList<T> adCheckedList(const QJsonObject &json, const char *key, const QString &platform)
{
    const QString name = QString::fromLatin1(key);
    // No list at all reads as an empty one; only a list with a wrong element reaches the throw
    // below.
    const QJsonArray items = json::optArray(json, name).value_or(QJsonArray());
    QList<T> out;
    out.reserve(items.size());
    for (const QJsonValueConstRef item : items) {
        // One bad element rejects the entire list: [{...}, 5] throws even though the first entry
        // was read, and the partial result is discarded.
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("\"%1\" must hold objects").arg(name));
        out.append(T::fromJson(item.toObject(), platform));
    }
    return out;
}

// A list's object elements, others skipped; a value that is not a list gives
// an empty list.
template<typename T> QList<T> adObjectElements(const QJsonObject &json, const char *key, const QString &platform)
{
    QList<T> out;
    // QJsonValue::toArray returns an empty array for any other kind, which is what makes a missing
    // or mistyped list harmless here.
    const QJsonArray items = json.value(QLatin1String(key)).toArray();
    out.reserve(items.size());
    for (const QJsonValueConstRef item : items) {
        // Only the kind of the element is forgiven. An object whose own fields fail in fromJson
        // still throws out of the whole list.
        if (item.isObject())
            out.append(T::fromJson(item.toObject(), platform));
    }
    return out;
}

// For keys the records don't keep: the values are checked as text and dropped, so a reply with a
// mistyped key is treated the same whether or not the key is stored.
void checkAdTexts(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        jsonrules::checkText(json, QString::fromLatin1(key));
}

void checkAdFlag(const QJsonObject &json, const char *key)
{
    jsonrules::checkBool(json, QString::fromLatin1(key));
}

// Writes the member name, such as "inReview", and not the platform's word "IN_REVIEW".
OrderedJson writeAdStatus(const std::optional<CampaignStatus> &status)
{
    return status ? ordered_json::text(campaign_status::memberName(*status)) : OrderedJson(nullptr);
}

// A missing list and an empty one both give an empty array here; whether the key is written for a
// missing list is up to the Emit setting in kAdFields.
OrderedJson writeAdAssets(const std::optional<QList<MediaAsset>> &assets)
{
    OrderedJson list = OrderedJson::array();
    for (const MediaAsset &asset : assets.value_or(QList<MediaAsset>())) {
        OrderedJson entry = OrderedJson::object();
        entry.emplace("type", asset.type == MediaAssetType::video ? "video" : "image");
        entry.emplace("url", ordered_json::text(asset.url));
        // The optional keys are left out when unset, not written as null. Keys come out in the
        // order they are added.
        if (asset.thumbnailUrl)
            entry.emplace("thumbnailUrl", ordered_json::text(*asset.thumbnailUrl));
        if (asset.aspectRatio)
            entry.emplace("aspectRatio", *asset.aspectRatio);
        list.push_back(std::move(entry));
    }
    return list;
}

// Keeps "no list" apart from "empty list": a non-array gives none, while [] gives an empty list.
// Entries that are not objects or have no url are skipped, so [{"url":"a"}, 5, {}] gives one
// asset.
std::optional<QList<MediaAsset>> adAssets(const json::Member &member)
{
    if (!member.isArray())
        return std::nullopt;
    const QJsonArray items = member.toArray();
    QList<MediaAsset> assets;
    for (const QJsonValueConstRef item : items) {
        if (!item.isObject())
            continue;
        if (std::optional<MediaAsset> asset = adAssetFromJson(item.toObject()))
            assets.append(std::move(*asset));
    }
    return assets;
}

// The reader sets the default for a bad or missing key: impressions fall back to 0, whereas reach
// and conversions stay none when absent, so a platform that doesn't report them isn't shown as
// reporting zero.
constexpr std::tuple kAdMetricsFields {
    record::field<adInt>("impressions", &AdMetrics::impressions),
    record::field<adInt>("clicks", &AdMetrics::clicks),
    record::field<adDouble>("spend", &AdMetrics::spend),
    record::field<adDouble>("ctr", &AdMetrics::ctr),
    record::field<adDouble>("cpc", &AdMetrics::cpc),
    record::field<adDouble>("cpm", &AdMetrics::cpm),
    record::field<adOptionalInt>("reach", &AdMetrics::reach),
    record::field<adOptionalInt>("conversions", &AdMetrics::conversions),
    record::field<json::optString>("currency", &AdMetrics::currency),
};

// The day's platform is not listed because it comes from the caller, not from this object.
constexpr std::tuple kAdDailyFields {
    record::field<json::optString>("date", &AdDailyMetric::date),
    record::field<adInt>("impressions", &AdDailyMetric::impressions),
    record::field<adInt>("clicks", &AdDailyMetric::clicks),
    record::field<adDouble>("spend", &AdDailyMetric::spend),
};

constexpr std::tuple kAdRejectionFields {
    record::field<json::optString>("platformReason", &AdRejection::platformReason),
    record::field<json::optString>("plainEnglish", &AdRejection::plainEnglish),
    record::field<json::optString>("suggestedAction", &AdRejection::suggestedAction),
};

// The two nested records differ in strictness: metrics of the wrong kind throw, while a rejection
// that is not an object is ignored.
constexpr std::tuple kAdCampaignFields {
    record::field<json::optString>("id", &AdCampaignMetrics::id),
    record::field<json::optString>("name", &AdCampaignMetrics::name),
    record::field<adCheckedObject<AdMetrics>>("metrics", &AdCampaignMetrics::metrics),
    record::field<json::optString>("adAccountId", &AdCampaignMetrics::adAccountId),
    record::field<json::optString>("adAccountName", &AdCampaignMetrics::adAccountName),
    record::field<record::wordField<parseCampaignStatus>>("status", &AdCampaignMetrics::status),
    record::field<json::optString>("objective", &AdCampaignMetrics::objective),
    record::field<json::optString>("createdAt", &AdCampaignMetrics::createdAt),
    record::field<adObjectIfObject<AdRejection>>("rejection", &AdCampaignMetrics::rejection),
    record::field<json::optBool>("accountLocked", &AdCampaignMetrics::accountLocked),
    record::field<json::optString>("accountLockReason", &AdCampaignMetrics::accountLockReason),
};

// The campaigns are left to fromJson, since their reader also needs the platform name, which a
// table entry can't pass on.
constexpr std::tuple kAdsStatsFields {
    record::field<json::optString>("adAccountId", &AdsAccountStatsResult::adAccountId),
    record::field<json::optString>("displayName", &AdsAccountStatsResult::displayName),
    record::field<adCheckedObject<AdMetrics>>("totalStats", &AdsAccountStatsResult::totalStats),
    record::field<json::optString>("error", &AdsAccountStatsResult::error),
    record::field<json::optBool>("accountLocked", &AdsAccountStatsResult::accountLocked),
    record::field<json::optString>("accountLockReason", &AdsAccountStatsResult::accountLockReason),
};

// Metrics are lenient here, unlike a campaign's: a value that is not an object leaves them none.
constexpr std::tuple kAdSetFields {
    record::field<json::optString>("id", &AdSet::id),
    record::field<json::optString>("name", &AdSet::name),
    record::field<record::wordField<parseCampaignStatus>>("status", &AdSet::status),
    record::field<adSetDouble>("dailyBudget", &AdSet::dailyBudget),
    record::field<adSetDouble>("lifetimeBudget", &AdSet::lifetimeBudget),
    record::field<json::optString>("optimizationGoal", &AdSet::optimizationGoal),
    record::field<adObjectIfObject<AdMetrics>>("metrics", &AdSet::metrics),
    record::field<adObjectIfObject<AdRejection>>("rejection", &AdSet::rejection),
};

// This table serves both reading and writing, so a field added here also appears in toOrderedJson.
// Metrics and rejection stay out for that reason and are read separately in Ad::fromJson. Where
// two functions are given, the first reads and the second writes.
constexpr std::tuple kAdFields {
    record::field<json::optString>("id", &Ad::id),
    record::field<json::optString>("audienceId", &Ad::audienceId),
    record::field<json::optString>("campaignId", &Ad::campaignId),
    record::field<json::optString>("platform", &Ad::platform),
    record::field<json::optString>("name", &Ad::name),
    record::field<record::wordField<parseCampaignStatus>, writeAdStatus>(
        "status", &Ad::status, record::Emit::unlessNull),
    record::field<json::optString>("creativeType", &Ad::creativeType, record::Emit::unlessNull),
    record::field<json::optString>("creativePreviewUrl", &Ad::creativePreviewUrl, record::Emit::unlessNull),
    record::field<adAssets, writeAdAssets>("assets", &Ad::assets, record::Emit::unlessNull),
    record::field<json::optString>("destinationUrl", &Ad::destinationUrl, record::Emit::unlessNull),
    record::field<json::optString>("createdAt", &Ad::createdAt, record::Emit::unlessNull),
    record::field<json::optString>("updatedAt", &Ad::updatedAt, record::Emit::unlessNull),
};

} // namespace

std::optional<CampaignStatus> parseCampaignStatus(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Words come in any case; an ASCII word is compared letter by letter
    // rather than upper-cased into a copy first.
    const bool ascii = ascii_case::isAscii(*text);
    // Other text needs Unicode upper-casing, which can yield an ASCII word: "actıve" with a
    // dotless i becomes "ACTIVE" and matches. For ASCII text the string stays empty and is never
    // compared.
    const QString upper = ascii ? QString() : text->toUpper();
    for (const CampaignStatusRow &row : kCampaignStatusRows) {
        // The null test comes first because the fallback row has no word to compare with.
        if (row.wire && (ascii ? ascii_case::upperEquals(*text, row.wire) : upper == QLatin1String(row.wire)))
            return row.status;
    }
    // A word the table doesn't know, say "BOOSTED", is still a status; none is kept for a missing
    // or empty one.
    return CampaignStatus::other;
}

CampaignStatusBucket campaign_status::bucketOf(CampaignStatus status)
{
    return campaignStatusRow(status).bucket;
}

QString campaign_status::label(CampaignStatus status)
{
    return QString::fromUtf8(campaignStatusRow(status).label);
}

QString campaign_status::memberName(CampaignStatus status)
{
    return QString::fromLatin1(campaignStatusRow(status).member);
}

QString campaign_status::debugName(CampaignStatus status)
{
    return QStringLiteral("CampaignStatus.") + memberName(status);
}

// The general form of adInt, which sends it the kinds that are neither number nor string. The null
// test must come before textForm, so that a missing value never gets turned into text.
qint64 ad_numbers::toInt(const QJsonValue &value)
{
    if (!hasAdValue(value))
        return 0;
    if (value.isDouble())
        return adTruncated(value.toDouble());
    bool ok = false;
    const qint64 parsed = json::textForm(value).toLongLong(&ok);
    return ok ? parsed : 0;
}

double ad_numbers::toDouble(const QJsonValue &value)
{
    if (!hasAdValue(value))
        return 0.0;
    if (value.isDouble())
        return value.toDouble();
    return finiteDecimalText(json::textForm(value)).value_or(0.0);
}

// Nothing is replaced by 0 here, so a caller can tell a missing or unreadable number from a real
// zero.
std::optional<double> ad_numbers::optionalDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return finiteDecimalText(value.toString());
    return std::nullopt;
}

AdMetrics AdMetrics::fromJson(const QJsonObject &json)
{
    return record::read<AdMetrics>(json, kAdMetricsFields);
}

AdDailyMetric AdDailyMetric::fromJson(const QJsonObject &json, const QString &platform)
{
    AdDailyMetric day = record::read<AdDailyMetric>(json, kAdDailyFields);
    // Must follow the read, which builds the whole record and leaves the platform empty.
    day.platform = platform;
    return day;
}

AdRejection AdRejection::fromJson(const QJsonObject &json)
{
    return record::read<AdRejection>(json, kAdRejectionFields);
}

AdCampaignMetrics AdCampaignMetrics::fromJson(const QJsonObject &json, const QString &platform)
{
    AdCampaignMetrics row = record::read<AdCampaignMetrics>(json, kAdCampaignFields);
    row.platform = platform;
    return row;
}

AdsAccountDailyResult AdsAccountDailyResult::fromJson(const QJsonObject &json, const QString &platform)
{
    AdsAccountDailyResult result;
    result.daily = adCheckedList<AdDailyMetric>(json, "daily", platform);
    result.error = json::optString(json, QStringLiteral("error"));
    // These are checked but not stored, since the result has no members for them.
    checkAdTexts(json, { "adAccountId", "displayName" });
    return result;
}

AdsAccountStatsResult AdsAccountStatsResult::fromJson(const QJsonObject &json, const QString &platform)
{
    AdsAccountStatsResult result = record::read<AdsAccountStatsResult>(json, kAdsStatsFields);
    // Only the campaign rows use this name. An empty text counts as given and replaces the
    // requested platform too; the fallback applies only when there is none.
    const std::optional<QString> own = json::optString(json, QStringLiteral("platform"));
    result.campaigns = adCheckedList<AdCampaignMetrics>(json, "campaigns", own.value_or(platform));
    return result;
}

// The platform goes unused but has to stay in the signature, because adObjectElements calls every
// element type with it.
AdSet AdSet::fromJson(const QJsonObject &json, const QString &)
{
    AdSet set = record::read<AdSet>(json, kAdSetFields);
    checkAdTexts(json,
        { "campaignId", "platform", "bidStrategy", "billingEvent", "startTime", "endTime", "createdAt", "updatedAt" });
    return set;
}

AdSetsForAccount AdSetsForAccount::fromJson(const QJsonObject &json, const QString &platform)
{
    AdSetsForAccount account;
    account.displayName = json::optString(json, QStringLiteral("displayName"));
    // Elements that are not objects are dropped, so this list can be shorter than the reply's.
    account.adSets = adObjectElements<AdSet>(json, "adSets", platform);
    account.error = json::optString(json, QStringLiteral("error"));
    checkAdTexts(json, { "adAccountId" });
    checkAdFlag(json, "hasMore");
    return account;
}

Ad Ad::fromJson(const QJsonObject &json, const QString &platform)
{
    Ad ad = record::read<Ad>(json, kAdFields);
    // The requested platform fills in only for a missing or null key. It tests the JSON and not
    // the read member, so an empty text sent by the server is kept.
    if (!hasAdValue(json.value(QStringLiteral("platform"))))
        ad.platform = platform;
    ad.metrics = adObjectIfObject<AdMetrics>(json::Member(json, QStringLiteral("metrics")));
    ad.rejection = adObjectIfObject<AdRejection>(json::Member(json, QStringLiteral("rejection")));
    return ad;
}

OrderedJson Ad::toOrderedJson() const
{
    return record::write(*this, kAdFields);
}

QJsonObject Ad::toJson() const
{
    // QJsonObject sorts its keys, so the field order is lost here; use toOrderedJson where the
    // order matters.
    return ordered_json::toQtObject(toOrderedJson());
}

// An ad without a status lands in the same bucket as one with an unknown word.
CampaignStatusBucket Ad::statusBucket() const
{
    return status ? campaign_status::bucketOf(*status) : CampaignStatusBucket::other;
}

AdsForAccount AdsForAccount::fromJson(const QJsonObject &json, const QString &platform)
{
    AdsForAccount account;
    account.displayName = json::optString(json, QStringLiteral("displayName"));
    account.ads = adObjectElements<Ad>(json, "ads", platform);
    account.error = json::optString(json, QStringLiteral("error"));
    checkAdTexts(json, { "adAccountId", "cursor" });
    checkAdFlag(json, "hasMore");
    return account;
}

std::optional<MediaAsset> adAssetFromJson(const QJsonObject &json)
{
    const std::optional<QString> url = json::optString(json, QStringLiteral("url"));
    // An asset can't be shown without its address, so adAssets drops the entry when this returns
    // none.
    if (!url || url->isEmpty())
        return std::nullopt;
    MediaAsset asset;
    // The match is exact, and anything but "video", including a missing type, counts as an image.
    asset.type
        = json.value(QStringLiteral("type")) == QLatin1String("video") ? MediaAssetType::video : MediaAssetType::image;
    asset.url = *url;
    asset.thumbnailUrl = json::optString(json, QStringLiteral("thumbnailUrl"));
    asset.aspectRatio = json::optNumber(json, QStringLiteral("aspectRatio"));
    return asset;
}

QString compactNumber(double value)
{
    // Units are picked by magnitude so that negative values shorten too: -2500 gives "-2.5K".
    const double magnitude = std::fabs(value);
    if (magnitude >= 1'000'000.0)
        return QString::number(value / 1'000'000.0, 'f', 1) + QLatin1Char('M');
    if (magnitude >= 1'000.0)
        return QString::number(value / 1'000.0, 'f', 1) + QLatin1Char('K');
    const double whole = std::round(value);
    // -0.4 rounds to a negative zero, which would print as "-0".
    return QString::number(whole == 0.0 ? 0.0 : whole, 'f', 0);
}

namespace {
struct CurrencySymbol
{
    const char *code;
    const char *symbol; // UTF-8
};
// Codes are upper case because formatMoney upper-cases its input before comparing. A symbol need
// not be unique: USD and MXN share "$", JPY and CNY share "¥". The symbols hold non-ASCII
// characters and must be read as UTF-8.
constexpr std::array<CurrencySymbol, 16> kCurrencySymbols { {
    { "USD", "$" },
    { "CAD", "C$" },
    { "AUD", "A$" },
    { "EUR", "€" },
    { "GBP", "£" },
    { "INR", "₹" },
    { "JPY", "¥" },
    { "CNY", "¥" },
    { "BRL", "R$" },
    { "MXN", "$" },
    { "CHF", "CHF" },
    { "SGD", "S$" },
    { "HKD", "HK$" },
    { "AED", "د.إ" },
    { "SAR", "﷼" },
    { "KRW", "₩" },
} };
} // namespace

QString formatMoney(double value, bool compact, const std::optional<QString> &currency)
{
    // Only an exact zero stops here, and its currency is not shown. A compacted 0.3 goes on, is
    // rounded and gives "$0".
    if (value == 0.0)
        return compact ? QStringLiteral("—") : QStringLiteral("0");
    const QString number = compact ? compactNumber(value) : QString::number(value, 'f', 2);
    if (!currency || currency->isEmpty())
        return QLatin1Char('$') + number;
    const QString code = currency->toUpper();
    for (const CurrencySymbol &known : kCurrencySymbols) {
        if (code == QLatin1String(known.code)) {
            const QString symbol = QString::fromUtf8(known.symbol);
            // The size counts UTF-16 units. Up to three are joined to the number, as in "HK$1.5K";
            // a longer symbol would get a space.
            return symbol.size() <= 3 ? symbol + number : symbol + QLatin1Char(' ') + number;
        }
    }
    // A code outside the table stands in for its own symbol: "sek" with 12 in full gives "SEK
    // 12.00".
    return code + QLatin1Char(' ') + number;
}
