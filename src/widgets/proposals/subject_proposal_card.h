#pragma once

#include "models/chat_substrate_contract/subject_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

class ElegantLabel;

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
class ToneChipStrip;
} // namespace proposal_fields

// The kind of a subject as the chat and its batch table name it.
QString subjectKindLabel(SubjectSpecCategory category);

// The chat's card for one subject to watch: rename it, change its kind and
// its other names. A subject the assistant matched to one the user already
// tracks says so and asks to confirm reusing it.
class SubjectProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit SubjectProposalCard(SubjectProposal proposal, QWidget *parent = nullptr);

    SubjectSpec composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    // The other names a comma-separated text holds: trimmed, blanks dropped.
    static QStringList readAliases(const QString &text);
    static QString matchSentence(const std::optional<QString> &matchedName);

    void chooseCategory(SubjectSpecCategory category);

    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    proposal_fields::ProposalTextField *aliasesField() const { return m_aliases; }
    QStringList aliasesShown() const;
    QString categoryShown() const;
    QString referenceShown() const;
    QString badgeText() const;

protected:
    ProposalCardContent content() override;

private:
    SubjectProposal m_proposal;
    SubjectSpec m_editedSpec;
    proposal_fields::ProposalTextField *m_name;
    proposal_fields::ProposalTextField *m_aliases;
    proposal_fields::ChoiceChips *m_categoryPicker;
    proposal_fields::ToneChipStrip *m_categoryChip;
    proposal_fields::ToneChipStrip *m_aliasesStrip;
    ElegantLabel *m_reference = nullptr;
    QWidget *m_badge = nullptr;
};
