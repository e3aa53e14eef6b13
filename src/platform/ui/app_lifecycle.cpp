/*
 * Merges Qt's application state, the quit signal and one window's minimise events into a single
 * state. They all go through setState, which stores the new state before it signals and stays
 * silent when nothing changed.
 */
#include "platform/ui/app_lifecycle.h"

#include "utils/process_wide.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

AppLifecycle::AppLifecycle(QObject *parent)
    : QObject(parent)
{ }

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle lifecycle;
    static const ProcessWide::Registrar reset("AppLifecycle", [] { lifecycle.resetForTesting(); });
    return lifecycle;
}

void AppLifecycle::setState(AppLifecycleState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void AppLifecycle::attach(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    // The application's signals are connected once and serve every window attached later. Without
    // an application object the flag stays false, so a later attach can still connect them.
    if (m_appConnected || !qApp)
        return;
    m_appConnected = true;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // An inactive report is ignored while paused, so a minimised window that loses the focus
        // stays paused.
        if (state == Qt::ApplicationActive)
            setState(AppLifecycleState::resumed);
        else if (state == Qt::ApplicationInactive && m_state != AppLifecycleState::paused)
            setState(AppLifecycleState::inactive);
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { setState(AppLifecycleState::detached); });
}

bool AppLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        if (m_window->isMinimized()) {
            setState(AppLifecycleState::hidden);
            // Other window state changes, such as maximising, leave the state alone unless it was
            // paused.
            setState(AppLifecycleState::paused);
        } else if (m_state == AppLifecycleState::paused) {
            setState(AppLifecycleState::resumed);
        }
    }
    return QObject::eventFilter(watched, event);
}
