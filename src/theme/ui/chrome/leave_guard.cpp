/*
 * Collects the widgets under a root whose guard objects to leaving, then asks them one at a time
 * in a coroutine. They travel as QPointers, since a page can be deleted while an answer is
 * awaited.
 */
#include "theme/ui/chrome/leave_guard.h"

namespace {
LeaveGuard *guardOf(QWidget *widget)
{
    return dynamic_cast<LeaveGuard *>(widget);
}
} // namespace

QList<QPointer<QWidget>> blockingLeaveGuards(QWidget *root)
{
    QList<QPointer<QWidget>> found;
    if (!root)
        return found;
    QList<QWidget *> widgets { root };
    widgets += root->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        if (LeaveGuard *guard = guardOf(widget); guard && !guard->canLeave())
            found.append(widget);
    return found;
}

QCoro::Task<bool> confirmLeaving(QList<QPointer<QWidget>> guards)
{
    for (const QPointer<QWidget> &widget : guards) {
        if (!widget)
            continue;
        LeaveGuard *guard = guardOf(widget.data());
        // Asked again here, because answering an earlier guard may have settled this one too.
        if (!guard || guard->canLeave())
            continue;
        const bool leave = co_await guard->confirmLeave();
        if (!leave)
            co_return false;
    }
    co_return true;
}
