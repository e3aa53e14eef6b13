#include "widgets/onboarding/content_host.h"

#include <QEvent>
#include <algorithm>

ContentHost::ContentHost(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ContentHost::hold(QWidget *content)
{
    m_content = content;
    if (m_content)
        m_content->setParent(this);
}

int ContentHost::contentHeight(int width) const
{
    if (!m_content)
        return 0;
    if (m_content->hasHeightForWidth())
        return m_content->heightForWidth(width);
    // A widget without a layout has no hint; its fixed or least height stands.
    const int hint = m_content->sizeHint().height();
    return std::clamp(hint, m_content->minimumHeight(), m_content->maximumHeight());
}

QSize ContentHost::sizeHint() const
{
    const int w = m_content ? m_content->sizeHint().width() : 0;
    return { w, heightForWidth(width() > 0 ? width() : w) };
}

QSize ContentHost::minimumSizeHint() const
{
    return { 0, 0 };
}

bool ContentHost::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void ContentHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ContentHost::place()
{
    if (m_content)
        m_content->setGeometry(0, contentTop(), width(), contentHeight(width()));
}
