/*
 * Keeps a clamped zoom factor, changes it on key presses and saves it. The application's event
 * filter asks actionFor what a key means, then calls a step method; these all go through setValue,
 * which emits the change before storing it.
 */
#include "theme/zoom_provider.h"

#include "services/storage/preference_store.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

ZoomProvider::ZoomProvider(QObject *parent)
    : QObject(parent)
{
    // The stored value is clamped but neither rounded nor written back.
    if (const auto stored = PreferenceStore::instance().getDouble(preferenceKey)) {
        // A stored NaN or infinity leaves the default of 1.0, while a stored 0.3 becomes 0.6.
        if (std::isfinite(*stored))
            m_zoom = std::clamp(*stored, minZoom, maxZoom);
    }
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
}

ZoomProvider::~ZoomProvider()
{
    dispose();
}

// The flag makes a second call harmless, which matters because the destructor calls this again.
void ZoomProvider::dispose()
{
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_filterInstalled = false;
}

void ZoomProvider::zoomIn()
{
    setValue(m_zoom + 0.1);
}

void ZoomProvider::zoomOut()
{
    setValue(m_zoom - 0.1);
}

void ZoomProvider::reset()
{
    setValue(1.0);
}

// From 1.95 a step in asks for 2.05 and gets 2.0. Another step changes nothing, so it neither
// emits nor writes.
void ZoomProvider::setValue(double value)
{
    // Rounding to hundredths each step keeps repeated steps from drifting.
    const double next = std::round(std::clamp(value, minZoom, maxZoom) * 100.0) / 100.0;
    if (next == m_zoom)
        return;
    m_zoom = next;
    emit changed();
    PreferenceStore::instance().setDouble(preferenceKey, m_zoom);
}

ZoomProvider::KeyAction ZoomProvider::actionFor(const QKeyEvent &event)
{
    // Other modifiers may be held too, as Shift is on layouts where plus needs it.
    if (event.type() != QEvent::KeyPress || !(event.modifiers() & Qt::ControlModifier))
        return KeyAction::None;
    switch (event.key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return KeyAction::In;
    case Qt::Key_Minus:
        return KeyAction::Out;
    case Qt::Key_0:
        return KeyAction::Reset;
    default:
        return KeyAction::None;
    }
}

bool ZoomProvider::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    switch (actionFor(*static_cast<QKeyEvent *>(event))) {
    case KeyAction::In:
        zoomIn();
        // Returning true stops the event here, so the focus widget does not receive the key.
        return true;
    case KeyAction::Out:
        zoomOut();
        return true;
    case KeyAction::Reset:
        reset();
        return true;
    case KeyAction::None:
        break;
    }
    return QObject::eventFilter(watched, event);
}
