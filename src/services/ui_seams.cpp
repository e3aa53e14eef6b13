#include "services/navigator.h"
#include "services/notice_sink.h"
#include "utils/process_wide.h"

#include <memory>

namespace {
Navigator *g_navigator = nullptr;
NoticeSink *g_noticeSink = nullptr;
const ProcessWide::Registrar kSeamsReset("Navigator+NoticeSink.current", [] {
    g_navigator = nullptr;
    g_noticeSink = nullptr;
});
} // namespace

Navigator *Navigator::current()
{
    return g_navigator;
}

void Navigator::install(Navigator *navigator)
{
    g_navigator = navigator;
}

Toast snackBarToast(const QString &message, SnackBarOptions options)
{
    Toast toast;
    toast.title = message;
    toast.variant = options.variant;
    toast.duration = options.duration;
    if (!options.actionLabel.isEmpty()) {
        auto ran = std::make_shared<bool>(false);
        toast.actions.append({ options.actionLabel, [ran, run = std::move(options.onAction)] {
                                  if (*ran)
                                      return;
                                  *ran = true;
                                  if (run)
                                      run();
                              } });
    }
    return toast;
}

NoticeSink *NoticeSink::current()
{
    return g_noticeSink;
}

void NoticeSink::install(NoticeSink *sink)
{
    g_noticeSink = sink;
}

void NoticeSink::toast(ToastVariant variant, const QString &title, std::optional<QString> message)
{
    if (!g_noticeSink)
        return;
    Toast toast;
    toast.title = title;
    toast.message = std::move(message);
    toast.variant = variant;
    g_noticeSink->showToast(toast);
}
