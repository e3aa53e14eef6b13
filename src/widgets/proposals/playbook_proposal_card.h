#pragma once

#include "models/chat_substrate_contract/playbook_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
class ReadOnlyValue;
class ToneChipStrip;
} // namespace proposal_fields

class ElegantLabel;
class QVBoxLayout;

// The chat's card for one proposed playbook entry: reword it and change its
// scope; a merge shows what the existing entry becomes, a conflict lists the
// entries it contradicts and asks which one holds.
class PlaybookProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit PlaybookProposalCard(PlaybookProposal proposal, QWidget *parent = nullptr);

    // {"spec": the entry as shown, "conflictResolution" for a conflict only}.
    OrderedJson composeEditedPayload() const;
    std::vector<OrderedJson> editedEntries() const override;

    static QString scopeLabel(PlaybookScope scope);
    static QString scopeChipText(PlaybookScope scope, const std::optional<QString> &customTag);
    static QString anchorText(const std::optional<QString> &subjectId);
    static QString validityText(const std::optional<PlaybookValidity> &validity);

    void chooseScope(PlaybookScope scope);
    void chooseResolution(PlaybookConflictResolution resolution);
    PlaybookConflictResolution resolution() const { return m_resolution; }

    proposal_fields::ProposalTextField *contentField() const { return m_content; }
    QString scopeShown() const;
    QString anchorShown() const;
    QString validityShown() const;
    // The merge comparison's two texts, when shown.
    QStringList mergeShown() const;
    bool showsResolutionBlock() const { return m_resolutionBlock != nullptr; }
    QWidget *radioRow(PlaybookConflictResolution resolution) const;

protected:
    ProposalCardContent content() override;

private:
    PlaybookProposal m_proposal;
    PlaybookSpec m_editedSpec;
    PlaybookConflictResolution m_resolution = PlaybookConflictResolution::KeepNew;
    proposal_fields::ProposalTextField *m_content;
    proposal_fields::ReadOnlyValue *m_contentRead;
    proposal_fields::ChoiceChips *m_scopePicker;
    proposal_fields::ToneChipStrip *m_scopeChip;
    proposal_fields::ToneChipStrip *m_anchor;
    ElegantLabel *m_validity;
    QWidget *m_badge = nullptr;
    QWidget *m_mergeBlock = nullptr;
    ElegantLabel *m_mergeBefore = nullptr;
    ElegantLabel *m_mergeAfter = nullptr;
    QWidget *m_resolutionBlock = nullptr;
    QList<QWidget *> m_radioRows;
};
