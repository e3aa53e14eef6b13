/*
 * Plugs the chat cards into the payload kind set and the row factories. addChatCardFamilies
 * registers three adapters for the broadcast batch kind, which drop the arguments they do not need
 * and forward to broadcast_card, and sets two factories that build a new row at each call. It then
 * installs the link card router and the preview fetchers.
 */
#include "widgets/chat/cards/card_families.h"

#include "widgets/chat/cards/broadcast_batch_approval_card.h"
#include "widgets/chat/cards/content_card_row.h"
#include "widgets/chat/cards/entity_preview_fetchers.h"
#include "widgets/chat/cards/link_cards.h"
#include "widgets/chat/cards/strategy_draft_row.h"
#include "widgets/chat/chat_row_factories.h"
#include "widgets/chat/default_payload_kinds.h"

namespace {

QWidget *renderBroadcastBody(const HitlCardEnvironment &card, const Message &message, HitlPayloadController &)
{
    // The body keeps no controller state: both answers read the payload.
    return broadcast_card::renderBody(message, card.context);
}

std::shared_ptr<const ChatResumeEvent> composeBroadcastConfirm(
    const HitlCardEnvironment &, const Message &message, HitlPayloadController &)
{
    return broadcast_card::composeConfirmEvent(message);
}

std::shared_ptr<const ChatResumeEvent> composeBroadcastCancel(
    const HitlCardEnvironment &, const Message &message, HitlPayloadController &)
{
    return broadcast_card::composeCancelEvent(message);
}

std::unique_ptr<MessageRow> strategyDraftRow(const Message &message, const MessageRowEnvironment &environment)
{
    return std::make_unique<StrategyDraftRow>(message, environment);
}

std::unique_ptr<MessageRow> contentCardRow(const Message &message, const MessageRowEnvironment &environment)
{
    return std::make_unique<ContentCardRow>(message, environment);
}

} // namespace

void addChatCardFamilies(PayloadKindSet &set)
{
    // The order of the callbacks matters: body, confirm, cancel. The last two have the same
    // signature, so swapping them would still compile and make the confirm answer cancel the
    // batch.
    set.add(ChatPayloadKind::broadcastBatchApprovalV1, &renderBroadcastBody, &composeBroadcastConfirm,
        &composeBroadcastCancel);
    // Plain assignments on a shared instance: a later assignment replaces the factory set here.
    ChatRowFactories::instance().strategyDraft = &strategyDraftRow;
    ChatRowFactories::instance().contentCard = &contentCardRow;
    LinkCardRouter::install();
    entity_previews::installServiceFetchers();
}
