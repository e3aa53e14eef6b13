/*
 * Fetches advertising figures per platform, folds them into totals, campaigns and daily rows, and
 * announces each new state through changed(). load() drives fetchOnce(), which gathers replies
 * through perPlatform() and hands them to processStats() and processDaily(). Audiences and ads go
 * through loadLevel() under "platform:id" keys, and campaign changes through mutate(), which ends
 * a success with a forced load. Two counters guard results that arrive late: m_session moves on
 * reset(), m_generation on reset() and setRange(). A coroutine copies the counter it needs before
 * waiting and compares it afterwards, so an outdated reply is dropped.
 */
#include "view_models/ads_view_model.h"

#include "utils/detached_task.h"
#include "utils/signal_within.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <vector>

namespace adsplatform {

QList<AdsPlatform> all()
{
    return { AdsPlatform::meta, AdsPlatform::google, AdsPlatform::linkedin, AdsPlatform::snapchat, AdsPlatform::youtube,
        AdsPlatform::reddit };
}

// fetchOnce sends its requests in this order, and processStats and processDaily call live() again
// to pair replies with platforms by index, so each call must give the same list.
QList<AdsPlatform> live()
{
    return { AdsPlatform::meta, AdsPlatform::google, AdsPlatform::linkedin };
}

// These words go into the requests and also form the keys of m_rollups, m_adSets, m_ads and
// m_busy. The switch has no default, which lets a compiler warn when a new enumerator lacks its
// case; the last return covers values outside the enumeration.
QString wireName(AdsPlatform platform)
{
    switch (platform) {
    case AdsPlatform::meta:
        return QStringLiteral("meta");
    case AdsPlatform::google:
        return QStringLiteral("google");
    case AdsPlatform::linkedin:
        return QStringLiteral("linkedin");
    case AdsPlatform::snapchat:
        return QStringLiteral("snapchat");
    case AdsPlatform::youtube:
        return QStringLiteral("youtube");
    case AdsPlatform::reddit:
        return QStringLiteral("reddit");
    }
    return QStringLiteral("meta");
}

QString label(AdsPlatform platform)
{
    switch (platform) {
    case AdsPlatform::meta:
        return QStringLiteral("Meta");
    case AdsPlatform::google:
        return QStringLiteral("Google");
    case AdsPlatform::linkedin:
        return QStringLiteral("LinkedIn");
    case AdsPlatform::snapchat:
        return QStringLiteral("Snapchat");
    case AdsPlatform::youtube:
        return QStringLiteral("YouTube");
    case AdsPlatform::reddit:
        return QStringLiteral("Reddit");
    }
    return QStringLiteral("Meta");
}

// Meta is the one platform whose icon is not named after its wire word: it gives
// assets/icons/facebook.svg, while Google gives assets/icons/google.svg.
QString iconAsset(AdsPlatform platform)
{
    const QString word = platform == AdsPlatform::meta ? QStringLiteral("facebook") : wireName(platform);
    return QStringLiteral("assets/icons/") + word + QStringLiteral(".svg");
}

bool isLive(AdsPlatform platform)
{
    return live().contains(platform);
}

// Searches all(), not live(), so "snapchat" is recognised although it is not asked for. The
// comparison is case-sensitive: "Google" finds nothing.
std::optional<AdsPlatform> fromWire(const QString &word)
{
    for (const AdsPlatform platform : all()) {
        if (wireName(platform) == word)
            return platform;
    }
    return std::nullopt;
}

// Since fromWire wants the exact spelling, "google" gives Google but "Google" falls back to Meta.
AdsPlatform fromWireOrMeta(const QString &word)
{
    return fromWire(word).value_or(AdsPlatform::meta);
}

} // namespace adsplatform

namespace adsrange {

QList<AdsTimeRange> all()
{
    return { AdsTimeRange::last7Days, AdsTimeRange::last30Days, AdsTimeRange::last90Days };
}

// The value past the switch equals the 30-day case, which is also the range the view model starts
// with.
qint64 seconds(AdsTimeRange range)
{
    switch (range) {
    case AdsTimeRange::last7Days:
        return 7 * 86400;
    case AdsTimeRange::last30Days:
        return 30 * 86400;
    case AdsTimeRange::last90Days:
        return 90 * 86400;
    }
    return 30 * 86400;
}

// Derived from seconds() so that label and window agree: 7 * 86400 = 604800, and 604800 / 86400
// gives "7d".
QString shortLabel(AdsTimeRange range)
{
    return QString::number(seconds(range) / 86400) + u'd';
}

QString tooltip(AdsTimeRange range)
{
    return QStringLiteral("Last %1 days").arg(seconds(range) / 86400);
}

} // namespace adsrange

namespace {

// Counts a request of the view model while its coroutine runs.
class InFlight
{
public:
    // The object lives in the coroutine's frame, so the count falls on every way out: a normal
    // end, an early co_return or an exception.
    explicit InFlight(int &count)
        : m_count(count)
    {
        ++m_count;
    }
    ~InFlight() { --m_count; }
    // A copy would lower the count twice for one increase.
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    int &m_count;
};

template<typename T> AdsListResult<T> gathered(const QList<T> &items, const QStringList &errors)
{
    AdsListResult<T> result;
    result.items = items;
    result.errors = errors;
    return result;
}

// A platform's reply, or nothing when its request fails.
template<typename T> QCoro::Task<QList<T>> orNothing(QCoro::Task<QList<T>> reading, QString word, const char *what)
{
    // Catching here, around a single request, keeps one platform's failure from ending the loop in
    // perPlatform. The empty list also keeps that platform's place among the replies.
    try {
        co_return co_await std::move(reading);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[AdsVM]" << what << "for" << word << "failed:" << error.what();
        co_return QList<T> {};
    }
}

// Each platform's reply of `read` over the window, in the platforms' order,
// every request started before the first is awaited. A platform whose
// request fails only contributes nothing.
template<typename T>
QCoro::Task<QList<QList<T>>> perPlatform(QList<AdsPlatform> platforms, const char *what, AnalyticsService *service,
    QCoro::Task<QList<T>> (AnalyticsService::*read)(QString, QDateTime, QDateTime), QDateTime start, QDateTime end)
{
    // A std::vector, because a QCoro task can be moved but not copied.
    std::vector<QCoro::Task<QList<T>>> pending;
    for (const AdsPlatform platform : platforms) {
        const QString word = adsplatform::wireName(platform);
        // Wrapping the request at once gives it its own error handling before any other reply is
        // awaited. `what` is kept as a bare pointer while the task is suspended, so it has to be a
        // string literal or live as long.
        pending.push_back(orNothing<T>((service->*read)(word, start, end), word, what));
    }
    QList<QList<T>> replies;
    for (QCoro::Task<QList<T>> &reading : pending)
        replies.append(co_await std::move(reading));
    co_return replies;
}

// An absent value means the key has no stored result, which differs from a stored result with no
// items.
template<typename T> std::optional<T> storedUnder(const QHash<QString, T> &results, const QString &key)
{
    const auto found = results.constFind(key);
    if (found == results.constEnd())
        return std::nullopt;
    return *found;
}

// An account's failure as one line: its name first when it has one.
void addAccountError(QStringList &errors, const std::optional<QString> &name, const std::optional<QString> &error)
{
    // An empty error text counts as no error, so a line never consists of a name and a colon
    // alone.
    if (!error || error->isEmpty())
        return;
    errors.append(name && !name->isEmpty() ? *name + QStringLiteral(": ") + *error : *error);
}

} // namespace

AdsViewModel::AdsViewModel(DioClient &client, std::function<QDateTime()> clock, QObject *parent)
    : QObject(parent)
    , m_service(client)
    , m_clock(std::move(clock))
{ }

// The clock is asked anew at each call, so a window must take its end from one call and derive its
// start from that value.
QDateTime AdsViewModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Nothing is returned for a platform without an answering account, so a caller can tell "no
// answer" from totals of zero.
std::optional<PlatformRollup> AdsViewModel::rollupFor(AdsPlatform platform) const
{
    const auto found = m_rollups.constFind(adsplatform::wireName(platform));
    if (found == m_rollups.constEnd())
        return std::nullopt;
    return *found;
}

// A plain call returns at once when data is present or a load is running; only a forced call
// during a running load waits. The flags belong to the call that started the loop, and waiting
// callers change nothing but m_queued.
QCoro::Task<void> AdsViewModel::load(bool force)
{
    if (m_loading) {
        if (!force)
            co_return;
        // The running load may have read the service before the change this
        // caller made: run one more, and answer once it is in.
        m_queued = true;
        // With run 3 under way, m_startedLoads is 3 and wanted is 4. The end of run 3 wakes this
        // caller, but 3 < 4 sends it back to waiting until run 4 is in. Several callers during run
        // 3 share run 4, because m_queued is a single flag.
        const int wanted = m_startedLoads + 1;
        const int session = m_session;
        // The view model may be destroyed during the wait, so `self` is tested before the loop
        // condition reads a member again.
        const QPointer<AdsViewModel> self(this);
        while (m_finishedLoads < wanted && session == m_session) {
            co_await firstSignal(this, &AdsViewModel::loadFinished);
            if (!self)
                co_return;
        }
        co_return;
    }
    if (m_hasLoaded && !force)
        co_return;
    m_loading = true;
    // True only when earlier data stays on show during the load; the first load of a session
    // leaves it false.
    m_refreshing = m_hasLoaded;
    m_error.reset();
    emit changed();
    const int session = m_session;
    do {
        // Cleared before the fetch starts, so a forced call that arrives during the fetch is kept
        // for another pass.
        m_queued = false;
        ++m_startedLoads;
        auto fetching = fetchOnce();
        co_await std::move(fetching);
        // After a reset the flags belong to the new session, perhaps to a load already running
        // there, so this one leaves without touching them.
        if (session != m_session)
            co_return;
        // Assigned, not incremented: a run abandoned by a reset never counts as finished, and
        // copying m_startedLoads closes that gap. If run 3 was abandoned, run 4 moves the value
        // from 2 straight to 4.
        m_finishedLoads = m_startedLoads;
        // With another pass queued, m_loading stays true, so a new call cannot start a second loop
        // beside this one.
        if (!m_queued) {
            m_loading = false;
            m_refreshing = false;
            emit changed();
        }
        // Sent after the flags and changed(), so callers that wake here find the finished state.
        emit loadFinished();
    } while (m_queued && session == m_session);
}

// Does one pass without touching the loading flags, which load() owns. Both requests use the
// window computed at the top, so totals and daily rows cover the same span even if m_range changes
// in between.
QCoro::Task<void> AdsViewModel::fetchOnce()
{
    const InFlight counted(m_inFlight);
    const int session = m_session;
    try {
        const QDateTime end = now();
        const QDateTime start = end.addSecs(-adsrange::seconds(m_range));
        const QList<AdsPlatform> platforms = adsplatform::live();
        auto readingStats = perPlatform(platforms, "stats", &m_service, &AnalyticsService::getAdsStats, start, end);
        const QList<QList<AdsAccountStatsResult>> stats = co_await std::move(readingStats);
        // Checked after each wait, since a reset may have happened meanwhile; nothing is stored
        // before both checks have passed.
        if (session != m_session)
            co_return;
        auto readingDaily
            = perPlatform(platforms, "daily", &m_service, &AnalyticsService::getAdsDailyBreakdown, start, end);
        const QList<QList<AdsAccountDailyResult>> daily = co_await std::move(readingDaily);
        if (session != m_session)
            co_return;
        // Both results are stored without a wait or a signal in between, so listeners never see
        // new totals beside old daily rows.
        processStats(stats);
        processDaily(daily);
        m_hasLoaded = true;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[AdsVM] load failed:" << error.what();
        // A single platform's std::exception ends in orNothing and does not reach this point. The
        // message is left out after a reset, so that it cannot appear in the next session.
        if (session == m_session)
            m_error = QStringLiteral("Could not load your ads right now");
    }
}

// Builds everything in local variables and moves it into the members at the end. The position in
// perPlatform identifies the platform, and one whose request failed is an empty list there.
void AdsViewModel::processStats(const QList<QList<AdsAccountStatsResult>> &perPlatform)
{
    const QList<AdsPlatform> platforms = adsplatform::live();
    QHash<QString, PlatformRollup> rollups;
    QList<AdCampaignMetrics> campaigns;
    qint64 impressions = 0;
    qint64 clicks = 0;
    double spend = 0.0;
    for (int p = 0; p < platforms.size() && p < perPlatform.size(); ++p) {
        const QString word = adsplatform::wireName(platforms.at(p));
        PlatformRollup rollup;
        rollup.platform = platforms.at(p);
        bool answered = false;
        for (const AdsAccountStatsResult &account : perPlatform.at(p)) {
            // An account with an error is left out entirely, campaigns included. With one account
            // at 100 impressions and a second in error, the platform's total is 100.
            if (account.error)
                continue;
            if (account.totalStats) {
                rollup.impressions += account.totalStats->impressions;
                rollup.clicks += account.totalStats->clicks;
                rollup.spend += account.totalStats->spend;
            }
            // Taken by value because the source is const: the copy is stamped with its platform
            // and account, which the flat list would otherwise lose.
            for (AdCampaignMetrics campaign : account.campaigns) {
                campaign.platform = word;
                campaign.adAccountId = account.adAccountId;
                campaign.adAccountName = account.displayName;
                campaign.accountLocked = account.accountLocked;
                campaign.accountLockReason = account.accountLockReason;
                campaigns.append(std::move(campaign));
            }
            // Set even when the account has no totals or campaigns, so a platform that answered
            // with nothing still gets a rollup of zeros.
            answered = true;
        }
        if (!answered)
            continue;
        rollups.insert(word, rollup);
        impressions += rollup.impressions;
        clicks += rollup.clicks;
        spend += rollup.spend;
    }
    // The stable sort keeps campaigns with equal impressions in platform and account order, so
    // ties do not change places between reloads of the same data.
    std::stable_sort(campaigns.begin(), campaigns.end(), [](const AdCampaignMetrics &a, const AdCampaignMetrics &b) {
        return a.metrics.impressions > b.metrics.impressions;
    });
    m_totalImpressions = impressions;
    m_totalClicks = clicks;
    m_totalSpend = spend;
    m_rollups = std::move(rollups);
    m_campaigns = std::move(campaigns);
}

// Pairs replies with platforms by index as processStats does. Rows stay in arrival order and are
// not summed, so a day can occur once per account.
void AdsViewModel::processDaily(const QList<QList<AdsAccountDailyResult>> &perPlatform)
{
    const QList<AdsPlatform> platforms = adsplatform::live();
    QList<AdDailyMetric> rows;
    for (int p = 0; p < platforms.size() && p < perPlatform.size(); ++p) {
        const QString word = adsplatform::wireName(platforms.at(p));
        for (const AdsAccountDailyResult &account : perPlatform.at(p)) {
            if (account.error)
                continue;
            for (AdDailyMetric row : account.daily) {
                row.platform = word;
                rows.append(std::move(row));
            }
        }
    }
    m_daily = std::move(rows);
}

// The generation moves before the lists are cleared and reloaded, so a drill-down read still out
// for the old window cannot store its result. If a load is already running, load(true) queues
// another pass, which reads the new m_range.
void AdsViewModel::setRange(AdsTimeRange range)
{
    if (range == m_range)
        return;
    m_range = range;
    ++m_generation;
    m_adSets.clear();
    m_ads.clear();
    detachTask(load(true), this, "AdsViewModel::setRange");
}

// Returns at once when the key is being read or already has a result. A stored failure counts as a
// result too, so the key is read again only after setRange() or reset() has cleared it.
template<typename Account, typename Item, typename Read>
QCoro::Task<void> AdsViewModel::loadLevel(QString key, QHash<QString, AdsListResult<Item>> *results,
    QSet<QString> *loading, Read read, QList<Item> Account::*items, const char *what, QString failure)
{
    if (loading->contains(key) || results->contains(key))
        co_return;
    const InFlight counted(m_inFlight);
    const int generation = m_generation;
    loading->insert(key);
    emit changed();
    // The window ends at the time of this call, not at that of the last load().
    const QDateTime end = now();
    const QDateTime start = end.addSecs(-adsrange::seconds(m_range));
    try {
        auto reading = read(start, end);
        const QList<Account> accounts = co_await std::move(reading);
        // A mismatch means the range changed or a reset ran during the wait; the reply is dropped.
        if (generation == m_generation) {
            QList<Item> list;
            QStringList errors;
            for (const Account &account : accounts) {
                // The member pointer selects the account's audiences or ads. Items and the error
                // line are taken independently, so one account can supply both.
                list.append(account.*items);
                addAccountError(errors, account.displayName, account.error);
            }
            results->insert(key, gathered(list, errors));
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[AdsVM] %1 %2 failed:").arg(QLatin1String(what), key) << error.what();
        if (generation == m_generation)
            results->insert(key, gathered(QList<Item> {}, { failure }));
    }
    loading->remove(key);
    emit changed();
}

// Hands loadLevel the key, the two containers and the request. The lambda captures its ids by
// value because it is copied into the coroutine and must not refer to this function's locals.
QCoro::Task<void> AdsViewModel::loadAdSetsFor(AdsPlatform platform, QString campaignId)
{
    const QString word = adsplatform::wireName(platform);
    const auto read = [this, campaignId, word](const QDateTime &start, const QDateTime &end) {
        return m_service.listAdSetsForCampaign(campaignId, word, start, end);
    };
    return loadLevel(adSetKey(word, campaignId), &m_adSets, &m_loadingAdSets, read, &AdSetsForAccount::adSets,
        "loadAdSetsFor", QStringLiteral("Could not load audiences right now"));
}

std::optional<AdSetsResult> AdsViewModel::adSetsFor(AdsPlatform platform, const QString &campaignId) const
{
    return storedUnder(m_adSets, adSetKey(adsplatform::wireName(platform), campaignId));
}

bool AdsViewModel::isLoadingAdSets(AdsPlatform platform, const QString &campaignId) const
{
    return m_loadingAdSets.contains(adSetKey(adsplatform::wireName(platform), campaignId));
}

// Stored under the audience's id alone, so adsFor() needs no campaign id. Audiences and ads share
// the key format, but separate containers keep "meta:42" as a campaign apart from "meta:42" as an
// audience.
QCoro::Task<void> AdsViewModel::loadAdsFor(AdsPlatform platform, QString adSetId, QString campaignId)
{
    const QString word = adsplatform::wireName(platform);
    const auto read = [this, adSetId, campaignId, word](const QDateTime &start, const QDateTime &end) {
        // Here the end goes before the start. Both are QDateTime, so exchanging them would still
        // compile.
        return m_service.listAdsForAudience(adSetId, campaignId, end, word, start);
    };
    return loadLevel(adSetKey(word, adSetId), &m_ads, &m_loadingAds, read, &AdsForAccount::ads, "loadAdsFor",
        QStringLiteral("Could not load ads right now"));
}

std::optional<AdsResult> AdsViewModel::adsFor(AdsPlatform platform, const QString &adSetId) const
{
    return storedUnder(m_ads, adSetKey(adsplatform::wireName(platform), adSetId));
}

bool AdsViewModel::isLoadingAds(AdsPlatform platform, const QString &adSetId) const
{
    return m_loadingAds.contains(adSetKey(adsplatform::wireName(platform), adSetId));
}

bool AdsViewModel::isBusy(const QString &platform, const QString &campaignId) const
{
    return m_busy.contains(actionKey(platform, campaignId));
}

// Runs one change under the campaign's busy key. A refused call gets a default result without
// contacting the service or emitting changed(). Exceptions from the service reach the caller after
// the key has been released.
QCoro::Task<AdMutationResult> AdsViewModel::mutate(QString platform, QString campaignId, bool allowed,
    std::function<QCoro::Task<AdMutationResult>(AnalyticsService *)> call)
{
    const QString key = actionKey(platform, campaignId);
    if (!allowed || m_busy.contains(key))
        co_return AdMutationResult {};
    const InFlight counted(m_inFlight);
    // Set before the first wait, so a second change to the same campaign is refused from here
    // until the reload has ended.
    m_busy.insert(key);
    emit changed();
    AdMutationResult result;
    try {
        auto sending = call(&m_service);
        result = co_await std::move(sending);
        // A change the service declined skips the reload. A std::exception inside the reload's
        // fetch becomes m_error there, so it does not turn a successful change into a failed one.
        if (result.ok) {
            auto reload = load(true);
            co_await std::move(reload);
        }
    } catch (...) {
        m_busy.remove(key);
        emit changed();
        throw;
    }
    m_busy.remove(key);
    emit changed();
    co_return result;
}

namespace {
bool hasAccount(const std::optional<QString> &adAccountId)
{
    return adAccountId && !adAccountId->isEmpty();
}
} // namespace

QCoro::Task<AdMutationResult> AdsViewModel::setCampaignActive(
    bool active, std::optional<QString> adAccountId, QString campaignId, QString platform)
{
    // The empty fallback is never sent: hasAccount() is false in that case and mutate() returns
    // before it runs the lambda.
    const QString account = adAccountId.value_or(QString());
    // Not itself a coroutine: everything goes to mutate by value.
    return mutate(platform, campaignId, hasAccount(adAccountId),
        [active, account, campaignId, platform](
            AnalyticsService *service) { return service->setCampaignStatus(active, account, campaignId, platform); });
}

QCoro::Task<AdMutationResult> AdsViewModel::deleteCampaign(
    std::optional<QString> adAccountId, QString campaignId, QString platform)
{
    const QString account = adAccountId.value_or(QString());
    // Not itself a coroutine: everything goes to mutate by value.
    return mutate(
        platform, campaignId, hasAccount(adAccountId), [account, campaignId, platform](AnalyticsService *service) {
            return service->deleteCampaign(account, campaignId, platform);
        });
}

// Zero, a negative amount and NaN all fail `amount > 0`. Currency and type are passed on
// unchecked.
QCoro::Task<AdMutationResult> AdsViewModel::setCampaignBudget(std::optional<QString> adAccountId, QString campaignId,
    std::optional<QString> currency, QString platform, QString type, double amount)
{
    const QString account = adAccountId.value_or(QString());
    // Not itself a coroutine: everything goes to mutate by value.
    return mutate(platform, campaignId, hasAccount(adAccountId) && amount > 0,
        [account, campaignId, currency, platform, type, amount](AnalyticsService *service) {
            return service->setCampaignBudget(amount, account, campaignId, currency, platform, type);
        });
}

// One date is enough; the missing one is passed on as absent.
QCoro::Task<AdMutationResult> AdsViewModel::setCampaignSchedule(std::optional<QString> adAccountId, QString campaignId,
    QString platform, std::optional<QDate> startDate, std::optional<QDate> endDate)
{
    const QString account = adAccountId.value_or(QString());
    // Not itself a coroutine: everything goes to mutate by value.
    return mutate(platform, campaignId, hasAccount(adAccountId) && (startDate || endDate),
        [account, campaignId, platform, startDate, endDate](AnalyticsService *service) {
            // The end date goes before the start date here. Both have the same type, so the
            // compiler would not notice an exchange.
            return service->setCampaignSchedule(account, campaignId, endDate, platform, startDate);
        });
}

// The busy key is built from `id`, so isBusy() has to be asked with that same id. An empty list of
// windows is refused, not sent.
QCoro::Task<AdMutationResult> AdsViewModel::setDayparting(
    std::optional<QString> adAccountId, QString id, QString platform, QJsonArray windows)
{
    const QString account = adAccountId.value_or(QString());
    // Not itself a coroutine: everything goes to mutate by value.
    return mutate(platform, id, hasAccount(adAccountId) && !windows.isEmpty(),
        [account, id, platform, windows](
            AnalyticsService *service) { return service->setDayparting(account, id, platform, windows); });
}

// Returns the view model to its initial state while old requests may still be out. m_inFlight is
// kept, because those requests lower it themselves when they end, and zeroing it would take it
// below zero. The load counters are kept as well and only ever grow.
void AdsViewModel::reset()
{
    // Moved before any signal goes out, so coroutines that wake up during this call already see
    // that their session is over.
    ++m_session;
    ++m_generation;
    m_range = AdsTimeRange::last30Days;
    m_loading = m_hasLoaded = m_refreshing = m_queued = false;
    m_error.reset();
    m_totalImpressions = m_totalClicks = 0;
    m_totalSpend = 0.0;
    m_rollups.clear();
    m_campaigns.clear();
    m_daily.clear();
    m_adSets.clear();
    m_loadingAdSets.clear();
    m_ads.clear();
    m_loadingAds.clear();
    m_busy.clear();
    emit changed();
    // Wakes callers waiting in load(); they find a different session and return without waiting
    // for another run.
    emit loadFinished();
}
