/*
 * Compares the card's own copy of the message with what the service holds now, in order: the id's
 * form, the conversation, then the held messages. The first check that fails logs its reason and
 * refuses; only a held copy that is still pending allows the answer.
 */
#include "widgets/chat/cards/interrupt_answer_guard.h"

#include "services/chat/chat_service.h"
#include "widgets/chat/cards/interrupt_ids.h"

#include <QDebug>

bool mayAnswerInterrupt(const ChatService &service, const Message &message, const char *logPrefix)
{
    const QString proposalId = interrupt_ids::proposalIdFor(message);
    if (interrupt_ids::isTemporary(proposalId)) {
        qDebug().noquote() << logPrefix << "not answering a local interrupt id" << proposalId;
        return false;
    }
    const std::optional<QString> current = service.conversationId();
    // An unknown conversation on either side skips this test, and the scan below decides alone.
    if (current && !message.conversationId.isEmpty() && *current != message.conversationId) {
        qDebug().noquote() << logPrefix << "conversation changed; not answering" << proposalId;
        return false;
    }
    for (const Message &held : service.messages()) {
        // Both ids must match, so a message that now carries a different interrupt doesn't count
        // as this one.
        if (held.id != message.id || held.interruptId != message.interruptId)
            continue;
        if (!held.isPendingInterrupt()) {
            qDebug().noquote() << logPrefix << "interrupt already resolved" << proposalId;
            return false;
        }
        return true;
    }
    qDebug().noquote() << logPrefix << "interrupt no longer in the conversation" << proposalId;
    return false;
}
