#include "chat_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace fake {

namespace {

QByteArray event(const QJsonObject &object)
{
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

QJsonObject token(const QString &text, const char *kind, bool synthesis = false)
{
    QJsonObject metadata{{QStringLiteral("type"), QString::fromLatin1(kind)}};
    if (synthesis)
        metadata.insert(QStringLiteral("isSynthesis"), true);
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("progress")}, {QStringLiteral("text"), text}, {QStringLiteral("metadata"), metadata}};
}

struct DemoStore
{
    QMutex mutex;
    QJsonArray messages;
};

DemoStore &store()
{
    static DemoStore demo;
    return demo;
}

QJsonObject message(const QString &id, const QString &direction, const QString &content)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("conversationId"), QStringLiteral("conv-demo-1")},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("direction"), direction},
                       {QStringLiteral("status"), QStringLiteral("ACTIVE")},
                       {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
}

QJsonObject conversation()
{
    QMutexLocker lock(&store().mutex);
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("conv-demo-1")},
                       {QStringLiteral("title"), QStringLiteral("Planning the spring launch")},
                       {QStringLiteral("source"), QStringLiteral("USER_INITIATED")},
                       {QStringLiteral("messages"), store().messages},
                       {QStringLiteral("totalMessages"), store().messages.size()}};
}

} // namespace

void installChatRoutes(FakeService &service)
{
    service.route(Host::Ai, "POST", QStringLiteral("/conversation/respond"), [](const Request &request) {
        const QJsonObject body = request.json().toObject();
        const int n = [] {
            QMutexLocker lock(&store().mutex);
            return int(store().messages.size());
        }();
        const QString userId = QStringLiteral("msg-%1").arg(n + 1);
        {
            QMutexLocker lock(&store().mutex);
            store().messages.append(message(userId, QStringLiteral("OUTBOUND"), body.value(QStringLiteral("command")).toString()));
        }
        QList<Chunk> chunks;
        chunks << Chunk{event(QJsonObject{{QStringLiteral("type"), QStringLiteral("meta")},
                                          {QStringLiteral("conversationId"), QStringLiteral("conv-demo-1")},
                                          {QStringLiteral("userMessageId"), userId}})};
        for (const char *word : {"Reading ", "your ", "goals ", "first."})
            chunks << Chunk{event(token(QString::fromLatin1(word), "reasoning_token")), 60};
        chunks << Chunk{event(QJsonObject{{QStringLiteral("type"), QStringLiteral("progress")},
                                          {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("type"), QStringLiteral("thinking")},
                                                                                   {QStringLiteral("message"), QStringLiteral("Checking the calendar")}}}}),
                        120};
        for (const char *word : {"Here ", "is ", "a ", "plan ", "for ", "the ", "launch."})
            chunks << Chunk{event(token(QString::fromLatin1(word), "llm_token", true)), 50};
        if (!body.value(QStringLiteral("isInterruptResponse")).toBool()) {
            const QJsonObject data{{QStringLiteral("interruptId"), QStringLiteral("int-%1").arg(n + 1)},
                                   {QStringLiteral("payloadKind"), QStringLiteral("goal-proposal-v1")},
                                   {QStringLiteral("payload"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Launch in April")}}}};
            chunks << Chunk{event(QJsonObject{{QStringLiteral("type"), QStringLiteral("interrupt")},
                                              {QStringLiteral("text"), QStringLiteral("Shall I add this goal?")},
                                              {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("type"), QStringLiteral("interrupt")},
                                                                                       {QStringLiteral("data"), data}}}}),
                            80};
        }
        chunks << Chunk{"data: [DONE]\n\n", 20};
        {
            QMutexLocker lock(&store().mutex);
            store().messages.append(message(QStringLiteral("msg-%1").arg(n + 2), QStringLiteral("INBOUND"),
                                            QStringLiteral("Here is a plan for the launch.")));
        }
        return Response::sse(chunks);
    });
    service.route(Host::Ai, "GET", QStringLiteral("/conversation/:id/run-status"), [](const Request &) {
        return Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("active"), false}}}});
    });
    service.route(Host::Ai, "POST", QStringLiteral("/conversation/stop"),
                  [](const Request &) { return Response::json(QJsonObject{{QStringLiteral("stopped"), true}}); });
    service.route(Host::Api, "GET", QStringLiteral("/conversations"), [](const Request &) {
        const QJsonArray items{conversation()};
        return Response::json(QJsonObject{
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("items"), items},
                         {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("limit"), 25},
                                                                   {QStringLiteral("total"), 1}, {QStringLiteral("totalPages"), 1}}}}}});
    });
    service.route(Host::Api, "GET", QStringLiteral("/conversations/:id"), [](const Request &request) {
        if (request.params.value(QStringLiteral("id")) != QStringLiteral("conv-demo-1"))
            return Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found")}}, 404);
        return Response::json(conversation());
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/conversations/:id"), [](const Request &) {
        QMutexLocker lock(&store().mutex);
        store().messages = QJsonArray();
        return Response::json(QJsonObject{});
    });
    service.route(Host::Api, "POST", QStringLiteral("/conversations/:id/messages/:messageId/truncate"), [](const Request &request) {
        QMutexLocker lock(&store().mutex);
        QJsonArray kept;
        QString boundary;
        int removed = 0;
        for (const QJsonValue &value : store().messages) {
            if (!boundary.isEmpty() || value.toObject().value(QStringLiteral("id")).toString() == request.params.value(QStringLiteral("messageId"))) {
                if (boundary.isEmpty())
                    boundary = value.toObject().value(QStringLiteral("createdAt")).toString();
                ++removed;
                continue;
            }
            kept.append(value);
        }
        if (boundary.isEmpty())
            return Response::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("That message no longer exists.")}}, 404);
        store().messages = kept;
        return Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("truncatedCount"), removed},
                                                                                {QStringLiteral("boundaryCreatedAt"), boundary}}}});
    });
    service.route(Host::Api, "POST", QStringLiteral("/setup/sessions/:id/commit"),
                  [](const Request &) { return Response::json(QJsonObject{{QStringLiteral("committed"), true}}); });
}

} // namespace fake
