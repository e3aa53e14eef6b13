// The onboarding goal card: what it shows for any config, and the goal it
// reports on save and on skip.
#include "theme/ui/button.h"
#include "widgets/goals/onboarding_goal_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The trip through text turns the card's ordered JSON into Qt's type, so the checks look up keys
// and do not depend on their order.
QJsonObject asQt(const OrderedJson &json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object();
}

// The callback from sink() holds a pointer to this object, so it must outlive the card and stay
// where it is. Declaring it before the card ensures that, as locals are destroyed in reverse
// order.
struct Committed
{
    QList<QJsonObject> results;
    OnboardingGoalProposalCard::OnCommit sink()
    {
        return [this](const SubstepResult &result) { results << asQt(result.editedOutputs); };
    }
};
} // namespace

TEST(OnboardingGoalProposalCard, AnyConfigShowsTheEmptyGoal)
{
    // A missing proposal, one that is a string and one whose target value is a word must lead to
    // the same blank card, without an error.
    const QList<std::pair<const char *, QJsonObject>> configs {
        { "no proposal", QJsonObject {} },
        { "proposal not a map", QJsonObject { { "proposal", "grow" } } },
        { "proposal of the wrong shape", QJsonObject { { "proposal", QJsonObject { { "targetValue", "lots" } } } } },
    };
    for (const auto &[name, config] : configs) {
        Committed committed;
        OnboardingGoalProposalCard card(SubstepDescriptor { config }, committed.sink());
        EXPECT_EQ(card.nameField()->text(), "") << name;
        // A missing metric name is shown as a dash, a missing unit adds no entry, and the
        // direction falls back to "higher is better".
        EXPECT_EQ(card.metricShown(), QStringList({ "—", "higher is better" })) << name;
        EXPECT_EQ(card.targetKindChosen(), int(GoalTargetKind::Numeric)) << name;
        EXPECT_EQ(card.horizonChosen(), int(GoalHorizonKind::Ongoing)) << name;
        // Skipping is reported through the same callback as saving and differs by "accepted" being
        // false. With no tree id in the config, "treeId" is left out rather than sent empty.
        card.skipButton()->press();
        ASSERT_EQ(committed.results.size(), 1) << name;
        EXPECT_FALSE(committed.results.first().contains("treeId")) << name;
        EXPECT_EQ(committed.results.first()["accepted"], false) << name;
    }
}

TEST(OnboardingGoalProposalCard, ReportsTheEditedGoal)
{
    // Some entries have the wrong type on purpose: an ambiguity that is the number 3, and a
    // subject whose kind is 5 and whose name is true. The direction is in capitals with hyphens,
    // to be normalised on the way in.
    const QJsonObject config { { "tree_id", "t-1" }, { "reasoning", "You sell eggs" },
        { "proposal",
            QJsonObject { { "name", "Eggs" }, { "anchorSubjectId", "s-1" }, { "metricName", "Eggs per bird" },
                { "metricUnit", "eggs" }, { "metricDirection", "LOWER-IS-BETTER" }, { "targetValue", 168 },
                { "targetDescription", "Healthy flock" } } },
        { "ambiguities", QJsonArray { QJsonObject { { "question", "Which shed?" }, { "field", "x" } }, 3 } },
        { "prerequisites",
            QJsonObject { { "subjects_to_create",
                              QJsonArray { QJsonObject { { "kind", "ORGANIZATION" }, { "name", "North farm" } },
                                  QJsonObject { { "kind", 5 }, { "name", true } } } },
                { "source_adapters_to_discover", QJsonArray { QJsonObject { { "intent", "egg counts" } } } } } } };
    Committed committed;
    OnboardingGoalProposalCard card(SubstepDescriptor { config }, committed.sink());
    EXPECT_EQ(card.metricShown(), QStringList({ "Eggs per bird", "eggs", "lower is better" }));
    // The whole number 168 is held as a double, so the field shows it with a decimal.
    EXPECT_EQ(card.targetValueField()->text(), "168.0");
    // Subjects come before sources. The kind is put in lower case, and the 5 and true are turned
    // into text instead of dropping the line.
    EXPECT_EQ(card.prerequisitesShown(),
        QStringList({ "Add organization \"North farm\"", "Add 5 \"true\"", "Connect a source for: egg counts" }));

    // Qualitative hides the number without clearing it; both travel.
    card.targetValueField()->lineEdit()->setValidator(nullptr);
    card.nameField()->setText("  More eggs ");
    card.targetValueField()->setText(" 200 ");
    // The kind is changed after 200 was typed, so the save below shows that hiding the field does
    // not lose its text.
    card.chooseTargetKind(GoalTargetKind::Qualitative);
    EXPECT_FALSE(card.targetValueField()->isVisibleTo(&card));
    card.targetDescriptionField()->setText(" A calm, healthy flock ");
    card.chooseHorizonKind(GoalHorizonKind::Window);
    card.saveButton()->press();
    // Saving does not lock the card: a second press commits again, giving two results.
    card.saveButton()->press();
    ASSERT_EQ(committed.results.size(), 2);
    const QJsonObject &saved = committed.results.first();
    EXPECT_EQ(saved["accepted"], true);
    EXPECT_EQ(saved["treeId"], "t-1");
    const QJsonObject goal = saved["goalSpec"].toObject();
    EXPECT_EQ(goal["name"], "More eggs");
    EXPECT_EQ(goal["targetKind"], "qualitative");
    // The text " 200 " is trimmed and sent as a number, even though the goal is now qualitative.
    EXPECT_EQ(goal["targetValue"], 200);
    EXPECT_EQ(goal["targetDescription"], "A calm, healthy flock");
    EXPECT_EQ(goal["horizonKind"], "window");
    // The config's "LOWER-IS-BETTER" goes out in the underscore form.
    EXPECT_EQ(goal["metricDirection"], "lower_is_better");

    // Text that is no number, and an emptied description, keep what was held.
    const QList<std::pair<QString, std::optional<double>>> values { { "abc", 168 }, { "inf", 168 }, { "", 168 },
        { "1e3", 1000 }, { "-12.5", -12.5 } };
    // The fallback is the 168 the proposal came with, not the 200 typed and saved above. "inf" is
    // refused although number parsers commonly accept it, while "1e3" is read as 1000.
    for (const auto &[typed, sent] : values) {
        card.targetValueField()->setText(typed);
        card.targetDescriptionField()->setText("   ");
        EXPECT_EQ(card.editedSpec().targetValue, sent) << typed.toStdString();
        // Likewise the blank description returns to the proposal's "Healthy flock", not to the
        // text saved a moment ago.
        EXPECT_EQ(card.editedSpec().targetDescription, "Healthy flock");
    }
}
