#pragma once

#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"
#include "widgets/proposals/proposal_card_body.h"

namespace proposal_fields {
class ProposalTextField;
class ReadOnlyValue;
class SupportingValue;
} // namespace proposal_fields

// The chat's card for one proposed project: only the name can be edited;
// brief, target date and starting members are shown as proposed.
class ProjectProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit ProjectProposalCard(ProjectProposalPayloadV1 payload, QWidget *parent = nullptr);

    ProjectProposalSpec composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    static QString memberKindLabel(const QString &kind);
    // An ISO-8601 date as "5 Mar 2025" in its own calendar fields; other text unchanged.
    static QString formatTargetDate(const QString &text);

    proposal_fields::ProposalTextField *nameField() const { return m_name; }

protected:
    ProposalCardContent content() override;

private:
    ProjectProposalPayloadV1 m_payload;
    proposal_fields::ProposalTextField *m_name;
    proposal_fields::SupportingValue *m_brief;
    proposal_fields::ReadOnlyValue *m_targetDate;
    QWidget *m_members = nullptr;
    QWidget *m_clarify = nullptr;
};
