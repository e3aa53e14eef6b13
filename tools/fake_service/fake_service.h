#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace fake {

enum class Host { Api, Auth, Ai, Sm };

// One request as it arrived, kept so tests can assert on headers and bodies.
struct Request
{
    Host host = Host::Api;
    QByteArray method;
    QString path; // without the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
    QHash<QString, QString> params; // ":name" segments of the matched route

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QJsonValue json() const;
};

// One piece of a streamed reply: written as its own HTTP chunk after a delay.
struct Chunk
{
    QByteArray data;
    int delayMs = 0;
    // Written only once releaseHeld() is called (after its delay): a test
    // lets the client settle before the rest of the stream comes.
    bool held = false;
};

struct Response
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Streamed replies (server-sent events): chunked transfer encoding, one
    // HTTP chunk per entry, so the client sees the splits exactly.
    QList<Chunk> chunks;
    bool streamed = false;
    bool dropAfterChunks = false; // close the socket instead of ending the stream
    bool neverEnd = false; // keep the stream open after the last chunk
    int delayMs = 0; // wait before the status line

    static Response json(const QJsonValue &value, int status = 200);
    static Response text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
    static Response empty(int status);
    // Not this route's request: the next route that matches answers it.
    static Response pass();
    bool passes() const { return status == 0; }
    static Response sse(const QList<Chunk> &chunks);
    // A recorded event stream split at the given byte offsets.
    static Response sseSplitAt(const QByteArray &stream, const QList<int> &offsets, int delayMs = 0);
};

using Handler = std::function<Response(const Request &)>;
using SocketHandler = std::function<void(QWebSocket *socket, const Request &upgrade)>;

// A fault applied to the next matching requests, ahead of the route.
struct Fault
{
    std::optional<int> status; // answer with this status (empty JSON body)
    QByteArray body; // body for that status
    int delayMs = 0; // delay the reply
    bool dropConnection = false; // close without answering (Qt re-sends once on a
                                 // reused connection: use times = -1 to reach the caller)
    int times = 1; // how many requests it applies to; -1 forever
    // Keep the reply (made as the request arrives) until releaseHeld(): a
    // test lets answers arrive in the order it chooses, without timing.
    bool hold = false;
};

// The local stand-in of the assistant service: four small HTTP/1.1 servers,
// one per host, answering routes registered by tests or by the demo.
class FakeService : public QObject
{
    Q_OBJECT

public:
    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // Ephemeral ports on 127.0.0.1, for tests.
    bool startEphemeral();
    // The four fixed local ports (api 9999, auth 9998, sm 9997, ai 9996) on
    // both loopback addresses, for the demo.
    bool startOnLocalPorts();
    void stop();

    QString baseUrl(Host host) const;
    quint16 port(Host host) const;

    // Routes: a path pattern whose segments may be ":name" placeholders or a
    // trailing "*" that matches the rest. Later registrations win.
    void route(Host host, const QByteArray &method, const QString &pattern, Handler handler);
    void webSocket(Host host, const QString &pattern, SocketHandler handler);
    void fault(Host host, const QByteArray &method, const QString &pattern, const Fault &fault);
    // Drops every fault still waiting, forever ones included.
    void clearFaults();
    void clearRoutes();

    QList<Request> requests() const;
    QList<Request> requests(Host host, const QString &path) const;
    int count(Host host, const QString &path) const;
    // Replies whose last byte was handed to the socket (a dropped connection
    // counts once it is closed; a stream that never ends, once its last chunk
    // is out; a reply the client hung up on, once the service notices). A
    // test that checks "nothing else happened" waits for the reply it expects
    // to be sent instead of sleeping.
    int repliesSent(Host host, const QString &path) const;
    int repliesSent() const;
    // Streams closed after their chunks without the chunked body's end.
    int streamsCut() const { return m_streamsCut; }
    // Drops the connection of every stream held open after its chunks
    // (neverEnd), as a service that dies mid-stream does, after one last
    // chunk holding a blank line; returns how many.
    // A test drops a stream this way once the client has shown what came
    // before the drop, as a real drop comes while the client reads.
    int cutHeldStreams();
    // Sends the replies kept by a holding fault, oldest first; returns how many.
    int releaseHeld();
    int heldReplies() const { return int(m_heldReplies.size()); }
    void clearRequests();

Q_SIGNALS:
    void requestReceived(const fake::Request &request);
    void replySent(const fake::Request &request);

private:
    struct Listener;
    struct Connection;
    struct RouteEntry
    {
        Host host;
        QByteArray method;
        QStringList segments;
        Handler handler;
        SocketHandler socketHandler;
    };
    struct FaultEntry
    {
        Host host;
        QByteArray method;
        QStringList segments;
        Fault fault;
    };

    bool listen(Host host, const QList<QHostAddress> &addresses, quint16 port);
    void onNewConnection(Host host, QTcpServer *server);
    void processBuffer(Connection *connection);
    bool readRequestHead(Connection *connection);
    void dispatch(Connection *connection, Request request);
    void writeResponse(Connection *connection, const Request &request, const Response &response, bool keepAlive);
    void writeStream(Connection *connection, const Request &request, const Response &response);
    // The stream's chunk at index on its timer, or kept until releaseHeld().
    void scheduleChunk(const Response &response, qsizetype index, const std::function<void()> &step);
    void markSent(const Request &request);

    QList<std::shared_ptr<Listener>> m_listeners;
    QList<RouteEntry> m_routes;
    QList<FaultEntry> m_faults;
    QList<Request> m_requests;
    QList<Request> m_sent; // in the order their replies went out
    int m_streamsCut = 0;
    QList<QPointer<QTcpSocket>> m_heldStreams; // neverEnd streams whose chunks are out
    QList<std::function<void()>> m_heldReplies; // replies a holding fault keeps
    struct PendingUpgrade
    {
        SocketHandler handler;
        Request upgrade;
    };
    QList<PendingUpgrade> m_pendingUpgrades; // upgrades whose handshake is still running
    QWebSocketServer *m_wsServer;
};

QString hostName(Host host);

} // namespace fake
