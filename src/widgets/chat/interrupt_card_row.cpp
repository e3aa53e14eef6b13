/*
 * Connects a message row to its live HITLInterruptCard. The interrupt id and payload revision
 * together select the card's shared state, and the same pair forms the widget key. Creating the
 * card and pushing a revision both fetch that state from the environment's store, while pinning
 * reads its flags.
 */
#include "widgets/chat/interrupt_card_row.h"

#include "widgets/chat/hitl_interrupt_card.h"
#include "widgets/chat/message_row_state_store.h"

#include <QWidget>

namespace {
// Header, a few body lines, the rule and the pills.
constexpr qreal kEstimatedCardHeight = 230;
} // namespace

InterruptCardRow::InterruptCardRow(Message message, ChatPayloadKind kind, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, true)
    , m_kind(kind)
{ }

qreal InterruptCardRow::estimatedCardHeight(qreal) const
{
    return kEstimatedCardHeight;
}

QString InterruptCardRow::liveWidgetKey() const
{
    const InterruptStateKey key = interruptStateKey(message());
    return QStringLiteral("hitl:") + key.interruptId + QLatin1Char(':') + key.payloadRevision;
}

bool InterruptCardRow::pinsLiveWidget() const
{
    // Without a store there are no flags to read, so the row doesn't pin its widget.
    if (!environment().state)
        return false;
    const auto state = environment().state->findInterruptCard(interruptStateKey(message()));
    return state && (state->busy || state->connecting);
}

QWidget *InterruptCardRow::makeLiveWidget(QWidget *parent)
{
    // The state is null when the environment has no store.
    std::shared_ptr<HitlCardState> state
        = environment().state ? environment().state->interruptCard(interruptStateKey(message())) : nullptr;
    auto *card
        = new HITLInterruptCard(message(), m_kind, environment().chat, environment().http, std::move(state), parent);
    card->setNavigator(environment().navigator);
    return card;
}

void InterruptCardRow::pushRevision(QWidget *widget)
{
    if (auto *card = qobject_cast<HITLInterruptCard *>(widget)) {
        // Looked up again because a changed payload revision selects another state, and
        // setMessage() needs the one that matches the new payload.
        std::shared_ptr<HitlCardState> state
            = environment().state ? environment().state->interruptCard(interruptStateKey(message())) : nullptr;
        card->setMessage(message(), std::move(state));
    }
}
