/*
 * Answers the ad analytics and ad management requests of the local service from one in-memory
 * store of campaigns. Numbers are computed at request time from each campaign's daily level, click
 * rate and click price over the requested window, so the same request gives the same reply until
 * the store changes. The handlers share that store through a shared pointer: an edit or removal
 * made by one request shows in the next statistics. Successful reads travel as "data" in a success
 * envelope, and a refused edit as a reply with "success" false.
 */
#include "ads_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QStringList>
#include <QUrl>
#include <cmath>

namespace fake {

namespace {

QJsonObject adsSuccessReply(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } };
}

// Anything but "google" and "linkedin", an empty platform included, falls through to the last
// value. The account id and account name below branch the same way, so a new platform needs a case
// in all three.
QString adsCurrencyOf(const QString &platform)
{
    if (platform == QLatin1String("google"))
        return QStringLiteral("USD");
    if (platform == QLatin1String("linkedin"))
        return QStringLiteral("EUR");
    return QStringLiteral("GBP");
}

// The campaign edit route compares the request's account id with this value, so changing an id
// here also changes which edits are accepted.
QString adsAccountIdOf(const QString &platform)
{
    if (platform == QLatin1String("google"))
        return QStringLiteral("778-201-4410");
    if (platform == QLatin1String("linkedin"))
        return QStringLiteral("508812733");
    return QStringLiteral("act_2201");
}

QString adsAccountNameOf(const QString &platform)
{
    if (platform == QLatin1String("google"))
        return QStringLiteral("Harbour Kitchen Search");
    if (platform == QLatin1String("linkedin"))
        return QStringLiteral("Harbour Group");
    return QStringLiteral("Harbour Kitchen");
}

// The match is exact and case-sensitive. An edit stores the status text as received, so any other
// spelling of "ACTIVE" counts as not running.
bool adsRuns(const QString &status)
{
    return status == QLatin1String("ACTIVE");
}

QJsonObject adsMetrics(qint64 impressions, double clickRate, double costPerClick, const QString &currency)
{
    const qint64 clicks = qint64(std::llround(double(impressions) * clickRate));
    const double spend = std::round(double(clicks) * costPerClick * 100.0) / 100.0;
    const qint64 reach = impressions * 7 / 10;
    // Each ratio is guarded because a campaign that never ran has zero impressions and clicks, and
    // dividing by them would give no usable number.
    return QJsonObject { { "impressions", double(impressions) }, { "clicks", double(clicks) }, { "spend", spend },
        { "ctr", impressions ? 100.0 * double(clicks) / double(impressions) : 0.0 },
        { "cpc", clicks ? spend / double(clicks) : 0.0 },
        { "cpm", impressions ? 1000.0 * spend / double(impressions) : 0.0 }, { "reach", double(reach) },
        { "currency", currency } };
}

// The query wins over the JSON body, and the body is read only when the query has no such item.
// Text that is missing or not an ISO date gives the fallback, so a malformed date is never
// reported to the client.
QDate adsRequestDate(const Request &request, const char *key, const QDate &fallback)
{
    QString text = request.query.queryItemValue(QLatin1String(key));
    if (text.isEmpty())
        text = request.json()[QLatin1String(key)].toString();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? date : fallback;
}

// The days of the window, at most 90, the last one first in the list's end.
int adsWindowDays(const Request &request, const AdsStandIn &store)
{
    const QDate to = adsRequestDate(request, "endDate", store.today);
    // The default start hangs on the end date, not on today: a request with only an end date still
    // gets 30 days, both ends counted.
    const QDate from = adsRequestDate(request, "startDate", to.addDays(-29));
    // Both ends count, hence the + 1: the 1st to the 7th is 7 days. A start after the end gives 1
    // day, and a longer span is cut to 90. The daily rows count back from the end date, so the cut
    // drops the oldest days.
    return int(qBound(qint64(1), from.daysTo(to) + 1, qint64(90)));
}

// A running campaign's day: its own level with a weekly rhythm.
qint64 adsDayImpressions(const AdsStandInCampaign &campaign, int dayIndex)
{
    // Paused campaigns pass because they did run earlier; the callers decide which days those are.
    // Other statuses, such as one in review or completed, give zero whatever their daily level.
    if (!adsRuns(campaign.status) && campaign.status != QLatin1String("PAUSED"))
        return 0;
    // This is the position in the window modulo 7, not the calendar weekday, so one date can get
    // another figure when the window starts elsewhere.
    const int weekday = dayIndex % 7;
    // The factor runs from 0.8 (day 0) to 1.32 (day 13). For a level of 820 on day 1 it is 0.8 +
    // 0.06 + 0.04 * 3 = 0.98, and 803.6 is cut to 803.
    const double rhythm = 0.8 + 0.06 * double(weekday) + 0.04 * double((dayIndex * 13) % 5);
    return qint64(double(campaign.dailyImpressions) * rhythm);
}

// Adds up the same per-day figures that the daily rows use, so a campaign's impressions agree
// between the two replies for the same window.
qint64 adsWindowImpressions(const AdsStandInCampaign &campaign, int days)
{
    qint64 sum = 0;
    // A paused campaign ran until a fortnight ago.
    const int running = adsRuns(campaign.status) ? days : std::max(0, days - 14);
    // Day 0 is the oldest, so a paused campaign keeps the early part of the window: 16 of 30 days,
    // and none of a window of 14 or fewer. The fortnight counts back from the window's end, not
    // from today.
    for (int day = 0; day < running; ++day)
        sum += adsDayImpressions(campaign, day);
    return sum;
}

QJsonObject adsCampaignJson(const AdsStandInCampaign &campaign, int days)
{
    QJsonObject row { { "id", campaign.id }, { "name", campaign.name }, { "status", campaign.status },
        { "objective", campaign.objective }, { "createdAt", campaign.createdAt },
        { "metrics",
            adsMetrics(adsWindowImpressions(campaign, days), campaign.clickRate, campaign.costPerClick,
                adsCurrencyOf(campaign.platform)) } };
    // A budget that was never set leaves its key out instead of sending a zero, so a client can
    // tell the two apart.
    if (campaign.dailyBudget)
        row.insert("dailyBudget", *campaign.dailyBudget);
    if (campaign.lifetimeBudget)
        row.insert("lifetimeBudget", *campaign.lifetimeBudget);
    if (campaign.withRejection)
        row.insert("rejection",
            QJsonObject { { "platformReason", "AD_CREATIVE_POLICY_ALCOHOL" },
                { "plainEnglish", "The photo shows drinks, which needs an age limit on the audience." },
                { "suggestedAction", "Set the audience to 18+ and resubmit." } });
    return row;
}

// Gives a list with the platform's one account, or an empty list when the store has no campaign
// for it. Removing a platform's last campaign therefore makes its account vanish from the
// statistics.
QJsonArray adsStatsFor(const AdsStandIn &store, const QString &platform, int days)
{
    QJsonArray campaigns;
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0;
    bool any = false;
    for (const AdsStandInCampaign &campaign : store.campaigns) {
        if (campaign.platform != platform)
            continue;
        any = true;
        // The totals are read back from the finished row, so they are sums of the rounded numbers
        // the client sees and not a second calculation that could differ by a cent.
        const QJsonObject row = adsCampaignJson(campaign, days);
        const QJsonObject m = row["metrics"].toObject();
        impressions += qint64(m["impressions"].toDouble());
        clicks += qint64(m["clicks"].toDouble());
        spend += m["spend"].toDouble();
        campaigns.append(row);
    }
    if (!any)
        return {};
    QJsonObject account { { "adAccountId", adsAccountIdOf(platform) }, { "displayName", adsAccountNameOf(platform) },
        { "platform", platform }, { "accountLocked", false } };
    // A failing platform still shows its account, with an error in place of totals and campaigns,
    // inside a reply that otherwise succeeds. The check comes after the one for campaigns, so an
    // account without any stays absent.
    if (store.failingPlatform == platform) {
        account.insert("error", "The platform did not answer for this account.");
        return { account };
    }
    QJsonObject totals = adsMetrics(impressions, 0, 0, adsCurrencyOf(platform));
    totals["clicks"] = double(clicks);
    totals["spend"] = spend;
    // Taken from the summed clicks and impressions, which weights each campaign by its size;
    // averaging the rows' rates would not.
    totals["ctr"] = impressions ? 100.0 * double(clicks) / double(impressions) : 0.0;
    account.insert("totalStats", totals);
    account.insert("campaigns", campaigns);
    return { account };
}

// Makes one row per day, oldest first, summed over the platform's campaigns. Days on which nothing
// ran still get a row of zeros, so the dates have no gaps.
QJsonArray adsDailyFor(const AdsStandIn &store, const QString &platform, const QDate &to, int days)
{
    QJsonArray rows;
    bool any = false;
    for (int day = 0; day < days; ++day) {
        qint64 impressions = 0;
        double clicks = 0;
        double spend = 0;
        for (const AdsStandInCampaign &campaign : store.campaigns) {
            if (campaign.platform != platform)
                continue;
            any = true;
            // Must stay the same rule as in adsWindowImpressions: a paused campaign is out for the
            // last 14 days. If only one of them changes, the daily rows no longer add up to the
            // campaign's impressions.
            const bool ran = adsRuns(campaign.status) || day < days - 14;
            if (!ran)
                continue;
            const qint64 shown = adsDayImpressions(campaign, day);
            impressions += shown;
            // Clicks and spend stay fractional until the day's sum is complete. Their sum over the
            // window can therefore differ slightly from the statistics, which round once per
            // campaign.
            clicks += double(shown) * campaign.clickRate;
            spend += double(shown) * campaign.clickRate * campaign.costPerClick;
        }
        // Day 0 is the start of the window and the last row is the end date: with 30 days ending
        // on 2026-12-10 the first row is 2026-11-11. Spend goes out as text with two decimals
        // here, while the statistics send a number.
        rows.append(QJsonObject { { "date", to.addDays(day - days + 1).toString(Qt::ISODate) },
            { "impressions", double(impressions) }, { "clicks", std::round(clicks) },
            { "spend", QString::number(spend, 'f', 2) } });
    }
    // Here a failing platform gives an empty list without an error entry, the same answer as a
    // platform with no campaigns.
    if (!any || store.failingPlatform == platform)
        return {};
    return { QJsonObject { { "adAccountId", adsAccountIdOf(platform) }, { "displayName", adsAccountNameOf(platform) },
        { "daily", rows } } };
}

// Splits the campaign's window into two made-up ad sets. An unknown campaign is no error: the
// account comes back with an empty list, as it does for LinkedIn.
QJsonArray adsAdSetsFor(const AdsStandIn &store, const QString &platform, const QString &campaignId, int days)
{
    // The cast is needed because find is not const; the campaign is only read through this pointer
    // and must stay so, as the caller passed a const store.
    const auto *campaign = const_cast<AdsStandIn &>(store).find(platform, campaignId);
    QJsonArray sets;
    // LinkedIn keeps its targeting on the campaign itself.
    if (campaign && platform != QLatin1String("linkedin")) {
        const qint64 all = adsWindowImpressions(*campaign, days);
        const QString currency = adsCurrencyOf(platform);
        // The 6/10 and 4/10 shares use whole-number division and may lose an impression: 1001
        // gives 600 and 400. This set sends its budget as text and the next one as numbers, so a
        // client has to read both forms.
        sets.append(QJsonObject { { "id", campaignId + "-as1" }, { "name", "Locals within 5 km" },
            { "status", campaign->status }, { "dailyBudget", "25.00" }, { "optimizationGoal", "LINK_CLICKS" },
            { "metrics", adsMetrics(all * 6 / 10, campaign->clickRate * 1.1, campaign->costPerClick, currency) } });
        sets.append(QJsonObject { { "id", campaignId + "-as2" }, { "name", "Visitors this week" },
            { "status", "META_ADSET_PAUSED" }, { "dailyBudget", 0 }, { "lifetimeBudget", 500 },
            { "optimizationGoal", "REACH" },
            { "metrics", adsMetrics(all * 4 / 10, campaign->clickRate * 0.8, campaign->costPerClick, currency) } });
    }
    return { QJsonObject { { "adAccountId", adsAccountIdOf(platform) }, { "displayName", adsAccountNameOf(platform) },
        { "adSets", sets }, { "hasMore", false } } };
}

// Uses no store: the ids are echoed unchecked, so any ad set, even an unknown one, gets these two
// ads with fixed figures. The second has neither assets nor metrics, which lets a client meet an
// ad without those keys.
QJsonArray adsAdsFor(const QString &platform, const QString &adSetId, const QString &campaignId)
{
    const QJsonArray list {
        QJsonObject { { "id", adSetId + "-ad1" }, { "audienceId", adSetId }, { "campaignId", campaignId },
            { "name", "Spring plates carousel" }, { "status", "ACTIVE" }, { "creativeType", "CAROUSEL" },
            { "assets",
                QJsonArray { QJsonObject { { "type", "image" }, { "url", "https://cdn.example.com/ads/plate-1.jpg" },
                    { "aspectRatio", 1 } } } },
            { "metrics", adsMetrics(12040, 0.033, 0.24, adsCurrencyOf(platform)) } },
        QJsonObject { { "id", adSetId + "-ad2" }, { "audienceId", adSetId }, { "campaignId", campaignId },
            { "name", "Brunch video" }, { "status", "IN_REVIEW" }, { "creativeType", "VIDEO" } },
    };
    return { QJsonObject { { "adAccountId", adsAccountIdOf(platform) }, { "displayName", adsAccountNameOf(platform) },
        { "ads", list }, { "hasMore", false } } };
}

// The HTTP status stays 200, so a client that looks at the status alone takes a refusal for a
// success.
Response adsRefused(const QString &message)
{
    // The platforms' refusals come back as a reply whose "success" is false.
    return Response::json(QJsonObject { { "success", false }, { "message", message } });
}

} // namespace

std::shared_ptr<AdsStandIn> AdsStandIn::demo()
{
    auto store = std::make_shared<AdsStandIn>();
    // The texts are read as Latin-1, so a name with characters outside that set would come out
    // garbled.
    const auto add = [&store](const char *platform, const char *id, const char *name, const char *status,
                         const char *objective, int daily, double clickRate, double cpc, const char *created) {
        AdsStandInCampaign campaign;
        campaign.platform = QLatin1String(platform);
        campaign.id = QLatin1String(id);
        campaign.name = QLatin1String(name);
        campaign.status = QLatin1String(status);
        campaign.objective = QLatin1String(objective);
        campaign.dailyImpressions = daily;
        campaign.clickRate = clickRate;
        campaign.costPerClick = cpc;
        campaign.createdAt = QLatin1String(created);
        store->campaigns.append(campaign);
    };
    add("meta", "120210551", "Spring menu launch", "ACTIVE", "OUTCOME_TRAFFIC", 1650, 0.031, 0.27,
        "2026-09-02T10:00:00Z");
    add("meta", "120210552", "Weekend brunch", "PAUSED", "OUTCOME_AWARENESS", 820, 0.018, 0.31, "2026-08-14T09:30:00Z");
    add("meta", "120210553", "Private events", "META_WITH_ISSUES", "OUTCOME_LEADS", 0, 0, 0, "2026-11-20T16:05:00Z");
    add("meta", "120210554", "Gift cards for the holidays", "ACTIVE", "OUTCOME_SALES", 940, 0.022, 0.42,
        "2026-11-28T08:00:00Z");
    add("google", "18840012", "Search: harbour restaurant", "ACTIVE", "SEARCH", 520, 0.061, 0.48,
        "2026-07-11T12:00:00Z");
    add("google", "18840013", "Local: maps", "IN_REVIEW", "LOCAL", 0, 0, 0, "2026-12-09T15:20:00Z");
    add("google", "18840014", "Display: returning guests", "ACTIVE", "DISPLAY", 2300, 0.0045, 0.9,
        "2026-10-01T07:45:00Z");
    add("linkedin", "5512003", "Corporate catering", "ACTIVE", "WEBSITE_VISITS", 380, 0.0062, 3.1,
        "2026-10-19T11:00:00Z");
    add("linkedin", "5512004", "Hiring: sous chef", "PAUSED", "JOB_APPLICANTS", 150, 0.011, 2.4,
        "2026-09-23T13:10:00Z");
    add("linkedin", "5512005", "Autumn tasting menu", "COMPLETED", "ENGAGEMENT", 0, 0, 0, "2026-08-01T09:00:00Z");
    // These go by position in the order added above: 0 is "Spring menu launch" and 2 is "Private
    // events", the one with issues. Adding an entry ahead of them would move the budget and the
    // rejection to other campaigns.
    store->campaigns[0].dailyBudget = 40;
    store->campaigns[2].withRejection = true;
    return store;
}

// The pointer leads into the list itself, so writing through it changes the store. Use it before
// the list grows or shrinks, and check for null when nothing matches. Both platform and id have to
// match.
AdsStandInCampaign *AdsStandIn::find(const QString &platform, const QString &id)
{
    for (AdsStandInCampaign &campaign : campaigns) {
        if (campaign.platform == platform && campaign.id == id)
            return &campaign;
    }
    return nullptr;
}

// Registers the handlers and returns the store they use, the demo one when none is given. Each
// handler that needs the store holds its own shared pointer, so it outlives the caller's copy, and
// a change made through the returned pointer shows in later replies.
std::shared_ptr<AdsStandIn> installAdsRoutes(FakeService &service, std::shared_ptr<AdsStandIn> store)
{
    if (!store)
        store = AdsStandIn::demo();
    // Looks in the query alone, even for the POST routes, whose dates may come in the body
    // instead.
    const auto platformOf = [](const Request &request) { return request.query.queryItemValue("platform"); };
    service.route(Host::Api, "POST", QStringLiteral("/ads-analytics/stats"), [store, platformOf](const Request &r) {
        return Response::json(adsSuccessReply(adsStatsFor(*store, platformOf(r), adsWindowDays(r, *store))));
    });
    service.route(Host::Api, "POST", QStringLiteral("/ads-analytics/daily"), [store, platformOf](const Request &r) {
        // Read with the same key and fallback as in adsWindowDays; the rows are dated back from
        // this day, so the two have to agree on where the window ends.
        const QDate to = adsRequestDate(r, "endDate", store->today);
        return Response::json(adsSuccessReply(adsDailyFor(*store, platformOf(r), to, adsWindowDays(r, *store))));
    });
    service.route(Host::Api, "GET", QStringLiteral("/ads-management/adsets"), [store, platformOf](const Request &r) {
        return Response::json(adsSuccessReply(
            adsAdSetsFor(*store, platformOf(r), r.query.queryItemValue("campaignId"), adsWindowDays(r, *store))));
    });
    service.route(Host::Api, "GET", QStringLiteral("/ads-management/ads"), [platformOf](const Request &r) {
        return Response::json(adsSuccessReply(
            adsAdsFor(platformOf(r), r.query.queryItemValue("adSetId"), r.query.queryItemValue("campaignId"))));
    });
    // Changes only what the body names and leaves the rest of the campaign alone. The new status
    // counts from the next request on: pausing an active campaign takes the last 14 days of the
    // window out of its figures.
    service.route(Host::Api, "PUT", QStringLiteral("/ads-management/campaigns/:id"), [store](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const QString id = QUrl::fromPercentEncoding(r.params.value("id").toUtf8());
        AdsStandInCampaign *campaign = store->find(body["platform"].toString(), id);
        // The null check has to come first, as the account id is looked up from the campaign
        // found. Both cases get the same message, so the client cannot tell a wrong account from
        // an unknown campaign.
        if (!campaign || body["adAccountId"].toString() != adsAccountIdOf(campaign->platform))
            return adsRefused(QStringLiteral("Campaign not found on this ad account."));
        if (body.contains("status"))
            campaign->status = body["status"].toString();
        // A body without a budget gives an empty object here, whose type matches neither branch,
        // so the stored budgets stay as they are. The amount is read as a JSON number; text would
        // read as 0.
        const QJsonObject budget = body["budget"].toObject();
        if (budget["type"].toString() == QLatin1String("DAILY"))
            campaign->dailyBudget = budget["amount"].toDouble();
        else if (budget["type"].toString() == QLatin1String("LIFETIME"))
            campaign->lifetimeBudget = budget["amount"].toDouble();
        if (body.contains("schedule"))
            campaign->schedule = body["schedule"].toObject();
        return Response::json(QJsonObject { { "success", true } });
    });
    // Takes the platform from the query, where the edit route above takes it from the body.
    // Deleting the same campaign twice gets a refusal the second time.
    service.route(Host::Api, "DELETE", QStringLiteral("/ads-management/campaigns/:id"), [store](const Request &r) {
        const QString id = QUrl::fromPercentEncoding(r.params.value("id").toUtf8());
        const QString platform = r.query.queryItemValue("platform");
        for (qsizetype i = 0; i < store->campaigns.size(); ++i) {
            if (store->campaigns.at(i).platform == platform && store->campaigns.at(i).id == id) {
                // Removing shifts the later entries down, so the loop must not go on with this
                // index; the return right after sees to that.
                store->campaigns.removeAt(i);
                return Response::json(QJsonObject { { "success", true } });
            }
        }
        return adsRefused(QStringLiteral("Campaign not found on this ad account."));
    });
    service.route(
        Host::Api, "PUT", QStringLiteral("/ads-management/audiences/:id/dayparting"), [store](const Request &r) {
            const QJsonObject body = r.json().toObject();
            const QString id = QUrl::fromPercentEncoding(r.params.value("id").toUtf8());
            AdsStandInCampaign *campaign = store->find(body["platform"].toString(), id);
            if (!campaign)
                return adsRefused(QStringLiteral("Time windows belong on the ad set."));
            // Replaces the earlier windows as a whole, without merging. A body without this key
            // stores an empty object, which clears them.
            campaign->dayparting = body["dayparting"].toObject();
            return Response::json(QJsonObject { { "success", true } });
        });
    return store;
}

} // namespace fake
