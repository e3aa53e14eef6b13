/*
 * Lays out a page in one of two forms, chosen by the window's size class: expanded, with a centred
 * column and a title and actions published through a PageScaffold, or compact, with its own app
 * bar and, on top-level pages, a drawer over a scrim. Crossing between them calls rebuild(), which
 * moves the page's own widgets out of the old frame, deletes that frame and builds the other
 * around them. Resize and show events drive this check. The drawer, scrim and floating button sit
 * outside the layout, so placeOverlays() must position and stack them by hand. The centred body
 * and the card container used by pages are here too.
 */
#include "theme/ui/app_scaffold.h"

#include "services/navigator.h"
#include "theme/responsive_utils.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/chrome/caption_room.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"
#include "utils/app_route_context.h"
#include "utils/role_based_navigation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// The page background behind a frame's content.
class Backdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppTheme::bg()); }
};
// The dimmed page behind an open drawer; a tap on it closes the drawer.
class DrawerScrim : public QWidget
{
public:
    DrawerScrim(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138)); }
    // The press is not passed to the base class and stays accepted, so it does not reach the page
    // under the scrim.
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

// ---------------------------------------------------------------- body

V2CenteredBody::V2CenteredBody(QWidget *child, double maxWidth, bool scrollable, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
{
    setObjectName(QStringLiteral("centeredBody"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });

    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("centeredCanvas"));
    auto *row = kit::rowLayout(m_canvas, { 0, 0, 0, 0 }, 0);
    m_column = new QWidget(m_canvas);
    m_column->setObjectName(QStringLiteral("centeredColumn"));
    auto *columnLayout = kit::columnLayout(m_column, { 0, 0, 0, 0 });
    // A null child is allowed and leaves an empty column.
    if (child)
        columnLayout->addWidget(child);
    // The column takes the room up to its cap and the gutters share the
    // rest; a fixed width would stop the window from shrinking.
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->setMinimumWidth(0);
    row->addStretch(1);
    // The huge stretch gives the column practically all the width until it meets its maximum. In
    // 1000 pixels with a maximum of 720, the remaining 280 are split into two gutters of 140.
    row->addWidget(m_column, 100000);
    row->addStretch(1);

    if (scrollable) {
        m_scroll = kit::plainScrollArea(this);
        m_scroll->setWidget(m_canvas);
        outer->addWidget(m_scroll);
        // The column is measured on the viewport, which takes its size after
        // this body's own resize, and later still when the body was sized
        // while hidden: its size then arrives only when it is shown.
        m_scroll->viewport()->installEventFilter(this);
    } else {
        outer->addWidget(m_canvas);
    }
}

// Works out the widest the column may be for a given width. With 900 left after the gutters and a
// cap of 720 the result is 720; with 500 left it is 500.
int V2CenteredBody::columnWidth(int available, double maxWidth)
{
    const int room = available - kMinGutters;
    // Too narrow for gutters: the column takes the full width instead, and never a negative one.
    if (room <= 0)
        return std::max(available, 0);
    // An infinite cap means no cap, so the column fills everything but the gutters.
    if (std::isinf(maxWidth))
        return room;
    return int(std::clamp(double(room), 0.0, maxWidth));
}

void V2CenteredBody::place()
{
    // A scrolling body measures the viewport, which can be narrower than the body itself, for
    // instance when a scroll bar takes room.
    const int available = m_scroll ? m_scroll->viewport()->width() : width();
    m_column->setMaximumWidth(columnWidth(available, m_maxWidth));
}

void V2CenteredBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool V2CenteredBody::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event still goes on to the viewport, which needs it for its own layout.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void V2CenteredBody::wheelEvent(QWheelEvent *event)
{
    // A non-scrolling body hands wheel turns to the scroll area it sits in,
    // so the gutters scroll the page too. Our own scroll area already did.
    if (m_scroll) {
        // The base class ignores the event, which lets it travel on to the parent widgets.
        QWidget::wheelEvent(event);
        return;
    }
    // Stops at the nearest scroll area above, so outer ones do not move as well.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(up);
        if (!area)
            continue;
        QScrollBar *bar = area->verticalScrollBar();
        // Touchpads may report exact pixels, which are preferred; otherwise the wheel angle is
        // used as a pixel count. A positive delta moves up: from 100, a turn of 120 would give -20
        // and is held at the minimum.
        const int delta = !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y();
        bar->setValue(std::clamp(bar->value() - delta, bar->minimum(), bar->maximum()));
        event->accept();
        return;
    }
    // With no scroll area above, the event is left for others to handle.
    event->ignore();
}

// ---------------------------------------------------------------- card box

CleanContainer::CleanContainer(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    // The layout must exist before the two calls below, which both work on it.
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    applyMargins();
    if (child)
        setChild(child);
}

// Replaces the content. The old widget is deleted on a later turn of the event loop, since the
// change may come from one of its own events; null leaves the card empty.
void CleanContainer::setChild(QWidget *child)
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (child)
        m_layout->addWidget(child);
}

void CleanContainer::setPadding(const QMargins &padding)
{
    m_padding = padding;
    applyMargins();
}

void CleanContainer::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CleanContainer::setBackgroundColor(std::optional<QColor> color)
{
    m_background = color;
    update();
}

void CleanContainer::setBorderColor(std::optional<QColor> color)
{
    m_border = color;
    update();
}

// Sizes are those of the visible box, without the shadow around it. An empty value keeps the size
// set before and does not clear it.
void CleanContainer::setFixedBoxSize(std::optional<int> width, std::optional<int> height)
{
    if (width)
        m_boxWidth = width;
    if (height)
        m_boxHeight = height;
    applyMargins();
}

// Built afresh for each paint from the stored overrides and the current theme, so the setters and
// theme changes need no more than a repaint here.
BoxDecoration CleanContainer::decoration() const
{
    CleanCardOptions options;
    options.backgroundColor = m_background;
    options.borderColor = m_border;
    options.borderRadius = m_radius;
    return AppTheme::cleanCardDecorationThemed(options);
}

QMargins CleanContainer::shadowRoom()
{
    // The theme's widest shadow layer is almost transparent at its edge;
    // clipping it at 12 keeps card lists at a sane spacing.
    const QMargins full = BoxPainter::shadowMargins(AppTheme::cleanCardDecorationThemed().shadows);
    // Each side is capped on its own: if the cap is 12, a shadow reaching 30 gets 12 and one
    // reaching 8 keeps 8.
    return QMargins(std::min(full.left(), kMaxShadowRoom), std::min(full.top(), kMaxShadowRoom),
        std::min(full.right(), kMaxShadowRoom), std::min(full.bottom(), kMaxShadowRoom));
}

// The widget's area less the shadow room. It must use the same margins as applyMargins(), or the
// content would no longer line up with the painted box.
QRectF CleanContainer::boxRect() const
{
    return QRectF(rect()).marginsRemoved(shadowRoom().toMarginsF());
}

void CleanContainer::applyMargins()
{
    const QMargins room = shadowRoom();
    // The content is inset by the padding and the shadow room together, so the padding counts from
    // the box's edge and not the widget's.
    m_layout->setContentsMargins(m_padding + room);
    // The widget is made larger than the box by the shadow room: a box 200 wide with 12 on both
    // sides needs 224.
    if (m_boxWidth)
        setFixedWidth(*m_boxWidth + room.left() + room.right());
    if (m_boxHeight)
        setFixedHeight(*m_boxHeight + room.top() + room.bottom());
}

void CleanContainer::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    BoxPainter::paint(painter, boxRect(), decoration());
}

void CleanContainer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
        applyMargins(); // the dark theme's shadow differs
        update();
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- scaffold

AppScaffold::AppScaffold(AppScaffoldOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("appScaffold"));
    // The scaffold becomes the parent of the page's widgets at once, so they have an owner before
    // rebuild() puts them into a frame.
    for (QWidget *part : { m_options.child, m_options.introCard, m_options.floatingActionButton })
        if (part)
            part->setParent(this);
    kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    // Must be set before rebuild(), which reads it to choose the form. The size may not be final
    // yet; the resize and show events check again.
    m_expanded = ResponsiveUtils::isExpanded(this);
    rebuild();
}

AppScaffold::~AppScaffold() = default;

// Finds the nearest scaffold around a widget. The search begins at the parent, so a scaffold
// passed in does not find itself; null gives null.
AppScaffold *AppScaffold::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *scaffold = qobject_cast<AppScaffold *>(w))
            return scaffold;
    return nullptr;
}

PageChrome AppScaffold::chrome() const
{
    PageChrome chrome;
    chrome.title = m_options.title;
    chrome.actions = m_options.actions;
    // A top-level page leaves back to the main pane bar's navigation rule.
    if (m_options.showBack)
        chrome.showBack = true;
    chrome.onBack = m_options.onBack;
    chrome.hideShellToggles = false;
    return chrome;
}

// Empty in the compact form, where nothing is published and the app bar shows the title and
// actions itself.
std::optional<PageChrome> AppScaffold::publishedChrome() const
{
    if (!m_pageScaffold)
        return std::nullopt;
    return m_pageScaffold->chrome();
}

void AppScaffold::setTitle(const QString &title)
{
    m_options.title = title;
    // In the expanded form the title is published again; in the compact one the label's text
    // changes in place, with no new bar.
    if (m_pageScaffold)
        m_pageScaffold->update(chrome());
    if (m_titleLabel)
        m_titleLabel->setText(title);
}

void AppScaffold::setActions(QList<QAction *> actions)
{
    // Compared before the new list is moved in. The lists match when they hold the same action
    // pointers in the same order; then the compact bar is kept, as its buttons follow their
    // actions by themselves.
    const bool same = actions == m_options.actions;
    m_options.actions = std::move(actions);
    if (m_pageScaffold)
        m_pageScaffold->update(chrome());
    else if (m_built && !m_expanded && !same)
        replaceAppBar();
}

void AppScaffold::replaceAppBar()
{
    // Only the bar: the page below keeps its widgets and its scroll
    // position. The old bar may be handling the click that changed the
    // actions, so it is retired, not deleted.
    auto *column = m_form ? qobject_cast<QVBoxLayout *>(m_form->layout()) : nullptr;
    // Held separately because buildAppBar() points m_appBar at the new bar.
    QPointer<QWidget> old = m_appBar;
    // If the old bar is not where it is expected in the frame's column, the whole frame is built
    // again.
    if (!column || !old || column->indexOf(old) < 0) {
        rebuild();
        return;
    }
    // The position is read before the old bar is retired, so the new one takes the same place
    // above the intro card and the page.
    const int at = column->indexOf(old);
    RetiredWidgets::retire(old);
    column->insertWidget(at, buildAppBar());
    // A widget added to a shown parent waits a turn for the layout to show it; showing it now
    // avoids a gap where the bar was.
    if (m_form->isVisible())
        m_appBar->show();
}

void AppScaffold::detachContent()
{
    // The page's own widgets survive a change of layout; the frames go.
    for (QWidget *part : { m_options.child, m_options.introCard, m_options.floatingActionButton }) {
        // Moving the parts back to the scaffold must come before the deletes below, because
        // deleting a frame deletes all its children, the page included.
        if (part) {
            part->hide();
            part->setParent(this);
        }
    }
    if (m_form)
        delete m_form.data();
    if (m_drawer)
        delete m_drawer.data();
    if (m_scrim)
        delete m_scrim.data();
    m_pageScaffold.reset();
}

void AppScaffold::rebuild()
{
    // Clears the old form first, so this also works for the first build, when there is nothing to
    // remove but the parts still need to be hidden and parented.
    detachContent();
    m_built = true;
    auto *form = new Backdrop(this);
    m_form = form;
    form->setObjectName(m_expanded ? QStringLiteral("scaffoldExpanded") : QStringLiteral("scaffoldCompact"));
    auto *column = kit::columnLayout(form, { 0, 0, 0, 0 }, 0);

    if (m_expanded) {
        // A page laid out off screen (behind the shown one) must not take
        // the top bar; it raises its chrome when it shows.
        m_pageScaffold = std::make_unique<PageScaffold>(chrome(), isVisible());
    } else {
        column->addWidget(buildAppBar());
    }
    if (m_options.introCard) {
        column->addWidget(m_options.introCard);
        // detachContent() hid this part explicitly, and a layout does not undo that, so it must be
        // shown again; the same holds for the child and the floating button.
        m_options.introCard->show();
    }

    QWidget *child = m_options.child;
    if (child)
        child->show();
    // Expanded pages get the centred, capped column unless they are full bleed. Compact pages use
    // the whole width, in a scroll area if scrollable. In both forms a page that handles its own
    // scrolling can take all the height left.
    if (m_expanded && !m_options.fullBleed) {
        m_centered = new V2CenteredBody(
            child, m_options.maxWidth.value_or(V2CenteredBody::kDefaultMaxWidth), m_options.scrollable, form);
        column->addWidget(m_centered, 1);
    } else if (child && m_options.scrollable && !m_expanded) {
        QScrollArea *scroll = kit::plainScrollArea(form);
        scroll->setWidget(child);
        column->addWidget(scroll, 1);
    } else if (child) {
        column->addWidget(child, 1);
    } else {
        // With no page, the stretch keeps the bar and intro card at the top.
        column->addStretch(1);
    }
    layout()->addWidget(form);
    // A layout shows a widget added to a shown parent only on the next turn
    // of the event loop; until then the page would stand blank.
    if (isVisible())
        form->show();

    // A compact page with a back button gets no drawer, as its leading button goes back instead of
    // opening the menu.
    if (!m_expanded && !m_options.showBack) {
        m_scrim = new DrawerScrim([this] { closeDrawer(); }, this);
        m_scrim->setObjectName(QStringLiteral("drawerScrim"));
        m_scrim->hide();
        AppDrawer::Services drawer;
        // Only the sign-out is passed on; the drawer fills in its own defaults for links, access
        // and the home route.
        drawer.signOut = m_options.signOut;
        m_drawer = new AppDrawer(std::move(drawer), this);
        m_drawer->hide();
        connect(m_drawer, &AppDrawer::closeRequested, this, &AppScaffold::closeDrawer);
    }
    if (QWidget *fab = m_options.floatingActionButton) {
        fab->show();
        fab->raise();
    }
    // The overlays are new and outside the layout, so without this they would keep their default
    // geometry until the next resize.
    placeOverlays();
}

QWidget *AppScaffold::buildAppBar()
{
    auto *bar = new QWidget;
    m_appBar = bar;
    bar->setObjectName(QStringLiteral("compactAppBar"));
    bar->setFixedHeight(kAppBarHeight);
    auto *row = kit::rowLayout(bar, { 8, 0, 8, 0 }, 8);
    // The bar spans the window: its actions stay clear of the caption buttons.
    CaptionRoom::keepClear(bar, 8);

    auto *leading = new ChromeIconButton(bar);
    leading->setBoxSize(40);
    leading->setIconSize(22);
    leading->setIconColor(AppTheme::txtPrimary());
    if (m_options.showBack) {
        // This name and the one in the other branch are what changeEvent() uses to find the button
        // and recolour it.
        leading->setObjectName(QStringLiteral("compactBack"));
        leading->setGlyph(ShellLook::Glyph::Back);
        leading->setToolTip(QStringLiteral("Back"));
        connect(leading, &ChromeIconButton::clicked, this, &AppScaffold::triggerBack);
    } else {
        leading->setObjectName(QStringLiteral("drawerMenu"));
        leading->setGlyph(ShellLook::Glyph::Menu);
        leading->setToolTip(QStringLiteral("Open navigation menu"));
        connect(leading, &ChromeIconButton::clicked, this, &AppScaffold::openDrawer);
    }
    row->addWidget(leading);

    m_titleLabel = new ElegantLabel(m_options.title, bar);
    m_titleLabel->setStyle(AppTheme::textStyle(TextRole::HeadlineSmall).withSize(18).withWeight(600));
    m_titleLabel->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_titleLabel->setMaxLines(1);
    row->addWidget(m_titleLabel, 1, Qt::AlignVCenter);

    for (QAction *action : m_options.actions) {
        if (!action)
            continue;
        auto *button = new QToolButton(bar);
        // Ties the button to the action: a click triggers it, and its text, icon and enabled state
        // follow the action.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(22, 22));
        // Decided once, when the bar is built: an action without an icon shows its text.
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setFont(ShellLook::textFont(14, QFont::Medium));
        // A hidden action hides its button, as in Qt's own bars.
        if (!action->isVisible())
            button->hide();
        // QToolButton does not follow its action's visibility by itself. With the button as
        // context, the connection ends when the button is deleted, even if the action lives on.
        QObject::connect(
            action, &QAction::visibleChanged, button, [button, action] { button->setVisible(action->isVisible()); });
        row->addWidget(button);
    }
    return bar;
}

// Tries the page's own handler first, then the previous page in the history, and last the user's
// home page, so Back still leads somewhere on a page opened with no history.
void AppScaffold::triggerBack()
{
    if (m_options.onBack) {
        m_options.onBack();
        return;
    }
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    navigator->go(RoleBasedNavigation::getHomeRouteSync(AppRouteContext::make(this, window()->width())));
}

// Visible means really on screen, so this is false while the scaffold itself is hidden, even if
// the drawer was left open.
bool AppScaffold::isDrawerOpen() const
{
    return m_drawer && m_drawer->isVisible();
}

void AppScaffold::openDrawer()
{
    // There is no drawer in the expanded form or on pages with a back button, so opening is a
    // no-op there.
    if (!m_drawer)
        return;
    // The user's access or home route may have changed since the last time, so the list is rebuilt
    // before it is seen.
    m_drawer->refresh();
    placeOverlays();
    m_scrim->show();
    // The order sets the stacking: the scrim covers the page and the floating button, then the
    // drawer goes above the scrim.
    m_scrim->raise();
    m_drawer->show();
    m_drawer->raise();
}

void AppScaffold::closeDrawer()
{
    if (m_drawer)
        m_drawer->hide();
    if (m_scrim)
        m_scrim->hide();
}

void AppScaffold::placeOverlays()
{
    if (m_scrim)
        m_scrim->setGeometry(rect());
    // At least 56 pixels of the page stay uncovered to tap on. A scaffold 400 wide gets the full
    // 304, one 340 wide gets 284.
    if (m_drawer)
        m_drawer->setGeometry(0, 0, std::min(AppDrawer::kWidth, width() - 56), height());
    if (QWidget *fab = m_options.floatingActionButton) {
        // The button takes its size hint, or its minimum where that is larger, and sits 16 pixels
        // from the right and bottom edges. A button 56 wide in a scaffold 1000 wide starts at x
        // 928.
        const QSize size = fab->sizeHint().expandedTo(fab->minimumSize());
        fab->setGeometry(width() - 16 - size.width(), height() - 16 - size.height(), size.width(), size.height());
        fab->raise();
    }
    // Raising the button above would put it over an open drawer, so the scrim and then the drawer
    // are raised again after it.
    if (m_scrim && m_scrim->isVisible())
        m_scrim->raise();
    if (m_drawer && m_drawer->isVisible())
        m_drawer->raise();
}

void AppScaffold::rebuildIfNeeded()
{
    const bool expanded = ResponsiveUtils::isExpanded(this);
    // Resizing within one form changes nothing here; only crossing between them pays for a
    // rebuild, which also discards the frame's scroll position and closes an open drawer.
    if (expanded != m_expanded) {
        m_expanded = expanded;
        rebuild();
    }
}

void AppScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg());
}

void AppScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildIfNeeded();
    // Comes after the check, so it places the overlays of the form now in use.
    placeOverlays();
}

void AppScaffold::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The size class may have changed while the page was hidden, so the form is settled before the
    // chrome is raised.
    rebuildIfNeeded();
    if (m_pageScaffold)
        m_pageScaffold->raise();
}

void AppScaffold::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        update();
    // The app bar's leading button holds the colour it was given: on the
    // theme's own palette change, after the re-polish, it takes the new
    // theme's.
    if (event->type() == QEvent::PaletteChange && m_appBar) {
        // The bar has one of the two buttons, depending on whether the page shows Back; the other
        // search finds nothing.
        for (const char *name : { "compactBack", "drawerMenu" }) {
            if (auto *leading = m_appBar->findChild<ChromeIconButton *>(QLatin1String(name)))
                leading->setIconColor(AppTheme::txtPrimary());
        }
    }
    QWidget::changeEvent(event);
}
