/*
 * Turns mouse and key input into calls of one stored action. A left press sets m_pressed; the
 * release clears it and calls tap() if the pointer is still inside. The keys call tap() directly
 * and leave m_pressed alone.
 */
#include "theme/ui/press_tile.h"

#include <QKeyEvent>
#include <QMouseEvent>

PressTile::PressTile(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

void PressTile::tap()
{
    // Copy first: the action may rebuild what this tile sits in.
    auto action = m_onTap;
    action();
}

void PressTile::mousePressEvent(QMouseEvent *event)
{
    if (!m_onTap || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void PressTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // The pressed look is settled before tap(), since the action may take this tile away and no
    // member may be used after it.
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        tap();
}

void PressTile::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PressTile::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(event);
}
