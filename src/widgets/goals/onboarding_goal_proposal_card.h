#pragma once

#include "models/chat_substrate_contract/goal_proposal.h"
#include "models/onboarding/substep.h"
#include "theme/ui/elegant/surfaces.h"

#include <functional>

class PrimaryButton;
class TextActionButton;

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
} // namespace proposal_fields

// The onboarding walker's card for the goal the assistant proposes for a new
// account: rename it, set its target and horizon, then save or skip. It
// reports the goal as edited; the walker commits it. Each press reports again:
// the walker swaps the card for its loading view as a commit starts.
class OnboardingGoalProposalCard : public ElegantCard
{
    Q_OBJECT
public:
    using OnCommit = std::function<void(const SubstepResult &)>;

    OnboardingGoalProposalCard(const SubstepDescriptor &descriptor, OnCommit onCommit, QWidget *parent = nullptr);

    // The goal as it would be reported now.
    GoalSpec editedSpec() const;
    void chooseTargetKind(GoalTargetKind kind);
    void chooseHorizonKind(GoalHorizonKind kind);

    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    proposal_fields::ProposalTextField *targetValueField() const { return m_targetValue; }
    proposal_fields::ProposalTextField *targetDescriptionField() const { return m_targetDescription; }
    PrimaryButton *saveButton() const { return m_save; }
    TextActionButton *skipButton() const { return m_skip; }
    QStringList metricShown() const;
    QStringList prerequisitesShown() const { return m_prerequisiteLines; }
    int targetKindChosen() const;
    int horizonChosen() const;

private:
    void commit(bool accepted);
    void refresh();

    GoalProposal m_proposal;
    GoalSpec m_heldSpec;
    OnCommit m_onCommit;
    proposal_fields::ProposalTextField *m_name;
    proposal_fields::ProposalTextField *m_targetValue;
    proposal_fields::ProposalTextField *m_targetDescription;
    proposal_fields::ChoiceChips *m_kindChips;
    proposal_fields::ChoiceChips *m_horizonChips;
    QStringList m_metricTexts;
    QStringList m_prerequisiteLines;
    PrimaryButton *m_save;
    TextActionButton *m_skip;
};
