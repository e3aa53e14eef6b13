// The first-generation onboarding's step plan and progress records.
#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_status.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(OnboardingRecordsTest, ThePlanDefaultsSortsStablyAndFindsSteps)
{
    // An empty object is a valid plan with a default version and no steps, and looking up an
    // unknown id gives an empty result instead of an error.
    const OnboardingConfig empty = OnboardingConfig::fromJson(jsonObject("{}"));
    EXPECT_EQ(empty.version, "1.0.0");
    EXPECT_TRUE(empty.steps.isEmpty());
    EXPECT_FALSE(empty.getStepById("x"));

    // b1 and b2 share order 2, so a sort that is not stable could swap them. "auto" is no known
    // type and c has none; both end up manual.
    const OnboardingConfig plan = OnboardingConfig::fromJson(jsonObject(R"({"steps": [
        {"id": "c", "order": 3}, {"id": "a", "order": 1, "type": "automated"}, {"id": "b1", "order": 2},
        {"id": "b2", "order": 2, "type": "auto"}]})"));
    QStringList sorted;
    for (const OnboardingStep &step : plan.sortedSteps())
        sorted.append(step.id);
    EXPECT_EQ(sorted, (QStringList { "a", "b1", "b2", "c" }));
    // Sorting works on a copy: the plan still starts with c, the first step of the input, after
    // sortedSteps() has run.
    EXPECT_EQ(plan.steps[0].id, "c");
    EXPECT_EQ(plan.getStepById("a")->type, OnboardingStepType::automated);
    EXPECT_EQ(plan.getStepById("b2")->type, OnboardingStepType::manual);
    EXPECT_EQ(plan.getStepById("c")->type, OnboardingStepType::manual);
}

TEST(OnboardingRecordsTest, AStepWritesEveryKeyInOrder)
{
    // Nothing is left out of a written step. A missing description or icon is written as null but
    // a missing title as an empty text, and the type goes out in capitals.
    const OnboardingStep step = OnboardingStep::fromJson(jsonObject(R"({"id": "goals"})"));
    EXPECT_EQ(ordered_json::writeOrderedJson(step.toOrderedJson()),
        R"({"id":"goals","order":0,"title":"","description":null,"icon":null,"type":"MANUAL","dependsOn":[],)"
        R"("requiresUserInput":false,"canSkip":false,"hasSubsteps":false,"substeps":[]})");
    // Nests a substep and a dependency in the step, so the round trip also covers the inner lists.
    const OnboardingConfig plan = OnboardingConfig::fromJson(jsonObject(
        R"({"version": "2", "steps": [{"id": "r", "type": "AUTOMATED", "dependsOn": ["a"], "hasSubsteps": true,
            "substeps": [{"id": "web", "parentStepId": "r", "order": 1, "description": "Web"}]}]})"));
    EXPECT_EQ(OnboardingConfig::fromJson(plan.toJson()), plan);
}

TEST(OnboardingRecordsTest, StatusMergesStepMapLegacyFieldsAndSubsteps)
{
    // The status sits in a data envelope here. An entry of the step map may be a bare word or an
    // object with a status, in either case of letters, and the 5 under x is neither and is
    // skipped.
    const OnboardingStatus status = OnboardingStatus::fromJson(jsonObject(
        R"({"data": {"stepStatuses": {"research": "in_progress", "goals": {"status": "SKIPPED"}, "x": 5},
            "overallStatus": "in_progress"}})"));
    EXPECT_EQ(status.getStepStatus("research").status, OnboardingStepState::inProgress);
    EXPECT_EQ(status.getStepStatus("goals").status, OnboardingStepState::skipped);
    EXPECT_FALSE(status.stepStatuses.contains("x"));
    EXPECT_EQ(status.overallStatus, OnboardingState::inProgress);
    EXPECT_TRUE(status.hasInProgressStep());
    // The skipped goals step counts as completed; research, still in progress, does not.
    EXPECT_EQ(status.completedCount(), 1);

    struct Case
    {
        const char *json;
        const char *step;
        OnboardingStepState state;
    };
    // Row by row: an entry in the step map beats the older field, so research is failed and not
    // completed; a null older field still creates a pending step; newsFeedsStatus lands under
    // news_feeds; and a null data means the fields are read from the top level.
    const Case cases[] = {
        { R"({"researchStatus": "COMPLETED", "stepStatuses": {"research": "FAILED"}})", "research",
            OnboardingStepState::failed },
        { R"({"calendarStatus": null})", "calendar", OnboardingStepState::pending },
        { R"({"newsFeedsStatus": "completed"})", "news_feeds", OnboardingStepState::completed },
        { R"({"data": null, "goalsStatus": "SKIPPED"})", "goals", OnboardingStepState::skipped },
    };
    for (const Case &c : cases) {
        const OnboardingStatus read = OnboardingStatus::fromJson(jsonObject(c.json));
        // Checked apart from the state, so that the calendar row proves an entry was really made
        // from null.
        EXPECT_TRUE(read.stepStatuses.contains(c.step)) << c.json;
        EXPECT_EQ(read.getStepStatus(c.step).status, c.state) << c.json;
    }

    // In this shape the research object maps substep ids to their details. news has no status and
    // is dropped, so one substep is left, with its id taken from the key. The finished substep
    // does not lift the step itself out of pending.
    const OnboardingStatus legacy = OnboardingStatus::fromJson(
        jsonObject(R"({"research": {"web": {"status": "COMPLETED", "title": "Web"}, "news": {"title": "News"}}})"));
    const StepStatus research = legacy.getStepStatus("research");
    EXPECT_EQ(research.status, OnboardingStepState::pending);
    ASSERT_EQ(research.substeps.size(), 1);
    EXPECT_EQ(research.substeps[0].id, "web");
    EXPECT_EQ(research.substeps[0].status, OnboardingStepState::completed);
    EXPECT_EQ(research.substeps[0].title, "Web");
    // The substeps are not part of the written status.
    EXPECT_FALSE(research.toJson().contains("substeps"));
}

TEST(OnboardingRecordsTest, StatusWritesWireWordsThatReadBack)
{
    // Unset fields are written as null, and the start time as UTC with milliseconds and a Z.
    StepStatus step;
    step.status = OnboardingStepState::inProgress;
    step.startedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(ordered_json::writeOrderedJson(step.toOrderedJson()),
        R"({"status":"IN_PROGRESS","message":null,"error":null,"startedAt":"2026-03-01T09:00:00.000Z","completedAt":null})");
    EXPECT_EQ(StepStatus::fromJson(step.toJson()), step);
    OnboardingStatus status;
    status.overallStatus = OnboardingState::completed;
    status.stepStatuses.insert("goals", step);
    EXPECT_EQ(OnboardingStatus::fromJson(status.toJson()), status);
    // A text that is no date reads as no date. A number under the same key fails the read, as the
    // next test shows.
    EXPECT_EQ(StepStatus::fromJson(jsonObject(R"({"startedAt": "yesterday"})")).startedAt, std::nullopt);
}

TEST(OnboardingRecordsTest, AKeyOfTheWrongTypeFailsTheReader)
{
    // One wrong kind per text, at various depths, and each fails the whole plan. An order must be
    // a whole number: both the text "1" and 1.5 are refused.
    const char *plans[] = { R"({"version": 1})", R"({"steps": [1]})", R"({"steps": {}})",
        R"({"steps": [{"order": "1"}]})", R"({"steps": [{"order": 1.5}]})", R"({"steps": [{"dependsOn": [1]}]})",
        R"({"steps": [{"canSkip": "true"}]})", R"({"steps": [{"substeps": ["x"]}]})" };
    for (const char *text : plans)
        EXPECT_THROW((void)OnboardingConfig::fromJson(jsonObject(text)), JsonShapeError) << text;
    // An array under data fails although null is accepted there, and a wrong kind inside a step's
    // object fails although a whole entry of the wrong kind is skipped.
    const char *statuses[] = { R"({"data": []})", R"({"stepStatuses": []})", R"({"userId": 7})",
        R"({"stepStatuses": {"a": {"message": 1}}})", R"({"stepStatuses": {"a": {"startedAt": 5}}})" };
    for (const char *text : statuses)
        EXPECT_THROW((void)OnboardingStatus::fromJson(jsonObject(text)), JsonShapeError) << text;
}

} // namespace
