#pragma once

// A chat service over loopback with one conversation whose transcript holds
// the interrupt a card answers, so each answer goes on the wire for real.
#include "chat/chat_fixture.h"

#include <QJsonArray>

class CardsTest : public ChatTest
{
protected:
    static QJsonObject interruptJson(const QString &id, const std::optional<QString> &interruptId,
        const QString &payloadKind, const QJsonValue &payload)
    {
        QJsonObject metadata { { "type", "interrupt" }, { "payloadKind", payloadKind } };
        if (interruptId)
            metadata.insert("interruptId", *interruptId);
        if (!payload.isUndefined())
            metadata.insert("payload", payload);
        QJsonObject json = messageJson(id, "INBOUND", "Please review", metadata);
        if (interruptId)
            json.insert("interruptId", *interruptId);
        json.insert("type", "interrupt");
        return json;
    }

    // Opens conversation c-1 holding these messages, with run-status quiet.
    void openConversation(const QJsonArray &messages)
    {
        serveConversation(conversationJson("c-1", messages));
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            [](const fake::Request &) { return fake::Response::empty(500); });
        testsupport::await(chat->initializeConversation("c-1"));
    }

    Message held(const QString &id) const
    {
        for (const Message &m : chat->messages())
            if (m.id == id)
                return m;
        return {};
    }

    QList<QJsonObject> respondBodies() const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &r : service->requests(fake::Host::Ai, "/conversation/respond"))
            bodies.append(r.json().toObject());
        return bodies;
    }
};
