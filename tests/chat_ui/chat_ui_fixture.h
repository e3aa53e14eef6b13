#pragma once

// A chat service over loopback to the stand-in service, with pending
// interrupt cards in conversation "c-1" and the answers read back from the
// stand-in's request log.
#include "chat/chat_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

class ChatUiTest : public ChatTest
{
protected:
    void openConversation(const QJsonArray &messages, const QString &id = QStringLiteral("c-1"))
    {
        serveConversation(conversationJson(id, messages));
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            [](const fake::Request &) { return fake::Response::empty(500); });
        testsupport::await(chat->initializeConversation(id));
    }

    // A pending interrupt as the service sends it in a conversation record.
    static QJsonObject pendingInterrupt(const QString &id, const QString &interruptId, const QString &kind,
        const QJsonValue &payload, const QString &content = QStringLiteral("Approve?"))
    {
        QJsonObject metadata { { "type", "interrupt" }, { "interruptStatus", "PENDING" }, { "payloadKind", kind } };
        if (!interruptId.isEmpty())
            metadata.insert("interruptId", interruptId);
        if (!payload.isUndefined())
            metadata.insert("payload", payload);
        QJsonObject json = messageJson(id, "INBOUND", content, metadata);
        json.insert("type", "interrupt");
        return json;
    }

    Message messageWithId(const QString &id) const
    {
        for (const Message &m : chat->messages())
            if (m.id == id)
                return m;
        return {};
    }

    QList<QJsonObject> respondBodies() const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &request : service->requests(fake::Host::Ai, "/conversation/respond"))
            bodies.append(request.json().toObject());
        return bodies;
    }

    void serveResumeTurn(int delayMs = 0)
    {
        serveTurn(
            fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", delayMs }, { "data: [DONE]\n" } }));
    }
    // A turn the service accepts only after a while: the answer stays in
    // flight (sending) that long.
    void serveSlowlyAcceptedTurn(int delayMs)
    {
        fake::Response response
            = fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n" }, { "data: [DONE]\n" } });
        response.delayMs = delayMs;
        serveTurn(response);
    }
};
