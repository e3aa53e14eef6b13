/*
 * Connects a strategy draft message to the live row base class. The interrupt id and payload
 * revision name the live widget and also find its stored state, so both change together when the
 * draft is revised. The card itself is built by makeLiveWidget(), which hands it the same store
 * that pinsLiveWidget() reads.
 */
#include "widgets/chat/cards/strategy_draft_row.h"

#include "widgets/chat/cards/card_state_store.h"
#include "widgets/chat/cards/strategy_draft_card_message.h"
#include "widgets/chat/message_row_state_store.h"

namespace {
// Ribbon, title, a few sections and the buttons.
constexpr qreal kEstimatedCardHeight = 560;
} // namespace

StrategyDraftRow::StrategyDraftRow(Message message, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, false)
{ }

qreal StrategyDraftRow::estimatedCardHeight(qreal) const
{
    return kEstimatedCardHeight;
}

QString StrategyDraftRow::liveWidgetKey() const
{
    const InterruptStateKey key = interruptStateKey(message());
    // Interrupt "i1" at revision "r2" gives "strategy:i1:r2"; another revision gives another key.
    return QStringLiteral("strategy:") + key.interruptId + QLatin1Char(':') + key.payloadRevision;
}

bool StrategyDraftRow::pinsLiveWidget() const
{
    // A finalize or refine in flight keeps its card while it scrolls away.
    CardStateStore *store = CardStateStore::attachedTo(environment().state);
    // Without a store there is no busy flag to read, so the row isn't pinned.
    if (!store)
        return false;
    const InterruptStateKey key = interruptStateKey(message());
    return store->stateFor<StrategyDraftCardMessage::State>(key.interruptId, key.payloadRevision)->busy;
}

QWidget *StrategyDraftRow::makeLiveWidget(QWidget *parent)
{
    return new StrategyDraftCardMessage(
        message(), environment().chat, environment().http, CardStateStore::attachedTo(environment().state), parent);
}
