#pragma once

#include <QString>
#include <exception>

// The message of a caught failure for a log line: every error type the
// client throws carries its message in what().
QString exceptionText(const std::exception_ptr &error);

// The same for the failure being handled, inside a catch block.
QString currentExceptionText();
