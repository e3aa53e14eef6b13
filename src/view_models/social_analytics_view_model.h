#pragma once

#include "models/analytics/social_analytics.h"
#include "services/analytics/analytics_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class DioClient;

// The window of the social analytics page.
enum class SocialRange { day, week, month, quarter, year };

namespace socialrange {
QList<SocialRange> all();
// "1D", "1W", "1M", "3M", "1Y".
QString label(SocialRange range);
// How far back the window starts from now.
qint64 seconds(SocialRange range);
} // namespace socialrange

struct SocialFold
{
    SocialMediaSummary summary;
    QList<PlatformMetricData> platforms; // most followers first
};

namespace socialfold {
// An account's label: its connected name, else the last path word of its
// "url" metric unless that is all digits, else its id.
QString accountLabel(const AccountAnalyticsRecord &record, const SocialAccountsResult &names);
// One entry per account over its snapshots in time order, and the totals;
// an engagement rate that is text but no number fails the whole fold.
SocialFold fold(const QList<AccountAnalyticsRecord> &records, const SocialAccountsResult &names, const QDateTime &now);
} // namespace socialfold

// What the social analytics page shows for its window: every account's
// snapshots folded into one entry each and the totals. Only the newest
// request's answer is kept, so a window chosen later is never overwritten
// by an older one that happened to finish last.
class SocialAnalyticsViewModel : public QObject
{
    Q_OBJECT
public:
    explicit SocialAnalyticsViewModel(
        DioClient &client, std::function<QDateTime()> clock = {}, QObject *parent = nullptr);

    SocialRange range() const { return m_range; }
    bool isLoading() const { return m_running > 0; }
    bool hasLoaded() const { return m_loaded; }
    std::optional<QString> error() const { return m_error; }
    std::optional<SocialMediaSummary> summary() const { return m_summary; }
    const QList<PlatformMetricData> &platforms() const { return m_platforms; }

    // Another window loads at once; the same one does nothing.
    void setRange(SocialRange range);
    void loadIfNeeded();
    QCoro::Task<void> refresh();

signals:
    void changed();

private:
    QCoro::Task<void> fetch();
    QDateTime now() const;

    // Shared with a running load, which may outlive the model when its page
    // closes before the answer.
    std::shared_ptr<AnalyticsService> m_service;
    std::function<QDateTime()> m_clock;
    SocialRange m_range = SocialRange::month;
    int m_running = 0;
    int m_latest = 0;
    bool m_loaded = false;
    std::optional<QString> m_error;
    std::optional<SocialMediaSummary> m_summary;
    QList<PlatformMetricData> m_platforms;
};
