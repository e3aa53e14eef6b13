#pragma once

#include "models/chat_substrate_contract/mandate_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

class ElegantLabel;

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
class ReadOnlyValue;
class ToneChipStrip;
} // namespace proposal_fields

// The chat's card for one proposed standing rule: what it watches for, what
// it does, where, how urgently and whether it asks first. Priority, way of
// acting and approval mode are chosen with chips; the three texts are typed.
class MandateProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit MandateProposalCard(MandateProposal proposal, QWidget *parent = nullptr);

    // The rule as the card shows it: the held choices and the trimmed texts.
    MandateSpec composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    // "twitter.layer3" reads "Twitter (alerts)".
    static QString humanReadableBoundTo(const QString &key);
    // A short label of what the rule does, from its action text, else its type.
    static QString deriveActionLabel(const QString &actionText, MandateActionType type);
    static QString actionTypeLabel(MandateActionType type);
    static QString extendSentence(const std::optional<QString> &extendedName, const QStringList &addedKeys);

    void choosePriority(MandateSpecPriority priority);
    void chooseActionType(MandateActionType type);
    void chooseRequiresApproval(bool requiresApproval);

    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    proposal_fields::ProposalTextField *conditionField() const { return m_condition; }
    proposal_fields::ProposalTextField *actionField() const { return m_action; }
    QString actionShown() const;
    QStringList boundToShown() const;
    QString priorityShown() const;
    QString actionTypeShown() const;
    QString approvalShown() const;
    QString badgeText() const;

protected:
    ProposalCardContent content() override;

private:
    MandateProposal m_proposal;
    MandateSpec m_editedSpec;
    proposal_fields::ProposalTextField *m_name;
    proposal_fields::ProposalTextField *m_condition;
    proposal_fields::ProposalTextField *m_action;
    proposal_fields::ReadOnlyValue *m_conditionRead;
    ElegantLabel *m_actionRead;
    proposal_fields::ToneChipStrip *m_boundTo;
    proposal_fields::ChoiceChips *m_priorityPicker;
    proposal_fields::ToneChipStrip *m_priorityChip;
    proposal_fields::ChoiceChips *m_actionTypePicker;
    proposal_fields::ToneChipStrip *m_actionTypeChip;
    proposal_fields::ChoiceChips *m_approvalPicker;
    proposal_fields::ToneChipStrip *m_approvalChip;
    QWidget *m_badge = nullptr;
    QString m_badgeText;
};
