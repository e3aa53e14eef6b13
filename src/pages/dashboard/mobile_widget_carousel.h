#pragma once

#include "models/dashboard/home_widget.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QCoroTask>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class KitTween;
class PullToRefresh;
class QLabel;
class QStackedWidget;
class QToolButton;
class QGraphicsOpacityEffect;

// The compact layout's dashboard: one large tile per page, each 92 % of the
// width so the neighbours show at the edges; paged by a sideways drag, the
// header's chevrons or the arrow keys (a 280 ms ease-out slide), with the
// position in the header and the brand mark breathing while data loads.
// F5, Ctrl+R or a wheel pull asks the owner to refresh. Only a view: every
// action goes to the owner's callbacks. Its motion runs on the kit's timers.
class MobileWidgetCarousel : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(const HomeWidget &)> onWidgetTap;
        std::function<void(const QString &widgetId, bool persistent)> onDismiss;
        std::function<void()> onReorder;
        std::function<void(const QString &)> onOpenRoute;
        // The user pulled to refresh; the spinner shows until it ends.
        std::function<QCoro::Task<void>()> onPullToRefresh;
    };
    // The share of the width a page takes.
    static constexpr double kPageShare = 0.92;
    static constexpr int kSlideMs = 280;
    static constexpr int kChevronFadeMs = 200;
    // One leg of the breath, from faint to whole or back.
    static constexpr int kBreathMs = 4000;
    // A drag released faster than this, in logical pixels per second,
    // turns the page in its direction.
    static constexpr double kFlingSpeed = 400.0;
    MobileWidgetCarousel(WidgetTileServices services, Callbacks callbacks, QWidget *parent = nullptr);
    ~MobileWidgetCarousel() override;

    void setInputs(
        const QList<HomeWidget> &widgets, const QSet<QString> &dismissingIds, bool isLoading, bool isStreaming);

    int page() const { return m_page; }
    // Where the pages stand: the page at the centre, fractional mid-slide.
    double position() const { return m_position; }
    bool isSliding() const;
    // The chevrons' opacity now: 0.55 with an action, 0 without.
    double previousOpacity() const;
    double nextOpacity() const;
    double breathOpacity() const;
    QString headerText() const;
    bool previousShown() const;
    bool nextShown() const;
    bool isBreathing() const;
    bool showsPlaceholder() const;
    WidgetTile *currentTile() const;
    void goNext();
    void goPrevious();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void refreshHeader();
    void layoutPages();
    int pageWidth() const;
    void setPosition(double position);
    void slideTo(int page);
    void watch(QObject *object);
    void fadeChevron(QToolButton *chevron, KitTween *fade, bool hasAction);
    WidgetTileOptions optionsFor(const HomeWidget &widget) const;

    Callbacks m_callbacks;
    QList<HomeWidget> m_widgets;
    QSet<QString> m_dismissing;
    bool m_loading = false;
    bool m_streaming = false;
    int m_page = 0;
    QLabel *m_header = nullptr;
    QLabel *m_monogram = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    bool m_prevAction = false;
    bool m_nextAction = false;
    KitTween *m_prevFade = nullptr;
    KitTween *m_nextFade = nullptr;
    QWidget *m_track = nullptr;
    QWidget *m_skeleton = nullptr;
    QStackedWidget *m_body = nullptr;
    QGraphicsOpacityEffect *m_breathEffect = nullptr;
    KitTween *m_breath = nullptr;
    KitTween *m_slide = nullptr;
    double m_position = 0;
    // A drag over the pages: where it began, whether it has turned into
    // paging, and its last samples for the release speed.
    struct Sample
    {
        QPointF at;
        qint64 ms = 0;
    };
    bool m_pressed = false;
    bool m_dragging = false;
    double m_dragFrom = 0;
    Sample m_start;
    Sample m_recent;
    Sample m_last;
    QPointer<PullToRefresh> m_pull;
    std::unique_ptr<WidgetTileSet> m_tiles;
};
