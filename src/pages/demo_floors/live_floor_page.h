#pragma once

#include "pages/demo_floors/live_floor_rules.h"
#include "state/active_screen_context.h"
#include "theme/ui/camera/live_camera_tile.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>

class PageFrame;
class QGridLayout;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class SingleEntityScreenContext;

struct LiveFloorSetup
{
    QPointer<ActiveScreenContext> screenContext;
    livefloor::DemoHost demoHost;
};

// "/restaurant/zone/:zoneId" and "/retail/zone/:zoneId": a venue zone's
// camera, its live counts read every 30 s from the demonstration metrics
// server (a bare request of its own: no bearer, no service headers, no
// cookies), where everyone is, and what the assistant sees and would do.
// No failure is shown; the last counts stay.
class LiveFloorPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval { 30000 };
    static constexpr int kTimeoutMs = 4000;
    static constexpr int kWideFrom = 880;

    LiveFloorPage(const PageContext &context, livefloor::Venue venue, QString zoneId, LiveFloorSetup setup,
        QWidget *parent = nullptr);
    ~LiveFloorPage() override;

    const livefloor::ZoneConfig &config() const { return m_config; }
    const std::optional<livefloor::LiveMetrics> &metrics() const { return m_metrics; }
    bool isExpanded() const { return m_expanded; }
    bool isWide() const { return m_wide; }
    bool isFetching() const { return m_inFlight; }
    LiveCameraTile *cameraTile() const { return m_tile; }
    QJsonObject serialize() const;
    QCoro::Task<void> fetch();
    void toggleExpanded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBody();
    void showMetrics();
    void arrange();

    const PageContext &m_context;
    livefloor::Venue m_venue;
    QString m_zoneId;
    LiveFloorSetup m_setup;
    livefloor::ZoneConfig m_config;
    std::optional<livefloor::LiveMetrics> m_metrics;
    bool m_inFlight = false;
    bool m_expanded = false;
    bool m_wide = false;
    QNetworkAccessManager *m_network = nullptr;
    // The read on its way; closing the page ends it first.
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
    PageFrame *m_frame = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QGridLayout> m_grid;
    QPointer<LiveCameraTile> m_tile;
    QPointer<QWidget> m_stats;
    QPointer<QWidget> m_synthesis;
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
