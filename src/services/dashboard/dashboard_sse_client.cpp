/*
 * Reads the dashboard's event stream over HTTP with coroutines that sleep until the reply has
 * news. A call builds a path, openReply sends the decorated GET and waits for a good status, and
 * readBody passes the body's chunks to a handler that frames them into events and acts on them by
 * name. OpenedReply holds the reply and its watch for the length of one call and closes the reply
 * when the call ends. The watch turns Qt signals into wakes, so the loops here test the reply's
 * state again after a wake instead of trusting what woke them. The full stream logs and rethrows
 * failures, while the single-module refresh logs them and returns nothing.
 */
#include "services/dashboard/dashboard_sse_client.h"

#include "config/env_config.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/http/request_decorator.h"
#include "services/logging/file_logger.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>

namespace {

// noquote keeps Qt from wrapping the line in quotes and escaping characters in it.
void sseConsole(const QString &line)
{
    qDebug().noquote() << line;
}

// The shared client's own time-outs: no event stream sets one of its own.
constexpr std::chrono::milliseconds kConnectTimeout { 120000 };
constexpr std::chrono::milliseconds kReceiveTimeout { 120000 };

// The encoded form is plain ASCII, so reading it as Latin-1 loses nothing. "a b&c" becomes
// "a%20b%26c", which cannot start a new query parameter.
QString sseEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// Wakes the reading coroutine on new bytes, the end of the reply, or its
// time-out; the receive timer restarts with every byte, as on the shared
// client. The resume is a queued call on the watch itself, so a wake that
// arrives after the reading has ended (and the watch is gone) does nothing.
class DashboardReplyWatch : public QObject
{
    Q_OBJECT

public:
    // One timer serves both limits: it first runs for the connect limit, and from the first
    // readyRead on it is restarted with the receive limit. The reply must exist already, as its
    // signals are connected here.
    explicit DashboardReplyWatch(QNetworkReply *reply)
        : m_reply(reply)
    {
        m_timer.setSingleShot(true);
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            m_timer.start(kReceiveTimeout);
            wake();
        });
        // The headers can arrive before any body byte, so this wake lets awaitOpened see the
        // status without waiting for data.
        connect(reply, &QNetworkReply::metaDataChanged, this, &DashboardReplyWatch::wake);
        connect(reply, &QNetworkReply::finished, this, &DashboardReplyWatch::wake);
        // A reader may be asleep when the reply is deleted along with its access manager. This
        // wake lets it find its guard pointer null and stop instead of sleeping on.
        connect(reply, &QObject::destroyed, this, &DashboardReplyWatch::wake);
        // abort() makes the reply finished, which is what lets the waiting loops leave; the flag
        // then tells them that the clock ended it and not the network.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            timedOut = true;
            if (m_reply)
                m_reply->abort();
            wake();
        });
        m_timer.start(kConnectTimeout);
    }

    // Holds one waiter at a time: a second call before a wake replaces the first handle, so a
    // watch serves a single reading coroutine.
    void setWaiter(std::coroutine_handle<> waiter) { m_waiter = waiter; }

    bool timedOut = false;

private:
    void wake()
    {
        // Queuing also keeps the coroutine from running inside the reply's own signal emission,
        // where it could close the reply that is still emitting.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The handle is taken out before resuming because the coroutine may suspend again
                // and register a new one, or end and destroy this watch. Nothing here may touch
                // the watch after resume(). When two signals queue two wakes, the second finds no
                // handle and does nothing unless the coroutine is waiting again.
                if (std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
                    waiter.resume();
            },
            Qt::QueuedConnection);
    }

    // Becomes null when the reply is deleted, so a late time-out does not abort a dead object.
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    std::coroutine_handle<> m_waiter;
};

namespace {

// Suspends until the watch wakes. A plain pointer only: GCC 12 mishandles
// the destructor of a co_await temporary.
struct WatchWake
{
    DashboardReplyWatch *watch = nullptr;

    // Suspends without testing anything, so callers check the reply's state first. No signal is
    // lost between that check and setWaiter, since control does not return to the event loop in
    // between. A wake left over from an earlier signal can still resume too soon, hence the loops
    // around each use.
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { watch->setWaiter(handle); }
    void await_resume() const { }
};

} // namespace

namespace {

// Scope guard for one request: leaving the scope, by return or by exception, closes the reply. It
// cannot be copied, as two copies would both close the same reply.
struct OpenedReply
{
    OpenedReply() = default;
    OpenedReply(const OpenedReply &) = delete;
    OpenedReply &operator=(const OpenedReply &) = delete;
    // The reply goes with its access manager (a client reset) even while a
    // stream still reads it: only a reply still alive is closed here.
    ~OpenedReply()
    {
        QNetworkReply *r = reply.data();
        if (!r)
            return;
        // Cutting the connections first keeps the finished signal that abort() emits from reaching
        // the watch, which is about to be destroyed.
        r->disconnect();
        if (!r->isFinished())
            r->abort();
        // Deleted from the event loop and not on the spot, because the reply's own code may still
        // be on the call stack.
        r->deleteLater();
    }

    QPointer<QNetworkReply> reply;
    std::unique_ptr<DashboardReplyWatch> watch;
};

QCoro::Task<QNetworkRequest> decoratedStreamRequest(DioClient *http, QString path)
{
    // Builds the GET in two steps: URL and stream headers first, then the shared client's
    // decorator once the token check is done. One trailing slash is cut from the base, so a base
    // ending in "/api/" is joined as "/api".
    QString base = EnvConfig::apiBaseUrl();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Strict mode leaves a malformed address invalid instead of letting Qt repair it into a
    // different one.
    QNetworkRequest plain(QUrl(base + DioClient::url(path), QUrl::StrictMode));
    plain.setRawHeader("Accept", "text/event-stream");
    plain.setRawHeader("Cache-Control", "no-cache");
    plain.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A failed refresh still sends the request: the stale token draws the
    // server's answer, as on the shared client.
    co_await http->ensureValidToken();
    QCoro::Task<RequestDecorator::Decorated> decorating
        = http->decorator().decorate(plain, RequestDecorator::Options {});
    RequestDecorator::Decorated out = co_await decorating;
    co_return out.request;
}

// Gives 0 while no status line has arrived, and also when the request ended without one; callers
// tell the two apart with isFinished().
int sseStatusOf(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// Waits for the status line; throws HttpError when the request is refused,
// as the shared client reports it.
QCoro::Task<void> awaitOpened(QNetworkReply *reply, DashboardReplyWatch *watch)
{
    // The raw pointer may dangle after any suspension, so the guard is tested before the reply is
    // used in the loop condition.
    QPointer<QNetworkReply> guard(reply);
    while (guard && !reply->isFinished() && sseStatusOf(reply) == 0)
        co_await WatchWake { watch };
    if (!guard)
        throw HttpError(HttpError::Kind::Cancel, QStringLiteral("the request was cancelled"));
    const int status = sseStatusOf(reply);
    // The loop has ended with the reply alive and no status, so the request finished before the
    // server answered: either the watch's timer aborted it or the network failed.
    if (status == 0) {
        if (watch->timedOut)
            throw HttpError(HttpError::Kind::ConnectionTimeout, QStringLiteral("connection timed out"));
        throw HttpError(HttpError::Kind::ConnectionError, reply->errorString());
    }
    // Any status outside 200 to 299 counts as refused: 204 passes, while 304 and 404 do not. The
    // rest of the body is awaited first so that the error can carry the server's explanation.
    if (status < 200 || status >= 300) {
        while (guard && !reply->isFinished())
            co_await WatchWake { watch };
        const QByteArray body = guard ? reply->readAll() : QByteArray();
        throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP %1").arg(status), status, body,
            QStringLiteral("GET"), reply->url().toString());
    }
}

QCoro::Task<void> openReply(DioClient *http, QString path, OpenedReply *opened)
{
    QCoro::Task<QNetworkRequest> decorating = decoratedStreamRequest(http, path);
    const QNetworkRequest request = co_await decorating;
    QNetworkReply *reply = http->networkAccessManager()->get(request);
    // The caller's holder is filled before the status is awaited, so a refused or timed-out
    // request is closed by the holder when awaitOpened throws. There is no suspension between
    // get() and building the watch, so the watch misses no signal.
    opened->reply = reply;
    opened->watch = std::make_unique<DashboardReplyWatch>(reply);
    QCoro::Task<void> opening = awaitOpened(reply, opened->watch.get());
    co_await opening;
}

// Hands the body's chunks to onChunk until it answers false or the body
// ends; throws DashboardStreamError when the reading fails.
template<typename OnChunk> QCoro::Task<bool> readBody(OpenedReply *opened, OnChunk onChunk)
{
    // Tests run in a fixed order in each round: reply gone, bytes waiting, reply finished, then
    // sleep. Because bytes come before the finished test, data that arrived ahead of a broken
    // connection is still handed over before the error is thrown.
    QPointer<QNetworkReply> guard(opened->reply);
    while (true) {
        if (!guard)
            throw DashboardStreamError("the reply was closed");
        QNetworkReply *reply = guard.data();
        if (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->readAll();
            // The handler is awaited before the next read, so chunks are handled one at a time and
            // in order; what arrives meanwhile collects in the reply.
            QCoro::Task<bool> handling = onChunk(chunk);
            const bool goOn = co_await handling;
            if (!goOn)
                co_return false;
            // Goes round again without sleeping, since more bytes or the end may have come while
            // the handler was suspended and their wake would already be spent.
            continue;
        }
        if (reply->isFinished()) {
            // The time-out is tested before the general error because abort() sets an error of its
            // own, which would hide the real cause.
            if (opened->watch->timedOut)
                throw DashboardStreamError("no data for 120 s");
            if (reply->error() != QNetworkReply::NoError)
                throw DashboardStreamError(reply->errorString().toStdString());
            co_return true;
        }
        co_await WatchWake { opened->watch.get() };
    }
}

// HttpError carries its text in message(); for other exceptions what() is read as UTF-8.
QString sseFailureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return http->message();
    return QString::fromUtf8(error.what());
}

} // namespace

namespace {

// The update in an event's data; throws with the reason it is not one.
DashboardModuleUpdate sseParseUpdate(const QString &data)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonShapeError(error.errorString());
    // Valid JSON is not enough: "[1]" parses without error but is refused here.
    if (!doc.isObject())
        throw JsonShapeError(QStringLiteral("the data is not a JSON object"));
    return DashboardModuleUpdate::fromJson(doc.object());
}

} // namespace

// With full set and the subject "s 1" this gives "/dashboard/stream?full=true&subject_id=s%201";
// with neither it gives the bare path. An empty subject counts as none.
QString DashboardSseClient::streamPath(bool full, const std::optional<QString> &subjectId)
{
    QStringList parts;
    if (full)
        parts.append(QStringLiteral("full=true"));
    if (subjectId && !subjectId->isEmpty())
        parts.append(QStringLiteral("subject_id=") + sseEncoded(*subjectId));
    const QString path = QStringLiteral("/dashboard/stream");
    return parts.isEmpty() ? path : path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

// Encoding keeps the module within one path segment: "a/b" becomes "a%2Fb".
QString DashboardSseClient::refreshPath(const QString &module, const std::optional<QString> &subjectId)
{
    QString path = QStringLiteral("/dashboard/refresh/") + sseEncoded(module);
    if (subjectId && !subjectId->isEmpty())
        path += QStringLiteral("?subject_id=") + sseEncoded(*subjectId);
    return path;
}

QCoro::Task<DashboardSseClient::StreamEnd> DashboardSseClient::streamAllModules(
    bool full, std::optional<QString> subjectId, UpdateSink sink)
{
    const QString path = streamPath(full, subjectId);
    sseConsole(QStringLiteral("[DashboardSSE] 🌊 Opening ") + path + QStringLiteral(" connection"));
    FileLogger::log(QStringLiteral("[DashboardSSE] Opening ") + path + QStringLiteral(" connection"));
    // Declared outside the try block, so it lives until the coroutine ends. The framer below also
    // spans the whole read, as an event may begin in one chunk and end in a later one.
    OpenedReply opened;
    DashboardSseFramer framer;
    // Closed stands unless the handler below changes it, so a reply that just runs out needs no
    // code of its own. The result of readBody is ignored for the same reason.
    StreamEnd end = StreamEnd::Closed;
    try {
        QCoro::Task<void> opening = openReply(m_http, path, &opened);
        co_await opening;
        QCoro::Task<bool> reading = readBody(&opened, [&](QByteArray chunk) -> QCoro::Task<bool> {
            // One chunk may complete several events. Answering false part way through the loop
            // drops the remaining ones along with the rest of the body.
            const QList<DashboardSseFramer::Event> events = framer.feed(chunk);
            for (const DashboardSseFramer::Event &event : events) {
                if (event.name == QLatin1String("module-update")) {
                    std::optional<DashboardModuleUpdate> update;
                    try {
                        update = sseParseUpdate(event.data);
                    } catch (const std::exception &error) {
                        const QString why = QString::fromUtf8(error.what());
                        sseConsole(QStringLiteral("[DashboardSSE] ❌ Failed to parse module-update: ") + why);
                        FileLogger::log(QStringLiteral("[DashboardSSE] Failed to parse module-update: ") + why);
                        // A bad update costs only itself; the modules after it are still
                        // delivered.
                        continue;
                    }
                    sseConsole(QStringLiteral("[DashboardSSE] ✅ Module update: ") + update->module);
                    FileLogger::log(QStringLiteral("[DashboardSSE] Module update received: ") + update->module);
                    // Waiting for the sink keeps updates in the server's order, with the next one
                    // held back until this one has been dealt with.
                    QCoro::Task<bool> delivering = sink(std::move(*update));
                    const bool listening = co_await delivering;
                    if (!listening) {
                        end = StreamEnd::Abandoned;
                        co_return false;
                    }
                } else if (event.name == QLatin1String("complete")) {
                    sseConsole(QStringLiteral("[DashboardSSE] 🏁 Stream complete"));
                    FileLogger::log(QStringLiteral("[DashboardSSE] Stream complete"));
                    end = StreamEnd::Completed;
                    co_return false;
                } else if (event.name == QLatin1String("error")) {
                    // An "error" event is logged and the read goes on; only "complete", the sink,
                    // a failure or the end of the reply stops it.
                    sseConsole(QStringLiteral("[DashboardSSE] ❌ Server error: ") + event.data);
                    FileLogger::log(QStringLiteral("[DashboardSSE] Server error: ") + event.data);
                }
            }
            // Tested after the loop, so the events the framer did return are delivered before the
            // stream is given up.
            if (framer.hasDecodingError())
                throw DashboardStreamError("malformed UTF-8 in the stream");
            co_return true;
        });
        co_await reading;
    } catch (const std::exception &error) {
        const QString why = sseFailureText(error);
        sseConsole(QStringLiteral("[DashboardSSE] ❌ Stream error: ") + why);
        FileLogger::log(QStringLiteral("[DashboardSSE] Stream error: ") + why);
        // Logged here and passed on, because the caller chooses its stream state by the
        // exception's type.
        throw;
    }
    if (end == StreamEnd::Closed) {
        sseConsole(QStringLiteral("[DashboardSSE] 🔌 Stream ended"));
        FileLogger::log(QStringLiteral("[DashboardSSE] Stream ended normally"));
    }
    co_return end;
}

QCoro::Task<std::optional<DashboardModuleUpdate>> DashboardSseClient::refreshModule(
    QString module, std::optional<QString> subjectId)
{
    sseConsole(QStringLiteral("[DashboardSSE] 🔄 Refreshing module: ") + module);
    // "." and ".." would leave the refresh route even when encoded.
    if (module.isEmpty() || module == QLatin1String(".") || module == QLatin1String("..")) {
        sseConsole(
            QStringLiteral("[DashboardSSE] ❌ Refresh error for ") + module + QStringLiteral(": not a module id"));
        co_return std::nullopt;
    }
    std::optional<DashboardModuleUpdate> result;
    // Set once the server has answered for the module, even with an error or an unreadable update,
    // so the warning at the end is kept for a reply that held neither.
    bool settled = false;
    try {
        OpenedReply opened;
        DashboardSseFramer framer;
        QCoro::Task<void> opening = openReply(m_http, refreshPath(module, subjectId), &opened);
        co_await opening;
        QCoro::Task<bool> reading = readBody(&opened, [&](QByteArray chunk) -> QCoro::Task<bool> {
            const QList<DashboardSseFramer::Event> events = framer.feed(chunk);
            for (const DashboardSseFramer::Event &event : events) {
                if (event.name == QLatin1String("module-update")) {
                    // Set before parsing: an update that fails to parse still ends the read,
                    // leaving the result empty.
                    settled = true;
                    try {
                        result = sseParseUpdate(event.data);
                        sseConsole(QStringLiteral("[DashboardSSE] ✅ Module refreshed: ") + module);
                    } catch (const std::exception &error) {
                        sseConsole(QStringLiteral("[DashboardSSE] ❌ Failed to parse module-update: ")
                            + QString::fromUtf8(error.what()));
                    }
                    co_return false;
                }
                if (event.name == QLatin1String("module-error")) {
                    settled = true;
                    sseConsole(QStringLiteral("[DashboardSSE] ❌ Module error: ") + event.data);
                    co_return false;
                }
            }
            // Reached only when this chunk held no answer; other events, "complete" among them,
            // are passed over and the read continues.
            if (framer.hasDecodingError())
                throw DashboardStreamError("malformed UTF-8 in the stream");
            co_return true;
        });
        co_await reading;
    } catch (const std::exception &error) {
        sseConsole(QStringLiteral("[DashboardSSE] ❌ Refresh error for ") + module + QStringLiteral(": ")
            + sseFailureText(error));
        co_return std::nullopt;
    }
    if (!settled)
        sseConsole(QStringLiteral("[DashboardSSE] ⚠️ No module-update received for ") + module);
    co_return result;
}

#include "dashboard_sse_client.moc"
