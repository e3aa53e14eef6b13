#pragma once

#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"
#include "widgets/proposals/proposal_card_body.h"

namespace proposal_fields {
class ProposalTextField;
}

// The chat's card for one proposed follow-up plan: only the name can be
// edited; the steps are a short timeline passed on as received.
class SequenceProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit SequenceProposalCard(SequenceProposalPayloadV1 payload, QWidget *parent = nullptr);

    SequenceProposalSpecV1 composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    // The timing column of a step: its cadence label, else "Day <n>".
    static QString stepTiming(const SequenceProposalStepV1 &step);
    static QString replyText(bool stopOnReply);

    proposal_fields::ProposalTextField *nameField() const { return m_name; }

protected:
    ProposalCardContent content() override;

private:
    SequenceProposalPayloadV1 m_payload;
    proposal_fields::ProposalTextField *m_name;
    QWidget *m_description;
    QWidget *m_steps = nullptr;
    QWidget *m_reply;
    QWidget *m_clarify = nullptr;
};
