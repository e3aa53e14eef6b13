#include "widgets/chat/payload_kind_registry.h"

#include "models/chat_substrate_contract/chat_resume_events.h"
#include "models/message.h"
#include "utils/process_wide.h"
#include "widgets/chat/default_payload_kinds.h"

#include <QJsonValue>

QString hitlProposalId(const Message &message)
{
    return message.interruptId.value_or(message.id);
}

QJsonValue hitlPayload(const Message &message)
{
    if (!message.metadata)
        return QJsonValue(QJsonValue::Undefined);
    return message.metadata->value(QLatin1String(chat_metadata_keys::payload));
}

std::shared_ptr<const ChatResumeEvent> defaultCancelEvent(
    const HitlCardEnvironment &, const Message &message, HitlPayloadController &)
{
    return std::make_shared<CancelProposalEventV1>(hitlProposalId(message));
}

PayloadKindRegistry &PayloadKindRegistry::instance()
{
    static PayloadKindRegistry registry;
    static const ProcessWide::Registrar reset("PayloadKindRegistry", [] { registry.resetForTesting(); });
    return registry;
}

void PayloadKindRegistry::registerKind(
    ChatPayloadKind kind, HitlRenderBody renderBody, HitlComposeEvent composeConfirmEvent, HitlComposeEvent cancelEvent)
{
    if (!cancelEvent)
        cancelEvent = &defaultCancelEvent;
    if (!m_entries.contains(kind))
        m_order.append(kind);
    m_entries.insert(
        kind, PayloadKindEntry { std::move(renderBody), std::move(composeConfirmEvent), std::move(cancelEvent) });
}

std::optional<PayloadKindEntry> PayloadKindRegistry::lookup(ChatPayloadKind kind) const
{
    const auto it = m_entries.constFind(kind);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

void PayloadKindRegistry::resetForTesting()
{
    m_entries.clear();
    m_order.clear();
    resetDefaultPayloadKindsForTesting();
}
