/*
 * Chooses the id an answer carries and recognises local ones by their prefix; an interrupt id that
 * is present but empty counts as absent.
 */
#include "widgets/chat/cards/interrupt_ids.h"

namespace interrupt_ids {

QString proposalIdFor(const Message &message)
{
    if (message.interruptId && !message.interruptId->isEmpty())
        return *message.interruptId;
    return message.id;
}

bool isTemporary(const QString &id)
{
    return id.startsWith(QLatin1String("temp-"));
}

} // namespace interrupt_ids
