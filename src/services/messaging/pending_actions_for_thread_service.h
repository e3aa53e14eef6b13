#pragma once

#include "models/pending_action_snapshot.h"
#include "services/messaging/pending_action_errors.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class DioClient;

// The assistant's reply drafts of one direct-message thread, with optimistic
// approve and decline. Created and disposed by the thread's page; emits
// changed() whenever the drafts may differ.
class PendingActionsForThreadService : public QObject
{
    Q_OBJECT

public:
    // A refresh ends by the shared client's own time-outs; a caller that waits
    // for someone else's refresh gives up after this at the latest.
    static constexpr auto kRefreshWait = std::chrono::seconds(60);

    // Reads and answers the drafts over `client`.
    PendingActionsForThreadService(DioClient &client, QString platform, QString threadId, QObject *parent = nullptr);
    ~PendingActionsForThreadService() override;

    QList<PendingActionSnapshot> items() const { return m_items; }
    bool isLoaded() const { return m_loaded; }
    bool isDisposed() const { return m_disposed; }

    // Never throws; a call while one runs waits for it.
    virtual QCoro::Task<void> refresh();
    // A draft the composer received: replaces every item with its id, or is
    // appended; the list counts as loaded from then on.
    void upsertSnapshot(const PendingActionSnapshot &snapshot);
    // Throw PendingActionApiError on failure, after putting the draft back;
    // once disposed, the raw failure goes on and nothing changes.
    virtual QCoro::Task<void> approve(QString id);
    virtual QCoro::Task<void> decline(QString id, std::optional<QString> reason = std::nullopt);
    void dispose();

signals:
    void changed();

private:
    QCoro::Task<void> answer(
        QString id, QString status, QString route, std::optional<QJsonObject> body, QString logName, QString fallback);
    void replace(const PendingActionSnapshot &snapshot);

    DioClient &m_client;
    QString m_platform;
    QString m_threadId;
    QList<PendingActionSnapshot> m_items;
    QSet<QString> m_inFlight;
    bool m_loaded = false;
    bool m_disposed = false;
    // Set while a refresh runs; the callers that wait for it hold it too, so
    // it outlives the service (see the source).
    std::shared_ptr<QObject> m_refreshGate;
};
