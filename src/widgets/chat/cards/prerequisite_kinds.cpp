/*
 * Connects prerequisite interrupts to cards made by a factory that is set from outside. renderBody
 * builds the card and leaves a ControllerState in the controller; composeConfirmEvent later reads
 * the user's edits back through that state. The factory has to be set before addTo runs, since
 * addTo registers nothing without it. A card that can't be built becomes a fallback sentence, and
 * edits that can't be read are left out of the confirmation.
 */
#include "widgets/chat/cards/prerequisite_kinds.h"

#include "models/chat_substrate_contract/chat_resume_events.h"
#include "utils/process_wide.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/default_payload_kinds.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace prerequisite_kinds {

namespace {

// Shared by the whole process. While it is empty, renderBody shows the fallback sentence.
CardFactory g_factory;
// Registers a callback that empties the factory, so a reset brings back the state before
// setCardFactory.
const ProcessWide::Registrar kFactoryReset("PrerequisiteKinds.cardFactory", [] { g_factory = nullptr; });

// The kind is a template argument, so each kind gets a plain function whose address addTo can
// register, with nothing to capture.
template<ChatPayloadKind K> QWidget *render(QWidget *context, const Message &message, HitlPayloadController &controller)
{
    return renderBody(K, context, message, controller);
}

template<ChatPayloadKind K>
std::shared_ptr<const ChatResumeEvent> confirm(QWidget *, const Message &message, HitlPayloadController &controller)
{
    return composeConfirmEvent(K, message, controller);
}

// The cancel event depends on the message alone, so one function serves both registered kinds.
std::shared_ptr<const ChatResumeEvent> cancel(QWidget *, const Message &message, HitlPayloadController &)
{
    return composeCancelEvent(message);
}

} // namespace

void setCardFactory(CardFactory factory)
{
    g_factory = std::move(factory);
}

// Covers more than addTo registers: the connection kind counts as a prerequisite here too.
bool isPrerequisite(ChatPayloadKind kind)
{
    return kind == ChatPayloadKind::connectionPrerequisiteV1 || kind == ChatPayloadKind::sourceAdapterPrerequisiteV1
        || kind == ChatPayloadKind::subjectCreatePrerequisiteV1;
}

QString fallbackSentence(ChatPayloadKind kind)
{
    switch (kind) {
    case ChatPayloadKind::connectionPrerequisiteV1:
        return QStringLiteral("A connection setup is needed — but the prerequisite payload was empty.");
    case ChatPayloadKind::sourceAdapterPrerequisiteV1:
        return QStringLiteral("I wanted to discover a source but the payload looks empty — please try again.");
    default:
        return QStringLiteral("I wanted to add this but couldn't read the details. Please try again.");
    }
}

QWidget *renderBody(ChatPayloadKind kind, QWidget *context, const Message &message, HitlPayloadController &controller)
{
    const QJsonValue payload = hitlPayload(message);
    // A list, even of one map, is unreadable for these kinds.
    if (!payload.isObject() || !g_factory)
        return cardFallbackSentence(fallbackSentence(kind), context);
    Card card;
    try {
        card = g_factory(kind, payload.toObject(), context);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[HITLInterruptCard] prerequisite card failed:" << error.what();
        // Emptied so that a throwing factory ends in the same fallback as one that returns no
        // widget.
        card = {};
    }
    if (!card.widget)
        return cardFallbackSentence(fallbackSentence(kind), context);
    // Stored only once a widget exists; the fallback paths above leave the controller's state
    // untouched.
    auto state = std::make_shared<ControllerState>();
    state->kind = kind;
    state->card = card.widget;
    state->composeEditedPayload = std::move(card.composeEditedPayload);
    controller.state = std::move(state);
    return card.widget;
}

std::shared_ptr<const ChatResumeEvent> composeConfirmEvent(
    ChatPayloadKind kind, const Message &message, HitlPayloadController &controller)
{
    // Stays empty unless the card yields a payload; the confirmation goes out either way.
    std::optional<OrderedJson> edited;
    const ControllerState *state = controller.stateAs<ControllerState>();
    // The state must come from a card of this same kind that still exists and can report edits. A
    // card may leave the callback unset when it has nothing to edit.
    if (state && state->kind == kind && state->card && state->composeEditedPayload) {
        try {
            edited = state->composeEditedPayload();
        } catch (const std::exception &error) {
            // The error stops here, so the user's confirmation is still sent, without edits.
            qDebug().noquote() << "[HITLInterruptCard] could not read the prerequisite card:" << error.what();
        }
    }
    return std::make_shared<ConfirmPrerequisiteEventV1>(hitlProposalId(message), edited);
}

std::shared_ptr<const ChatResumeEvent> composeCancelEvent(const Message &message)
{
    return std::make_shared<CancelPrerequisiteEventV1>(hitlProposalId(message));
}

void addTo(PayloadKindSet &set)
{
    if (!g_factory)
        return;
    // The connection prerequisite comes with the proposal cards' family,
    // whose card runs the connect flow itself.
    using K = ChatPayloadKind;
    set.add(K::sourceAdapterPrerequisiteV1, &render<K::sourceAdapterPrerequisiteV1>,
        &confirm<K::sourceAdapterPrerequisiteV1>, &cancel);
    set.add(K::subjectCreatePrerequisiteV1, &render<K::subjectCreatePrerequisiteV1>,
        &confirm<K::subjectCreatePrerequisiteV1>, &cancel);
}

} // namespace prerequisite_kinds
