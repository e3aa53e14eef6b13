#include "services/navigator.h"
#include "services/notice_sink.h"
#include "utils/process_wide.h"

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
