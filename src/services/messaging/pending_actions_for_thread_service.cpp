#include "services/messaging/pending_actions_for_thread_service.h"

#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"
#include "utils/signal_within.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>
#include <exception>
#include <stdexcept>

namespace {
void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[PendingActionsForThreadService] ") + line;
}

// Wakes the callers that wait for the running refresh. It is not the service
// itself: a signal awaited on the service is dropped when the service is
// destroyed, and its waiters would never resume.
class RefreshGate : public QObject
{
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

std::shared_ptr<RefreshGate> gateOf(const std::shared_ptr<QObject> &gate)
{
    return std::static_pointer_cast<RefreshGate>(gate);
}
} // namespace

PendingActionsForThreadService::PendingActionsForThreadService(
    DioClient &client, QString platform, QString threadId, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_platform(std::move(platform))
    , m_threadId(std::move(threadId))
{ }

PendingActionsForThreadService::~PendingActionsForThreadService()
{
    // The refresh in flight stops without a word once it sees we are gone;
    // whoever waits for it is let go now.
    if (m_refreshGate)
        gateOf(m_refreshGate)->open();
}

QCoro::Task<void> PendingActionsForThreadService::refresh()
{
    if (m_disposed)
        co_return;
    QPointer<PendingActionsForThreadService> self(this);
    if (m_refreshGate) {
        // Held here, the gate outlives the service if that goes first.
        const std::shared_ptr<RefreshGate> gate = gateOf(m_refreshGate);
        co_await signalWithin(gate.get(), &RefreshGate::opened, kRefreshWait);
        co_return;
    }
    // Deleted later: the last holder may be a waiter resumed by the gate's
    // own signal.
    m_refreshGate = std::shared_ptr<QObject>(new RefreshGate, [](QObject *gate) { gate->deleteLater(); });
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("actionType"), QStringLiteral("DM_REPLY"));
    query.addQueryItem(QStringLiteral("threadId"), m_threadId);
    query.addQueryItem(QStringLiteral("platform"), m_platform);
    query.addQueryItem(QStringLiteral("status"), QStringLiteral("PENDING,APPROVED,REJECTED,EXPIRED,SUPERSEDED"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("10"));
    try {
        const HttpResponse response = co_await m_client.get(DioClient::url(QStringLiteral("/pending-actions")), query);
        const QJsonObject body = response.json().toObject();
        if (self && !self->m_disposed && body.value(QStringLiteral("status")).toString() == QLatin1String("success")) {
            QList<PendingActionSnapshot> items;
            const QJsonValue data = body.value(QStringLiteral("data"));
            // No data is an empty thread; data that holds no members is a
            // broken reply and keeps what is shown.
            if (!data.isNull() && !data.isUndefined() && !data.isObject())
                throw std::runtime_error("the reply's data is not an object");
            const QJsonValue list = data.toObject().value(QStringLiteral("items"));
            for (const QJsonValue &entry : list.toArray())
                if (entry.isObject())
                    items.append(PendingActionSnapshot::fromJson(entry.toObject()));
            self->m_items = items;
            self->m_loaded = true;
        }
    } catch (...) {
        log(QStringLiteral("refresh failed: ") + exceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    const std::shared_ptr<QObject> gate = std::exchange(m_refreshGate, nullptr);
    if (!m_disposed)
        emit changed();
    gateOf(gate)->open();
}

void PendingActionsForThreadService::replace(const PendingActionSnapshot &snapshot)
{
    if (m_disposed)
        return;
    bool matched = false;
    for (PendingActionSnapshot &item : m_items) {
        if (item.id == snapshot.id) {
            item = snapshot;
            matched = true;
        }
    }
    if (!matched)
        m_items.append(snapshot);
    emit changed();
}

void PendingActionsForThreadService::upsertSnapshot(const PendingActionSnapshot &snapshot)
{
    if (m_disposed)
        return;
    replace(snapshot);
    m_loaded = true;
}

QCoro::Task<void> PendingActionsForThreadService::answer(
    QString id, QString status, QString route, std::optional<QJsonObject> body, QString logName, QString fallback)
{
    if (m_inFlight.contains(id))
        co_return;
    // The id is the server's and goes into the path: one that cannot be one
    // segment is refused before the list changes or anything is sent.
    const std::optional<QString> path
        = pathsegment::location(QStringLiteral("/pending-actions"), id, QLatin1Char('/') + route);
    if (!path) {
        log(logName + QStringLiteral(" refused: not a usable pending action id"));
        throw PendingActionApiError(fallback, std::nullopt, std::nullopt);
    }
    // A copy: the list is replaced below, and this is what a failure restores.
    std::optional<PendingActionSnapshot> previous;
    for (const PendingActionSnapshot &item : std::as_const(m_items)) {
        if (item.id == id) {
            previous = item;
            break;
        }
    }
    if (!previous)
        co_return;
    QPointer<PendingActionsForThreadService> self(this);
    m_inFlight.insert(id);
    replace(previous->copyWith(status));
    std::exception_ptr failure;
    try {
        const QString url = DioClient::url(*path);
        // A decision: a dropped connection must not carry it out twice.
        RequestBody request = (body ? RequestBody::json(*body) : RequestBody {}).sentOnce();
        co_await m_client.post(url, std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A page that went away meanwhile gets the failure as it came: there
        // is no list left to restore and no sentence for it to show.
        if (!self || m_disposed)
            std::rethrow_exception(failure);
        m_inFlight.remove(id);
        replace(*previous);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            log(logName + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
            throw PendingActionApiError::fromDioError(error, fallback);
        }
    }
    if (!self)
        co_return;
    if (!m_disposed)
        co_await refresh();
    if (self)
        self->m_inFlight.remove(id);
}

QCoro::Task<void> PendingActionsForThreadService::approve(QString id)
{
    return answer(std::move(id), QStringLiteral("APPROVED"), QStringLiteral("approve"), std::nullopt,
        QStringLiteral("approve"), QStringLiteral("Could not approve the draft"));
}

QCoro::Task<void> PendingActionsForThreadService::decline(QString id, std::optional<QString> reason)
{
    QJsonObject body;
    if (reason)
        body.insert(QStringLiteral("reason"), *reason);
    return answer(std::move(id), QStringLiteral("REJECTED"), QStringLiteral("reject"), body, QStringLiteral("decline"),
        QStringLiteral("Could not decline the draft"));
}

void PendingActionsForThreadService::dispose()
{
    m_disposed = true;
    m_inFlight.clear();
}

#include "pending_actions_for_thread_service.moc"
