#pragma once

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "utils/ordered_json_writer.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PayloadKindSet;

// The three prerequisite kinds (connect an account, pick a source, add a
// subject): how their bodies are made from the payload and what confirming
// and declining send. The cards themselves come from the proposal cards'
// family through the card factory.
namespace prerequisite_kinds {

// A prerequisite card and how to read what the user chose in it.
struct Card
{
    QWidget *widget = nullptr;
    std::function<OrderedJson()> composeEditedPayload;
};
// Builds the kind's card from a copy of the payload map.
using CardFactory = std::function<Card(ChatPayloadKind kind, const QJsonObject &payload, QWidget *parent)>;
// Installed by the proposal cards' family before the kinds are registered;
// without one the prerequisite kinds stay unregistered.
void setCardFactory(CardFactory factory);

// What the body keeps for the compose function: the card of the last render.
class ControllerState : public HitlControllerState
{
public:
    ChatPayloadKind kind;
    QPointer<QWidget> card;
    std::function<OrderedJson()> composeEditedPayload;
};

bool isPrerequisite(ChatPayloadKind kind);
QString fallbackSentence(ChatPayloadKind kind);

QWidget *renderBody(ChatPayloadKind kind, QWidget *context, const Message &message, HitlPayloadController &controller);
// "editedPayload" only while the card the user saw is still there.
std::shared_ptr<const ChatResumeEvent> composeConfirmEvent(
    ChatPayloadKind kind, const Message &message, HitlPayloadController &controller);
// Always "cancel-prerequisite-v1", whatever the card holds.
std::shared_ptr<const ChatResumeEvent> composeCancelEvent(const Message &message);

// Adds the source and subject kinds when a card factory is installed (the
// connection kind is the proposal cards' own).
void addTo(PayloadKindSet &set);

} // namespace prerequisite_kinds
