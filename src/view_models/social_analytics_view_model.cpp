/*
 * Loads account snapshots and account names for a chosen time window and folds them into one entry
 * per account plus totals. A range change or refresh starts fetch(), which asks the service for
 * both, passes the answers to socialfold::fold() and publishes the result with changed(). Requests
 * may overlap: m_latest decides whose answer is kept, while m_running counts those still under
 * way. The fold itself keeps no state and depends only on its arguments.
 */
#include "view_models/social_analytics_view_model.h"

#include "utils/detached_task.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

namespace socialrange {

QList<SocialRange> all()
{
    return { SocialRange::day, SocialRange::week, SocialRange::month, SocialRange::quarter, SocialRange::year };
}

QString label(SocialRange range)
{
    switch (range) {
    case SocialRange::day:
        return QStringLiteral("1D");
    case SocialRange::week:
        return QStringLiteral("1W");
    case SocialRange::month:
        return QStringLiteral("1M");
    case SocialRange::quarter:
        return QStringLiteral("3M");
    case SocialRange::year:
        return QStringLiteral("1Y");
    }
    // Reached only by a value outside the enum; seconds() falls back to the same month.
    return QStringLiteral("1M");
}

// Lengths are fixed numbers of days, not calendar months: a quarter is 90 * 86400 = 7776000
// seconds.
qint64 seconds(SocialRange range)
{
    constexpr qint64 day = 86400;
    switch (range) {
    case SocialRange::day:
        return day;
    case SocialRange::week:
        return 7 * day;
    case SocialRange::month:
        return 30 * day;
    case SocialRange::quarter:
        return 90 * day;
    case SocialRange::year:
        return 365 * day;
    }
    return 30 * day;
}

} // namespace socialrange

namespace socialfold {

QString accountLabel(const AccountAnalyticsRecord &record, const SocialAccountsResult &names)
{
    if (const std::optional<QString> name = names.nameOf(record.accountId))
        return *name;
    const QString url = record.metrics.value(QStringLiteral("url")).toString();
    if (url.isEmpty())
        return record.accountId;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return record.accountId;
    // Skipping empty parts lets a trailing slash pass: "/channel/news/" gives "news". A bare "/"
    // leaves no segment and falls back to the id.
    const QStringList segments = parsed.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return record.accountId;
    const QString &last = segments.last();
    // Only ASCII digits count, so "/profile/1234" yields the account id while "/profile/1234a"
    // yields "1234a".
    const bool digits = std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits ? record.accountId : last;
}

namespace {

// The engagement rate of a snapshot; text that is no number is a broken
// reply, not a missing value.
std::optional<double> engagementOf(const AccountAnalyticsRecord &record)
{
    const std::optional<double> value = record.doubleMetric();
    const QJsonValue raw = record.metrics.value(QStringLiteral("engagementRate"));
    // The exception ends the whole fold and is caught in fetch(), which turns it into the page's
    // error text. An absent rate returns nullopt instead, and fold() reads that as 0.
    if (!value && raw.isString())
        throw std::runtime_error("engagementRate is not a number");
    return value;
}

} // namespace

SocialFold fold(const QList<AccountAnalyticsRecord> &records, const SocialAccountsResult &names, const QDateTime &now)
{
    SocialFold result;
    if (records.isEmpty())
        return result;
    // A QHash has no dependable iteration order. This list keeps the accounts in the order first
    // seen, which also settles ties in the final sort.
    QStringList order;
    QHash<QString, QList<AccountAnalyticsRecord>> groups;
    for (const AccountAnalyticsRecord &record : records) {
        // The platform is part of the key so that equal account ids on two platforms stay separate
        // entries.
        const QString key = record.platform + u':' + record.accountId;
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(record);
    }
    double engagementSum = 0;
    int engagementCount = 0;
    for (const QString &key : order) {
        QList<AccountAnalyticsRecord> group = groups.value(key);
        // The stamps are compared as text, which matches time order as long as they share one ISO
        // form and offset. Equal stamps keep their input order.
        std::stable_sort(
            group.begin(), group.end(), [](const AccountAnalyticsRecord &a, const AccountAnalyticsRecord &b) {
                return a.capturedAt < b.capturedAt;
            });
        PlatformMetricData entry;
        entry.platform = group.first().platform;
        entry.accountName = accountLabel(group.first(), names);
        double accountSum = 0;
        int accountCount = 0;
        for (const AccountAnalyticsRecord &record : group) {
            const qint64 followers = record.followers();
            if (followers > 0) {
                // A stamp that cannot be parsed still gives a history point, placed at the time
                // passed in as now.
                QDateTime at = QDateTime::fromString(record.capturedAt, Qt::ISODateWithMs);
                if (!at.isValid())
                    at = now;
                entry.followerHistory.append({ at, followers });
                // The latest positive reading wins and zeros are skipped: 100, 0, 120 gives two
                // history points and 120 followers. Posts follow the same rule.
                entry.followers = followers;
            }
            const qint64 posts = record.postsCount();
            if (posts > 0)
                entry.posts = posts;
            // Unlike followers, impressions add up over the snapshots. The view count stands in
            // only when impressions has no value; an explicit 0 is kept as 0.
            entry.impressions += record.numMetric(QStringLiteral("impressions"))
                                     .value_or(record.numMetric(QStringLiteral("viewCount")).value_or(0));
            const double engagement = engagementOf(record).value_or(0.0);
            if (engagement > 0) {
                // Rates of zero are left out of the average, so 2, 0 and 4 give 6 / 2 = 3 and not
                // 2.
                accountSum += engagement;
                ++accountCount;
            }
        }
        entry.engagementRate = accountCount ? accountSum / accountCount : 0.0;
        // The sums are carried over, not the account averages, so each counted snapshot weighs the
        // same. Rates 2 and 4 in one account and 9 in another give 15 / 3 = 5, where averaging 3
        // and 9 would give 6.
        engagementSum += accountSum;
        engagementCount += accountCount;
        result.summary.totalFollowers += entry.followers;
        result.summary.totalPosts += entry.posts;
        result.summary.totalImpressions += entry.impressions;
        result.platforms.append(entry);
    }
    // Going through text rounds to two decimals, for example 10 / 3 to 3.33. With no counted rate
    // the division is avoided and the average is 0.
    result.summary.avgEngagementRate
        = engagementCount ? QString::number(engagementSum / engagementCount, 'f', 2).toDouble() : 0.0;
    std::stable_sort(result.platforms.begin(), result.platforms.end(),
        [](const PlatformMetricData &a, const PlatformMetricData &b) { return a.followers > b.followers; });
    return result;
}

} // namespace socialfold

SocialAnalyticsViewModel::SocialAnalyticsViewModel(DioClient &client, std::function<QDateTime()> clock, QObject *parent)
    : QObject(parent)
    , m_service(std::make_shared<AnalyticsService>(client))
    , m_clock(std::move(clock))
{ }

// An empty clock function means system time.
QDateTime SocialAnalyticsViewModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void SocialAnalyticsViewModel::setRange(SocialRange range)
{
    if (range == m_range)
        return;
    // The old summary and platforms stay readable until the new window's answer arrives; only the
    // loaded flag drops.
    m_range = range;
    m_loaded = false;
    emit changed();
    loadIfNeeded();
}

void SocialAnalyticsViewModel::loadIfNeeded()
{
    // The flag is set by success alone, so a failed load is tried again on the next call, and a
    // call made during a running load starts another request.
    if (!m_loaded)
        detachTask(fetch(), this, "SocialAnalyticsViewModel::load");
}

QCoro::Task<void> SocialAnalyticsViewModel::refresh()
{
    m_loaded = false;
    auto loading = fetch();
    co_await std::move(loading);
}

QCoro::Task<void> SocialAnalyticsViewModel::fetch()
{
    const int request = ++m_latest;
    ++m_running;
    m_error.reset();
    emit changed();
    const QDateTime end = now();
    const QDateTime start = end.addSecs(-socialrange::seconds(m_range));
    // This copy keeps the service alive in the coroutine's frame when the model is destroyed
    // during the wait.
    const std::shared_ptr<AnalyticsService> service = m_service;
    const QPointer<SocialAnalyticsViewModel> self(this);
    std::optional<SocialFold> folded;
    std::optional<QString> failure;
    try {
        // Both calls are made before either is awaited, so the second need not wait for the first
        // one's answer.
        auto snapshots = service->getAccountAnalytics(start, end);
        auto accounts = service->getConnectedAccounts();
        const QList<AccountAnalyticsRecord> records = co_await std::move(snapshots);
        const SocialAccountsResult names = co_await std::move(accounts);
        qDebug().noquote() << "[AnalyticsVM] Social: " + QString::number(records.size()) + " records, "
                + QString::number(names.accountNames.size()) + " account names";
        folded = socialfold::fold(records, names, QDateTime::currentDateTime());
    } catch (const std::exception &error) {
        qDebug().noquote() << "[AnalyticsVM] Social error: " << error.what();
        failure = QStringLiteral("Failed to load social analytics");
    }
    // The page closed meanwhile and took the model with it.
    if (!self)
        co_return;
    // A window chosen meanwhile has its own request; this answer is old.
    if (request == m_latest) {
        if (folded) {
            m_summary = folded->summary;
            m_platforms = std::move(folded->platforms);
            m_loaded = true;
        } else {
            // A failure leaves the earlier summary and platforms in place beside the error. A
            // failure of an outdated request is dropped like its data would be.
            m_error = failure;
        }
    }
    // Outdated requests count down too, so with two overlapping loads isLoading() stays true until
    // both have ended.
    --m_running;
    emit changed();
}
