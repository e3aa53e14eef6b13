/*
 * Rethrows a caught exception to reach its what(), because an exception_ptr gives no direct access
 * to the object it holds.
 */
#include "utils/exception_text.h"

QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString currentExceptionText()
{
    return exceptionText(std::current_exception());
}
