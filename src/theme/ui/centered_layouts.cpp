#include "theme/ui/centered_layouts.h"

#include "theme/responsive_utils.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

int CenteredColumn::width(int available, int maxWidth, int sideMargin)
{
    available = std::max(0, available);
    maxWidth = std::max(0, maxWidth);
    const int d = available - 2 * std::max(0, sideMargin);
    const int column = d > 0 ? std::min(d, maxWidth) : maxWidth;
    return std::min(column, available);
}

int ComposerClearance::forHeight(double composerHeight, bool expanded, bool composerAlwaysShown)
{
    if (expanded || !composerAlwaysShown)
        return 0;
    if (!(composerHeight > 0))
        return 160;
    return int(std::lround(std::max(composerHeight - 48, 0.0) + 40));
}

CenteredOnDesktop::CenteredOnDesktop(QWidget *child, int maxWidth, int sideMargin, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
    , m_sideMargin(sideMargin)
{
    setObjectName(QStringLiteral("centeredOnDesktop"));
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
    const int w = childWidth(width);
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(w) : m_child->sizeHint().height();
}

QSize CenteredOnDesktop::sizeHint() const
{
    return m_child->sizeHint();
}

QSize CenteredOnDesktop::minimumSizeHint() const
{
    return { 0, m_child->minimumSizeHint().height() };
}

void CenteredOnDesktop::resizeEvent(QResizeEvent *)
{
    const int w = childWidth(width());
    m_child->setGeometry((width() - w) / 2, 0, w, height());
}

bool CenteredOnDesktop::event(QEvent *event)
{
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
}

void CenteredListView::setItemCount(int count)
{
    reset(count);
}

void CenteredListView::setBottomClearance(int clearance)
{
    QMargins padding = m_basePadding;
    if (clearance > 0)
        padding.setBottom(padding.bottom() + clearance);
    setPadding(padding);
}
