// Goals, strategies, decisions, subjects and tracked input streams as the
// service sends them: each record's fallbacks, the keys that are type-checked
// and the key orders they write back.
#include "models/chat_substrate_contract/goal_proposal.h"
#include "models/chat_substrate_contract/input_stream_proposal.h"
#include "models/chat_substrate_contract/mandate_proposal.h"
#include "models/chat_substrate_contract/subject_proposal.h"
#include "models/goals/decision.h"
#include "models/goals/goal.h"
#include "models/goals/input_stream_row.h"
#include "models/strategy.h"
#include "models/subject.h"
#include "record_test_support.h"
#include "shape_refusal.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The whole object as text, so one comparison covers key order, omitted keys and the form of
// numbers and dates.
std::string written(const OrderedJson &json)
{
    return ordered_json::writeOrderedJson(json).toStdString();
}

// The keys of a written object, in their order.
std::vector<std::string> keysOf(const OrderedJson &json)
{
    // Used where a record carries a stamp of the current time: its full text changes from run to
    // run, while its key order does not.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Record cannot be deduced from the arguments, so the caller names it. A case passes when fromJson
// throws JsonShapeError for whatever key, which is why each text holds a single wrong value. For
// decisions, the key that gets blamed is checked in
// DecisionReadsItsKeysInWireOrderAndWritesTheirFallbacks.
template<typename Record> void expectEveryCaseThrows(std::initializer_list<const char *> cases)
{
    for (const char *text : cases)
        EXPECT_THROW((void)Record::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(PlanningRecordsTest, GoalWordsReadInAnyCaseAndUnknownWordsTakeEachFallback)
{
    struct Case
    {
        const char *json;
        GoalStatus status;
        GoalHorizonKind horizon;
        GoalTargetKind target;
        GoalMetricDirection direction;
    };
    // The rows go from words in odd spellings to words with no meaning and then to no words. Case
    // is ignored and a hyphen counts as an underscore, so OFF-PACE and on_pace both read. An
    // unknown word and a missing key end at the same fallback: vibes and {} both give Numeric.
    const Case cases[] = {
        { R"({"status":"OFF-PACE","horizonKind":"Lifespan-Of-Anchor"})", GoalStatus::offPace,
            GoalHorizonKind::LifespanOfAnchor, GoalTargetKind::Numeric, GoalMetricDirection::HigherIsBetter },
        { R"({"status":"on_pace","horizonKind":"WINDOW","targetKind":"Qualitative","metricDirection":"lower-is-better"})",
            GoalStatus::onPace, GoalHorizonKind::Window, GoalTargetKind::Qualitative,
            GoalMetricDirection::LowerIsBetter },
        { R"({"status":"paused","horizonKind":"forever","targetKind":"vibes","metricDirection":"sideways"})",
            GoalStatus::pending, GoalHorizonKind::Ongoing, GoalTargetKind::Numeric,
            GoalMetricDirection::HigherIsBetter },
        { "{}", GoalStatus::pending, GoalHorizonKind::Ongoing, GoalTargetKind::Numeric,
            GoalMetricDirection::HigherIsBetter },
    };
    for (const Case &c : cases) {
        const Goal goal = Goal::fromJson(jsonObject(c.json));
        EXPECT_EQ(goal.status, c.status) << c.json;
        EXPECT_EQ(goal.horizonKind, c.horizon) << c.json;
        EXPECT_EQ(goal.targetKind, c.target) << c.json;
        EXPECT_EQ(goal.metricDirection, c.direction) << c.json;
    }
    // Writing has one form whatever spelling was read: the underscore word for the wire, and the
    // enumerator's own name for debugging.
    EXPECT_EQ(toWire(GoalStatus::offPace), "off_pace");
    EXPECT_EQ(debugName(GoalStatus::offPace), "GoalStatus.offPace");
}

TEST(PlanningRecordsTest, GoalConvertsItsIdsAndTypeChecksEverythingElse)
{
    // Ids of another kind become text: 42 gives "42" and true gives "true". In touches a null
    // becomes an empty text and keeps its place, so three entries stay three, whereas a strategy's
    // goalIds drop such entries.
    const Goal goal = Goal::fromJson(
        jsonObject(R"({"id":42,"userId":7,"anchorSubjectId":true,"targetValue":10,"touches":[1,"s2",null]})"));
    EXPECT_EQ(goal.id, "42");
    EXPECT_EQ(goal.userId, "7");
    EXPECT_EQ(goal.anchorSubjectId, "true");
    // An assertion that stops the test, because the next line dereferences the optional and an
    // empty one would be undefined behaviour.
    ASSERT_TRUE(goal.targetValue);
    EXPECT_DOUBLE_EQ(*goal.targetValue, 10.0);
    EXPECT_EQ(goal.touches, QStringList({ "1", "s2", "" }));

    // Numbers are not converted from text or booleans here, so "10" is refused for targetValue. A
    // status of 3 is refused too: the fallback covers unknown words, not values that are no words.
    expectEveryCaseThrows<Goal>({ R"({"name":5})", R"({"metricName":[]})", R"({"targetValue":"10"})",
        R"({"currentValue":true})", R"({"touches":"s1"})", R"({"status":3})", R"({"anchorSubjectName":{}})",
        R"({"metricUnit":1})", R"({"targetKind":false})" });
}

TEST(PlanningRecordsTest, GoalDatesAreLenientAndTheStampsDefaultToNow)
{
    // The second of slack keeps the checks below from depending on the clock's resolution. A stamp
    // filled in during parsing must lie at or after this point.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // For the optional dates an empty text, a number and an unreadable text all mean no date. The
    // two stamps that must have a value take the time of parsing instead: authoredAt because it is
    // unreadable, updatedAt because it is missing. A decision refuses an unreadable stamp.
    const Goal goal = Goal::fromJson(jsonObject(
        R"({"horizonStart":"","horizonEnd":17,"lastAttainmentAt":"soon","authoredAt":"garbage","deletedAt":"2025-03-05T10:00:00Z"})"));
    EXPECT_FALSE(goal.horizonStart);
    EXPECT_FALSE(goal.horizonEnd);
    EXPECT_FALSE(goal.lastAttainmentAt);
    EXPECT_GE(goal.authoredAt, before);
    EXPECT_GE(goal.updatedAt, before);
    ASSERT_TRUE(goal.deletedAt);
    // The Z of the reply must survive as UTC, or the date would be written back without its zone.
    EXPECT_EQ(goal.deletedAt->timeSpec(), Qt::UTC);
    const OrderedJson out = goal.toJson();
    // The stamp's value is the time of the run, so its kind is what can be checked. The fixed date
    // beside it shows the form: milliseconds are written even when the reply had none.
    EXPECT_TRUE(out["authoredAt"].is_string());
    EXPECT_EQ(out["deletedAt"], "2025-03-05T10:00:00.000Z");
}

TEST(PlanningRecordsTest, GoalWritesItsKeysInOrderAndLeavesOutAbsentOnes)
{
    // Both stamps are given so that the full text is predictable. An absent list or word still
    // appears with its fallback, such as an empty touches, while absent optional keys like
    // parentGoalId are left out instead of written as null.
    const Goal goal = Goal::fromJson(jsonObject(
        R"({"id":"g1","userId":"u1","anchorSubjectId":"s1","name":"Covers","metricName":"Covers","status":"off-pace",
            "authoredAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"})"));
    EXPECT_EQ(written(goal.toJson()),
        R"({"id":"g1","userId":"u1","anchorSubjectId":"s1","touches":[],"name":"Covers","metricName":"Covers",)"
        R"("metricDirection":"higher_is_better","targetKind":"numeric","horizonKind":"ongoing","status":"off_pace",)"
        R"("authoredAt":"2025-01-01T00:00:00.000Z","updatedAt":"2025-01-02T00:00:00.000Z"})");

    // Fills in the optional keys that the goal above lacks. The name, the metric name, the user id
    // and the status are missing from this reply and still have to appear among the written keys.
    const Goal full = Goal::fromJson(jsonObject(
        R"({"id":"g2","anchorSubjectName":"Harbour","parentGoalId":"g0","metricUnit":"kg","targetValue":2.5,
            "targetDescription":"d","horizonKind":"window","horizonStart":"2025-03-05","horizonEnd":"2025-06-09",
            "derivationRaw":"r","currentValue":1,"projectedAttainment":0.5,"lastAttainmentAt":"2025-02-01T00:00:00Z",
            "lastTransitionAt":"2025-02-02T00:00:00Z","deletedAt":"2025-02-03T00:00:00Z"})"));
    // This order belongs to toJson. A key added to the goal needs its place here as well, since
    // the two lists are compared whole. The stamps are the current time in this goal, so keys are
    // compared and not text.
    const std::vector<std::string> order { "id", "userId", "anchorSubjectId", "anchorSubjectName", "touches",
        "parentGoalId", "name", "metricName", "metricUnit", "metricDirection", "targetKind", "targetValue",
        "targetDescription", "horizonKind", "horizonStart", "horizonEnd", "derivationRaw", "status", "currentValue",
        "projectedAttainment", "lastAttainmentAt", "lastTransitionAt", "authoredAt", "updatedAt", "deletedAt" };
    EXPECT_EQ(keysOf(full.toJson()), order);
    // A date without a zone is local time and is written back without one.
    EXPECT_EQ(full.toJson()["horizonStart"], "2025-03-05T00:00:00.000");
}

TEST(PlanningRecordsTest, GoalLabelsForEachHorizonAndTarget)
{
    struct Case
    {
        const char *json;
        QString horizon;
        QString target;
    };
    // A window shows its dates when both ends are known, so the second row, with a start alone,
    // falls back to the word Window. A whole target prints without decimals and a fractional one
    // with two: 1500 stays 1500 and 0.5 becomes 0.50. The unit is trimmed, and an empty one leaves
    // no trailing space. A missing target or a blank description shows as a dash.
    const Case cases[] = {
        { R"({"horizonKind":"window","horizonStart":"2025-03-05T00:00:00Z","horizonEnd":"2025-06-09T00:00:00Z",
              "targetValue":1500,"metricUnit":" leads "})",
            QStringLiteral("5 Mar 2025 \u2192 9 Jun 2025"), "target 1500 leads" },
        { R"({"horizonKind":"window","horizonStart":"2025-03-05","targetValue":0.5})", "Window", "target 0.50" },
        { R"({"horizonKind":"ongoing","targetValue":12.5,"metricUnit":""})", "Ongoing", "target 12.50" },
        { R"({"horizonKind":"lifespan_of_anchor"})", "Lifespan of anchor", QStringLiteral("\u2014") },
        { R"({"targetKind":"qualitative","targetDescription":"   "})", "Ongoing",
            QStringLiteral("target outcome: \u2014") },
        { R"({"targetKind":"qualitative","targetDescription":" Named in the guide "})", "Ongoing",
            "target outcome: Named in the guide" },
    };
    for (const Case &c : cases) {
        const Goal goal = Goal::fromJson(jsonObject(c.json));
        EXPECT_EQ(goal.horizonLabel(), c.horizon) << c.json;
        EXPECT_EQ(goal.targetLabel(), c.target) << c.json;
    }
}

TEST(PlanningRecordsTest, StrategyNeverFailsAndConvertsEachKey)
{
    // Nearly every value here has a kind its field does not expect, and reading must still
    // succeed. Texts and whole ids convert, a list sent as text reads as empty, and dates that do
    // not parse are none. The last three wrong values have no expectation of their own; they are
    // here to show that they do not throw.
    const Strategy s = Strategy::fromJson(jsonObject(
        R"({"id":12,"name":7,"status":"paused","parentStrategyId":3,"goalIds":["g1","",null,7],"subjectIds":"s1",
            "expectedTimeToFirstSignalMin":"120","expectedTimeToOutcomeMin":90.7,"reviewCronSchedule":"0 8 * * 1",
            "proposedAt":"","activatedAt":"not a date","lastReviewedAt":"2025-01-01T00:00:00Z",
            "createdAt":{},"userId":[1],"aggregationWindowMinutes":"x"})"));
    EXPECT_EQ(s.id, "12");
    EXPECT_EQ(s.name, "7");
    EXPECT_EQ(s.status, StrategyStatus::paused);
    EXPECT_EQ(s.parentStrategyId, "3");
    // The empty text and the null are dropped and 7 converts, so four entries become two. An id
    // list must not hold an id that names nothing.
    EXPECT_EQ(s.goalIds, QStringList({ "g1", "7" }));
    EXPECT_TRUE(s.subjectIds.isEmpty());
    // Minutes are accepted as text as well as numbers, and a fraction is cut off: 90.7 gives 90.
    EXPECT_EQ(s.expectedTimeToFirstSignalMin, 120);
    EXPECT_EQ(s.expectedTimeToOutcomeMin, 90);
    EXPECT_FALSE(s.proposedAt);
    EXPECT_FALSE(s.activatedAt);
    ASSERT_TRUE(s.lastReviewedAt);

    struct MinutesCase
    {
        const char *json;
        std::optional<qint64> minutes;
    };
    // The cut is toward zero, so -5.9 gives -5 and not -6. A number outside the range of qint64
    // has no defined conversion and has to be caught before the cast; it reads as none. A boolean
    // is none too, not 1.
    const MinutesCase minutes[] = {
        { R"({"expectedTimeToOutcomeMin":"soon"})", std::nullopt },
        { R"({"expectedTimeToOutcomeMin":-5.9})", -5 },
        { R"({"expectedTimeToOutcomeMin":1e300})", std::nullopt },
        { R"({"expectedTimeToOutcomeMin":true})", std::nullopt },
        { R"({"expectedTimeToOutcomeMin":null})", std::nullopt },
    };
    for (const MinutesCase &c : minutes)
        EXPECT_EQ(Strategy::fromJson(jsonObject(c.json)).expectedTimeToOutcomeMin, c.minutes) << c.json;

    // The word is compared without trimming: "active " with its trailing space is unknown and
    // reads as pending, like the empty text.
    for (const char *word : { "deleted", "", "active " })
        EXPECT_EQ(strategyStatusFromWire(QString::fromLatin1(word)), StrategyStatus::pending) << word;
    EXPECT_EQ(strategyStatusFromWire(QStringLiteral("superseded")), StrategyStatus::superseded);
    EXPECT_EQ(debugName(StrategyStatus::paused), "StrategyStatus.paused");
}

TEST(PlanningRecordsTest, StrategyExpansionsAreNoneUnlessTheReplyCarriesThem)
{
    // None and an empty list are different answers. Without the hydrated key the lists were not
    // sent, which a caller must not show as a strategy without goals.
    const Strategy bare = Strategy::fromJson(jsonObject(R"({"id":"s1"})"));
    EXPECT_FALSE(bare.hydratedGoals);
    EXPECT_FALSE(bare.hydratedSubjects);

    // The empty goals list counts as sent. Among the subjects the bare text is skipped, and an
    // entry without a name is kept with an empty one. The playbooks value is an object and no
    // list, so it reads as not sent.
    const Strategy some = Strategy::fromJson(jsonObject(
        R"({"hydrated":{"goals":[],"subjects":["x",{"id":12},{"id":"s2","name":"Harbour"}],"playbooks":{}}})"));
    ASSERT_TRUE(some.hydratedGoals);
    EXPECT_TRUE(some.hydratedGoals->isEmpty());
    ASSERT_TRUE(some.hydratedSubjects);
    EXPECT_EQ(*some.hydratedSubjects, (QList<StrategyReference> { { "12", "" }, { "s2", "Harbour" } }));
    EXPECT_FALSE(some.hydratedPlaybooks);
    // An expansion block that is itself a list holds no keys to read, so the goals inside it are
    // not looked for.
    EXPECT_FALSE(Strategy::fromJson(jsonObject(R"({"hydrated":[{"goals":[]}]})")).hydratedGoals);

    // The small records inside a proposal follow the converting rule too: 5 becomes "5", and a
    // missing or null text becomes empty.
    EXPECT_EQ(ProposedSubject::fromJson(jsonObject(R"({"name":"Harbour","kind":5})")),
        (ProposedSubject { "Harbour", "5", "" }));
    EXPECT_EQ(CompetitionWarning::fromJson(jsonObject(R"({"strategyId":9,"reason":null})")),
        (CompetitionWarning { "9", "" }));
}

TEST(PlanningRecordsTest, DecisionActionsSortAndClampTheirScores)
{
    // Scores are cut to whole numbers and held between 1 and 10: 42 gives 10, 0 gives 1, 7.9 gives
    // 7, and -1e300 must end at 1 without wrapping. The text "8" counts as a score, while "high"
    // gives the default 5. The order 1e300 has to sort last, not overflow to the front. The entry
    // "junk" is no object and is skipped, so six actions remain of seven.
    const Decision d = Decision::fromJson(jsonObject(
        R"({"actions":[{"id":"a","sortOrder":2,"relevanceScore":0},{"id":"b","sortOrder":0,"relevanceScore":42},
            "junk",{"id":"c","sortOrder":1,"relevanceScore":7.9},{"id":"d","sortOrder":0,"relevanceScore":"8"},
            {"sortOrder":"3","relevanceScore":"high","prose":"  trimmed  "},{"sortOrder":1e300,"relevanceScore":-1e300}]})"));
    QStringList order;
    QList<int> scores;
    for (const DecisionAction &a : d.actions) {
        // A dash stands for an action without an id, so that the list keeps one entry for each
        // action and lines up with the scores.
        order << a.id.value_or(QStringLiteral("-"));
        scores << a.relevanceScore;
    }
    // Equal orders keep the reply's order; a numeric text is no order.
    EXPECT_EQ(order, QStringList({ "b", "d", "-", "c", "a", "-" }));
    EXPECT_EQ(scores, QList<int>({ 10, 8, 5, 7, 1, 1 }));
    // Index 2 is the action without an id, after b and d, which share its order 0. Its written
    // form leaves the id key out, whereas an empty prose is still written, as the line for b
    // shows.
    EXPECT_EQ(d.actions[2].prose, "trimmed");
    EXPECT_EQ(written(d.actions[2].toJson()), R"({"prose":"trimmed","relevanceScore":5,"sortOrder":0})");
    EXPECT_EQ(written(d.actions[0].toJson()), R"({"id":"b","prose":"","relevanceScore":10,"sortOrder":0})");
    EXPECT_EQ(DecisionAction::fromJson(jsonObject("{}")).relevanceScore, 5);

    // The leniency is for the two numbers. The id and the prose must be texts, and nothing is
    // converted for them.
    expectEveryCaseThrows<DecisionAction>({ R"({"id":3})", R"({"prose":["x"]})" });
}

TEST(PlanningRecordsTest, DecisionWordsAndTypeChecks)
{
    struct Case
    {
        const char *json;
        DecisionStatus status;
        DecisionPriority priority;
        DecisionOrigin origin;
    };
    // Lower case reads as well as capitals, and urgent is a second word for CRITICAL. Unknown
    // words take the same values as the empty reply: ACTIVE, MEDIUM and manual.
    const Case cases[] = {
        { R"({"status":"archived","priority":"urgent","origin":"relevance_prompt"})", DecisionStatus::ARCHIVED,
            DecisionPriority::CRITICAL, DecisionOrigin::relevancePrompt },
        { R"({"status":"deleted","priority":"none","origin":"someone"})", DecisionStatus::ACTIVE,
            DecisionPriority::MEDIUM, DecisionOrigin::manual },
        { "{}", DecisionStatus::ACTIVE, DecisionPriority::MEDIUM, DecisionOrigin::manual },
    };
    for (const Case &c : cases) {
        const Decision d = Decision::fromJson(jsonObject(c.json));
        EXPECT_EQ(d.status, c.status) << c.json;
        EXPECT_EQ(d.priority, c.priority) << c.json;
        EXPECT_EQ(d.origin, c.origin) << c.json;
    }
    // The decision's own score defaults to 5 like an action's but is not clamped: 42 stays 42 here
    // and becomes 10 in an action.
    EXPECT_EQ(Decision::fromJson(jsonObject("{}")).relevanceScore, 5);
    EXPECT_EQ(Decision::fromJson(jsonObject(R"({"relevanceScore":42})")).relevanceScore, 42);
    EXPECT_EQ(debugName(DecisionOrigin::zelvoAuthoring), "DecisionOrigin.zelvoAuthoring");
    EXPECT_EQ(debugName(DecisionPriority::CRITICAL), "DecisionPriority.CRITICAL");

    // Stricter than a goal in several ways: a fractional score is refused instead of cut, an
    // unreadable createdAt throws instead of becoming now, and a number inside boundTo is not
    // converted. A wrong value inside an action refuses the whole decision.
    expectEveryCaseThrows<Decision>(
        { R"({"id":1})", R"({"condition":true})", R"({"status":2})", R"({"origin":{}})", R"({"relevanceScore":5.5})",
            R"({"triggerCount":"3"})", R"({"createdAt":"yesterday"})", R"({"lastTriggeredAt":12})",
            R"({"boundTo":"vip"})", R"({"boundTo":["vip",3]})", R"({"actions":[{"prose":1}]})" });
}

TEST(PlanningRecordsTest, DecisionWritesEveryKeyButItsScoreAndCutsPreviewsAtEightyUnits)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Decision d = Decision::fromJson(jsonObject(
        R"({"id":"d1","userId":"u1","condition":"c","action":"a","description":"","priority":"urgent",
            "updatedAt":"2025-01-02T03:04:05.678Z","boundTo":["vip"],"relevanceScore":9})"));
    EXPECT_GE(d.createdAt, before);
    // The key list is compared before the null checks for a reason: indexing a non-const object
    // adds a missing key as null, so a null found later proves nothing about what was written.
    // Unlike a goal, a decision writes its absent dates as null.
    OrderedJson out = d.toJson();
    EXPECT_EQ(keysOf(out),
        (std::vector<std::string> { "id", "userId", "condition", "action", "description", "status", "priority",
            "triggerCount", "lastTriggeredAt", "createdAt", "updatedAt", "deletedAt", "actions", "origin",
            "boundTo" }));
    EXPECT_TRUE(out["lastTriggeredAt"].is_null());
    EXPECT_TRUE(out["deletedAt"].is_null());
    // The alias is not kept: urgent was read as CRITICAL and is written as that.
    EXPECT_EQ(out["priority"], "CRITICAL");
    EXPECT_EQ(out["origin"], "MANUAL");
    EXPECT_EQ(out["updatedAt"], "2025-01-02T03:04:05.678Z");

    // Replacing the actions and then putting the old ones back must give an equal decision, which
    // shows that copyWith carries the other fields over.
    const Decision copy = d.copyWith({ DecisionAction { std::nullopt, QStringLiteral("x"), 4, 0 } });
    EXPECT_EQ(copy.actions.size(), 1);
    EXPECT_EQ(copy.copyWith(d.actions), d);

    // A surrogate pair counts as two units, as the page's width rule does.
    const QString eighty(80, QLatin1Char('c'));
    struct Case
    {
        QString text;
        QString preview;
    };
    // Eighty units fit and stay as they are; the eighty-first brings the cut and the dots. In the
    // last row the emoji takes units 80 and 81, so a cut at 80 would leave half a surrogate pair.
    // The preview ends before the emoji instead, with 79 letters.
    const Case cases[] = {
        { eighty, eighty },
        { eighty + QLatin1Char('!'), eighty + QStringLiteral("...") },
        { QString(), QString() },
        { QString(79, QLatin1Char('c')) + QStringLiteral("\U0001F600!"),
            QString(79, QLatin1Char('c')) + QStringLiteral("...") },
    };
    for (const Case &c : cases) {
        Decision withText;
        withText.condition = c.text;
        withText.action = c.text;
        EXPECT_EQ(withText.conditionPreview(), c.preview);
        EXPECT_EQ(withText.actionPreview(), c.preview);
    }
}

// Each key's rule, and which key a reply with several wrong ones is refused
// for: the keys are read in wire order, the score between priority and count.
TEST(PlanningRecordsTest, DecisionReadsItsKeysInWireOrderAndWritesTheirFallbacks)
{
    struct Case
    {
        const char *json;
        const char *refusedKey; // none: the reply reads
    };
    // In the rows with two wrong keys the one written second is the one that must be named.
    // {"boundTo":2,"origin":1} is refused for origin, because origin is read before boundTo. The
    // row with origin and actions is refused for "id", the key inside the action, so actions are
    // read before origin. The last two rows hold actions that are no list; they read as empty.
    const Case cases[] = {
        { R"({"userId":1})", "userId" },
        { R"({"action":[]})", "action" },
        { R"({"description":{}})", "description" },
        { R"({"priority":3})", "priority" },
        { R"({"updatedAt":"soon"})", "updatedAt" },
        { R"({"deletedAt":false})", "deletedAt" },
        { R"({"triggerCount":"3","relevanceScore":"5"})", "relevanceScore" },
        { R"({"relevanceScore":"5","priority":1})", "priority" },
        { R"({"actions":[{"id":2}],"deletedAt":1})", "deletedAt" },
        { R"({"origin":1,"actions":[{"id":2}]})", "id" },
        { R"({"boundTo":2,"origin":1})", "origin" },
        { R"({"actions":"none"})", nullptr },
        { R"({"actions":{"prose":"p"}})", nullptr },
    };
    for (const Case &c : cases) {
        // An empty text means that the reply was read. Otherwise the text must name the expected
        // key, so a refusal for some other key fails the row.
        const std::string refused = shapeRefusal([&] { return Decision::fromJson(jsonObject(c.json)); });
        EXPECT_TRUE(c.refusedKey ? refusedFor(refused, c.refusedKey) : refused.empty()) << c.json << ": " << refused;
    }

    // Both stamps are fixed here, which lets the whole text be compared. The other keys show what
    // an almost empty decision writes, among them an empty list for the actions that came as an
    // object.
    const Decision d = Decision::fromJson(jsonObject(R"({"id":"d1","createdAt":"2025-01-02T03:04:05.678Z",
        "updatedAt":"2025-01-02T03:04:05.678Z","actions":{"prose":"p"}})"));
    EXPECT_EQ(written(d.toJson()),
        R"({"id":"d1","userId":"","condition":"","action":"","description":"","status":"ACTIVE",)"
        R"("priority":"MEDIUM","triggerCount":0,"lastTriggeredAt":null,"createdAt":"2025-01-02T03:04:05.678Z",)"
        R"("updatedAt":"2025-01-02T03:04:05.678Z","deletedAt":null,"actions":[],"origin":"MANUAL","boundTo":[]})");
}

TEST(PlanningRecordsTest, SubjectKeepsItsCategoryAsSentAndTypeChecksItsTexts)
{
    // The category is kept in the case it came in, where a spec turns person into PERSON. A null
    // category still becomes OTHER.
    const Subject s = Subject::fromJson(jsonObject(R"({"id":17,"name":"Old Market","category":"region"})"));
    EXPECT_EQ(s.id, "17");
    EXPECT_EQ(s.category, "region");
    EXPECT_EQ(Subject::fromJson(jsonObject(R"({"category":null})")).category, "OTHER");
    EXPECT_EQ(written(s.toOrderedJson()),
        R"({"id":"17","name":"Old Market","category":"region","canonicalId":null,"metadata":null,"aliases":[]})");

    // Metadata may be missing, as above, where it is written as null. When it is sent, it must be
    // an object: a text or a list is refused.
    expectEveryCaseThrows<Subject>({ R"({"name":5})", R"({"category":["REGION"]})", R"({"canonicalId":9})",
        R"({"metadata":"x"})", R"({"metadata":[1]})" });
}

TEST(PlanningRecordsTest, SubjectSpecWritesItsKeysInOrderAndLeavesOutAbsentIds)
{
    struct Case
    {
        const char *json;
        const char *written;
    };
    // The second row sends its keys in another order than the one written, so the order comes from
    // toJson. The third shows the lenient side: a list as metadata becomes an empty object, an
    // unknown category becomes OTHER, and a null id is left out like a missing one.
    const Case cases[] = {
        { R"({})", R"({"name":"","aliases":[],"category":"OTHER","metadata":{}})" },
        { R"({"matchesExistingSubjectId":"m","canonicalId":"c","metadata":{"k":"v"},"category":"person",
              "aliases":["a"],"name":7})",
            R"({"name":"7","aliases":["a"],"category":"PERSON","metadata":{"k":"v"},"canonicalId":"c",)"
            R"("matchesExistingSubjectId":"m"})" },
        { R"({"name":null,"metadata":[1],"category":"comet","canonicalId":null})",
            R"({"name":"","aliases":[],"category":"OTHER","metadata":{}})" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(written(SubjectSpec::fromJson(jsonObject(c.json)).toJson()), c.written) << c.json;
}

TEST(PlanningRecordsTest, StreamRowNamesFallBackToProviderAndSource)
{
    struct Case
    {
        const char *json;
        QString name;
        InputStreamProvider provider;
    };
    // The name is taken trimmed if anything is left of it; otherwise it is built from provider and
    // source, or from the provider alone. It uses the provider as sent, not as recognised: 7 and 8
    // give "7: 8" although the provider itself reads as WebhookGeneric.
    const Case cases[] = {
        { R"({"provider":"facebook","source":"p1"})", "facebook: p1", InputStreamProvider::Facebook },
        { R"({"provider":"news","name":"   "})", "news", InputStreamProvider::News },
        { R"({"name":" Harbour feed ","provider":"META_ADS"})", "Harbour feed", InputStreamProvider::WebhookGeneric },
        { "{}", "", InputStreamProvider::WebhookGeneric },
        { R"({"provider":7,"source":8})", "7: 8", InputStreamProvider::WebhookGeneric },
    };
    for (const Case &c : cases) {
        const InputStreamRow row = InputStreamRow::fromJson(jsonObject(c.json));
        EXPECT_EQ(row.name, c.name) << c.json;
        EXPECT_EQ(row.provider, c.provider) << c.json;
        EXPECT_EQ(row.kind, InputStreamKind::Poll) << c.json;
    }
}

TEST(PlanningRecordsTest, StreamRowReadsDeliveryOnlyFromConfigAndChecksItsTexts)
{
    // The mode and the window stand both inside config and beside it with different values, so a
    // reader that looked at the outer ones would give Aggregated and 99. Fractions are cut, 15.8
    // to 15 and 59.9 to 59. A display name of blanks counts as none, while other texts are
    // trimmed.
    const InputStreamRow row = InputStreamRow::fromJson(jsonObject(
        R"({"config":{"webhookMode":"realtime","aggregationWindowMinutes":15.8},"webhookMode":"AGGREGATED",
            "aggregationWindowMinutes":99,"status":"archived","kind":"Webhook","cadenceMinutes":59.9,
            "subject":{"name":"  Harbour  "},"tags":[1,"x"],"displayName":"  ","description":" d "})"));
    EXPECT_EQ(row.webhookMode, InputStreamWebhookMode::Realtime);
    EXPECT_EQ(row.aggregationWindowMinutes, 15);
    EXPECT_EQ(row.status, InputStreamRowStatus::archived);
    EXPECT_EQ(row.kind, InputStreamKind::Webhook);
    EXPECT_EQ(row.cadenceMinutes, 59);
    EXPECT_EQ(row.subjectName, "Harbour");
    EXPECT_EQ(row.tags, QStringList({ "1", "x" }));
    EXPECT_FALSE(row.displayName);
    EXPECT_EQ(row.description, "d");

    struct ConfigCase
    {
        const char *json;
        std::optional<InputStreamWebhookMode> mode;
        std::optional<qint64> window;
    };
    // Nothing inside config throws. A mode that is no text gives none, but an unknown word gives
    // Aggregated, and a window sent as text is none.
    const ConfigCase configs[] = {
        { R"({"config":{"webhookMode":3}})", std::nullopt, std::nullopt },
        { R"({"config":"x"})", std::nullopt, std::nullopt },
        { R"({"config":{"webhookMode":"batched","aggregationWindowMinutes":"15"}})", InputStreamWebhookMode::Aggregated,
            std::nullopt },
    };
    for (const ConfigCase &c : configs) {
        const InputStreamRow r = InputStreamRow::fromJson(jsonObject(c.json));
        EXPECT_EQ(r.webhookMode, c.mode) << c.json;
        EXPECT_EQ(r.aggregationWindowMinutes, c.window) << c.json;
    }
    EXPECT_EQ(InputStreamRow::fromJson(jsonObject(R"({"status":"gone"})")).status, InputStreamRowStatus::active);
    EXPECT_FALSE(InputStreamRow::fromJson(jsonObject(R"({"subject":{"name":""}})")).subjectName);
    EXPECT_EQ(debugName(InputStreamRowStatus::paused), "InputStreamRowStatus.paused");

    // Outside config the numbers and texts are checked: "60" is refused for cadenceMinutes, where
    // "15" inside config was merely dropped.
    expectEveryCaseThrows<InputStreamRow>({ R"({"displayName":1})", R"({"description":[]})", R"({"subjectId":5})",
        R"({"lastError":false})", R"({"schemaTag":1})", R"({"cadenceMinutes":"60"})", R"({"failureCount":"2"})",
        R"({"tags":"a"})", R"({"subject":{"name":3}})" });
}

TEST(PlanningRecordsTest, HugeNumbersAndBrokenTextNeverCrashAReader)
{
    // Bytes that are not UTF-8 arrive as replacement characters; numbers far
    // outside any count must not wrap into a plausible value.
    const QByteArray broken = QByteArray(R"({"id":"\xff\xfe","name":"\xc3","condition":"\xed\xa0\x80"})");
    const QJsonObject json = QJsonDocument::fromJson(broken).object();
    EXPECT_NO_THROW((void)Strategy::fromJson(json));
    EXPECT_NO_THROW((void)InputStreamRow::fromJson(json));
    EXPECT_NO_THROW((void)Subject::fromJson(json));

    // Both signs are tried because a cast without a range check may end at either limit. The
    // stream gives none for such numbers, whereas a decision refuses its count.
    const InputStreamRow row = InputStreamRow::fromJson(
        jsonObject(R"({"cadenceMinutes":1e300,"config":{"aggregationWindowMinutes":-1e300}})"));
    EXPECT_FALSE(row.cadenceMinutes);
    EXPECT_FALSE(row.aggregationWindowMinutes);
    EXPECT_THROW((void)Decision::fromJson(jsonObject(R"({"triggerCount":1e300})")), JsonShapeError);
}

TEST(PlanningRecordsTest, ProposalSpecsConvertTheirTextsAndTypeCheckTheirLists)
{
    // A proposed goal converts the texts that a stored goal refuses: name 5 throws in Goal and
    // reads as "5" here.
    const GoalSpec goal = GoalSpec::fromJson(jsonObject(R"({"name":5,"metricName":true,"touches":[1,"s2"]})"));
    EXPECT_EQ(goal.name, "5");
    EXPECT_EQ(goal.metricName, "true");
    EXPECT_EQ(goal.touches, QStringList({ "1", "s2" }));
    EXPECT_EQ(InputStreamSpec::fromJson(jsonObject(R"({"tags":[1,"x"]})")).tags, QStringList({ "1", "x" }));
    // Kinds are written in capitals whatever case they came in.
    EXPECT_EQ(
        written(InputStreamSpec::fromJson(jsonObject(R"({"name":"A","provider":"news","source":"s","kind":"POLL"})"))
                    .toJson()),
        R"({"name":"A","provider":"news","source":"s","kind":"POLL","tags":[]})");
    // The provider goes out in lower case, and a word that is not known leaves as webhook_generic,
    // so the sent META_ADS is not preserved.
    EXPECT_EQ(written(InputStreamSpec::fromJson(jsonObject(R"({"kind":"Webhook","provider":"META_ADS"})")).toJson()),
        R"({"name":"","provider":"webhook_generic","source":"","kind":"WEBHOOK","tags":[]})");
    // The same key on a stored decision refuses the 3 that is converted here.
    EXPECT_EQ(MandateSpec::fromJson(jsonObject(R"({"boundTo":[3,"vip"]})")).boundTo, QStringList({ "3", "vip" }));
    // A spec's metadata of another kind is empty, where a stored subject's fails.
    EXPECT_TRUE(SubjectSpec::fromJson(jsonObject(R"({"metadata":"x"})")).metadata.isEmpty());
    // A proposal that is no object reads as an empty spec. The bare 3 among the ambiguities is
    // skipped, and the wrong kind of field does not cost the question beside it.
    const GoalProposal loose = GoalProposal::fromJson(
        jsonObject(R"({"proposal":"x","ambiguities":[3,{"question":"Which shed?","field":7}]})"));
    EXPECT_EQ(loose.proposal, GoalSpec());
    EXPECT_EQ(loose.questions, QStringList { "Which shed?" });
    EXPECT_FALSE(loose.hasPrerequisites());

    // Leniency ends at the containers: a list sent as a text or an object is refused even where
    // its entries would convert. Some single texts are checked as well, such as parentGoalId and
    // actionType.
    expectEveryCaseThrows<GoalSpec>({ R"({"touches":"s1"})", R"({"parentGoalId":4})" });
    expectEveryCaseThrows<GoalProposal>({ R"({"ambiguities":"x"})", R"({"ambiguities":[{"suggestion":[]}]})",
        R"({"prerequisites":[]})", R"({"prerequisites":{"subjects_to_create":"x"}})",
        R"({"prerequisites":{"source_adapters_to_discover":{}}})" });
    expectEveryCaseThrows<SubjectSpec>({ R"({"aliases":"x"})", R"({"category":5})" });
    expectEveryCaseThrows<MandateSpec>({ R"({"boundTo":"x"})", R"({"anchorSubjectIds":{}})", R"({"boundToAddenda":1})",
        R"({"actionType":3})", R"({"priority":true})" });
    expectEveryCaseThrows<InputStreamSpec>({ R"({"tags":"x"})" });
}

} // namespace
