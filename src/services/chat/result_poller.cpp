#include "services/chat/result_poller.h"

#include "services/conversation_service.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QRegularExpression &completionPattern()
{
    static const QRegularExpression pattern(QStringLiteral("Completed|Failed|Partial"));
    return pattern;
}

} // namespace

ResultPoller::ResultPoller(DioClient &http, std::function<qint64()> now, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_now(std::move(now))
{ }

bool ResultPoller::isBroadcastProgress(const Message &message)
{
    const QJsonObject metadata = message.metadata.value_or(QJsonObject());
    return metadata.value(QStringLiteral("broadcastProgress")).toBool()
        || metadata.value(QStringLiteral("source")).toString() == QStringLiteral("broadcast_service");
}

bool ResultPoller::reportsOutcome(const Message &message)
{
    return completionPattern().match(message.content).hasMatch();
}

void ResultPoller::setDefaults(int intervalMs, qint64 maxMs)
{
    m_defaultIntervalMs = intervalMs;
    m_defaultMaxMs = maxMs;
}

void ResultPoller::start(const QJsonObject &descriptor, const QList<Message> &shown)
{
    stop();
    const QJsonValue id = descriptor.value(QStringLiteral("conversationId"));
    if (!id.isString() || id.toString().isEmpty())
        return;
    const int interval = descriptor.value(QStringLiteral("interval")).isDouble()
        ? descriptor.value(QStringLiteral("interval")).toInt()
        : m_defaultIntervalMs;
    m_maxMs = descriptor.value(QStringLiteral("maxDuration")).isDouble()
        ? qint64(descriptor.value(QStringLiteral("maxDuration")).toDouble())
        : m_defaultMaxMs;
    const QString reason = descriptor.value(QStringLiteral("reason")).toString();
    m_conversationId = id.toString();
    m_startedAt = m_now();
    m_status = reason.contains(QStringLiteral("broadcast")) ? QStringLiteral("Waiting for broadcast results...")
        : reason.contains(QStringLiteral("email"))          ? QStringLiteral("Waiting for email delivery...")
                                                            : QStringLiteral("Waiting for results...");
    emit statusChanged();
    m_seen.clear();
    for (const Message &message : shown)
        m_seen.insert(message.id, message.content);
    m_firstTick = true;
    m_timer = new QTimer(this);
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, [this] { detachTask(tick(), this, "result poll tick"); });
    m_timer->start();
}

void ResultPoller::startIfPending(const QString &conversationId, const QList<Message> &messages)
{
    bool pending = false;
    for (const Message &message : messages)
        if (isBroadcastProgress(message) && !reportsOutcome(message))
            pending = true;
    if (!pending)
        return;
    // A poll already running for this conversation keeps its start time, so
    // periodic reloads cannot extend its allowance for ever.
    if (m_timer && m_conversationId == conversationId)
        return;
    if (m_exhaustedConversationId == conversationId)
        return;
    start(QJsonObject { { QStringLiteral("conversationId"), conversationId },
              { QStringLiteral("interval"), m_defaultIntervalMs },
              { QStringLiteral("maxDuration"), double(m_defaultMaxMs) },
              { QStringLiteral("reason"), QStringLiteral("broadcast_pending") } },
        messages);
}

void ResultPoller::stop()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_startedAt = 0;
    m_inFlight = false;
    if (m_status) {
        m_status.reset();
        emit statusChanged();
    }
}

QCoro::Task<void> ResultPoller::tick()
{
    if (m_inFlight || !m_timer)
        co_return;
    QPointer<ResultPoller> self(this);
    QTimer *timer = m_timer;
    if (m_now() - m_startedAt > m_maxMs) {
        m_exhaustedConversationId = m_conversationId;
        stop();
        co_return;
    }
    m_inFlight = true;
    try {
        QCoro::Task<std::optional<Conversation>> reading
            = ConversationService(m_http).getConversationById(m_conversationId);
        const std::optional<Conversation> conversation = co_await std::move(reading);
        if (!self || timer != m_timer)
            co_return;
        m_inFlight = false;
        if (!conversation || !conversation->messages)
            co_return;
        QList<Message> reported;
        for (const Message &fetched : *conversation->messages) {
            if (fetched.id.isEmpty() || fetched.content.isEmpty() || !isBroadcastProgress(fetched))
                continue;
            const bool isNew = !m_seen.contains(fetched.id);
            const bool isChanged = !isNew && m_seen.value(fetched.id) != fetched.content;
            m_seen.insert(fetched.id, fetched.content);
            if (isNew || isChanged)
                reported.append(fetched);
            if ((m_firstTick || isNew || isChanged) && reportsOutcome(fetched)) {
                stop();
                if (!reported.isEmpty())
                    emit progressFetched(reported);
                emit settled();
                co_return;
            }
        }
        if (!reported.isEmpty())
            emit progressFetched(reported);
        m_firstTick = false;
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("[ChatService] Polling error: ") + QString::fromUtf8(error.what());
    }
    if (self && timer == m_timer)
        m_inFlight = false;
}
