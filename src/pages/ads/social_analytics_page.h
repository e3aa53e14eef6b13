#pragma once

#include "models/screen_snapshot.h"
#include "theme/ui/keyed_column.h"
#include "view_models/social_analytics_view_model.h"
#include "widgets/page/page_context.h"

#include <QWidget>
#include <memory>
#include <optional>

class PageFrame;
class PullToRefresh;
class SectionsPage;

// Follower counts of up to eight accounts as lines over their own points,
// each filled faintly below, with compact counts at the left and a few
// dates of the longest series below.
class FollowerChart : public QWidget
{
    Q_OBJECT
public:
    explicit FollowerChart(QList<PlatformMetricData> series, QWidget *parent = nullptr);
    const QList<PlatformMetricData> &series() const { return m_series; }
    // The bottom labels by position and the grid step, as drawn.
    QList<QPair<int, QString>> bottomLabels() const;
    double step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PlatformMetricData> m_series;
    int m_points = 0; // of the longest series
    qint64 m_max = 0;
    double m_step = 1.0;
};

// "/analytics": how the connected social accounts are doing over the chosen
// window; its own view model lives exactly as long as the page.
class SocialAnalyticsPage : public QWidget
{
    Q_OBJECT
public:
    SocialAnalyticsPage(
        const PageContext &context, std::unique_ptr<SocialAnalyticsViewModel> model, QWidget *parent = nullptr);
    ~SocialAnalyticsPage() override;

    SocialAnalyticsViewModel &model() const { return *m_model; }
    PageFrame *frame() const;
    SectionsPage *hub() const { return m_hub; }
    PullToRefresh *pull() const;
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

private:
    QList<KeyedColumn::Entry> content();
    QList<KeyedColumn::Entry> rangeRow();

    const PageContext &m_context;
    std::unique_ptr<SocialAnalyticsViewModel> m_model;
    SectionsPage *m_hub = nullptr;
};

// "/analytics/campaigns": a notice that broadcast reporting is on its way.
class CampaignsAnalyticsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CampaignsAnalyticsPage(const PageContext &context, QWidget *parent = nullptr);
};
