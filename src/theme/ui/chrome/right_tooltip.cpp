/*
 * Watches a control through an event filter and shows a label in the control's window after a
 * delay. Enter starts the single-shot timer and its timeout places the bubble; Leave, Hide or a
 * mouse press stops the timer and hides the bubble. The label is created on the first showing and
 * reused after that.
 */
#include "theme/ui/chrome/right_tooltip.h"

#include "theme/ui/chrome/shell_look.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

// The control becomes the QObject parent, so the tooltip is deleted with it and the caller need
// not keep it.
RightTooltip::RightTooltip(QWidget *control, QString text)
    : QObject(control)
    , m_control(control)
    , m_text(std::move(text))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RightTooltip::showBubble);
    control->installEventFilter(this);
}

RightTooltip::~RightTooltip()
{
    m_timer.stop();
    // The bubble is the window's child, so it would outlive this object. If the window deleted it
    // first, the QPointer is already null.
    if (m_bubble)
        m_bubble->deleteLater();
}

void RightTooltip::setText(const QString &text)
{
    m_text = text;
    // Without a bubble, storing the text is enough, since showBubble sets it at each showing.
    if (m_bubble) {
        m_bubble->setText(text);
        m_bubble->adjustSize();
    }
}

bool RightTooltip::isShown() const
{
    return m_bubble && m_bubble->isVisible();
}

QPoint RightTooltip::anchorFor(const QRect &controlInWindow, const QSize &bubble)
{
    // QRect::right() is the last pixel inside, hence the + 1: a control at x = 10 and 40 wide has
    // right() = 49, and the bubble starts at 58.
    const int x = controlInWindow.right() + 1 + 8;
    const int y = controlInWindow.center().y() - bubble.height() / 2;
    return { x, y };
}

bool RightTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
            m_timer.start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
            m_timer.stop();
            hideBubble();
            break;
        default:
            break;
        }
    }
    // Events are watched, not consumed, so the control still gets its clicks and hover.
    return QObject::eventFilter(watched, event);
}

void RightTooltip::showBubble()
{
    // The control may have gone or been hidden since the timer started.
    if (!m_control || !m_control->isVisible())
        return;
    QWidget *window = m_control->window();
    if (!m_bubble) {
        m_bubble = new QLabel(window);
        m_bubble->setObjectName(QStringLiteral("rightTooltip"));
        m_bubble->setTextFormat(Qt::PlainText);
        m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Colours and font are set at each showing, so a reused bubble takes on a theme switched in
    // between.
    const QColor fill = ShellLook::withOpacity(ShellLook::txtPrimary(), 0.92);
    const QColor text = ShellLook::bg();
    m_bubble->setFont(ShellLook::textFont(12, QFont::Medium, 0.6));
    m_bubble->setStyleSheet(QStringLiteral("QLabel#rightTooltip { background: rgba(%1,%2,%3,%4); color: %5;"
                                           " border-radius: 4px; padding: 4px 8px; }")
                                .arg(fill.red())
                                .arg(fill.green())
                                .arg(fill.blue())
                                .arg(fill.alphaF())
                                .arg(text.name()));
    m_bubble->setText(m_text);
    // Sized before it is placed, because anchorFor needs the final height to centre it.
    m_bubble->adjustSize();
    // The bubble is positioned in the window's coordinates, so the control's corner is mapped
    // there first.
    const QRect controlRect(m_control->mapTo(window, QPoint(0, 0)), m_control->size());
    m_bubble->move(anchorFor(controlRect, m_bubble->size()));
    m_bubble->show();
    // Tooltips sit above pages and modal overlays.
    m_bubble->raise();
}

void RightTooltip::hideBubble()
{
    if (m_bubble)
        m_bubble->hide();
}
