#include "pages/settings/notification_save_queue.h"

#include "repositories/notification_preferences_repository.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"

#include <nlohmann/json.hpp>

struct NotificationSaveQueue::State
{
    Update update;
    Callbacks callbacks;
    QJsonObject pending;
    // The debounce ran out (or the page closed) while a request was on its
    // way: what is pending goes out once its reply is in.
    bool due = false;
    bool sending = false;
};

namespace {

// Sends what is due, one request after another, until nothing is. It owns
// the state, so a page that closed mid-way does not stop it; the callbacks
// are gone then and nothing is told.
QCoro::Task<void> drainNotificationSaves(std::shared_ptr<NotificationSaveQueue::State> state)
{
    state->sending = true;
    if (state->callbacks.busy)
        state->callbacks.busy(true);
    while (state->due && !state->pending.isEmpty()) {
        const QJsonObject patch = state->pending;
        state->pending = {};
        state->due = false;
        try {
            const NotificationPrefs saved = co_await state->update(patch);
            // A newer edit waits: the reply does not know it, and laying it
            // over the screen would undo what the user just did.
            if (state->pending.isEmpty() && state->callbacks.saved)
                state->callbacks.saved(saved);
        } catch (const NotificationPreferencesException &error) {
            if (state->callbacks.failed)
                state->callbacks.failed(error.message());
        } catch (...) {
            if (state->callbacks.failed)
                state->callbacks.failed(QStringLiteral("I couldn't save that — try again."));
        }
    }
    state->sending = false;
    if (state->callbacks.busy)
        state->callbacks.busy(false);
}

void startNotificationDrain(const std::shared_ptr<NotificationSaveQueue::State> &state)
{
    if (state->sending || state->pending.isEmpty())
        return;
    detachTask(drainNotificationSaves(state), nullptr, "saving notification preferences");
}

} // namespace

NotificationSaveQueue::NotificationSaveQueue(Update update, Callbacks callbacks)
    : m_state(std::make_shared<State>())
{
    m_state->update = std::move(update);
    m_state->callbacks = std::move(callbacks);
}

NotificationSaveQueue::~NotificationSaveQueue()
{
    if (m_timer)
        m_timer->stop();
    // Whatever the user changed last still reaches the service; nothing of
    // the page is left to hear how it went.
    m_state->callbacks = {};
    m_state->due = true;
    startNotificationDrain(m_state);
}

QJsonObject NotificationSaveQueue::merged(QJsonObject pending, const QString &group, const QJsonObject &value)
{
    if (group == QLatin1String("categories")) {
        QJsonObject categories = pending.value(group).toObject();
        for (auto it = value.begin(); it != value.end(); ++it)
            categories.insert(it.key(), it.value());
        pending.insert(group, categories);
    } else {
        pending.insert(group, value);
    }
    return pending;
}

void NotificationSaveQueue::queue(const QString &group, const QJsonObject &value)
{
    m_state->pending = merged(m_state->pending, group, value);
    if (!m_timer)
        m_timer = KitTimer::create();
    m_timer->stop();
    const std::weak_ptr<State> weak = m_state;
    m_timer->start(kDebounce, [weak] {
        if (const std::shared_ptr<State> state = weak.lock()) {
            state->due = true;
            startNotificationDrain(state);
        }
    });
}

void NotificationSaveQueue::queueCategory(const QString &key, const CategoryPrefs &prefs)
{
    queue(QStringLiteral("categories"), QJsonObject { { key, ordered_json::toQtObject(prefs.toJson()) } });
}

void NotificationSaveQueue::queueQuietHours(const QuietHours &quietHours)
{
    queue(QStringLiteral("quietHours"), ordered_json::toQtObject(quietHours.toJson()));
}

void NotificationSaveQueue::queueDigest(const DigestPrefs &digest)
{
    queue(QStringLiteral("digest"), ordered_json::toQtObject(digest.toJson()));
}

QJsonObject NotificationSaveQueue::pending() const
{
    return m_state->pending;
}

bool NotificationSaveQueue::isSaving() const
{
    return m_state->sending;
}
