/*
 * Reads account and ads analytics and changes ad campaigns through one DioClient. Ads reads share
 * a path: build the date window, await the reply in adsDataList(), then turn the items into
 * records. Changes share another: test the id, build the request, and let mutate() send it and put
 * the outcome into an AdMutationResult. The failure policy differs by method: connected accounts
 * and the messaging summary log and return an empty value, the analytics and ads lists let
 * exceptions through, and changes report failure in their result.
 */
#include "services/analytics/analytics_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/error_translation.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <exception>
#include <nlohmann/json.hpp>

namespace {

void logAnalyticsFailure(const char *operation, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[AnalyticsService] %1 error: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// A window starting on 31 May at 23:30 in UTC-5 is sent as 31 May, although UTC already reads 1
// June at that moment.
QString analyticsDate(const QDateTime &time)
{
    // The value's own calendar date: converting to UTC first would move a
    // late-evening window start to the next day.
    return time.date().toString(Qt::ISODate);
}

// The reply body when it has one; a body of another kind than an object is
// a shape error.
std::optional<QJsonObject> analyticsBody(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    // "No body" is kept apart from a wrong shape, so callers can answer it with their own empty
    // value instead of an error.
    if (body.isUndefined() || body.isNull())
        return std::nullopt;
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the analytics reply is not an object"));
    return body.toObject();
}

// "data" as a list; absent or null gives an empty one, another kind throws.
QJsonArray analyticsDataList(const QJsonObject &body)
{
    return json::optArray(body, QStringLiteral("data")).value_or(QJsonArray());
}

bool adsReplySucceeded(const std::optional<QJsonObject> &body)
{
    // Just the boolean true passes; the text "true", the number 1 and a missing body all count as
    // not succeeded.
    return body && body->value(QStringLiteral("success")) == QJsonValue(true);
}

// Every element must be an object.
template<typename T> QList<T> analyticsCheckedRecords(const QJsonArray &items, const QString &platform)
{
    // Nothing partial is returned: a bad element at the end discards the records already read, and
    // the error reaches the caller.
    QList<T> records;
    records.reserve(items.size());
    for (const QJsonValueConstRef item : items) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("an analytics list holds a value that is not an object"));
        records.append(T::fromJson(item.toObject(), platform));
    }
    return records;
}

// Elements that are not objects are skipped.
template<typename T> QList<T> analyticsObjectRecords(const QJsonArray &items, const QString &platform)
{
    // The ad set and ad lists use this lenient form, while the daily and stats lists use the
    // strict one above.
    QList<T> records;
    for (const QJsonValue &item : items) {
        if (item.isObject())
            records.append(T::fromJson(item.toObject(), platform));
    }
    return records;
}

// The "data" list of an ads reply; empty when the reply does not say success.
QCoro::Task<QJsonArray> adsDataList(QCoro::Task<HttpResponse> sending)
{
    // Taking the task rather than a URL lets GET and POST reads share this code. A failed request
    // throws at this await and is not turned into an empty list.
    const HttpResponse response = co_await std::move(sending);
    const std::optional<QJsonObject> body = analyticsBody(response);
    // "data" is looked at only after the success test, so a refused reply gives an empty list even
    // if its "data" has the wrong kind.
    co_return adsReplySucceeded(body) ? analyticsDataList(*body) : QJsonArray();
}

// An ads-management read: the platform, the ids it is narrowed by in their
// order, then the window.
QUrlQuery adsWindowQuery(const QString &platform, const QList<std::pair<QString, QString>> &ids,
    const QDateTime &startDate, const QDateTime &endDate)
{
    // A read narrowed by ad set and campaign produces platform, adSetId, campaignId, startDate,
    // endDate, in that order.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    for (const auto &[key, id] : ids)
        query.addQueryItem(key, id);
    query.addQueryItem(QStringLiteral("startDate"), analyticsDate(startDate));
    query.addQueryItem(QStringLiteral("endDate"), analyticsDate(endDate));
    return query;
}

RequestBody analyticsJsonBody(const OrderedJson &body)
{
    // The body is handed over as finished text, so the content type has to be named here. Going
    // through a QJsonObject would sort the keys.
    return RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json");
}

RequestBody dateWindowBody(const QDateTime &startDate, const QDateTime &endDate)
{
    OrderedJson body = OrderedJson::object();
    body.emplace("startDate", ordered_json::text(analyticsDate(startDate)));
    body.emplace("endDate", ordered_json::text(analyticsDate(endDate)));
    return analyticsJsonBody(body);
}

// The platform word as a query value: the client encodes it, so a word
// holding "&" cannot add parameters of its own.
QString withPlatformQuery(const QString &path, const QString &platform)
{
    // The platform travels in the URL because the body of these POST requests carries just the
    // date window.
    QUrl url(DioClient::url(path));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// The pair that opens each campaign and dayparting body; the caller adds its own part behind it.
// deleteCampaign() sends the same two values as query items.
OrderedJson campaignTarget(const QString &platform, const QString &adAccountId)
{
    OrderedJson body = OrderedJson::object();
    body.emplace("platform", ordered_json::text(platform));
    body.emplace("adAccountId", ordered_json::text(adAccountId));
    return body;
}

// The id is not tested for use here, so callers check isUsableId() before they build the URL.
QString campaignUrl(const QString &campaignId)
{
    return DioClient::url(QStringLiteral("/ads-management/campaigns/") + ConversationService::segment(campaignId));
}

} // namespace

std::optional<QString> SocialAccountsResult::nameOf(const QString &platformUserId) const
{
    // Finds the single entry for an id, as getConnectedAccounts() stores each id once; an unknown
    // id gives none.
    for (const auto &[id, name] : accountNames) {
        if (id == platformUserId)
            return name;
    }
    return std::nullopt;
}

AnalyticsService::AnalyticsService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<SocialAccountsResult> AnalyticsService::getConnectedAccounts()
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("category"), QStringLiteral("SOCIAL"));
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/user/social-media-accounts")), query);
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> body = analyticsBody(response);
        // This route signals success with the word "success" under "status", unlike the ads routes
        // with their boolean "success".
        if (!body || body->value(QStringLiteral("status")) != QLatin1String("success"))
            co_return SocialAccountsResult::empty();
        const QJsonObject data = json::optObject(*body, QStringLiteral("data")).value_or(QJsonObject());
        const QJsonArray accounts = json::optArray(data, QStringLiteral("accounts")).value_or(QJsonArray());
        SocialAccountsResult result;
        for (const QJsonValue &item : accounts) {
            // The throw lands in the handler below, so one such element empties the whole result,
            // accounts already read included.
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("an account is not an object"));
            const QJsonObject account = item.toObject();
            // Case does not matter, so "active" passes too. Any other status keeps the account out
            // of both the platforms and the names.
            if (json::textForm(account.value(QStringLiteral("accountStatus"))).toUpper() != QLatin1String("ACTIVE"))
                continue;
            const QString platform = json::textForm(account.value(QStringLiteral("platform"))).toLower();
            // Platforms are kept in lower case, once each, in order of first appearance:
            // "Twitter", "LINKEDIN", "twitter" become "twitter", "linkedin".
            if (!platform.isEmpty() && !result.platforms.contains(platform))
                result.platforms.append(platform);
            const QString id = json::textForm(account.value(QStringLiteral("platformUserId")));
            const QString name = json::textForm(account.value(QStringLiteral("displayName")));
            // The platform was added before this test, so an account without an id or display name
            // still makes its platform count as connected and merely gets no name entry.
            if (id.isEmpty() || name.isEmpty())
                continue;
            // A later name for a known id replaces the name in its place.
            bool known = false;
            // With the accounts (7, "A"), (8, "B"), (7, "C") the list ends as (7, "C"), (8, "B").
            for (std::pair<QString, QString> &entry : result.accountNames) {
                if (entry.first == id) {
                    entry.second = name;
                    known = true;
                }
            }
            if (!known)
                result.accountNames.append({ id, name });
        }
        co_return result;
    } catch (const std::exception &error) {
        // The caller gets the same empty result for a failure as for a user with no accounts; this
        // log line is the only trace of the difference.
        logAnalyticsFailure("getConnectedAccounts", error);
        co_return SocialAccountsResult::empty();
    }
}

QCoro::Task<QStringList> AnalyticsService::getConnectedPlatforms()
{
    // Since the reading swallows its failures, an empty list here can also mean that the request
    // failed.
    QCoro::Task<SocialAccountsResult> reading = getConnectedAccounts();
    const SocialAccountsResult accounts = co_await std::move(reading);
    co_return accounts.platforms;
}

// Nothing is caught here, so request and shape errors reach the caller. No success flag is tested
// either: a body without "data" simply gives no records.
QCoro::Task<QList<AccountAnalyticsRecord>> AnalyticsService::getAccountAnalytics(QDateTime startDate, QDateTime endDate)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("analyticsType"), QStringLiteral("ACCOUNT"));
    query.addQueryItem(QStringLiteral("startDate"), analyticsDate(startDate));
    query.addQueryItem(QStringLiteral("endDate"), analyticsDate(endDate));
    QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/analytics")), query);
    const HttpResponse response = co_await std::move(sending);
    const std::optional<QJsonObject> body = analyticsBody(response);
    QList<AccountAnalyticsRecord> records;
    if (!body)
        co_return records;
    const QJsonArray items = analyticsDataList(*body);
    for (const QJsonValueConstRef item : items) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("an analytics snapshot is not an object"));
        records.append(AccountAnalyticsRecord::fromJson(item.toObject()));
    }
    co_return records;
}

QCoro::Task<QList<AdsAccountDailyResult>> AnalyticsService::getAdsDailyBreakdown(
    QString platform, QDateTime startDate, QDateTime endDate)
{
    // The requested platform goes into the query and is also passed to each record's fromJson()
    // together with its item.
    const QJsonArray items = co_await adsDataList(m_client.post(
        withPlatformQuery(QStringLiteral("/ads-analytics/daily"), platform), dateWindowBody(startDate, endDate)));
    co_return analyticsCheckedRecords<AdsAccountDailyResult>(items, platform);
}

QCoro::Task<QList<AdsAccountStatsResult>> AnalyticsService::getAdsStats(
    QString platform, QDateTime startDate, QDateTime endDate)
{
    const QJsonArray items = co_await adsDataList(m_client.post(
        withPlatformQuery(QStringLiteral("/ads-analytics/stats"), platform), dateWindowBody(startDate, endDate)));
    co_return analyticsCheckedRecords<AdsAccountStatsResult>(items, platform);
}

QCoro::Task<QList<AdSetsForAccount>> AnalyticsService::listAdSetsForCampaign(
    QString campaignId, QString platform, QDateTime startDate, QDateTime endDate)
{
    const QUrlQuery query
        = adsWindowQuery(platform, { { QStringLiteral("campaignId"), campaignId } }, startDate, endDate);
    const QJsonArray items
        = co_await adsDataList(m_client.get(DioClient::url(QStringLiteral("/ads-management/adsets")), query));
    co_return analyticsObjectRecords<AdSetsForAccount>(items, platform);
}

// The end date comes before the start date in this signature, the reverse of
// listAdSetsForCampaign(). Both have the same type, so exchanged arguments would compile and send
// a reversed window.
QCoro::Task<QList<AdsForAccount>> AnalyticsService::listAdsForAudience(
    QString adSetId, QString campaignId, QDateTime endDate, QString platform, QDateTime startDate)
{
    QList<std::pair<QString, QString>> ids { { QStringLiteral("adSetId"), adSetId } };
    // The campaign is optional: an empty id is left out of the query instead of being sent as a
    // blank filter.
    if (!campaignId.isEmpty())
        ids.append({ QStringLiteral("campaignId"), campaignId });
    const QUrlQuery query = adsWindowQuery(platform, ids, startDate, endDate);
    const QJsonArray items
        = co_await adsDataList(m_client.get(DioClient::url(QStringLiteral("/ads-management/ads")), query));
    co_return analyticsObjectRecords<AdsForAccount>(items, platform);
}

QCoro::Task<std::optional<MessagingSummary>> AnalyticsService::getMessagingSummary()
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/broadcast/messaging-summary")));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> body = analyticsBody(response);
        // An empty reply gives none just as a failure does, but without a log line.
        if (!body)
            co_return std::nullopt;
        // The whole body goes to the model here; there is no unwrapping of "data" and no success
        // test.
        co_return MessagingSummary::fromJson(*body);
    } catch (const std::exception &error) {
        logAnalyticsFailure("getMessagingSummary", error);
        co_return std::nullopt;
    }
}

// The common end of all campaign and audience changes, with three outcomes: confirmed gives true,
// a reply that does not confirm gives false with no message, and an exception gives false with a
// message translated for the platform. `operation` is read after the await, so it has to be a
// string literal or other text that lasts as long.
QCoro::Task<AdMutationResult> AnalyticsService::mutate(
    const char *operation, QByteArray method, QString url, RequestBody body, QUrlQuery query, QString platform)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.request(std::move(method), std::move(url), std::move(body), RequestOptions {}, query);
        const HttpResponse response = co_await std::move(sending);
        // A reply that is not an object becomes an empty one here, so it counts as not confirmed
        // instead of raising an error.
        co_return AdMutationResult { response.json().toObject().value(QStringLiteral("success")) == QJsonValue(true),
            std::nullopt };
    } catch (const std::exception &error) {
        logAnalyticsFailure(operation, error);
        co_return AdMutationResult { false, translateAdsMutationError(error, platform) };
    }
}

QCoro::Task<AdMutationResult> AnalyticsService::deleteCampaign(
    QString adAccountId, QString campaignId, QString platform)
{
    // An empty or dot id would send the DELETE to another route.
    if (!ConversationService::isUsableId(campaignId))
        co_return AdMutationResult {};
    // This request has an empty body, so the platform and ad account are carried in the query.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    query.addQueryItem(QStringLiteral("adAccountId"), adAccountId);
    QCoro::Task<AdMutationResult> sending
        = mutate("deleteCampaign", "DELETE", campaignUrl(campaignId), RequestBody(), query, platform);
    co_return co_await std::move(sending);
}

QCoro::Task<AdMutationResult> AnalyticsService::setCampaignStatus(
    bool active, QString adAccountId, QString campaignId, QString platform)
{
    // As in the other changes, an unusable id returns a default result with no request made and
    // nothing logged.
    if (!ConversationService::isUsableId(campaignId))
        co_return AdMutationResult {};
    OrderedJson body = campaignTarget(platform, adAccountId);
    // The flag maps to the two words sent: true gives "ACTIVE" and false gives "PAUSED".
    body.emplace("status", active ? "ACTIVE" : "PAUSED");
    QCoro::Task<AdMutationResult> sending
        = mutate("setCampaignStatus", "PUT", campaignUrl(campaignId), analyticsJsonBody(body), QUrlQuery(), platform);
    co_return co_await std::move(sending);
}

QCoro::Task<AdMutationResult> AnalyticsService::setCampaignBudget(double amount, QString adAccountId,
    QString campaignId, std::optional<QString> currency, QString platform, QString type)
{
    if (!ConversationService::isUsableId(campaignId))
        co_return AdMutationResult {};
    OrderedJson budget = OrderedJson::object();
    // The amount is passed on as given, with no range check or rounding in this method.
    budget.emplace("amount", amount);
    budget.emplace("type", ordered_json::text(type.toUpper()));
    // Only a three-character currency is sent, in upper case: "usd" goes out as "USD", while "" or
    // "euro" leaves the key out and the rest of the budget is still sent.
    if (currency && currency->size() == 3)
        budget.emplace("currency", ordered_json::text(currency->toUpper()));
    OrderedJson body = campaignTarget(platform, adAccountId);
    body.emplace("budget", std::move(budget));
    QCoro::Task<AdMutationResult> sending
        = mutate("setCampaignBudget", "PUT", campaignUrl(campaignId), analyticsJsonBody(body), QUrlQuery(), platform);
    co_return co_await std::move(sending);
}

QCoro::Task<AdMutationResult> AnalyticsService::setCampaignSchedule(QString adAccountId, QString campaignId,
    std::optional<QDate> endDate, QString platform, std::optional<QDate> startDate)
{
    // At least one date is required, since without it the schedule object would be empty.
    if ((!startDate && !endDate) || !ConversationService::isUsableId(campaignId))
        co_return AdMutationResult {};
    OrderedJson schedule = OrderedJson::object();
    // Each date is written only when given, so a call with just an end date sends a schedule
    // holding "endDate" alone. The values are plain dates, so no time zone enters into them.
    if (startDate)
        schedule.emplace("startDate", ordered_json::text(startDate->toString(Qt::ISODate)));
    if (endDate)
        schedule.emplace("endDate", ordered_json::text(endDate->toString(Qt::ISODate)));
    OrderedJson body = campaignTarget(platform, adAccountId);
    body.emplace("schedule", std::move(schedule));
    QCoro::Task<AdMutationResult> sending
        = mutate("setCampaignSchedule", "PUT", campaignUrl(campaignId), analyticsJsonBody(body), QUrlQuery(), platform);
    co_return co_await std::move(sending);
}

QCoro::Task<AdMutationResult> AnalyticsService::setDayparting(
    QString adAccountId, QString audienceId, QString platform, QJsonArray windows)
{
    // An empty list of windows is not sent as a request to clear them; the method returns a
    // default result without contacting the server.
    if (windows.isEmpty() || !ConversationService::isUsableId(audienceId))
        co_return AdMutationResult {};
    OrderedJson dayparting = OrderedJson::object();
    dayparting.emplace("timezone", "USER");
    // The windows are converted as they are, without a check of their contents here.
    dayparting.emplace("windows", ordered_json::fromQt(windows));
    OrderedJson body = campaignTarget(platform, adAccountId);
    body.emplace("dayparting", std::move(dayparting));
    // The target is an audience, not a campaign, so the URL is built here and not by
    // campaignUrl(). The id "42" leads to "/ads-management/audiences/42/dayparting".
    const QString url = DioClient::url(
        QStringLiteral("/ads-management/audiences/") + ConversationService::segment(audienceId) + "/dayparting");
    QCoro::Task<AdMutationResult> sending
        = mutate("setDayparting", "PUT", url, analyticsJsonBody(body), QUrlQuery(), platform);
    co_return co_await std::move(sending);
}
