/*
 * Passes toasts and dialogs to the current NoticeSink, drops repeats that come too close together,
 * and runs the Reconnect action of the connector toast. Both ways of showing a notice go through
 * firstOfBurst(), which remembers when each key was last let through. Without a sink nothing is
 * shown, and an exception from the sink is swallowed.
 */
#include "services/http/http_notices.h"

#include "services/http/http_error_rules.h"
#include "services/http/http_types.h"
#include "utils/detached_task.h"

namespace {
constexpr qint64 kMismatchCoalesceMs = 4000;

// The handler is taken by value so that it lives in the coroutine frame: reset() may clear
// m_reconnect while a reconnect is still waiting.
QCoro::Task<void> runReconnect(HttpNotices::ReconnectHandler handler, QString provider, HttpNotices *notices)
{
    const bool ok = co_await handler(provider);
    // The sink is looked up again because it may have gone during the wait. A reconnect that
    // answers false shows nothing here.
    if (ok && NoticeSink::current())
        notices->showToast(HttpNotices::toast(ToastVariant::Success, QStringLiteral("Reconnected")));
}
} // namespace

HttpNotices::HttpNotices(QObject *context)
    : m_context(context)
{
    // Times in m_recent are milliseconds since this start.
    m_steady.start();
}

Toast HttpNotices::toast(
    ToastVariant variant, QString title, std::optional<QString> message, std::chrono::milliseconds duration)
{
    Toast toast;
    toast.variant = variant;
    toast.title = std::move(title);
    toast.message = std::move(message);
    toast.duration = duration;
    return toast;
}

bool HttpNotices::firstOfBurst(const QString &key, qint64 windowMs)
{
    const qint64 at = m_steady.elapsed();
    // Old entries are cleared out once the map holds more than 64. A window longer than 60000 ms
    // would not hold reliably, as its entry could be removed early.
    if (m_recent.size() > 64) {
        for (auto it = m_recent.begin(); it != m_recent.end();)
            it = at - it.value() > 60000 ? m_recent.erase(it) : std::next(it);
    }
    const auto it = m_recent.constFind(key);
    // A dropped repeat does not extend the window. With 4000 ms and a notice let through at 1000,
    // one at 3000 is dropped and one at 5000 is shown.
    if (it != m_recent.constEnd() && at - it.value() < windowMs)
        return false;
    m_recent.insert(key, at);
    return true;
}

void HttpNotices::showToast(const Toast &toast)
{
    NoticeSink *sink = NoticeSink::current();
    if (!sink)
        return;
    // The separator keeps fields apart, so title "ab" with message "c" differs from "a" with "bc".
    // Actions are not part of the key.
    const QString key
        = QStringLiteral("%1\x1f%2\x1f%3").arg(int(toast.variant)).arg(toast.title, toast.message.value_or(QString()));
    // The window is the toast's own duration, so an equal toast is held back for as long as the
    // first was set to last.
    if (!firstOfBurst(key, toast.duration.count()))
        return;
    try {
        sink->showToast(toast);
    } catch (...) {
        // A notice is best effort; the caller still gets its error.
    }
}

void HttpNotices::showBrandMismatch(const BrandMismatchNotice &notice)
{
    NoticeSink *sink = NoticeSink::current();
    // The sink is tested first so that a notice with nowhere to go does not use up its window.
    if (!sink
        || !firstOfBurst(
            QStringLiteral("mismatch\x1f") + notice.registrationBrand + notice.message, kMismatchCoalesceMs))
        return;
    try {
        sink->showBrandMismatchDialog(notice);
    } catch (...) { }
}

void HttpNotices::showNetworkToast(const HttpError &error, const QString &path)
{
    if (std::optional<Toast> toast = httprules::networkToast(error, path))
        showToast(*toast);
}

bool HttpNotices::showReconnectIfExpired(const HttpError &error)
{
    if (!NoticeSink::current())
        return false;
    const std::optional<QString> provider = httprules::reconnectProvider(error.body());
    if (!provider)
        return false;
    // Raises just the first letter for display: "linkedinCommunity" becomes "LinkedinCommunity".
    const QString name = provider->left(1).toUpper() + provider->mid(1);
    Toast notice = toast(ToastVariant::Warning, name + QStringLiteral(" connection expired"),
        QStringLiteral("Reconnect to continue."), std::chrono::milliseconds(6000));
    const QString key = *provider;
    // The action carries the unchanged provider key, not the display name. It also holds this, so
    // the object must outlive the toast.
    notice.actions.append({ QStringLiteral("Reconnect"), [this, key] { startReconnect(key); } });
    showToast(notice);
    // True says the reply was a connector expiry, even when the toast itself was dropped as a
    // repeat.
    return true;
}

void HttpNotices::startReconnect(QString provider)
{
    // Checked when the action is pressed, as the sink or handler may have changed since the toast
    // appeared.
    if (!NoticeSink::current() || !m_reconnect)
        return;
    detachTask(runReconnect(m_reconnect, std::move(provider), this), m_context, "connector reconnect");
}

void HttpNotices::reset()
{
    m_reconnect = nullptr;
    m_recent.clear();
}
