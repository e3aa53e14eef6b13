#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class ChatTransport;
class QTimer;

// Watches a server run that was still producing a reply when its
// conversation was opened: asks for its status at an interval, one check at
// a time, and says when the run has ended. It stops by itself when another
// conversation is open.
class RunStatusWatcher : public QObject
{
    Q_OBJECT

public:
    RunStatusWatcher(
        ChatTransport *transport, std::function<std::optional<QString>()> openConversation, QObject *parent = nullptr);

    void setTiming(int intervalMs, int timeoutMs);
    void start(const QString &conversationId);
    // True when a watch was running.
    bool stop();
    bool isRunning() const { return m_timer != nullptr; }

signals:
    void runEnded();

private:
    QCoro::Task<void> tick(QString conversationId);

    ChatTransport *m_transport;
    std::function<std::optional<QString>()> m_openConversation;
    int m_intervalMs = 2500;
    int m_timeoutMs = 5000;
    QTimer *m_timer = nullptr;
    bool m_inFlight = false;
};
