/*
 * Each helper tests the QPointer at the moment of the call, so code that resumes after its screen
 * is gone ends quietly. Navigation and toasts also do nothing while no navigator or sink is
 * installed.
 */
#include "utils/context_utils.h"

#include "services/navigator.h"
#include "services/notice_sink.h"

#include <chrono>

namespace ContextUtils {

void safeNavigate(const QPointer<QObject> &context, const QString &location)
{
    if (!context)
        return;
    if (Navigator *navigator = Navigator::current())
        navigator->go(location);
}

void safeExecute(const QPointer<QObject> &context, const std::function<void(QObject *)> &action)
{
    // An empty std::function would throw std::bad_function_call, so it is tested along with the
    // context.
    if (context && action)
        action(context.data());
}

void safeShowSnackBar(const QPointer<QObject> &context, const QString &message)
{
    if (!context)
        return;
    if (NoticeSink *sink = NoticeSink::current())
        sink->showToast(Toast { message, std::nullopt, ToastVariant::Error, std::chrono::seconds(4), {} });
}

} // namespace ContextUtils
