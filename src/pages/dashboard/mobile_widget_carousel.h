#pragma once

#include "models/dashboard/home_widget.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class QGraphicsOpacityEffect;

// The compact layout's dashboard: one large tile per page, paged with the
// header's chevrons or the arrow keys, the position in the header and the
// brand mark breathing while data loads. Only a view: every action goes to
// the owner's callbacks.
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
    };
    MobileWidgetCarousel(WidgetTileServices services, Callbacks callbacks, QWidget *parent = nullptr);
    ~MobileWidgetCarousel() override;

    void setInputs(
        const QList<HomeWidget> &widgets, const QSet<QString> &dismissingIds, bool isLoading, bool isStreaming);

    int page() const { return m_page; }
    QString headerText() const;
    bool previousShown() const;
    bool nextShown() const;
    bool isBreathing() const;
    bool showsPlaceholder() const;
    WidgetTile *currentTile() const;
    void goNext();
    void goPrevious();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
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
    QStackedWidget *m_pages = nullptr;
    QWidget *m_skeleton = nullptr;
    QStackedWidget *m_body = nullptr;
    QGraphicsOpacityEffect *m_breathEffect = nullptr;
    QVariantAnimation *m_breath = nullptr;
    std::unique_ptr<WidgetTileSet> m_tiles;
};
