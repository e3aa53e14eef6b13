#include "widgets/chat/default_payload_kinds.h"

#include "widgets/chat/cards/card_families.h"
#include "widgets/proposals/proposal_payload_kinds.h"

namespace {

bool registered = false;

// Each family of cards adds its kinds here, one call per family, under its
// own comment. Registration follows defaultPayloadKindOrder() whatever the
// order of the calls; where two families add the same kind, the later call
// wins.
void collectFamilies(PayloadKindSet &set)
{
    // Proposal cards, with the prerequisite cards.
    addProposalPayloadKinds(set);

    // Broadcast cards.
    addChatCardFamilies(set);
}

} // namespace

void resetDefaultPayloadKindsForTesting()
{
    registered = false;
}

void PayloadKindSet::add(
    ChatPayloadKind kind, HitlRenderBody renderBody, HitlComposeEvent composeConfirmEvent, HitlComposeEvent cancelEvent)
{
    m_entries.insert(
        kind, PayloadKindEntry { std::move(renderBody), std::move(composeConfirmEvent), std::move(cancelEvent) });
}

const QList<ChatPayloadKind> &defaultPayloadKindOrder()
{
    using K = ChatPayloadKind;
    static const QList<ChatPayloadKind> order { K::goalProposalV1, K::mandateProposalV1, K::subjectCreatePrerequisiteV1,
        K::sourceAdapterPrerequisiteV1, K::inputStreamProposalV1, K::widgetProposalV1, K::subjectProposalV1,
        K::playbookProposalV1, K::connectionPrerequisiteV1, K::routineProposalV1, K::sequenceProposalV1,
        K::projectProposalV1, K::storyProjectProposalV1, K::manuscriptEditProposalV1, K::presentationEditProposalV1,
        K::presentationProposalV1, K::broadcastBatchApprovalV1 };
    return order;
}

void registerDefaultPayloadKinds()
{
    if (registered)
        return;
    registered = true;
    PayloadKindSet set;
    collectFamilies(set);
    PayloadKindRegistry &registry = PayloadKindRegistry::instance();
    for (ChatPayloadKind kind : defaultPayloadKindOrder()) {
        if (!set.contains(kind))
            continue;
        const PayloadKindEntry &entry = set.entry(kind);
        registry.registerKind(kind, entry.renderBody, entry.composeConfirmEvent, entry.cancelEvent);
    }
}
