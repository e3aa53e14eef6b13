#pragma once

#include "models/chat_substrate_contract/goal_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

#include <QDateTime>
#include <functional>

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
class ReadOnlyValue;
} // namespace proposal_fields

// The chat's card for a proposed goal: rename it, change its metric, target
// and horizon kind, and approve the goal as it stands on the card.
class GoalProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    GoalProposalCard(GoalSpec spec, std::optional<QString> existingGoalName = std::nullopt,
        std::function<QDateTime()> now = {}, QWidget *parent = nullptr);

    // The goal as the card shows it; changes nothing.
    GoalSpec composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    // Read-mode summaries of a goal.
    static QString metricSummary(const GoalSpec &spec);
    static QString targetSummary(const GoalSpec &spec);
    static QString horizonSummary(const GoalSpec &spec, const QDateTime &now);
    // 1,234,567 for a whole value, 1234.5 otherwise.
    static QString formatTargetValue(double value);
    // The edit field's text: 168 reads "168.0".
    static QString targetEditText(double value);

    proposal_fields::ProposalTextField *nameField() const { return m_name; }
    proposal_fields::ProposalTextField *metricNameField() const { return m_metricName; }
    proposal_fields::ProposalTextField *unitField() const { return m_unit; }
    proposal_fields::ProposalTextField *targetValueField() const { return m_targetValue; }
    proposal_fields::ProposalTextField *targetDescriptionField() const { return m_targetDescription; }
    void chooseDirection(GoalMetricDirection direction);
    void chooseTargetKind(GoalTargetKind kind);
    void chooseHorizonKind(GoalHorizonKind kind);

protected:
    ProposalCardContent content() override;

private:
    GoalSpec m_editedSpec;
    std::optional<QString> m_existingGoalName;
    std::function<QDateTime()> m_now;

    proposal_fields::ProposalTextField *m_name;
    proposal_fields::ProposalTextField *m_metricName;
    proposal_fields::ProposalTextField *m_unit;
    proposal_fields::ProposalTextField *m_targetValue;
    proposal_fields::ProposalTextField *m_targetDescription;
    QWidget *m_metricBlock;
    QWidget *m_targetBlock;
    QWidget *m_horizonBlock;
    proposal_fields::ChoiceChips *m_directionChips;
    proposal_fields::ChoiceChips *m_kindChips;
    proposal_fields::ChoiceChips *m_horizonChips;
    proposal_fields::ReadOnlyValue *m_metricRead;
    proposal_fields::ReadOnlyValue *m_targetRead;
    proposal_fields::ReadOnlyValue *m_horizonRead;
    QWidget *m_badge = nullptr;
};
