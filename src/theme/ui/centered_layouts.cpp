/*
 * Works out the width of a centred column and the room kept free for the floating composer, and
 * applies them to widgets. ComposerRoom turns that room into its own height, CenteredListView adds
 * it to its bottom padding, and CenteredOnDesktop uses only the column.
 * ComposerClearance::current() reads the route, layout and composer height afresh at each call, so
 * its users must ask again: both do on show and on a window resize, the list also when the
 * composer's height changes.
 */
#include "theme/ui/centered_layouts.h"

#include "services/navigator.h"
#include "state/composer_policy.h"
#include "state/floating_composer_metrics.h"
#include "theme/responsive_utils.h"

#include <QEvent>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

int CenteredColumn::width(int available, int maxWidth, int sideMargin)
{
    available = std::max(0, available);
    maxWidth = std::max(0, maxWidth);
    // With a maximum of 1280 and margins of 96, a width of 1600 gives 1280 and a width of 1000
    // gives 808. At 150 the margins leave nothing, so 1280 is taken and the last line cuts it to
    // 150.
    const int d = available - 2 * std::max(0, sideMargin);
    const int column = d > 0 ? std::min(d, maxWidth) : maxWidth;
    return std::min(column, available);
}

int ComposerClearance::forHeight(double composerHeight, bool expanded, bool composerAlwaysShown)
{
    if (expanded || !composerAlwaysShown)
        return 0;
    // Written as a negation so that NaN, like zero, counts as not measured.
    if (!(composerHeight > 0))
        return 160;
    // A height of 120 gives 72 + 40 = 112; at 48 or less the room is 40.
    return int(std::lround(std::max(composerHeight - 48, 0.0) + 40));
}

int ComposerClearance::current(const QWidget *context)
{
    const Navigator *navigator = Navigator::current();
    bool always = false;
    if (navigator) {
        // The policy is per path; a query or fragment does not change it.
        QString path = navigator->currentLocation();
        static const QRegularExpression tail(QStringLiteral("[?#]"));
        if (const qsizetype cut = path.indexOf(tail); cut >= 0)
            path.truncate(cut);
        always = policyForRoute(path) == FloatingComposerPolicy::Always;
    }
    return forHeight(FloatingComposerMetrics::instance().height(), ResponsiveUtils::isExpanded(context), always);
}

namespace {

// Moves the resize watch to the window the widget stands in now: the
// window's width decides the layout.
void watchWindowOf(QWidget *widget, QPointer<QWidget> &watched)
{
    if (widget->window() == watched)
        return;
    // The old window may have been destroyed, in which case the QPointer is null and there is no
    // filter to remove.
    if (watched)
        watched->removeEventFilter(widget);
    watched = widget->window();
    watched->installEventFilter(widget);
}

} // namespace

ComposerRoom::ComposerRoom(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("composerRoom"));
    setFixedHeight(0);
}

void ComposerRoom::showEvent(QShowEvent *event)
{
    watchWindowOf(this, m_window);
    follow();
    QWidget::showEvent(event);
}

bool ComposerRoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void ComposerRoom::follow()
{
    const int room = ComposerClearance::current(this);
    if (room != height())
        setFixedHeight(room);
}

CenteredOnDesktop::CenteredOnDesktop(QWidget *child, int maxWidth, int sideMargin, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
    , m_sideMargin(sideMargin)
{
    setObjectName(QStringLiteral("centeredOnDesktop"));
    // Reparenting makes this widget the child's owner. The child must not be null and must live as
    // long as this widget, since m_child is used without a check.
    child->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CenteredOnDesktop::childWidth(int width) const
{
    if (!ResponsiveUtils::isExpanded(this))
        return std::max(0, width);
    return CenteredColumn::width(width, m_maxWidth, m_sideMargin);
}

int CenteredOnDesktop::heightForWidth(int width) const
{
    // The height is asked for at the column's width, not the full one; otherwise wrapped text
    // would get too little height.
    const int w = childWidth(width);
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(w) : m_child->sizeHint().height();
}

QSize CenteredOnDesktop::sizeHint() const
{
    return m_child->sizeHint();
}

QSize CenteredOnDesktop::minimumSizeHint() const
{
    // A minimum width of 0 keeps the child from stopping the window as it narrows.
    return { 0, m_child->minimumSizeHint().height() };
}

void CenteredOnDesktop::resizeEvent(QResizeEvent *)
{
    const int w = childWidth(width());
    m_child->setGeometry((width() - w) / 2, 0, w, height());
}

bool CenteredOnDesktop::event(QEvent *event)
{
    // No layout stands here to pass on a change of the child's size, so the request is handed to
    // the parent as changed geometry.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

CenteredListView::CenteredListView(
    int itemCount, Builder itemBuilder, QMargins padding, int maxWidth, int sideMargin, QWidget *parent)
    : LazyWidgetList(parent)
    , m_basePadding(padding)
    , m_maxWidth(maxWidth)
    , m_sideMargin(sideMargin)
{
    setObjectName(QStringLiteral("centeredListView"));
    setBuilder(std::move(itemBuilder));
    setPadding(padding);
    // The column is measured on the list's whole width, before padding.
    setColumnWidth([this](int width) {
        if (!ResponsiveUtils::isExpanded(this))
            return width;
        return CenteredColumn::width(width, m_maxWidth, m_sideMargin);
    });
    reset(itemCount);
    connect(&FloatingComposerMetrics::instance(), &FloatingComposerMetrics::heightChanged, this,
        &CenteredListView::followComposer);
    // Takes up the height known already; the signal tells only of later changes.
    followComposer();
}

void CenteredListView::setItemCount(int count)
{
    reset(count);
}

void CenteredListView::setBottomClearance(int clearance)
{
    // Cleared so that the next show, resize or composer change does not overwrite the caller's
    // value.
    m_followsComposer = false;
    applyClearance(clearance);
}

void CenteredListView::setFollowsComposer(bool follows)
{
    m_followsComposer = follows;
    if (follows)
        followComposer();
    else
        applyClearance(0);
}

void CenteredListView::applyClearance(int clearance)
{
    // Starts from the base padding each time, so calls do not add up: a base of 16 with a
    // clearance of 112 gives 128 however often it is applied.
    QMargins padding = m_basePadding;
    if (clearance > 0)
        padding.setBottom(padding.bottom() + clearance);
    if (padding != this->padding())
        setPadding(padding);
}

void CenteredListView::followComposer()
{
    if (m_followsComposer)
        applyClearance(ComposerClearance::current(this));
}

void CenteredListView::showEvent(QShowEvent *event)
{
    // The layout follows the window's width, which changes after this
    // list's own size when the window grows; the route may have changed
    // while the list was hidden.
    watchWindowOf(this, m_window);
    followComposer();
    LazyWidgetList::showEvent(event);
}

bool CenteredListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        followComposer();
    return LazyWidgetList::eventFilter(watched, event);
}
