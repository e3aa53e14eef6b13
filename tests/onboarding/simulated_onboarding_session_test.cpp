// The simulated backend's own rules: position and progress, what commits
// keep, the plan answers and seeding.
#include "data/onboarding_lab_fixtures.h"
#include "data/persona_catalog.h"
#include "models/onboarding/plan_records.h"
#include "models/onboarding/walker_records.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Drives the simulated session directly, with no transport or event loop, and reads the outcome
// from its JSON, often through the WalkerState and plan records. The constructor's second argument
// is the phase to start at; the same index can mean another module for another persona, so several
// tests assert the module first. An accepted commit of the current phase usually moves the walk
// on, which is why tests call `goBack` before reading that phase's config again. Other tests check
// the persona catalogue and the seed fixtures that sessions are built from.
QJsonObject commit(const QJsonObject &edited)
{
    return { { "editedOutputs", edited } };
}

// Takes the ids from the session, so no list of substeps is kept here. A commit with empty outputs
// counts as settled, and the last one moves the walk out of research.
void finishResearch(SimulatedOnboardingSession &session)
{
    for (const QJsonValue &substep : session.researchSubsteps())
        session.commitSubstep("research", substep.toObject().value("id").toString(), {});
}

// Gives the index of the first phase with this module, or -1. A session started at -1 would be
// clamped to 0, so a missing module shows up as a failed position check.
int indexOf(const SimulatedOnboardingSession &session, const QString &module)
{
    for (int i = 0; i < session.phases().size(); ++i) {
        if (session.phases().at(i).moduleId == module)
            return i;
    }
    return -1;
}

TEST(PersonaCatalog, ListsElevenRolesAndFindsThemExactly)
{
    // Stops here if the count is wrong, because `first()` needs a list that is not empty.
    ASSERT_EQ(PersonaCatalog::roles().size(), 11);
    EXPECT_EQ(PersonaCatalog::roles().first().label, "Founder");
    QStringList business;
    QStringList self;
    // Each role goes into exactly one list, 6 for business and 5 for the rest, which adds up to
    // the 11 above. The expected lists also fix the catalogue order.
    for (const PersonaRole &role : PersonaCatalog::roles()) {
        EXPECT_EQ(role.promises.size(), 4) << role.id.toStdString();
        EXPECT_EQ(role.flavourLines.size(), 6) << role.id.toStdString();
        (role.offeredTo("business") ? business : self).append(role.id);
    }
    EXPECT_EQ(
        business, QStringList({ "store", "restaurant-chain", "brand", "digital-brand", "vc-fund", "poultry-farm" }));
    EXPECT_EQ(self, QStringList({ "founder", "business-leader", "politician", "celebrity", "content-creator" }));

    // The lookup is by exact id: the label "Founder" and an empty id find nothing.
    EXPECT_EQ(findRoleById("freestyle")->professionType, "OTHER");
    EXPECT_EQ(findRoleById("founder")->label, "Founder");
    EXPECT_FALSE(findRoleById("Founder"));
    EXPECT_FALSE(findRoleById(""));
    // Takes a profession type, not a role id. "OTHER" counts as business, while a type that no
    // role has, such as "ASTRONAUT", does not.
    EXPECT_TRUE(isBusinessPersona("OTHER"));
    EXPECT_FALSE(isBusinessPersona("FOUNDER"));
    EXPECT_FALSE(isBusinessPersona("ASTRONAUT"));
}

TEST(SimulatedSession, ClampsItsStartAndStopsAtBothEnds)
{
    // A start of 20 is cut back to the end of the walk, where no substep is current and every unit
    // is completed. Advancing from there stays at 14.
    SimulatedOnboardingSession past("FOUNDER", 20);
    const WalkerState finished = WalkerState::fromJson(past.stateJson());
    EXPECT_FALSE(finished.currentSubstep);
    EXPECT_EQ(finished.progress.completed, finished.progress.total);
    past.advance();
    EXPECT_EQ(past.phaseIndex(), 14);

    // A negative start is raised to 0, where going back reports false and moves nothing.
    SimulatedOnboardingSession before("FOUNDER", -3);
    EXPECT_EQ(before.phaseIndex(), 0);
    EXPECT_FALSE(before.goBack());
    EXPECT_EQ(before.phaseIndex(), 0);
}

TEST(SimulatedSession, ResearchCountsSettledSubstepsAndLeavesOnlyWhenAllAre)
{
    SimulatedOnboardingSession session("BRAND", 3);
    ASSERT_EQ(session.currentPhaseDef()->moduleId, "research");
    EXPECT_EQ(session.totalUnits(), 18);
    // With no status given, the commit settles the substep.
    session.commitSubstep("research", "personal_background", {});
    session.commitSubstep("research", "recent_activity", { { "status", "SKIPPED" } });
    session.commitSubstep("research", "competitive_landscape", { { "status", "IN_PROGRESS" } });
    EXPECT_EQ(session.currentPhaseDef()->moduleId, "research");
    // The three phases before research count one each. Two research substeps are settled, one by a
    // plain commit and one as SKIPPED; IN_PROGRESS does not count, so the sum is 5.
    EXPECT_EQ(session.completedUnits(), 3 + 2);
    const WalkerState state = WalkerState::fromJson(session.stateJson());
    EXPECT_EQ(state.researchStatuses.value("recent_activity").status, "SKIPPED");
    // A substep nobody has committed reads as PENDING and has no content at all, rather than an
    // empty text.
    EXPECT_EQ(state.researchStatuses.value("audience").status, "PENDING");
    EXPECT_FALSE(state.researchStatuses.value("audience").content);
    // The commit carried no text, so the session supplied this content itself. Only its first 12
    // characters are compared.
    EXPECT_EQ(state.researchStatuses.value("personal_background").content->left(12), "Been active ");

    // The status has to be a string. The number is refused, and `audience` still needs the proper
    // commit below.
    EXPECT_THROW(session.commitSubstep("research", "audience", { { "status", 5 } }), JsonShapeError);
    // A second commit turns IN_PROGRESS into settled. With `audience` after it all four substeps
    // are settled, and only then does the walk leave research.
    session.commitSubstep("research", "competitive_landscape", {});
    session.commitSubstep("research", "audience", {});
    EXPECT_EQ(session.currentPhaseDef()->moduleId, "footprint");
    // The business persona's locations came from research.
    const QJsonObject footprint
        = WalkerState::fromJson(session.stateJson()).currentSubstep->config.value("footprintConfig").toObject();
    EXPECT_TRUE(footprint.value("prefilled").toBool());
    EXPECT_EQ(footprint.value("locations").toArray().size(), 2);
    // Two locations were filled in, so a single one is not likely.
    EXPECT_FALSE(footprint.value("singleLocationLikely").toBool());
}

TEST(SimulatedSession, PrefillTakesAtMostEightUniqueNamesAndNeverOverwritesTheUsersOwn)
{
    // Builds a seed function for the session's third argument: the generic fixture with its
    // operates candidates replaced. The inner lambda copies the list, so it stays usable after
    // this one returns.
    const auto seedWith = [](const QJsonArray &candidates) {
        return [candidates](const QString &type) {
            QJsonObject seed = genericFixtureFor(type);
            seed.insert("operatesCandidates", QJsonObject { { "candidates", candidates } });
            return seed;
        };
    };
    QJsonArray many;
    // Twelve entries but ten names: `i % 10` makes the last two repeat Outlet 0 and Outlet 1. The
    // spaces around each name have to be trimmed.
    for (int i = 0; i < 12; ++i)
        many.append(QJsonObject { { "name", QStringLiteral(" Outlet %1 ").arg(i % 10) } });
    // Differs from the first entry only in case and spaces. If it were kept, it would be the
    // second location in place of "Outlet 1".
    many.insert(1, QJsonObject { { "name", "outlet 0" } });
    SimulatedOnboardingSession session("BRAND", 3, seedWith(many));
    finishResearch(session);
    const QJsonArray locations = session.footprintLocations();
    // The 13 candidates come down to ten unique names, and the limit of eight cuts off the last
    // two.
    ASSERT_EQ(locations.size(), 8);
    EXPECT_EQ(locations.at(0).toObject().value("name").toString(), "Outlet 0");
    EXPECT_EQ(locations.at(1).toObject().value("name").toString(), "Outlet 1");

    // The user commits locations while research is still open, so they exist before the prefill
    // runs. The text entry is dropped, which leaves "Mine" alone; finishing research must neither
    // add to it nor mark it as prefilled.
    SimulatedOnboardingSession own("BRAND", 3, seedWith(many));
    own.commitSubstep("footprint", "locations",
        commit({ { "locations", QJsonArray { QJsonObject { { "name", "Mine" } }, "not a map" } } }));
    EXPECT_FALSE(own.prefilled());
    finishResearch(own);
    ASSERT_EQ(own.footprintLocations().size(), 1);
    EXPECT_FALSE(own.prefilled());
}

TEST(SimulatedSession, SingleLocationIsLikelyForOneCandidateUntilTheUserCommits)
{
    SimulatedOnboardingSession poultry("POULTRY_FARMER", 4);
    ASSERT_EQ(poultry.currentPhaseDef()->moduleId, "footprint");
    // Reads the flag from the current substep's config, so it may only be called while the session
    // stands at `footprint`.
    const auto single = [](const SimulatedOnboardingSession &s) {
        return WalkerState::fromJson(s.stateJson())
            .currentSubstep->config.value("footprintConfig")
            .toObject()
            .value("singleLocationLikely")
            .toBool();
    };
    EXPECT_TRUE(single(poultry));
    poultry.commitSubstep(
        "footprint", "locations", commit({ { "locations", QJsonArray { QJsonObject { { "name", "Barn" } } } } }));
    // The commit moved the walk on, so it steps back to read the config again. "Barn" is also just
    // one location, yet the flag is off: the user's commit decides, not the count.
    poultry.goBack();
    EXPECT_FALSE(single(poultry));
}

TEST(SimulatedSession, SubjectAndGoalCommitsKeepPicksAndAddCustomEntries)
{
    SimulatedOnboardingSession session("FOUNDER", 1);
    // `picks` has to be a list. The text is refused before the session moves.
    EXPECT_THROW(session.commitSubstep("subjects", "pick", commit({ { "picks", "x" } })), JsonShapeError);
    EXPECT_EQ(session.phaseIndex(), 1) << "a refused commit does not move the walk";
    // One kept pick and one custom entry give the two proposals checked below, with the custom one
    // last.
    session.commitSubstep("subjects", "pick",
        commit({ { "picks", QJsonArray { "subject-ledgerline" } }, { "custom", QJsonArray { "Harbour ports" } } }));
    session.goBack();
    const QJsonArray proposals
        = WalkerState::fromJson(session.stateJson()).currentSubstep->config.value("subjectProposals").toArray();
    ASSERT_EQ(proposals.size(), 2);
    const QString customId = proposals.at(1).toObject().value("id").toString();
    EXPECT_TRUE(customId.startsWith("custom-0-")) << customId.toStdString();
    // A separate session without picks, so the custom entry is at index 0 of the proposals this
    // time. Its id still has to match, which shows that it does not depend on the run or on the
    // picks beside it.
    SimulatedOnboardingSession again("FOUNDER", 1);
    again.commitSubstep("subjects", "pick", commit({ { "custom", QJsonArray { "Harbour ports" } } }));
    again.goBack();
    EXPECT_EQ(WalkerState::fromJson(again.stateJson())
                  .currentSubstep->config.value("subjectProposals")
                  .toArray()
                  .at(0)
                  .toObject()
                  .value("id")
                  .toString(),
        customId)
        << "the custom id is the same in every run";

    SimulatedOnboardingSession goals("ASTRONAUT", 5);
    ASSERT_EQ(goals.currentPhaseDef()->moduleId, "goal-proposal");
    // Only "Grow the newsletter" gets through: the title matches no goal, the first custom entry
    // is blank and the last is a number. The completion therefore names one module.
    goals.commitSubstep("goal-proposal", "pick",
        commit({ { "picks", QJsonArray { QJsonObject { { "title", "No such goal" } } } },
            { "custom", QJsonArray { "   ", "Grow the newsletter", 7 } } }));
    const WalkerCompletion done = WalkerCompletion::fromJson(goals.completeJson());
    EXPECT_EQ(done.modulesActivated, QStringList({ "custom-goal-4" }));
}

TEST(SimulatedSession, DateAndCompetitorProposalsFollowTheirDefaults)
{
    SimulatedOnboardingSession session("ASTRONAUT", 4);
    ASSERT_EQ(session.currentPhaseDef()->moduleId, "competitors");
    const QJsonArray competitors
        = WalkerState::fromJson(session.stateJson()).currentSubstep->config.value("competitorProposals").toArray();
    EXPECT_EQ(competitors.at(0).toObject().value("platforms").toArray().at(0).toObject().value("handle"), "rivalone");

    SimulatedOnboardingSession dates("ASTRONAUT", 8);
    ASSERT_EQ(dates.currentPhaseDef()->moduleId, "important-dates");
    // Two seeded dates are confirmed and one is added with just a title and a date. The proposals
    // list the confirmed ones first, three in all.
    dates.commitSubstep("important-dates", "confirm",
        commit({ { "confirmed", QJsonArray { "date-1", "date-2" } },
            { "added", QJsonArray { QJsonObject { { "title", "Gala" }, { "date", "2027-01-01" } } } } }));
    dates.goBack();
    const QJsonArray proposals
        = WalkerState::fromJson(dates.stateJson()).currentSubstep->config.value("importantDateProposals").toArray();
    ASSERT_EQ(proposals.size(), 3);
    EXPECT_EQ(proposals.at(0).toObject().value("priority"), "high");
    EXPECT_EQ(proposals.at(1).toObject().value("priority"), "medium");
    EXPECT_EQ(proposals.at(0).toObject().value("title"), "Your next big launch");
    const QJsonObject added = proposals.at(2).toObject();
    // The id is built from the entry's index among the added dates, 0, and its title. Category and
    // recurrence were not given, so the session fills them in.
    EXPECT_EQ(added.value("id"), "custom-date-0-Gala");
    EXPECT_EQ(added.value("category"), "custom");
    EXPECT_EQ(added.value("recurrence"), "one-time");
}

TEST(SimulatedSession, PlanSheetsMoveOnOnlyWhenEverySheetIsApproved)
{
    // Serves only to look up where `plan-sheets` comes in this persona's walk; the session under
    // test then starts right there.
    SimulatedOnboardingSession session("FOUNDER");
    const int sheets = indexOf(session, "plan-sheets");
    SimulatedOnboardingSession atSheets("FOUNDER", sheets);
    // One of two sheets is approved, so the position stays. The second approval below completes
    // the set and moves on to `rules-plan`.
    atSheets.approvePlanSheet("goal:goal-machinery-1", {}, {});
    EXPECT_EQ(atSheets.phaseIndex(), sheets);
    atSheets.approvePlanSheet("content-plan", {}, {});
    EXPECT_EQ(atSheets.currentPhaseDef()->moduleId, "rules-plan");
    atSheets.approvePlanSheet("content-plan", {}, {});
    EXPECT_EQ(atSheets.currentPhaseDef()->moduleId, "brand-kit") << "approving again moves on once more";
    // An unknown sheet id is the session's own error, not a malformed body, hence another
    // exception type than the shape checks throw.
    EXPECT_THROW(atSheets.approvePlanSheet("nope", {}, {}), SimulatedSessionError);
}

TEST(SimulatedSession, ReviewPlanCountsPickedWatchGoalsAndKeepsChosenCrons)
{
    SimulatedOnboardingSession session("ASTRONAUT", 5);
    // Goals are picked by title, and each of the two becomes a row of the review plan.
    session.commitSubstep("goal-proposal", "pick",
        commit({ { "picks",
            QJsonArray { QJsonObject { { "title", "Know what your competitors are doing every week" } },
                QJsonObject { { "title", "Reply to messages in your voice without the backlog" } } } } }));
    // Sets the first row to daily at 07:00. The second row is left alone and keeps its own cron,
    // "0 9 * * 1", which is Mondays at 09:00.
    session.updateReviewLine("goal-watch-2", "0 7 * * *");
    const ReviewPlanResponse plan = ReviewPlanResponse::fromJson(session.reviewPlanJson());
    ASSERT_EQ(plan.rows.size(), 2);
    EXPECT_EQ(plan.rows.at(0).cron, "0 7 * * *");
    // This row has no strategy, while the other names one. The weekly review counts just one of
    // the two rows as a goal.
    EXPECT_FALSE(plan.rows.at(0).strategyId);
    EXPECT_EQ(plan.rows.at(1).cron, "0 9 * * 1");
    EXPECT_EQ(plan.rows.at(1).strategyId, "strategy-goal-machinery-1");
    EXPECT_EQ(plan.moments.weeklyReview.goalCount, 1);
}

TEST(SimulatedSession, RulesCommitNamesEveryRowAndKeepsNewFlagsWhenSkipRowsFail)
{
    SimulatedOnboardingSession session("FOUNDER");
    // The flag is not selected, yet the commit still returns a decision id for it, made from its
    // key: "a" gives "decision-a".
    const QJsonArray flag { QJsonObject { { "key", "a" }, { "condition", "c" }, { "matters", "critical" },
        { "streams", QJsonArray { "news" } }, { "action", "x" }, { "selected", false } } };
    const QJsonObject result = session.commitRulesPlan(flag, QString(), QJsonArray {});
    EXPECT_EQ(result.value("decisionIds").toArray(), QJsonArray({ "decision-a" }));
    // The judge text was a null string, so no judge was made.
    EXPECT_FALSE(result.value("judgeMinted").toBool());

    const int before = session.phaseIndex();
    // The skip row has a key and nothing else, so reading it throws. By then neither the position
    // nor the judge text may have changed: "kept?" must not show up in the plan.
    EXPECT_THROW(
        session.commitRulesPlan(flag, QString("kept?"), QJsonArray { QJsonObject { { "key", "s" } } }), JsonShapeError);
    EXPECT_EQ(session.phaseIndex(), before);
    EXPECT_EQ(session.rulesPlanJson().value("judge").toObject().value("text"), "") << "the judge text did not change";
}

TEST(SimulatedSession, IdentityHintEmptiesAfterTheFirstResearchCommit)
{
    SimulatedOnboardingSession session("POLITICIAN", 3);
    EXPECT_EQ(session.identityHintDataJson().value("roleLabel"), "Political leader");
    // Any research substep will do; this one is not the first in the list.
    session.commitSubstep("research", "audience", {});
    // `isNull` is true only for an explicit null and false for an absent key, so the hint keeps
    // its `name` field and empties it.
    EXPECT_TRUE(session.identityHintDataJson().value("name").isNull());
}

TEST(SimulatedSession, ActivationStampsTheWatchPlanOnlyOnce)
{
    SimulatedOnboardingSession session("FOUNDER");
    session.activateJson();
    // Committing an empty watch plan is used here to read the activation time back.
    const QJsonValue first = session.commitWatchPlan({}).value("activatedAt");
    // Without this, two null values would compare as equal below and hide a missing stamp.
    ASSERT_TRUE(first.isString());
    session.activateJson();
    EXPECT_EQ(session.commitWatchPlan({}).value("activatedAt"), first);
}

TEST(SimulatedSession, CompletionCountsProposedRowsUntilTheWatchPlanIsCommitted)
{
    SimulatedOnboardingSession session("ASTRONAUT");
    EXPECT_EQ(session.completeJson().value("streamsCount").toInt(), 2);
    // The text entry is dropped and the two objects are kept, including the one of kind "x", so
    // the count is 2 again.
    session.commitWatchPlan({ QJsonObject { { "kind", "news" } }, QJsonObject { { "kind", "x" } }, "dropped" });
    EXPECT_EQ(session.completeJson().value("streamsCount").toInt(), 2);
    SimulatedOnboardingSession none("ASTRONAUT");
    // An empty plan that was committed counts as 0 and does not fall back to the two proposed
    // rows: what matters is whether a commit happened, not whether it held rows.
    none.commitWatchPlan({});
    EXPECT_EQ(none.completeJson().value("streamsCount").toInt(), 0);
}

// What is expected of one profession type. `locations` is the number of footprint locations in its
// seed. `operates` shows in the research answer only when `business` is false, so POLITICIAN is
// the one row below that expects candidates there.
struct SeedCase
{
    const char *type;
    bool business;
    int locations;
    bool operates;
};

TEST(LabFixtures, EachPersonaSeedsTheRightLocationsAndOperatesCandidates)
{
    const SeedCase cases[] = {
        { "OTHER", true, 2, true },
        { "POULTRY_FARMER", true, 1, true },
        { "RESTAURANT_OWNER", true, 3, true },
        { "FOUNDER", false, 0, false },
        { "POLITICIAN", false, 0, true },
        { "ASTRONAUT", false, 0, false },
    };
    for (const SeedCase &c : cases) {
        // Adds the type to any failure inside the loop, since all rows share the same checks.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(isBusinessPersona(c.type), c.business);
        const QJsonObject seed = fixtureFor(c.type);
        EXPECT_EQ(seed.value("footprintLocations").toArray().size(), c.locations);
        SimulatedOnboardingSession session(QString(c.type), 3);
        const QJsonValue operates
            = session.generateSubstepJson("research", "personal_background").value("operatesCandidates");
        // Only a non-business persona is offered operates candidates in research.
        EXPECT_EQ(operates.isObject(), c.operates && !c.business);
    }
    const QJsonObject politician = SimulatedOnboardingSession("POLITICIAN", 3)
                                       .generateSubstepJson("research", "personal_background")
                                       .value("operatesCandidates")
                                       .toObject();
    EXPECT_EQ(politician.value("discovery_mode"), "CANONICAL_PICKER");
    // A type without a fixture of its own gets a neutral hint: the name "You" and a role label
    // that is present but null.
    EXPECT_EQ(genericFixtureFor("ASTRONAUT").value("identityHint").toObject().value("name"), "You");
    EXPECT_TRUE(genericFixtureFor("ASTRONAUT").value("identityHint").toObject().value("roleLabel").isNull());
}

// Each hand-written persona's reading rows, as the ingestion strip shows them.
TEST(LabFixtures, EachPersonaReadsItsOwnRowsInTheirOwnWords)
{
    struct Case
    {
        QJsonObject fixture;
        QStringList rows; // connector: count: label
    };
    const Case cases[] = {
        { founderFixture(), { "twitter: 64: Read 64 recent posts", "linkedin: 12: Read 12 recent updates" } },
        { politicianFixture(),
            { "facebook: 37: Read 37 recent posts and comments", "news: 14: Read 14 recent articles" } },
        { restaurantOwnerFixture(),
            { "instagram: 58: Read 58 recent posts and tags", "news: 9: Read 9 recent articles" } },
    };
    for (const Case &c : cases) {
        // Each row is joined into one line, so a single list comparison covers connector, count,
        // label and order, and a mismatch prints all of them.
        QStringList rows;
        for (const QJsonValue &row : c.fixture.value("ingestionRows").toArray()) {
            const QJsonObject o = row.toObject();
            EXPECT_EQ(o.value("state"), "done");
            rows.append(o.value("connector").toString() + QStringLiteral(": ")
                + QString::number(o.value("count").toInt()) + QStringLiteral(": ") + o.value("label").toString());
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(LabFixtures, BuildersMakeAFreshRecordDatedFromTheClock)
{
    // Fixes the clock so that dates can be compared exactly: one day after 1 March 2026, 09:00
    // UTC, is 2 March at the same time.
    OnboardingLabClock::setNow([] { return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC); });
    EXPECT_EQ(isoDateDaysFromNow(1), "2026-03-02T09:00:00.000Z");
    const QString first = founderFixture().value("importantDates").toArray().at(0).toObject().value("date").toString();
    // Moves the clock on by a day and builds the fixture again. Its first date lies 20 days ahead,
    // so it goes from 21 to 22 March; a record kept from the first call would still say 21.
    OnboardingLabClock::setNow([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); });
    const QString second = founderFixture().value("importantDates").toArray().at(0).toObject().value("date").toString();
    EXPECT_EQ(first, "2026-03-21T09:00:00.000Z");
    EXPECT_EQ(second, "2026-03-22T09:00:00.000Z");
    // The question is asked by profession type but the role ids are collected, in catalogue order.
    QStringList marked;
    for (const PersonaRole &role : PersonaCatalog::roles()) {
        if (hasHandWrittenFixture(role.professionType))
            marked.append(role.id);
    }
    EXPECT_EQ(marked, QStringList({ "founder", "politician", "restaurant-chain" }));
}

TEST(LabFixtures, AMalformedSeedFailsBeforeTheSessionExists)
{
    const auto withoutGoals = [](const QString &type) {
        QJsonObject seed = genericFixtureFor(type);
        seed.remove("goals");
        return seed;
    };
    // The constructor itself throws, so no half-built session can exist. That is what lets a
    // failed start leave the client slot as it was.
    EXPECT_THROW(SimulatedOnboardingSession("FOUNDER", 0, withoutGoals), JsonShapeError);
    // The key is there, but the sheet in it has only an id. Records inside the seed's lists are
    // checked as well, not just its top-level fields.
    const auto badSheet = [](const QString &type) {
        QJsonObject seed = genericFixtureFor(type);
        seed.insert("planSheets", QJsonArray { QJsonObject { { "sheetId", "s" } } });
        return seed;
    };
    EXPECT_THROW(SimulatedOnboardingSession("FOUNDER", 0, badSheet), JsonShapeError);
}

} // namespace
