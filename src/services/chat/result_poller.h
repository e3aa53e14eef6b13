#pragma once

#include "models/message.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DioClient;
class QTimer;

// Polls a conversation for the results of work the assistant started and
// reports on later (a broadcast, an e-mail delivery): progress messages that
// are new or changed, until one reports an outcome or the allowance runs out.
class ResultPoller : public QObject
{
    Q_OBJECT

public:
    // Reads the conversation over `http`.
    ResultPoller(DioClient &http, std::function<qint64()> now, QObject *parent = nullptr);

    static bool isBroadcastProgress(const Message &message);
    // A progress message that reports an outcome ends the poll.
    static bool reportsOutcome(const Message &message);

    void setDefaults(int intervalMs, qint64 maxMs);
    // "conversationId", "interval", "maxDuration", "reason"; the messages
    // already shown are not reported again.
    void start(const QJsonObject &descriptor, const QList<Message> &shown);
    // Starts a poll for a conversation with progress still open, unless one
    // runs for it or its allowance already ran out.
    void startIfPending(const QString &conversationId, const QList<Message> &messages);
    void stop();
    // A new "complete" event may poll again the conversation whose poll ran out.
    void forgetExhausted() { m_exhaustedConversationId.clear(); }
    std::optional<QString> status() const { return m_status; }

signals:
    void statusChanged();
    // Progress messages that are new or changed since the last report.
    void progressFetched(const QList<Message> &messages);
    // An outcome arrived; the poll has stopped.
    void settled();

private:
    QCoro::Task<void> tick();

    DioClient &m_http;
    std::function<qint64()> m_now;
    int m_defaultIntervalMs = 5000;
    qint64 m_defaultMaxMs = 300000;
    QTimer *m_timer = nullptr;
    qint64 m_startedAt = 0;
    qint64 m_maxMs = 0;
    bool m_inFlight = false;
    bool m_firstTick = true;
    QString m_conversationId;
    // The conversation whose poll ran out of time: reloads must not start it
    // again with a fresh allowance; a new "complete" event may.
    QString m_exhaustedConversationId;
    QHash<QString, QString> m_seen;
    std::optional<QString> m_status;
};
