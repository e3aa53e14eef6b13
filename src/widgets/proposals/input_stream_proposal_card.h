#pragma once

#include "models/chat_substrate_contract/input_stream_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

class ElegantLabel;
class ElegantToneChip;

namespace proposal_fields {
class ProposalTextField;
} // namespace proposal_fields

// The chat's card for one proposed input stream: rename it, change what it
// watches and, for a polled stream, how often. The kind chip reads from the
// stream as approving would send it, so it never promises a cadence the
// approval would not carry.
class InputStreamProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit InputStreamProposalCard(InputStreamProposal proposal, QWidget *parent = nullptr);

    InputStreamSpec composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    static QString providerChipLabel(InputStreamProvider provider);
    static QString providerHelpText(InputStreamProvider provider);
    static QString aggregationText(std::optional<InputStreamWebhookMode> mode, std::optional<qint64> window);
    // The cadence field as a whole number of minutes between checks; none for
    // anything else, and for zero or less, which no schedule can run on.
    static std::optional<qint64> typedCadence(const QString &text);

    QString kindChipText() const;
    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    proposal_fields::ProposalTextField *sourceField() const { return m_source; }
    proposal_fields::ProposalTextField *cadenceField() const { return m_cadence; }

protected:
    ProposalCardContent content() override;

private:
    InputStreamProposal m_proposal;
    proposal_fields::ProposalTextField *m_name;
    proposal_fields::ProposalTextField *m_source;
    proposal_fields::ProposalTextField *m_cadence;
    QWidget *m_sourceRead;
    ElegantLabel *m_sourceText;
    QWidget *m_kindRow;
    ElegantLabel *m_aggregation;
    ElegantLabel *m_subject;
    QWidget *m_badge = nullptr;
};
