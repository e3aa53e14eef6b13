#pragma once

#include "models/notification_prefs.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class KitTimer;

// The notification preferences' way to the service: a page edit is merged
// into one pending change, which goes out as a single PUT once edits have
// been quiet for the debounce. One request is on its way at a time; edits
// made meanwhile wait for its reply and then go out on their own, so an
// older reply can never be laid over a newer edit. A change still pending
// when the queue goes (the page closed right after an edit) is sent all
// the same, with no one left to tell.
class NotificationSaveQueue
{
public:
    using Update = std::function<QCoro::Task<NotificationPrefs>(QJsonObject changes)>;

    struct Callbacks
    {
        // The service's preferences after a reply, handed over only when no
        // newer edit is waiting: then they are what the screen shows.
        std::function<void(const NotificationPrefs &)> saved;
        // The sentence of a failed save.
        std::function<void(const QString &)> failed;
        // A request is on its way, or no longer.
        std::function<void(bool)> busy;
    };

    static constexpr std::chrono::milliseconds kDebounce { 300 };

    NotificationSaveQueue(Update update, Callbacks callbacks);
    ~NotificationSaveQueue();
    NotificationSaveQueue(const NotificationSaveQueue &) = delete;
    NotificationSaveQueue &operator=(const NotificationSaveQueue &) = delete;

    // One category's full object; categories edited in one burst are
    // merged key by key, the newer object winning.
    void queueCategory(const QString &key, const CategoryPrefs &prefs);
    // The whole quiet hours or digest object, replacing a pending one.
    void queueQuietHours(const QuietHours &quietHours);
    void queueDigest(const DigestPrefs &digest);

    QJsonObject pending() const;
    bool isSaving() const;

    // Builds the body for the group edited (shared with the tests).
    static QJsonObject merged(QJsonObject pending, const QString &group, const QJsonObject &value);

    // What the sending outlives the queue with.
    struct State;

private:
    void queue(const QString &group, const QJsonObject &value);

    std::shared_ptr<State> m_state;
    std::unique_ptr<KitTimer> m_timer;
};
