/*
 * Answers HTTP and WebSocket requests for several named hosts, each on its own port, from handlers
 * the caller registers. Bytes from a socket gather in a Connection until a request is complete;
 * dispatch then records it, applies the first matching fault or asks the matching routes newest
 * first, and writeResponse or writeStream sends the reply. Upgrade requests leave that path early
 * and go to a shared QWebSocketServer. Replies and stream chunks marked as held wait in one list
 * until releaseHeld runs them. The work is driven by Qt signals and timers, so the service needs a
 * running event loop.
 */
#include "fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <optional>
#include <utility>

namespace fake {

// The switch has no default, so a compiler can warn when a new Host is left out; a value outside
// the enum gives an empty string.
QString hostName(Host host)
{
    switch (host) {
    case Host::Api:
        return QStringLiteral("api");
    case Host::Auth:
        return QStringLiteral("auth");
    case Host::Ai:
        return QStringLiteral("ai");
    case Host::Sm:
        return QStringLiteral("sm");
    }
    return {};
}

// An empty or malformed body gives a null value rather than an error, so a handler sees the same
// result for "no body" and "bad JSON".
QJsonValue Request::json() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return {};
}

Response Response::json(const QJsonValue &value, int status)
{
    Response r;
    r.status = status;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // QJsonDocument holds an object or an array at its top level. A plain value is therefore
    // wrapped in an array and the brackets are cut off again: 5 becomes "[5]", then "5".
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return r;
}

Response Response::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    r.body = body;
    return r;
}

Response Response::empty(int status)
{
    Response r;
    r.status = status;
    return r;
}

// Status 0 is no HTTP status, so it can serve as a mark: dispatch drops such a reply and asks the
// next matching route. It is not meant to reach the wire.
Response Response::pass()
{
    return empty(0);
}

// The chunks hold plain event text. Setting streamed sends the reply through writeStream, which
// adds the HTTP chunk framing itself.
Response Response::sse(const QList<Chunk> &chunks)
{
    Response r;
    r.streamed = true;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/event-stream")));
    r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
    r.chunks = chunks;
    return r;
}

// Cuts one stream at the given byte offsets, so a reader can be tried with events split in awkward
// places. Offsets should rise: for 10 bytes, {3, 3, 12, 7} gives bytes 0-2, 3-6 and 7-9, as the
// repeated 3 and the 12 past the end are skipped.
Response Response::sseSplitAt(const QByteArray &stream, const QList<int> &offsets, int delayMs)
{
    QList<Chunk> chunks;
    int start = 0;
    for (int offset : offsets) {
        if (offset <= start || offset >= stream.size())
            continue;
        chunks.append({ stream.mid(start, offset - start), delayMs });
        start = offset;
    }
    // The rest goes in whatever the offsets were, so no byte is lost; with no usable offset the
    // whole stream is one chunk.
    chunks.append({ stream.mid(start), delayMs });
    return sse(chunks);
}

// One host's open servers, one for each address, sharing a single port number.
struct FakeService::Listener
{
    Host host;
    quint16 port = 0;
    QList<QTcpServer *> servers;
};

// The reading state of one client socket. It is shared by the socket's handlers and by replies
// that are still waiting, so it can outlive the socket.
struct FakeService::Connection
{
    Host host;
    // Turns null when the socket is deleted, which is how late timers and held replies notice that
    // the client has gone.
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false; // a reply is being written; later requests wait
    // Set once a request's head has been read: its body is then drained from
    // the socket as it arrives, so a large upload is copied once, not once
    // per packet.
    std::optional<Request> head;
    // Both are measured in the buffer and mean something only while head is set.
    qsizetype bodyStart = 0;
    qsizetype contentLength = 0;
};

namespace {
// Empty parts are dropped, so "/a//b/" and "a/b" split alike and "/" gives an empty list.
QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The request path is split while still encoded, then each segment decoded:
// an id sent as "a%2Fb" stays one segment, as a real server reads it.
QStringList requestSegments(const QString &encodedPath)
{
    QStringList segments = splitPath(encodedPath);
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

// Compares segment by segment: ":id" takes one segment of any text, and "*" takes all that is
// left, even nothing. "/contacts/:id" against "/contacts/7" gives id = 7, while
// "/contacts/7/notes" fails on length. The params are written on success alone, so a failed try
// leaves the caller's hash as it was.
bool matches(const QStringList &pattern, const QStringList &path, QHash<QString, QString> *params)
{
    QHash<QString, QString> found;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("*")) {
            if (params)
                *params = found;
            return true;
        }
        if (i >= path.size())
            return false;
        if (pattern[i].startsWith(QLatin1Char(':')))
            found.insert(pattern[i].mid(1), path[i]);
        else if (pattern[i] != path[i])
            return false;
    }
    if (pattern.size() != path.size())
        return false;
    if (params)
        *params = found;
    return true;
}

// The phrase is for human readers; clients go by the number, so an unlisted status still works
// with the general word.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

// The WebSocket server is not set to listen here. It receives sockets from readRequestHead, which
// has already queued the matching handler in m_pendingUpgrades.
FakeService::FakeService(QObject *parent)
    : QObject(parent)
    , m_wsServer(new QWebSocketServer(QStringLiteral("fake"), QWebSocketServer::NonSecureMode, this))
{
    // The voice conversation asks for this subprotocol and expects it granted.
    m_wsServer->setSupportedSubprotocols({ QStringLiteral("websocket") });
    // Handshakes may finish in another order than their requests came (two
    // clients connecting at once): each socket finds its own upgrade by URL.
    connect(m_wsServer, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *ws = m_wsServer->nextPendingConnection()) {
            // Moves the socket from the WebSocket server to the service, which then deletes it at
            // the latest when it is destroyed itself.
            ws->setParent(this);
            connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
            const QString path = ws->requestUrl().path(QUrl::FullyEncoded);
            const QString query = ws->requestUrl().query(QUrl::FullyEncoded);
            qsizetype match = -1;
            // The search stops at the first hit, so two upgrades with the same URL are served in
            // the order they came.
            for (qsizetype i = 0; i < m_pendingUpgrades.size() && match < 0; ++i) {
                const Request &upgrade = m_pendingUpgrades.at(i).upgrade;
                if (upgrade.path == path && upgrade.query.query(QUrl::FullyEncoded) == query)
                    match = i;
            }
            // If no URL agrees, the oldest waiting upgrade is taken rather than refusing the
            // client.
            if (match < 0 && !m_pendingUpgrades.isEmpty())
                match = 0;
            if (match < 0) {
                ws->close();
                continue;
            }
            // Taken out of the list before the handler runs, so each upgrade is used once even if
            // the handler causes further connections.
            const PendingUpgrade pending = m_pendingUpgrades.takeAt(match);
            pending.handler(ws, pending.upgrade);
        }
    });
}

FakeService::~FakeService()
{
    stop();
}

// Opens one host on all the given addresses. A failure returns false and leaves the host out of
// m_listeners, except for the optional IPv6 case below.
bool FakeService::listen(Host host, const QList<QHostAddress> &addresses, quint16 port)
{
    auto listener = std::make_shared<Listener>();
    listener->host = host;
    for (const QHostAddress &address : addresses) {
        auto *server = new QTcpServer(this);
        if (!server->listen(address, port)) {
            // ::1 may be missing on some machines; the IPv4 listener is enough.
            const bool optional = address == QHostAddress(QHostAddress::LocalHostIPv6) && !listener->servers.isEmpty();
            delete server;
            if (optional)
                continue;
            return false;
        }
        // Port 0 lets the system choose. The chosen number is then used for the remaining
        // addresses, so one base URL port fits them all.
        port = server->serverPort();
        listener->port = port;
        listener->servers.append(server);
        connect(server, &QTcpServer::newConnection, this, [this, host, server] { onNewConnection(host, server); });
    }
    m_listeners.append(listener);
    return true;
}

bool FakeService::startEphemeral()
{
    // Port 0 gives each host a free port of its own, so several services can run side by side; ask
    // baseUrl for the result.
    for (Host host : { Host::Api, Host::Auth, Host::Ai, Host::Sm }) {
        if (!listen(host, { QHostAddress(QHostAddress::LocalHost) }, 0))
            return false;
    }
    return true;
}

// Uses fixed ports, so a second service on the same machine fails here. The && chain stops at the
// first host that cannot listen.
bool FakeService::startOnLocalPorts()
{
    const QList<QHostAddress> loopback { QHostAddress(QHostAddress::LocalHost),
        QHostAddress(QHostAddress::LocalHostIPv6) };
    return listen(Host::Api, loopback, 9999) && listen(Host::Auth, loopback, 9998) && listen(Host::Sm, loopback, 9997)
        && listen(Host::Ai, loopback, 9996);
}

// May be called twice, as the list is empty after the first call. Accepted sockets are children of
// their QTcpServer, so plain connections end when that is deleted, which deleteLater leaves to the
// event loop.
void FakeService::stop()
{
    for (const auto &listener : std::as_const(m_listeners)) {
        for (QTcpServer *server : listener->servers) {
            server->close();
            server->deleteLater();
        }
    }
    m_listeners.clear();
}

// Gives 0 for a host that is not listening, and baseUrl then ends in ":0".
quint16 FakeService::port(Host host) const
{
    for (const auto &listener : m_listeners) {
        if (listener->host == host)
            return listener->port;
    }
    return 0;
}

QString FakeService::baseUrl(Host host) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port(host));
}

// New routes go to the front, so a caller can override a route by registering the same pattern
// again. The method is upper-cased here because dispatch compares it exactly.
void FakeService::route(Host host, const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.prepend({ host, method.toUpper(), splitPath(pattern), std::move(handler), {} });
}

// The plain handler stays empty and the socket handler is set. Dispatch and readRequestHead tell
// the two kinds of route apart by which one is present.
void FakeService::webSocket(Host host, const QString &pattern, SocketHandler handler)
{
    m_routes.prepend({ host, "GET", splitPath(pattern), {}, std::move(handler) });
}

void FakeService::clearFaults()
{
    m_faults.clear();
}

// Faults are appended, unlike routes: of two that match, the older applies first and the newer
// waits until it is used up.
void FakeService::fault(Host host, const QByteArray &method, const QString &pattern, const Fault &fault)
{
    m_faults.append({ host, method.toUpper(), splitPath(pattern), fault });
}

// Breaks the streams that writeStream left open for good, and returns how many were still
// connected. The list is emptied first, so a second call does not count them again.
int FakeService::cutHeldStreams()
{
    int cut = 0;
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_heldStreams, {})) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        ++m_streamsCut;
        ++cut;
        // One more chunk first, holding a blank line (which every event
        // stream reader skips). Qt 6.4's HTTP channel reads a reply that
        // arrived in full before it had finished sending the request without
        // leaving its waiting state, and a close in that state counts as the
        // reply's normal end (it even queues the request again). A chunk read
        // once the client has shown the stream's text wakes it into its
        // reading state, where a close before the body's end is an error, as
        // when a real service dies while the client reads its stream.
        socket->write("1\r\n\n\r\n");
        // abort discards what is still unsent, so the extra chunk has to be flushed before it.
        socket->flush();
        socket->abort();
    }
    return cut;
}

// Faults go too, while the recorded requests stay until clearRequests.
void FakeService::clearRoutes()
{
    m_routes.clear();
    m_faults.clear();
}

QList<Request> FakeService::requests() const
{
    return m_requests;
}

// Compares the path still percent-encoded and without its query. Patterns such as ":id" are not
// understood here.
QList<Request> FakeService::requests(Host host, const QString &path) const
{
    QList<Request> result;
    for (const Request &r : m_requests) {
        if (r.host == host && r.path == path)
            result.append(r);
    }
    return result;
}

int FakeService::count(Host host, const QString &path) const
{
    return int(requests(host, path).size());
}

// Counts replies that are over, including those whose client hung up first. A request counts in
// count() on arrival and here at its end, so the difference is what is still pending.
int FakeService::repliesSent(Host host, const QString &path) const
{
    return int(std::count_if(
        m_sent.cbegin(), m_sent.cend(), [&](const Request &r) { return r.host == host && r.path == path; }));
}

int FakeService::repliesSent() const
{
    return int(m_sent.size());
}

// A reply under way during this call is still added to m_sent when it ends.
void FakeService::clearRequests()
{
    m_requests.clear();
    m_sent.clear();
}

// The entry is added before the signal, so a slot that asks repliesSent already sees this reply.
void FakeService::markSent(const Request &request)
{
    m_sent.append(request);
    Q_EMIT replySent(request);
}

void FakeService::onNewConnection(Host host, QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->host = host;
        connection->socket = socket;
        // The connection lives as long as its socket's handlers do.
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { processBuffer(connection.get()); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs when bytes arrive and again after a keep-alive reply, and handles at most one request at a
// time. While busy it leaves new bytes in the socket; writeResponse calls back for them, since no
// new readyRead may come.
void FakeService::processBuffer(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || connection->busy)
        return;
    if (!connection->head && !readRequestHead(connection))
        return;
    connection->buffer += socket->readAll();
    // With a head ending at byte 96, the body starts at 100; a length of 20 makes the request
    // complete at 120 bytes.
    const qsizetype end = connection->bodyStart + connection->contentLength;
    if (connection->buffer.size() < end)
        return;
    // The request is complete: what follows it belongs to the next one.
    Request request = std::move(*connection->head);
    connection->head.reset();
    request.body = connection->buffer.mid(connection->bodyStart, connection->contentLength);
    connection->buffer.remove(0, end);
    dispatch(connection, request);
}

// Returns true once a head is parsed and stored. False means either that more bytes are needed or
// that the socket now belongs to the WebSocket server, and in both cases the caller must stop.
bool FakeService::readRequestHead(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    // Peek first: a WebSocket upgrade must be handed over with its bytes unread.
    const QByteArray available = socket->peek(socket->bytesAvailable());
    // The buffer may hold the start of a request sent right behind the previous one, so both parts
    // are searched together.
    const QByteArray pending = connection->buffer + available;
    const int headerEnd = int(pending.indexOf("\r\n\r\n"));
    if (headerEnd < 0)
        return false;

    const QList<QByteArray> lines = pending.left(headerEnd).split('\n');
    // value() gives an empty item for a missing part, so a short request line yields an empty
    // method or path, not a crash.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.host = connection->host;
    request.method = requestLine.value(0);
    const QUrl target(QString::fromUtf8(requestLine.value(1)));
    request.path = target.path(QUrl::FullyEncoded);
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = int(line.indexOf(':'));
        // Names are stored in lower case, which is why lookups here use "content-length" and the
        // like. A line without a name before its colon is skipped.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }

    // An upgrade that no socket route matches goes on below as an ordinary request.
    if (request.header("upgrade").toLower() == "websocket") {
        const QStringList segments = requestSegments(request.path);
        for (const RouteEntry &entry : std::as_const(m_routes)) {
            QHash<QString, QString> params;
            if (entry.socketHandler && entry.host == request.host && matches(entry.segments, segments, &params)) {
                request.params = params;
                m_requests.append(request);
                Q_EMIT requestReceived(request);
                // Our handlers must let go first, or processBuffer would read bytes that the
                // WebSocket handshake needs.
                disconnect(socket, nullptr, this, nullptr);
                // Queued before the hand-over, because the newConnection handler looks for it
                // here.
                m_pendingUpgrades.append({ entry.socketHandler, request });
                m_wsServer->handleConnection(socket);
                return false;
            }
        }
    }

    connection->bodyStart = headerEnd + 4;
    // A missing or unreadable length counts as 0, and a negative one is raised to 0, so such a
    // request is complete at its head.
    connection->contentLength = qMax<qsizetype>(0, request.header("content-length").toLongLong());
    connection->head = std::move(request);
    return true;
}

void FakeService::dispatch(Connection *connection, Request request)
{
    const QStringList segments = requestSegments(request.path);
    const bool keepAlive = request.header("connection").toLower() != "close";

    // Finds the params before the request is recorded, so the log and the listeners of
    // requestReceived see them as well as the handler.
    for (const RouteEntry &entry : std::as_const(m_routes)) {
        QHash<QString, QString> params;
        if (entry.handler && entry.host == request.host && entry.method == request.method
            && matches(entry.segments, segments, &params)) {
            request.params = params;
            break;
        }
    }
    m_requests.append(request);
    Q_EMIT requestReceived(request);

    for (int i = 0; i < m_faults.size(); ++i) {
        FaultEntry &entry = m_faults[i];
        if (entry.host != request.host || entry.method != request.method || !matches(entry.segments, segments, nullptr))
            continue;
        // Copied, because the entry may be removed on the next lines while its settings are still
        // needed.
        const Fault fault = entry.fault;
        // A fault with times = 2 drops to 1, then to 0 and is removed. One that starts at 0 is not
        // counted down and stays until it is cleared.
        if (entry.fault.times > 0 && --entry.fault.times == 0)
            m_faults.removeAt(i);
        // No handler runs in this case, so the request changes no state behind the routes.
        if (fault.dropConnection) {
            QPointer<QTcpSocket> socket = connection->socket;
            QTimer::singleShot(fault.delayMs, this, [this, socket, request] {
                if (socket)
                    socket->abort();
                markSent(request);
            });
            return;
        }
        Response response;
        // A fixed status replaces the handler altogether. Without one, the normal routes answer
        // below and the fault adds just its delay or hold.
        if (fault.status) {
            response = Response::text(
                fault.body.isEmpty() ? QByteArray("{}") : fault.body, *fault.status, "application/json");
        } else {
            response = Response::empty(404);
            for (const RouteEntry &route : std::as_const(m_routes)) {
                if (route.handler && route.host == request.host && route.method == request.method
                    && matches(route.segments, segments, nullptr)) {
                    response = route.handler(request);
                    if (response.passes()) {
                        response = Response::empty(404);
                        continue;
                    }
                    break;
                }
            }
        }
        // The delays add up: a reply of 50 ms under a fault of 200 ms goes out after 250 ms.
        response.delayMs += fault.delayMs;
        if (fault.hold) {
            // The connection lives as long as its socket: checked before use.
            QPointer<QTcpSocket> socket = connection->socket;
            // Keeps later requests on this connection waiting behind the held reply. The handler
            // has already run, so the reply shows the state at the time of the request, not of its
            // release.
            connection->busy = true;
            m_heldReplies.append([this, connection, socket, request, response, keepAlive] {
                if (!socket) {
                    markSent(request);
                    return;
                }
                writeResponse(connection, request, response, keepAlive);
            });
            return;
        }
        writeResponse(connection, request, response, keepAlive);
        return;
    }

    // A handler that passes hands the request to the next older match; if all pass, the 404 below
    // answers.
    for (const RouteEntry &entry : std::as_const(m_routes)) {
        if (entry.handler && entry.host == request.host && entry.method == request.method
            && matches(entry.segments, segments, nullptr)) {
            Response response = entry.handler(request);
            if (response.passes())
                continue;
            writeResponse(connection, request, response, keepAlive);
            return;
        }
    }
    writeResponse(connection, request,
        Response::json(QJsonObject { { QStringLiteral("message"), QStringLiteral("Not found") } }, 404), keepAlive);
}

// Sends off what was held and returns how many items that was, counting stream chunks and replies
// whose client has gone.
int FakeService::releaseHeld()
{
    // The list is swapped out first, so anything held again while these run waits for the next
    // call.
    const QList<std::function<void()>> held = std::exchange(m_heldReplies, {});
    for (const std::function<void()> &send : held)
        send();
    return int(held.size());
}

// Sends one reply now or after its delay. The lambda holds its own copies of request and response,
// as the caller's are gone by the time a timer fires.
void FakeService::writeResponse(
    Connection *connection, const Request &request, const Response &response, bool keepAlive)
{
    connection->busy = true;
    QPointer<QTcpSocket> socket = connection->socket;
    auto write = [this, connection, socket, request, response, keepAlive] {
        if (!socket) {
            markSent(request); // the client hung up first: this reply is over too
            return;
        }
        if (response.streamed) {
            writeStream(connection, request, response);
            return;
        }
        QByteArray head
            = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        head += "\r\n";
        socket->write(head + response.body);
        socket->flush();
        // Cleared before processBuffer below, which would otherwise return at once and leave a
        // waiting request unanswered.
        connection->busy = false;
        markSent(request);
        if (!keepAlive)
            socket->disconnectFromHost();
        else if (!connection->buffer.isEmpty() || socket->bytesAvailable() > 0)
            processBuffer(connection);
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, write);
    else
        write();
}

// Sends the head at once and the chunks from timers. The connection stays busy throughout, so no
// further request is read from it, in line with the "Connection: close" it announces.
void FakeService::writeStream(Connection *connection, const Request &request, const Response &response)
{
    QTcpSocket *socket = connection->socket;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->flush();

    // Each chunk goes out on its own timer tick so the client reads them apart.
    // Only the tick waiting to run owns the step, so a stream whose next tick
    // never comes (the service closed first, a chunk held for good) goes
    // with it.
    auto index = std::make_shared<int>(0);
    // The step refers to itself by a weak pointer, since a strong one would keep it alive for
    // ever. The tick that is running owns it, so lock() succeeds when the next one is scheduled.
    auto step = std::make_shared<std::function<void()>>();
    const auto tick = [](const std::shared_ptr<std::function<void()>> &owned) { return [owned] { (*owned)(); }; };
    QPointer<QTcpSocket> guard = socket;
    *step = [this, guard, request, response, index, self = std::weak_ptr(step), tick] {
        if (!guard) {
            // The client hung up: the stream is over all the same.
            markSent(request);
            return;
        }
        if (*index < response.chunks.size()) {
            const Chunk &chunk = response.chunks[*index];
            // Moved on before scheduling, so the next tick finds its own chunk.
            ++*index;
            // A chunk of size 0 would mean the end of the body, so an empty one only takes up its
            // delay.
            if (!chunk.data.isEmpty()) {
                // The size is written in hexadecimal: 26 bytes are announced as "1a".
                guard->write(QByteArray::number(chunk.data.size(), 16) + "\r\n" + chunk.data + "\r\n");
                guard->flush();
            }
            // Held from its last chunk on: the client may show it before the
            // next tick.
            if (response.neverEnd && *index == response.chunks.size()) {
                m_heldStreams.removeAll(nullptr);
                m_heldStreams.append(guard);
            }
            scheduleChunk(response, *index, tick(self.lock()));
            return;
        }
        // Three endings: a drop breaks the connection without the closing chunk, a normal end
        // sends it and disconnects, and neverEnd leaves the socket open for cutHeldStreams. All
        // three count as sent.
        if (response.dropAfterChunks) {
            ++m_streamsCut;
            guard->abort();
        } else if (!response.neverEnd) {
            guard->write("0\r\n\r\n");
            guard->flush();
            guard->disconnectFromHost();
        }
        markSent(request);
    };
    scheduleChunk(response, 0, tick(step));
}

// Plans the tick for the chunk at index; an index past the last chunk plans the ending, 1 ms
// later.
void FakeService::scheduleChunk(const Response &response, qsizetype index, const std::function<void()> &step)
{
    const bool chunk = index < response.chunks.size();
    // The first chunk may go out with no delay, while later ones wait at least 1 ms: a delay of 0
    // at index 2 becomes 1.
    const int delay = chunk ? std::max(response.chunks[index].delayMs, index == 0 ? 0 : 1) : 1;
    // A held chunk starts its delay when releaseHeld runs it, not now. The chunks after it wait as
    // well, since each is scheduled by the one before.
    if (chunk && response.chunks[index].held) {
        m_heldReplies.append([this, delay, step] { QTimer::singleShot(delay, this, step); });
        return;
    }
    QTimer::singleShot(delay, this, step);
}

} // namespace fake
