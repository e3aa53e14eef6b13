/*
 * Logs what a detached task threw as a warning, using noquote so the text gets no added quotes or
 * escapes.
 */
#include "utils/detached_task.h"

#include "utils/exception_text.h"

Q_LOGGING_CATEGORY(lcTasks, "client.tasks")

namespace detail {

void reportDetachedFailure(const char *what, const std::exception_ptr &error)
{
    qCWarning(lcTasks).noquote() << "[TASK]" << what << "failed:" << exceptionText(error);
}

} // namespace detail
