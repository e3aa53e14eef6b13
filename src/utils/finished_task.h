#pragma once

#include <QCoroTask>

// A task that is already over: what a function handing back a task returns
// when it stops before starting any work.
inline QCoro::Task<void> finishedTask()
{
    co_return;
}
