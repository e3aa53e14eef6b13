/*
 * Turns a left release inside the area, or Return, Enter or Space, into a call of tap(), which
 * runs the stored callback and then emits the signal.
 */
#include "theme/ui/tap_area.h"

#include <QKeyEvent>
#include <QMouseEvent>

TapArea::TapArea(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TapArea::tap()
{
    // Without a callback the signal still goes out.
    if (m_onTap)
        m_onTap();
    emit tapped();
}

void TapArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (rect().contains(event->position().toPoint()))
        tap();
}

void TapArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}
