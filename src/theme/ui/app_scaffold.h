#pragma once

#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/chrome/page_chrome.h"

#include <QAction>
#include <QCoroTask>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class ElegantLabel;
class QScrollArea;
class QVBoxLayout;

struct AppScaffoldOptions
{
    QString title;
    QWidget *child = nullptr;
    // A dismissible introduction above the content; never scrolls with it.
    QWidget *introCard = nullptr;
    QWidget *floatingActionButton = nullptr;
    QList<QAction *> actions;
    // A sub-page with a way back (most pages); false marks a top-level page.
    bool showBack = true;
    std::function<void()> onBack;
    // Width cap of the centred column: none = 1280, infinity = no cap.
    std::optional<double> maxWidth;
    bool scrollable = false;
    // Expanded only: the content takes the whole pane, no centred column.
    bool fullBleed = false;
    // The drawer's "Sign out" of a top-level page.
    std::function<QCoro::Task<void>(QString reason)> signOut;
};

// The content column of a page on the desktop layout: centred, at least 96
// of gutter each side, never wider than its cap. Scrollable bodies scroll
// gutters and all; others pass mouse-wheel turns over the gutters on to the
// nearest enclosing scroll area.
class V2CenteredBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultMaxWidth = 1280;
    static constexpr int kMinGutters = 192;

    V2CenteredBody(QWidget *child, double maxWidth, bool scrollable, QWidget *parent = nullptr);

    // The column's width for an available width; narrower than the gutters
    // the column takes the whole width.
    static int columnWidth(int available, double maxWidth);

    QWidget *column() const { return m_column; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_column = nullptr;
    QWidget *m_child = nullptr;
    QWidget *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    double m_maxWidth;
};

// The plain card box of the theme around one child.
class CleanContainer : public QWidget
{
    Q_OBJECT

public:
    explicit CleanContainer(QWidget *child = nullptr, QWidget *parent = nullptr);

    void setChild(QWidget *child);
    void setPadding(const QMargins &padding);
    void setRadius(qreal radius);
    void setBackgroundColor(std::optional<QColor> color);
    void setBorderColor(std::optional<QColor> color);
    // The box's own size, kept as the theme's shadow room around it changes.
    void setFixedBoxSize(std::optional<int> width, std::optional<int> height);

    BoxDecoration decoration() const;
    QRectF boxRect() const;
    static constexpr int kMaxShadowRoom = 12;
    // The room kept around the box for the theme's card shadow (at most 12
    // a side); pages subtract it to line cards up with their text.
    static QMargins shadowRoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyMargins();

    QVBoxLayout *m_layout = nullptr;
    QMargins m_padding;
    qreal m_radius = 16;
    std::optional<QColor> m_background;
    std::optional<QColor> m_border;
    std::optional<int> m_boxWidth;
    std::optional<int> m_boxHeight;
};

// The frame most pages build. On the expanded layout it publishes its title,
// actions and back behaviour to the main pane's bar and lays the content out
// in a centred column; on the compact layout it is a screen with its own app
// bar and, on top-level pages, the navigation drawer.
class AppScaffold : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAppBarHeight = 56;

    explicit AppScaffold(AppScaffoldOptions options, QWidget *parent = nullptr);
    ~AppScaffold() override;

    bool isExpandedLayout() const { return m_expanded; }
    // Compact parts (none on the expanded layout).
    QWidget *appBar() const { return m_appBar; }
    AppDrawer *drawer() const { return m_drawer; }
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();
    // Expanded parts (none on the compact layout or for full-bleed pages).
    V2CenteredBody *centeredBody() const { return m_centered; }
    // The chrome published while expanded.
    std::optional<PageChrome> publishedChrome() const;

    void setTitle(const QString &title);
    void setActions(QList<QAction *> actions);

    // The compact back button's action: onBack, else pop, else home.
    void triggerBack();
    // The scaffold a widget sits in, if any.
    static AppScaffold *of(const QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildIfNeeded();
    void rebuild();
    // The compact bar again, for new actions.
    void replaceAppBar();
    void detachContent();
    PageChrome chrome() const;
    QWidget *buildAppBar();
    void placeOverlays();

    AppScaffoldOptions m_options;
    bool m_expanded = false;
    bool m_built = false;
    std::unique_ptr<PageScaffold> m_pageScaffold;
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_appBar;
    QPointer<ElegantLabel> m_titleLabel;
    QPointer<V2CenteredBody> m_centered;
    QPointer<AppDrawer> m_drawer;
    QPointer<QWidget> m_scrim;
};
