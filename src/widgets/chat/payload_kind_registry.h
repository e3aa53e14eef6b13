#pragma once

#include "models/chat_substrate_contract/chat_contract_kinds.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ChatResumeEvent;
class DioClient;
class QJsonValue;
class QWidget;
struct Message;

// What a kind's body leaves behind for its compose functions: the edit
// models of the cards it shows. Kinds subclass it; the compose functions
// check the class before they read it.
class HitlControllerState
{
public:
    virtual ~HitlControllerState() = default;
};

// One per interrupt card, owned by the card's state in the row-state store
// (not by the widget), so a body drawn again after a scroll or a rebuild
// finds the edits the user made. renderBody reuses a state of its own class
// when one is there and makes a new one only when none is.
class HitlPayloadController
{
public:
    std::shared_ptr<HitlControllerState> state;

    template<class T> T *stateAs() const { return dynamic_cast<T *>(state.get()); }
};

// What a kind's functions work with besides the message: the card frame
// they draw in (the context of what a click opens) and the HTTP client the
// kind's cards send their own requests over (none: they send nothing). The
// frame hands over the one its transcript was given.
struct HitlCardEnvironment
{
    QWidget *context = nullptr;
    DioClient *http = nullptr;
};

using HitlRenderBody = std::function<QWidget *(const HitlCardEnvironment &, const Message &, HitlPayloadController &)>;
using HitlComposeEvent = std::function<std::shared_ptr<const ChatResumeEvent>(
    const HitlCardEnvironment &, const Message &, HitlPayloadController &)>;

// The three functions that make an interrupt card kind-specific.
struct PayloadKindEntry
{
    HitlRenderBody renderBody;
    HitlComposeEvent composeConfirmEvent;
    HitlComposeEvent cancelEvent;
};

// The id every answer of an interrupt carries: the message's interrupt id,
// else its own id.
QString hitlProposalId(const Message &message);
// The metadata's "payload" (undefined when absent).
QJsonValue hitlPayload(const Message &message);
// {"kind": "cancel-proposal-v1", "proposalId": <id>}.
std::shared_ptr<const ChatResumeEvent> defaultCancelEvent(
    const HitlCardEnvironment &card, const Message &message, HitlPayloadController &controller);

// The process-wide table from payload kind to its entry, in the order kinds
// were first registered. Plain C++: the card frame reads it on the UI thread.
class PayloadKindRegistry
{
public:
    static PayloadKindRegistry &instance();

    // Replaces an entry registered earlier for the kind (keeping its place).
    void registerKind(ChatPayloadKind kind, HitlRenderBody renderBody, HitlComposeEvent composeConfirmEvent,
        HitlComposeEvent cancelEvent = {});
    std::optional<PayloadKindEntry> lookup(ChatPayloadKind kind) const;
    QList<ChatPayloadKind> kinds() const { return m_order; }

    // Empties the table and re-arms registerDefaultPayloadKinds.
    void resetForTesting();

private:
    PayloadKindRegistry() = default;

    QHash<ChatPayloadKind, PayloadKindEntry> m_entries;
    QList<ChatPayloadKind> m_order;
};
