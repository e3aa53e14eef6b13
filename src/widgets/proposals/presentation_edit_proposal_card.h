#pragma once

#include "models/chat_substrate_contract/presentation_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

class ElegantLabel;

namespace proposal_fields {
class ProposalTextField;
}

// The chat's card for a change to one slide of a deck: one sentence and the
// one position the change depends on, typed from 1 and sent from 0. The
// sentence follows every keystroke; the field is never rebuilt under the
// user's cursor.
class PresentationEditProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit PresentationEditProposalCard(PresentationEditProposalPayloadV1 payload, QWidget *parent = nullptr);

    PresentationEditProposalPayloadV1 composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    static std::optional<qint64> parsePosition(const QString &text);
    static QString changeDescription(const PresentationEditProposalPayloadV1 &payload, std::optional<qint64> slideIndex,
        std::optional<qint64> toIndex);
    static QString heroTitle(const PresentationEditProposalPayloadV1 &payload);

    QString sentence() const;
    proposal_fields::ProposalTextField *positionField() const { return m_position; }

protected:
    ProposalCardContent content() override;

private:
    bool movesToIndex() const { return m_payload.operation == PresentationEditOperation::reorder; }

    PresentationEditProposalPayloadV1 m_payload;
    std::optional<qint64> m_slideIndex;
    std::optional<qint64> m_toIndex;
    ElegantLabel *m_sentence;
    proposal_fields::ProposalTextField *m_position;
};
