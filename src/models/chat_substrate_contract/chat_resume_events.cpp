/*
 * Gives each kind of answer its two outputs: the JSON sent to the assistant and the resolution the
 * chat records at once. Every toJson starts from head() and then adds its own keys, and since the
 * keys keep the order they were added in, the order of the statements is the order on the wire.
 * resolutionAtOnce is the entry point for the second output and defers to the event's own
 * resolution when there is one. Events are not changed after construction, so both outputs can be
 * asked for in any order and repeatedly.
 */
#include "models/chat_substrate_contract/chat_resume_events.h"

#include <nlohmann/json.hpp>
#include <utility>

ChatResumeEvent::ChatResumeEvent(ChatResumeEventKind kind, QString proposalId)
    : m_kind(kind)
    , m_proposalId(std::move(proposalId))
{ }

OrderedJson ChatResumeEvent::head() const
{
    OrderedJson json = OrderedJson::object();
    json["kind"] = ordered_json::text(toWire(m_kind));
    json["proposalId"] = ordered_json::text(m_proposalId);
    return json;
}

ConfirmProposalEventV1::ConfirmProposalEventV1(
    QString proposalId, std::optional<std::vector<OrderedJson>> editedPayload, QList<qint64> droppedIndices)
    : ChatResumeEvent(ChatResumeEventKind::confirmProposalV1, std::move(proposalId))
    , m_editedPayload(std::move(editedPayload))
    , m_droppedIndices(std::move(droppedIndices))
{ }

OrderedJson ConfirmProposalEventV1::toJson() const
{
    OrderedJson json = head();
    // Tests whether a value is set, not whether it holds anything: an unset payload leaves the key
    // out, while a set but empty one writes an empty list.
    if (m_editedPayload) {
        OrderedJson list = OrderedJson::array();
        for (const OrderedJson &spec : *m_editedPayload)
            list.push_back(spec);
        json["editedPayload"] = std::move(list);
    }
    // Here emptiness decides, so a confirm that drops nothing has no droppedIndices key at all.
    // Dropping the first and third proposals holds 0 and 2 and writes [0,2].
    if (!m_droppedIndices.isEmpty()) {
        OrderedJson list = OrderedJson::array();
        for (qint64 index : m_droppedIndices)
            list.push_back(static_cast<std::int64_t>(index));
        json["droppedIndices"] = std::move(list);
    }
    return json;
}

ChatInterruptResolution ConfirmProposalEventV1::resolution(std::optional<ChatPayloadKind> payloadKind) const
{
    // An unknown payload kind counts as no draft and so ends approved. With strategyDraftV2 the
    // result is finalized.
    const bool draft = payloadKind && isStrategyDraft(*payloadKind);
    return { draft ? ChatInterruptResolutionKind::finalized : ChatInterruptResolutionKind::approved, std::nullopt };
}

// key is kept as a bare pointer and not copied, so the text must outlive the event. The
// constructors below pass string literals, which do.
TextResumeEvent::TextResumeEvent(ChatResumeEventKind kind, QString proposalId, const char *key, QString text)
    : ChatResumeEvent(kind, std::move(proposalId))
    , m_key(key)
    , m_text(std::move(text))
{ }

OrderedJson TextResumeEvent::toJson() const
{
    OrderedJson json = head();
    json[m_key] = ordered_json::text(m_text);
    return json;
}

RefineProposalEventV1::RefineProposalEventV1(QString proposalId, QString instructions)
    : TextResumeEvent(
        ChatResumeEventKind::refineProposalV1, std::move(proposalId), "instructions", std::move(instructions))
{ }

ChatInterruptResolution RefineProposalEventV1::resolution(std::optional<ChatPayloadKind>) const
{
    // The instructions are recorded under the same key that toJson sends them with.
    return { ChatInterruptResolutionKind::refined, QJsonObject { { QStringLiteral("instructions"), text() } } };
}

ConfirmPrerequisiteEventV1::ConfirmPrerequisiteEventV1(QString proposalId, std::optional<OrderedJson> editedPayload)
    : ChatResumeEvent(ChatResumeEventKind::confirmPrerequisiteV1, std::move(proposalId))
    , m_editedPayload(std::move(editedPayload))
{ }

OrderedJson ConfirmPrerequisiteEventV1::toJson() const
{
    OrderedJson json = head();
    // The payload is written as held, a single value and not a list as in ConfirmProposalEventV1.
    if (m_editedPayload)
        json["editedPayload"] = *m_editedPayload;
    return json;
}

ChatInterruptResolution ConfirmPrerequisiteEventV1::resolution(std::optional<ChatPayloadKind>) const
{
    return { ChatInterruptResolutionKind::approved, std::nullopt };
}

AnswerQuestionEventV1::AnswerQuestionEventV1(
    QString proposalId, QStringList selectedValues, std::optional<QString> freeText, std::optional<bool> confirmed)
    : ChatResumeEvent(ChatResumeEventKind::answerQuestionV1, std::move(proposalId))
    , m_selectedValues(std::move(selectedValues))
    , m_freeText(std::move(freeText))
    , m_confirmed(confirmed)
{ }

// Shared by toJson and resolution, so what is sent and what is recorded come from the same rules.
// With nothing selected, no text and no confirmation the result is an empty object, not null.
OrderedJson AnswerQuestionEventV1::response() const
{
    OrderedJson response = OrderedJson::object();
    if (!m_selectedValues.isEmpty()) {
        response["selectedValues"] = ordered_json::texts(m_selectedValues);
    }
    ordered_json::putText(response, "freeText", m_freeText);
    // Tests that an answer was given, not that it was yes: a false is written as false, and only
    // an unset value leaves the key out.
    if (m_confirmed)
        response["confirmed"] = *m_confirmed;
    return response;
}

OrderedJson AnswerQuestionEventV1::toJson() const
{
    OrderedJson json = head();
    json["response"] = response();
    return json;
}

ChatInterruptResolution AnswerQuestionEventV1::resolution(std::optional<ChatPayloadKind>) const
{
    // The recorded payload is a QJsonObject, which sorts its keys, so it must not be used in place
    // of toJson where key order matters.
    return { ChatInterruptResolutionKind::answered, ordered_json::toQtObject(response()) };
}

ReleaseBroadcastEventV1::ReleaseBroadcastEventV1(QString proposalId, QString sagaId)
    : TextResumeEvent(ChatResumeEventKind::releaseBroadcastV1, std::move(proposalId), "sagaId", std::move(sagaId))
{ }

OrderedJson ReleaseBroadcastEventV1::toJson() const
{
    // The qualified name calls the base version directly; a plain toJson() would call this
    // override again without end. It yields kind, proposalId and sagaId, and scope follows as the
    // last key.
    OrderedJson json = TextResumeEvent::toJson();
    json["scope"] = ordered_json::text(scope());
    return json;
}

ChatInterruptResolution ReleaseBroadcastEventV1::resolution(std::optional<ChatPayloadKind>) const
{
    return { ChatInterruptResolutionKind::approved, QJsonObject { { QStringLiteral("scope"), scope() } } };
}

CancelBroadcastEventV1::CancelBroadcastEventV1(QString proposalId, QString sagaId)
    : TextResumeEvent(ChatResumeEventKind::cancelBroadcastV1, std::move(proposalId), "sagaId", std::move(sagaId))
{ }

ChatInterruptResolution CancelBroadcastEventV1::resolution(std::optional<ChatPayloadKind>) const
{
    // The sagaId is sent by the inherited toJson but not recorded here.
    return { ChatInterruptResolutionKind::declined, std::nullopt };
}

ChatInterruptResolution resolutionAtOnce(
    ChatResumeAction action, const ChatResumeEvent *event, std::optional<ChatPayloadKind> payloadKind)
{
    // The event outranks the action: a confirm event sent with reject is still recorded as
    // approved or finalized. event may be null, and then payloadKind plays no part, so approving a
    // strategy draft without an event gives approved, not finalized.
    if (event)
        return event->resolution(payloadKind);
    return { action == ChatResumeAction::approve ? ChatInterruptResolutionKind::approved
                                                 : ChatInterruptResolutionKind::declined,
        std::nullopt };
}
