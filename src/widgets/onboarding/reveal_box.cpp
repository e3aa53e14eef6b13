#include "widgets/onboarding/reveal_box.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

RevealBox::RevealBox(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_content)
        m_content->setParent(this);
}

void RevealBox::setShare(qreal share)
{
    share = std::clamp(share, 0.0, 1.0);
    if (share == m_share)
        return;
    m_share = share;
    updateGeometry();
    place();
}

int RevealBox::contentHeight(int width) const
{
    if (!m_content)
        return 0;
    if (m_content->hasHeightForWidth())
        return m_content->heightForWidth(width);
    // A widget without a layout has no hint; its fixed or least height stands.
    const int hint = m_content->sizeHint().height();
    return std::clamp(hint, m_content->minimumHeight(), m_content->maximumHeight());
}

int RevealBox::heightForWidth(int width) const
{
    return int(std::lround(m_share * contentHeight(width)));
}

QSize RevealBox::sizeHint() const
{
    const int w = m_content ? m_content->sizeHint().width() : 0;
    return { w, heightForWidth(width() > 0 ? width() : w) };
}

QSize RevealBox::minimumSizeHint() const
{
    return { 0, 0 };
}

bool RevealBox::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void RevealBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void RevealBox::place()
{
    if (m_content)
        m_content->setGeometry(0, 0, width(), contentHeight(width()));
}
