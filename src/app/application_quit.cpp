/*
 * Finds the main window among the application's top-level widgets and quits through its close, so
 * that pages can hold the quit back. requestApplicationQuit starts the coroutine and turns its
 * outcome into an immediate answer.
 */
#include "app/application_quit.h"

#include "app/app_view.h"
#include "theme/ui/shell/leave_guard.h"

#include <QApplication>
#include <QPointer>

MainWindow *findMainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows)
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    return nullptr;
}

QCoro::Task<bool> quitApplicationAfterAsking(std::function<void()> onQuitting)
{
    QPointer<MainWindow> window = findMainWindow();
    if (!window) {
        if (onQuitting)
            onQuitting();
        QCoreApplication::quit();
        co_return true;
    }
    // Null means the window is asking already or a page refused; the application then runs on.
    const bool closed = co_await window->closeAfterAsking(std::move(onQuitting));
    if (closed)
        QCoreApplication::quit();
    co_return closed;
}

bool requestApplicationQuit(std::function<void()> onQuitting)
{
    MainWindow *window = findMainWindow();
    if (window && window->isAskingToClose())
        return false;
    // Read before the task starts: it runs eagerly and may close the window within the call.
    const bool askFirst = window && !blockingLeaveGuards(window).isEmpty();
    auto task = quitApplicationAfterAsking(std::move(onQuitting));
    if (!askFirst)
        return true; // the task has already run to its end: nothing awaited
    QCoro::connect(std::move(task), qApp, [](bool) {});
    return false;
}
