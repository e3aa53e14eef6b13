/*
 * Acts on the top-level window of whatever widget it is given, so callers can pass any child. With
 * a null widget each call does nothing, and the two that return a bool give false.
 */
#include "platform/ui/window_controls.h"

#include <QWidget>
#include <QWindow>

namespace WindowControls {

bool startMove(QWidget *anyChild)
{
    QWidget *window = anyChild ? anyChild->window() : nullptr;
    // The window handle is null until the native window exists, and the system move is started on
    // that handle.
    if (!window || window->isFullScreen() || !window->windowHandle())
        return false;
    return window->windowHandle()->startSystemMove();
}

bool startResize(QWidget *anyChild, int edges)
{
    QWidget *window = anyChild ? anyChild->window() : nullptr;
    // Unlike a move, a resize is also refused while the window is maximised.
    if (!window || window->isMaximized() || window->isFullScreen() || !window->windowHandle())
        return false;
    return window->windowHandle()->startSystemResize(Qt::Edges(edges));
}

void toggleMaximised(QWidget *anyChild)
{
    QWidget *window = anyChild ? anyChild->window() : nullptr;
    if (!window)
        return;
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

void minimise(QWidget *anyChild)
{
    if (QWidget *window = anyChild ? anyChild->window() : nullptr)
        window->showMinimized();
}

void close(QWidget *anyChild)
{
    if (QWidget *window = anyChild ? anyChild->window() : nullptr)
        window->close();
}

} // namespace WindowControls
