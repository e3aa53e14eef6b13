#pragma once

#include "pages/demo_floors/farm_shed_rules.h"
#include "pages/demo_floors/live_floor_rules.h"
#include "theme/app_theme.h"
#include "theme/ui/camera/live_camera_tile.h"
#include "widgets/page/page_context.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

class PageFrame;
class QGridLayout;

// "/farm/shed/:shedId": one poultry shed of the demonstration: its camera,
// three counts, what it is doing, its alerts, what the assistant sees and
// would do next. Everything but the camera feed is fixed; nothing is read
// or polled, and a feed that fails stays failed while the page is shown.
class FarmShedDetailPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWideFrom = 880;

    FarmShedDetailPage(
        const PageContext &context, QString shedId, livefloor::DemoHost demoHost, QWidget *parent = nullptr);

    const farmshed::ShedConfig &config() const { return m_config; }
    QString cameraUrl() const;
    // The look of the shed's own cards: a warm near-white card edged in
    // black at 40 % in the light theme. In the dark one a fixed light card
    // would put the theme's light text on a light ground, so there it is the
    // theme's card edged in the theme's text colour at the same strength. A
    // border of the card's own (an alert's, an advice's tone) stands in both.
    static BoxDecoration cardLook(const std::optional<QColor> &border = std::nullopt);
    bool isWide() const { return m_wide; }
    LiveCameraTile *cameraTile() const { return m_tile; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBody();
    QWidget *leftColumn();
    QWidget *rightColumn();
    void arrange();

    const PageContext &m_context;
    QString m_shedId;
    livefloor::DemoHost m_demoHost;
    farmshed::ShedConfig m_config;
    bool m_wide = false;
    PageFrame *m_frame = nullptr;
    QPointer<QGridLayout> m_grid;
    QPointer<LiveCameraTile> m_tile;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
};
