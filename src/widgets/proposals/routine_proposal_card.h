#pragma once

#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"
#include "widgets/proposals/proposal_card_body.h"

namespace proposal_fields {
class ProposalTextField;
class ReadOnlyValue;
class SupportingValue;
} // namespace proposal_fields

// The chat's card for one proposed routine (a check-in on a schedule): the
// name and the work can be edited; the schedule is shown in the assistant's
// words and passed on untouched.
class RoutineProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit RoutineProposalCard(RoutineProposalPayloadV1 payload, QWidget *parent = nullptr);

    RoutineProposalSpecV1 composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    proposal_fields::ProposalTextField *actionField() const { return m_action; }

protected:
    ProposalCardContent content() override;

private:
    RoutineProposalPayloadV1 m_payload;
    proposal_fields::ProposalTextField *m_name;
    proposal_fields::ProposalTextField *m_action;
    proposal_fields::ReadOnlyValue *m_actionRead;
    proposal_fields::ReadOnlyValue *m_cadence;
    proposal_fields::SupportingValue *m_intent;
    QWidget *m_clarify = nullptr;
};
