#include "widgets/chat/interrupt_answer_guard.h"

#include "services/chat/chat_service.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QRegularExpression>

bool hasLocalInterruptId(const Message &message)
{
    const QString id = hitlProposalId(message);
    if (id.startsWith(QLatin1String("temp-")))
        return true;
    // The engine names a streamed interrupt that came without an interrupt
    // id "interrupt-<ms>"; the answer would then carry that name.
    static const QRegularExpression streamed(QStringLiteral("^interrupt-\\d+$"));
    return id == message.id && streamed.match(id).hasMatch();
}

std::optional<QString> interruptAnswerRefusal(
    const ChatService &chat, const Message &message, const std::optional<QString> &builtFor)
{
    if (hasLocalInterruptId(message))
        return QStringLiteral("has no interrupt id from the server yet");
    const std::optional<QString> current = chat.conversationId();
    if (builtFor != current)
        return QStringLiteral("was built for another conversation");
    if (!message.conversationId.isEmpty() && current && message.conversationId != *current)
        return QStringLiteral("belongs to another conversation");
    const Transcript &transcript = chat.transcript();
    const int row = transcript.indexOf(message.id);
    if (row < 0 || transcript.at(row).interruptId != message.interruptId)
        return QStringLiteral("is no longer in the conversation");
    const Message &held = transcript.at(row);
    const QJsonValue status
        = held.metadata ? held.metadata->value(QStringLiteral("interruptStatus")) : QJsonValue(QJsonValue::Undefined);
    if (!status.isUndefined() && !status.isNull() && status.toString() != QStringLiteral("PENDING"))
        return QStringLiteral("was already answered");
    // A newer proposal arrived that the card does not show yet: approving
    // now would confirm something the user has not seen.
    if (payloadRevision(held) != payloadRevision(message))
        return QStringLiteral("changed since it was shown");
    return std::nullopt;
}
