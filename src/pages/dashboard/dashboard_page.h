#pragma once

#include "models/dashboard/dashboard_config.h"
#include "pages/dashboard/dashboard_page_source.h"
#include "pages/dashboard/dashboard_rules.h"
#include "widgets/dashboard/sections/dashboard_section_factory.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

class AddWidgetEntryPoint;
class DashboardBriefingView;
class DashboardDragHandle;
class DashboardMasonry;
class DigestAudioPlayer;
class DashboardRefreshButton;
class MobileWidgetCarousel;
class PageScaffold;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TileStateStore;

// The signed-in user's home: the modules of the source as a briefing, a
// grid or a list of tiles (a carousel at compact widths), with the top bar's
// buttons and the state views. New data for one module rebuilds only that
// module's tile; a dropped stream keeps the tiles and says so.
class DashboardPage : public QWidget
{
    Q_OBJECT
public:
    // Below this width the page shows the carousel instead of its views.
    static constexpr int kCompactWidth = 600;

    // The tiles' sections send their decisions over `http`.
    DashboardPage(DashboardPageSource &source, DioClient &http, QWidget *parent = nullptr);
    ~DashboardPage() override;

    DashboardViewMode viewMode() const { return m_viewMode; }
    void setViewMode(DashboardViewMode mode);
    // The cards shown, filtered and ordered.
    const QList<HomeWidget> &widgets() const { return m_widgets; }
    bool isCompact() const;

    // For tests and the lead's checks: what is on screen.
    QWidget *currentView() const;
    WidgetTile *tileFor(const QString &widgetId) const;
    QList<WidgetTile *> gridTiles() const;
    DashboardBriefingView *briefing() const { return m_briefing; }
    MobileWidgetCarousel *carousel() const { return m_carousel; }
    QLabel *streamBanner() const { return m_banner; }
    AddWidgetEntryPoint *addButton() const { return m_add; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *viewModeButton() const { return m_viewButton; }
    DashboardRefreshButton *refreshButton() const { return m_refresh; }
    QLabel *noticeLabel() const { return m_notice; }
    QWidget *breadcrumb() const { return m_breadcrumb; }
    QLabel *breadcrumbText() const { return m_breadcrumbText; }
    // The page's one digest player; none when the source offers no audio.
    DigestAudioPlayer *audioPlayer() const { return m_audio.get(); }
    // A drop of the tile at `from` on the tile at `to` (grid and list): the
    // dragged tile lands just before the target, and the new order of the
    // shapes goes to the layout. False for a drop on itself or out of range.
    bool moveTile(int from, int to);
    // Applies the source's pending changes now rather than at the next turn
    // of the event loop.
    void flush();
    // The overflow menu's entries as it would show them now, and what
    // choosing one does.
    QList<dashrules::OverflowEntry> overflowEntries() const;
    void chooseOverflowEntry(const QString &value);
    QToolButton *overflowButton() const { return m_overflow; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How long a carousel card takes to fade out before it is dismissed.
    static constexpr int kDismissFadeMs = 200;

    void scheduleReload();
    void reload();
    void syncViews();
    void dismissFromCarousel(const QString &id, bool persistent);
    void updateChrome();
    WidgetTileOptions optionsFor(const HomeWidget &widget, bool draggable) const;
    DashboardDragHandle *dragHandleFor(const QString &widgetId) const;
    bool handleTileDrag(WidgetTile *tile, QEvent *event);
    void syncRegistry();
    void restyle();
    void followTheme();
    void audioChanged();
    std::optional<QString> shapeIdFor(const HomeWidget &widget) const;
    QWidget *buildTodayTile(const HomeWidget &widget, QWidget *parent);
    void openRoute(const QString &route);
    void showNotice(const QString &text);
    QCoro::Task<void> confirmReset();
    void openOverflow();

    DashboardPageSource &m_source;
    // Publishes the page's chrome: no title, and neither the conversation
    // list's toggle nor the document panel's in the shell's bar.
    std::unique_ptr<PageScaffold> m_scaffold;
    std::unique_ptr<TileStateStore> m_state;
    DashboardSectionFactory m_sections;
    // What every tile of the page is built over, whichever view holds it.
    WidgetTileServices m_tileServices;
    std::unique_ptr<WidgetTileSet> m_tiles;
    std::unique_ptr<DigestAudioPlayer> m_audio;
    // Made once per grid tile and kept, so a rebuilt tile takes the same one.
    mutable QHash<QString, QPointer<DashboardDragHandle>> m_handles;
    // The tiles the briefing's module views built, which follow the audio too.
    QList<QPointer<WidgetTile>> m_todayTiles;
    bool m_styledDark = false;
    QList<HomeWidget> m_widgets;
    // Carousel cards fading out after a dismiss, not yet handed to the source.
    QSet<QString> m_dismissing;
    DashboardViewMode m_viewMode = DashboardViewMode::briefing;
    bool m_reloadPending = false;
    AddWidgetEntryPoint *m_add = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_viewButton = nullptr;
    QToolButton *m_overflow = nullptr;
    DashboardRefreshButton *m_refresh = nullptr;
    QWidget *m_breadcrumb = nullptr;
    QLabel *m_breadcrumbText = nullptr;
    QLabel *m_banner = nullptr;
    QPushButton *m_bannerRetry = nullptr;
    QWidget *m_bannerRow = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_compiling = nullptr;
    QWidget *m_errorHost = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_empty = nullptr;
    DashboardBriefingView *m_briefing = nullptr;
    QScrollArea *m_gridScroll = nullptr;
    DashboardMasonry *m_grid = nullptr;
    MobileWidgetCarousel *m_carousel = nullptr;
    QLabel *m_notice = nullptr;
};
