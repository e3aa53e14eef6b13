#pragma once

#include "utils/exception_text.h"

#include <QCoroTask>
#include <QDebug>
#include <QLatin1String>
#include <exception>
#include <utility>

// Runs the task `start` makes and hands on its result. Any failure, thrown
// while starting it (a refused argument) or while it runs, writes one debug
// line, `line` followed by the failure's text, and is thrown on.
// `start` is kept in this task's own frame, so a caller may return the task
// straight away: capture what the start needs by value.
template<typename Start> auto loggedOnFailure(const char *line, Start start) -> decltype(start())
{
    try {
        auto task = start();
        co_return co_await std::move(task);
    } catch (...) {
        qDebug().noquote() << QLatin1String(line) + exceptionText(std::current_exception());
        throw;
    }
}
