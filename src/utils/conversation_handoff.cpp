/*
 * Turns the untyped extra of a route into a typed hand-off, and builds the location that starts a
 * conversation from a query.
 */
#include "utils/conversation_handoff.h"

#include "config/routing/location.h"

const ConversationHandoff &ConversationHandoff::empty()
{
    static const ConversationHandoff handoff;
    return handoff;
}

ConversationHandoff ConversationHandoff::fromExtra(const QVariant &extra)
{
    // The types are compared exactly, so a value that could merely be converted falls through to
    // the empty hand-off, as does an invalid variant.
    if (extra.metaType() == QMetaType::fromType<ConversationHandoff>())
        return extra.value<ConversationHandoff>();
    if (extra.metaType() == QMetaType::fromType<QList<Attachment>>()) {
        ConversationHandoff handoff;
        handoff.attachments = extra.value<QList<Attachment>>();
        return handoff;
    }
    return empty();
}

QString newConversationLocation(const QString &query)
{
    return QStringLiteral("/conversation/new?query=") + encodeQueryComponent(query);
}
