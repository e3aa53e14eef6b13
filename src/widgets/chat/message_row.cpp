#include "widgets/chat/message_row.h"

#include <QWidget>

MessageRow::MessageRow(Message message, MessageRowEnvironment environment)
    : m_message(std::move(message))
    , m_environment(environment)
{ }

MessageRow::~MessageRow() = default;

qreal MessageRow::layout(qreal width)
{
    if (m_laidOutWidth == width)
        return m_height;
    ++m_layoutCount;
    m_height = doLayout(width);
    m_laidOutWidth = width;
    return m_height;
}

QString MessageRow::linkAt(const QPointF &) const
{
    return {};
}

bool MessageRow::click(const QPointF &)
{
    return false;
}

bool MessageRow::isClickableAt(const QPointF &pos) const
{
    return !linkAt(pos).isEmpty();
}

QString MessageRow::toolTipAt(const QPointF &) const
{
    return {};
}

QWidget *MessageRow::createLiveWidget(QWidget *parent)
{
    if (!wantsLiveWidget())
        return nullptr;
    if (!m_liveWidget) {
        m_liveWidget = makeLiveWidget(parent);
        invalidateLayout();
    }
    return m_liveWidget;
}

void MessageRow::adoptLiveWidget(QWidget *widget)
{
    m_liveWidget = widget;
    if (widget)
        pushRevision(widget);
    invalidateLayout();
}

QWidget *MessageRow::releaseLiveWidget()
{
    QWidget *widget = m_liveWidget;
    m_liveWidget = nullptr;
    invalidateLayout();
    return widget;
}

QWidget *MessageRow::makeLiveWidget(QWidget *)
{
    return nullptr;
}

void MessageRow::pushRevision(QWidget *)
{ }

void MessageRow::takeOver(MessageRow &)
{ }
