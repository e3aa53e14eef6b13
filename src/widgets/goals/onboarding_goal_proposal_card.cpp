/*
 * Presents a proposed goal as an editable card and reports the result through one callback. The
 * constructor parses the proposal and copies its goal into m_heldSpec, which from then on holds
 * the chosen target and horizon kinds, while typed text stays in the fields. Choosing a chip
 * updates the held goal and calls refresh() to bring chips and fields in line. Both buttons go
 * through commit(), which merges held goal and typed text in editedSpec() at that moment.
 */
#include "widgets/goals/onboarding_goal_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// The chip index is cast straight to GoalTargetKind and back, so these labels must stay in the
// order of the enum values. The same holds for the horizon labels and GoalHorizonKind.
const QStringList kKindLabels { QStringLiteral("Numeric"), QStringLiteral("Qualitative") };
const QStringList kHorizonLabels { QStringLiteral("Window"), QStringLiteral("Ongoing"),
    QStringLiteral("Lifespan of anchor") };

ElegantLabel *secondary(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(
        text, TextStyle { 14, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtSecondary(); }, parent);
    return label;
}

} // namespace

OnboardingGoalProposalCard::OnboardingGoalProposalCard(
    const SubstepDescriptor &descriptor, OnCommit onCommit, QWidget *parent)
    : ElegantCard(parent)
    , m_proposal(GoalProposal::fromJson(descriptor.config))
    , m_heldSpec(m_proposal.proposal)
    , m_onCommit(std::move(onCommit))
    , m_name(new ProposalTextField(m_heldSpec.name, { QStringLiteral("A short, memorable label") }, this))
    , m_targetValue(new ProposalTextField(
          m_heldSpec.targetValue ? GoalProposalCard::targetEditText(*m_heldSpec.targetValue) : QString(),
          { QStringLiteral("e.g. 168"), 1, TextInput::Decimal }, this))
    , m_targetDescription(new ProposalTextField(
          m_heldSpec.targetDescription.value_or(QString()), { QStringLiteral("Describe the outcome"), 3 }, this))
    , m_kindChips(new ChoiceChips(
          kKindLabels, [this](int i) { chooseTargetKind(GoalTargetKind(i)); }, this))
    , m_horizonChips(new ChoiceChips(
          kHorizonLabels, [this](int i) { chooseHorizonKind(GoalHorizonKind(i)); }, this))
    , m_save(new PrimaryButton(
          QStringLiteral("Save this goal"), [this] { commit(true); }, this))
    , m_skip(new TextActionButton(
          QStringLiteral("Skip for now"), [this] { commit(false); }, this))
{
    // The initialisers depend on declaration order: m_proposal is parsed first, m_heldSpec copies
    // from it, and the text fields take their starting text from m_heldSpec. Moving those members
    // in the class would read them before they are built.
    setObjectName(QStringLiteral("onboardingGoalProposalCard"));
    setElevation(ElegantElevation::Standard);
    QVBoxLayout *column = contentLayout();
    column->setSpacing(10);

    const QString reasoning = m_proposal.reasoning.value_or(QString());
    // A missing reasoning and an empty one are treated alike: the heading is left out together
    // with the text.
    if (!reasoning.isEmpty()) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("We heard you say"), this));
        column->addWidget(secondary(reasoning, this));
    }
    column->addWidget(makeElegantSectionLabel(QStringLiteral("Goal name"), this));
    column->addWidget(m_name);

    // The metric is shown, not edited, during onboarding.
    column->addWidget(makeElegantSectionLabel(QStringLiteral("Metric"), this));
    auto *metricRow = new QHBoxLayout;
    metricRow->setSpacing(8);
    const QString metricName = m_heldSpec.metricName.isEmpty() ? QStringLiteral("—") : m_heldSpec.metricName;
    // m_metricTexts records each text as it is shown, so metricShown() can return them without
    // searching the widgets. A goal with a unit gives three entries, one without gives two.
    m_metricTexts << metricName;
    metricRow->addWidget(new ElegantToneChip(metricName, ElegantTone::Neutral, false, this));
    const QString unit = m_heldSpec.metricUnit.value_or(QString());
    if (!unit.isEmpty()) {
        m_metricTexts << unit;
        metricRow->addWidget(new ElegantToneChip(unit, ElegantTone::Info, false, this));
    }
    // Any direction other than LowerIsBetter is worded as higher is better.
    const QString direction = m_heldSpec.metricDirection == GoalMetricDirection::LowerIsBetter
        ? QStringLiteral("lower is better")
        : QStringLiteral("higher is better");
    m_metricTexts << direction;
    metricRow->addWidget(secondary(direction, this));
    metricRow->addStretch(1);
    column->addLayout(metricRow);

    auto *targetRow = new QHBoxLayout;
    targetRow->setSpacing(12);
    targetRow->addWidget(makeElegantSectionLabel(QStringLiteral("Target"), this), 0, Qt::AlignVCenter);
    targetRow->addWidget(m_kindChips, 1);
    column->addLayout(targetRow);
    column->addWidget(m_targetValue);
    column->addWidget(m_targetDescription);

    column->addWidget(makeElegantSectionLabel(QStringLiteral("Horizon"), this));
    column->addWidget(m_horizonChips);

    if (!m_proposal.questions.isEmpty())
        column->addWidget(new ClarifyBlock(m_proposal.questions, this));
    if (m_proposal.hasPrerequisites()) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("Before this can track itself"), this));
        // Both values go into one arg() call, so a name that contains "%1" is not substituted
        // again. A kind "Person" named "Ana" reads: Add person "Ana".
        for (const GoalProposal::SubjectToCreate &subject : std::as_const(m_proposal.subjectsToCreate))
            m_prerequisiteLines << QStringLiteral("Add %1 \"%2\"").arg(subject.kind.toLower(), subject.name);
        for (const GoalProposal::SourceToDiscover &source : std::as_const(m_proposal.sourcesToDiscover))
            m_prerequisiteLines << QStringLiteral("Connect a source for: ") + source.intent;
        // Subjects come before sources because the list is filled in that order, and
        // prerequisitesShown() returns the same lines.
        for (const QString &line : std::as_const(m_prerequisiteLines))
            column->addWidget(new ElegantBulletRow(line, this));
    }

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_skip->setObjectName(QStringLiteral("skipGoal"));
    m_save->setObjectName(QStringLiteral("saveGoal"));
    actions->addWidget(m_skip);
    actions->addWidget(m_save);
    column->addLayout(actions);
    // Runs last, when both chip rows and both target fields exist, to mark the proposed kinds and
    // hide the field that doesn't apply.
    refresh();
}

// Lays the typed text over the held goal without changing either, so it can be called at any time.
// Both target fields are read whichever kind is chosen, the hidden one included.
GoalSpec OnboardingGoalProposalCard::editedSpec() const
{
    const QString description = m_targetDescription->text().trimmed();
    GoalSpec::Changes changes;
    changes.name = m_name->text().trimmed();
    changes.targetValue = parseFiniteDecimal(m_targetValue->text().trimmed());
    // A description of nothing but spaces is trimmed to empty and left out of the changes, so no
    // empty string is written as the description.
    if (!description.isEmpty())
        changes.targetDescription = description;
    return m_heldSpec.copyWith(changes);
}

// Changes the held goal before refreshing, because refresh() reads the kind from there. A chip
// press and a direct call take the same path.
void OnboardingGoalProposalCard::chooseTargetKind(GoalTargetKind kind)
{
    m_heldSpec = m_heldSpec.copyWith({ .targetKind = kind });
    refresh();
}

void OnboardingGoalProposalCard::chooseHorizonKind(GoalHorizonKind kind)
{
    m_heldSpec = m_heldSpec.copyWith({ .horizonKind = kind });
    refresh();
}

QStringList OnboardingGoalProposalCard::metricShown() const
{
    return m_metricTexts;
}

int OnboardingGoalProposalCard::targetKindChosen() const
{
    // Read from the chips rather than from m_heldSpec; the two agree because each change ends in
    // refresh().
    return m_kindChips->chosen();
}

int OnboardingGoalProposalCard::horizonChosen() const
{
    return m_horizonChips->chosen();
}

void OnboardingGoalProposalCard::refresh()
{
    // The enum value serves as the chip index, the reverse of the cast in the chip callbacks.
    m_kindChips->setChosen(int(m_heldSpec.targetKind));
    m_horizonChips->setChosen(int(m_heldSpec.horizonKind));
    // The hidden field keeps its text: switching back shows it again.
    const bool numeric = m_heldSpec.targetKind == GoalTargetKind::Numeric;
    m_targetValue->setVisible(numeric);
    m_targetDescription->setVisible(!numeric);
}

// Saving and skipping send the same edited goal and differ only in the accepted flag, so edits
// made before a skip are reported too.
void OnboardingGoalProposalCard::commit(bool accepted)
{
    OrderedJson outputs = OrderedJson::object();
    outputs["goalSpec"] = editedSpec().toJson();
    outputs["accepted"] = accepted;
    // Without a tree id the key is absent, not null.
    if (m_proposal.treeId)
        outputs["treeId"] = ordered_json::text(*m_proposal.treeId);
    // The callback may lead to this card being replaced, so nothing of the card is used after it.
    if (m_onCommit)
        m_onCommit(SubstepResult { std::move(outputs) });
}
