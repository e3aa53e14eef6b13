#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

// A page widget with edits that leaving would lose. The router asks it
// before a pop or a navigation removes the page, the main window before it
// closes, so no way out of the client drops unsaved work without asking.
class LeaveGuard
{
public:
    virtual ~LeaveGuard() = default;

    // True when the page may go without asking.
    virtual bool canLeave() const = 0;
    // Asks the user what to do with the edits (and saves when told to);
    // true when leaving may go on.
    virtual QCoro::Task<bool> confirmLeave() = 0;
};

// The guards in root's tree (root included) that would ask before leaving.
QList<QPointer<QWidget>> blockingLeaveGuards(QWidget *root);

// Asks each guard in turn; false at the first that keeps its page. A guard
// destroyed meanwhile no longer holds anything back.
QCoro::Task<bool> confirmLeaving(QList<QPointer<QWidget>> guards);
