#pragma once

#include "widgets/chat/payload_kind_registry.h"

#include <QHash>
#include <QList>

// The kinds a family of cards brings, collected before they are registered.
class PayloadKindSet
{
public:
    void add(ChatPayloadKind kind, HitlRenderBody renderBody, HitlComposeEvent composeConfirmEvent,
        HitlComposeEvent cancelEvent = {});
    bool contains(ChatPayloadKind kind) const { return m_entries.contains(kind); }
    const PayloadKindEntry &entry(ChatPayloadKind kind) const { return m_entries.find(kind).value(); }

private:
    QHash<ChatPayloadKind, PayloadKindEntry> m_entries;
};

// The 17 kinds the client answers through the card frame, in registration
// order. Question cards and strategy drafts have cards of their own and are
// never registered.
const QList<ChatPayloadKind> &defaultPayloadKindOrder();

// Registers every kind a family has built, once per process (later calls
// return at once). The chat view and the setup-session canvas call it before
// they create their chat service.
void registerDefaultPayloadKinds();

// Re-arms registerDefaultPayloadKinds (PayloadKindRegistry::resetForTesting).
void resetDefaultPayloadKindsForTesting();
