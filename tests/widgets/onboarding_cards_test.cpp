/*
 * Checks the behaviour of the team invites card, the cadence picker, the operates candidates card
 * and the category review panel. Most tests call the widgets' public methods and compare the state
 * they expose, often from a table of cases. Saves go to the fake service, to a recording transport
 * or to a coroutine written in the test, which can be made to fail once. Since saves finish
 * through the event loop, a test starts one, waits with waitUntil() for a callback or for the busy
 * flag to drop, and then looks at the result.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "onboarding/recording_onboarding_http.h"
#include "routes/onboarding_walker_routes.h"
#include "services/http/dio_client.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "theme/app_theme.h"
#include "widgets/onboarding/category_review_panel.h"
#include "widgets/onboarding/manual_cadence_picker.h"
#include "widgets/onboarding/operates_candidates_card.h"
#include "widgets/onboarding/team_invites_card.h"
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/strategist_substrate/strategist_display.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TeamInvitesCardTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        switches = fake::installOnboardingWalkerRoutes(*service);
    }

    // Counts replies, not requests, so a save still waiting for its answer is not included.
    int saves() const { return service->repliesSent(fake::Host::Api, QStringLiteral("/onboarding/team-invites")); }
    // Reads the invites from the body of the latest request, whatever the reply to it was. The
    // list is empty when nothing has been sent and also when the request carried an empty list, as
    // a skip does.
    QJsonArray lastInvites() const
    {
        const QList<fake::Request> sent
            = service->requests(fake::Host::Api, QStringLiteral("/onboarding/team-invites"));
        return sent.isEmpty() ? QJsonArray() : sent.last().json().toObject().value("invites").toArray();
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
};

TEST(TeamInvitesValidation, EachAddressGetsItsRowMessage)
{
    const struct
    {
        QString typed;
        std::optional<QString> problem;
    } cases[] = {
        { "", QStringLiteral("Email is required") },
        { "   ", QStringLiteral("Email is required") },
        { "sam@acme", QStringLiteral("Looks malformed") },
        { "sam.acme.io", QStringLiteral("Looks malformed") },
        { "  sam@acme.io  ", std::nullopt },
        // The dot may stand anywhere, before the at sign too.
        { "first.last@host", std::nullopt },
        { "a.b@", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeamInvitesCard::emailProblem(c.typed), c.problem) << c.typed.toStdString();
}

TEST_F(TeamInvitesCardTest, BadRowsSendNothingAndFixedRowsAreSentTrimmedWithTheirRoles)
{
    // Declared before the card because the card's callback writes to it, so it has to outlive the
    // card.
    std::optional<TeamInvitesSaveResult> done;
    TeamInvitesCard card(
        [&](const TeamInvitesSaveResult &result) { done = result; }, OnboardingTeamInvitesApi(DioClient::instance()));
    card.show();
    EXPECT_EQ(card.rowCount(), 1);
    EXPECT_EQ(card.role(0), TeamInviteRole::editor);
    EXPECT_EQ(card.roleLabel(0), "Editor");
    // Three rows are set up: row 0 good but padded with spaces, row 1 empty, row 2 without an at
    // sign. A bad row does not stop the check, so rows 1 and 2 each get their own message.
    card.addRow();
    card.addRow();
    card.emailField(0)->setText("  lena@acme.example  ");
    card.emailField(2)->setText("marco.acme.example");
    card.setRole(0, TeamInviteRole::admin);
    card.submit();
    EXPECT_EQ(card.rowError(0), std::nullopt);
    EXPECT_EQ(card.rowError(1), QStringLiteral("Email is required"));
    EXPECT_EQ(card.rowError(2), QStringLiteral("Looks malformed"));
    EXPECT_EQ(card.cardError(), QStringLiteral("Some rows need fixing"));
    // Had a request started, the card would be saving now. The refused submit leaves it editable.
    EXPECT_FALSE(card.isSaving());

    // Removing the middle row moves the last one up, so marco's row is now index 1 and the next
    // line corrects it there.
    card.removeRow(1);
    card.emailField(1)->setText("marco@acme.example");
    card.submit();
    // The old row messages are cleared before the rows are checked again.
    EXPECT_EQ(card.rowError(1), std::nullopt);
    EXPECT_EQ(card.cardError(), std::nullopt);
    // An assertion, not an expectation, because the checks on the sent request mean nothing until
    // the save has come back.
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    EXPECT_EQ(saves(), 1);
    // The padding around lena's address is gone, the roles go out in upper case, and marco's
    // untouched row is sent with the default role of editor.
    const QJsonArray expected {
        QJsonObject { { "email", "lena@acme.example" }, { "role", "ADMIN" }, { "moduleIds", QJsonArray {} } },
        QJsonObject { { "email", "marco@acme.example" }, { "role", "EDITOR" }, { "moduleIds", QJsonArray {} } },
    };
    EXPECT_EQ(lastInvites(), expected);
    EXPECT_TRUE(card.isSaving()) << "the card stays saving until the page replaces it";
}

TEST_F(TeamInvitesCardTest, SkipSendsAnEmptyListUncheckedAndFailuresKeepTheRows)
{
    // The failure is switched on before the card acts and covers both the skip and the first
    // submit.
    switches->set(QStringLiteral("/onboarding/team-invites"), fake::OnboardingFailure::ServerError);
    int doneCalls = 0;
    TeamInvitesCard card(
        [&](const TeamInvitesSaveResult &) { ++doneCalls; }, OnboardingTeamInvitesApi(DioClient::instance()));
    card.show();
    // This text would fail the row check, which shows that skip() goes round it and sends an empty
    // list instead.
    card.emailField(0)->setText("not an address");
    card.skip();
    // A failure ends the saving state, so this wait ends when the error has been handled. After a
    // success the flag stays up, which is why the tests wait for the callback there.
    ASSERT_TRUE(waitUntil([&] { return !card.isSaving(); }));
    EXPECT_EQ(card.cardError(), QStringLiteral("Couldn't skip — try again."));
    EXPECT_EQ(lastInvites(), QJsonArray {});
    EXPECT_EQ(card.rowError(0), std::nullopt) << "a skip checks no row";

    card.emailField(0)->setText("sam@acme.example");
    card.submit();
    ASSERT_TRUE(waitUntil([&] { return !card.isSaving(); }));
    EXPECT_EQ(card.cardError(), QStringLiteral("Couldn't save invites — try again."));
    EXPECT_EQ(card.emailField(0)->text(), "sam@acme.example");

    switches->set(QStringLiteral("/onboarding/team-invites"), fake::OnboardingFailure::None);
    // The third attempt uses the same card with the address it kept. A count of exactly 1 shows
    // that the two failures did not call the callback.
    card.submit();
    ASSERT_TRUE(waitUntil([&] { return doneCalls == 1; }));
}

TEST(TeamInvitesCardTransport, TheTypedAddressIsSentThroughTheTransportTheCardWasGiven)
{
    // This transport stands in for the HTTP client and keeps what it is given, so the test can
    // read the request without the fake service.
    auto transport = std::make_shared<RecordingOnboardingHttp>();
    transport->reply = R"({"teamInvites":{"invites":[]}})";
    int doneCalls = 0;
    TeamInvitesCard card([&](const TeamInvitesSaveResult &) { ++doneCalls; }, OnboardingTeamInvitesApi(transport));
    card.resize(560, 480);
    card.show();
    // Mouse events need a window that is really on screen, so the test waits for that before the
    // first click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QTest::mouseClick(card.emailField(0), Qt::LeftButton);
    QTest::keyClicks(card.emailField(0), QStringLiteral("ana@acme.example"));
    // The button is looked up by its object name, which the card therefore has to keep.
    // findChild() gives null if there is no match, and the assertion stops the test before the
    // click.
    auto *send = card.findChild<QWidget *>(QStringLiteral("sendInvites"));
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return doneCalls == 1; }));
    ASSERT_EQ(transport->sent.size(), 1);
    EXPECT_EQ(transport->sent[0].method, "POST");
    EXPECT_EQ(transport->sent[0].path, "/onboarding/team-invites");
    // A body that is not JSON becomes an empty value here and then an empty array, so the size
    // check below fails cleanly.
    const QJsonArray invites
        = transport->sent[0].body.jsonValue().value_or(QJsonValue()).toObject().value("invites").toArray();
    ASSERT_EQ(invites.size(), 1);
    EXPECT_EQ(invites[0].toObject().value("email").toString(), "ana@acme.example");
}

TEST(ManualCadencePicker, RestoresTheOwnersValue)
{
    using Unit = ManualCadencePicker::Unit;
    // A preset stays in minutes, so 1440 is not turned into 1 day. Other values take the largest
    // unit that divides them: 120 becomes 2 hours, 2880 becomes 2 days, and 90 stays in minutes
    // because it is not a whole number of hours. 0 divides by everything and so lands on days.
    const struct
    {
        int initial;
        std::optional<int> preset;
        ManualCadencePicker::Custom custom;
    } cases[] = {
        { 60, 60, { 60, Unit::minutes } },
        { 1440, 1440, { 1440, Unit::minutes } },
        { 120, std::nullopt, { 2, Unit::hours } },
        { 2880, std::nullopt, { 2, Unit::days } },
        { 90, std::nullopt, { 90, Unit::minutes } },
        { 0, std::nullopt, { 0, Unit::days } },
    };
    for (const auto &c : cases) {
        // The callback itself fails the test, so any report made while the picker is set up is
        // caught.
        ManualCadencePicker picker(c.initial, [](int) { ADD_FAILURE() << "the initial value is never reported"; });
        EXPECT_EQ(picker.selectedPreset(), c.preset) << c.initial;
        EXPECT_EQ(picker.custom(), c.custom) << c.initial;
        EXPECT_EQ(picker.customField()->text(), QString::number(c.custom.value)) << c.initial;
    }
}

TEST(ManualCadencePicker, ReportsOnlyValidNewValues)
{
    using Unit = ManualCadencePicker::Unit;
    // One action on the picker and the values it should add to the reports. An empty list means
    // the action must stay silent.
    struct Step
    {
        std::function<void(ManualCadencePicker &)> act;
        QList<int> reported; // what this step adds
    };
    // In the days case the picker opens at 2 days. Typing 1 reports 1 * 1440 = 1440. Typing 2
    // gives 2880, which is out of range and not reported, but the 2 is kept: switching to hours
    // then reports 2 * 60 = 120. Choosing hours again changes nothing and is silent.
    const struct
    {
        const char *name;
        int initial;
        // For the wrapping case, 2982617 * 1440 is 4294968480, and less 4294967296 that leaves
        // 1184, a value that would look valid. 999999 days has six digits and is accepted as text,
        // yet its product is far out of range.
        QList<Step> steps;
    } cases[] = {
        { "custom after a preset reports the custom value", 60,
            { { [](ManualCadencePicker &p) { p.selectCustom(); }, { 60 } },
                { [](ManualCadencePicker &p) { p.selectCustom(); }, {} } } },
        { "the selected preset again reports nothing", 60,
            { { [](ManualCadencePicker &p) { p.selectPreset(60); }, {} },
                { [](ManualCadencePicker &p) { p.selectPreset(240); }, { 240 } } } },
        { "below the minimum is kept but not reported", 90,
            { { [](ManualCadencePicker &p) { p.setCustomText("3"); }, {} },
                { [](ManualCadencePicker &p) { p.setCustomText("30"); }, { 30 } } } },
        { "days multiply", 2880,
            { { [](ManualCadencePicker &p) { p.setCustomText("1"); }, { 1440 } },
                { [](ManualCadencePicker &p) { p.setCustomText("2"); }, {} },
                { [](ManualCadencePicker &p) { p.setUnit(Unit::hours); }, { 120 } },
                { [](ManualCadencePicker &p) { p.setUnit(Unit::hours); }, {} } } },
        { "text that is no positive number changes nothing", 90,
            { { [](ManualCadencePicker &p) { p.setCustomText(""); }, {} },
                { [](ManualCadencePicker &p) { p.setCustomText("-3"); }, {} },
                { [](ManualCadencePicker &p) { p.setCustomText("abc"); }, {} } } },
        // A product computed in 32 bits would wrap and could land in range.
        { "huge day counts never wrap into range", 2880,
            { { [](ManualCadencePicker &p) { p.setCustomText("999999999"); }, {} },
                { [](ManualCadencePicker &p) { p.setCustomText("2982617"); }, {} },
                { [](ManualCadencePicker &p) { p.setCustomText("999999"); }, {} } } },
    };
    for (const auto &c : cases) {
        // Both lists start empty for each case and grow over its steps. Comparing them whole after
        // each step shows a stray or repeated report at the step that caused it.
        QList<int> reported;
        ManualCadencePicker picker(c.initial, [&](int minutes) { reported.append(minutes); });
        QList<int> expected;
        for (const Step &step : c.steps) {
            step.act(picker);
            expected += step.reported;
            EXPECT_EQ(reported, expected) << c.name;
        }
    }
    // Text that is too long is dropped whole rather than cut to size, so the earlier 90 stays. The
    // field has the same limit for typed input, and setCustomText() has to hold it as well.
    ManualCadencePicker picker(90, [](int) {});
    picker.setCustomText("999999999");
    EXPECT_EQ(picker.custom().value, 90) << "more than six digits is not taken";
    EXPECT_EQ(picker.customField()->maxLength(), ManualCadencePicker::kMaxDigits);
}

// Builds the envelope the card is made from. The defaults describe a plain discovered list with no
// state, so a case names just what it changes.
OperatesCandidates candidates(
    QStringList names, QString hint = "OTHER", QString mode = "DISCOVERED", std::optional<QString> state = std::nullopt)
{
    OperatesCandidates envelope;
    envelope.categoryHint = hint;
    envelope.discoveryMode = mode;
    envelope.state = state;
    for (const QString &name : names)
        envelope.candidates.append({ name, std::nullopt });
    return envelope;
}

TEST(OperatesCandidatesCard, HeadingFollowsCountModeAndHint)
{
    // In the discovered mode the count picks the sentence: one candidate is named, and any other
    // count, zero included, gets the plural form. The REGION hint changes "place" to
    // "constituency". The CANONICAL_PICKER mode asks which ones even for a single candidate, and
    // puts the state in front when there is one.
    const struct
    {
        OperatesCandidates envelope;
        QString heading;
    } cases[] = {
        { candidates({ "Harbour Café" }), "I see Harbour Café. Is that your only place?" },
        { candidates({ "Ward 7" }, "REGION"), "I see Ward 7. Is that your only constituency?" },
        { candidates({}), "I noticed you run 0 places. Should I track each one for you?" },
        { candidates({ "A", "B", "C" }, "ORGANIZATION"),
            "I noticed you run 3 places. Should I track each one for you?" },
        { candidates({ "North" }, "REGION", "CANONICAL_PICKER", QStringLiteral("Kerala")),
            "Got it — Kerala. Which constituencies?" },
        { candidates({ "North" }, "REGION", "CANONICAL_PICKER"), "Which constituencies?" },
    };
    for (const auto &c : cases) {
        OperatesCandidatesCard card(c.envelope, {}, {}, {});
        EXPECT_EQ(card.heading(), c.heading);
    }
}

TEST(OperatesCandidatesCard, ARetryAfterAFailurePartWayAddsOnlyWhatIsLeft)
{
    OperatesCandidates envelope = candidates({ "Harbour Café", "Old Town", "Riverside" }, "ORGANIZATION");
    // The three candidates differ in their id: the café has one, Old Town has none, and Riverside
    // has one that is present but empty.
    envelope.candidates[0].canonicalId = QStringLiteral("place:harbour");
    envelope.candidates[2].canonicalId = QString();
    QStringList sent;
    // Read and cleared by std::exchange in the callback, so Old Town fails the first time and goes
    // through on the retry.
    bool failOldTown = true;
    int done = 0;
    OperatesCandidatesCard card(
        envelope,
        [&](OperatesCandidate candidate, QString hint) -> QCoro::Task<void> {
            // An empty id counts as no id here, so Riverside is recorded by name and hint, just
            // like Old Town.
            sent.append(candidate.canonicalId.value_or(QString()).isEmpty() ? candidate.name + "/" + hint
                                                                            : *candidate.canonicalId);
            if (candidate.name == "Old Town" && std::exchange(failOldTown, false))
                throw std::runtime_error("503");
            co_return;
        },
        [&] { ++done; }, {});
    // The adds run one after another in list order and stop at the first failure: the café is
    // saved, Old Town fails and Riverside is not tried.
    card.commit();
    ASSERT_TRUE(waitUntil([&] { return !card.isSaving(); }));
    EXPECT_EQ(card.errorText(), QStringLiteral("Sorry — couldn't save those. Try again?"));
    EXPECT_EQ(sent, (QStringList { "place:harbour", "Old Town/ORGANIZATION" }));
    // The retry resumes at Old Town, which is why it stands twice in the list below. Sending the
    // whole selection again would add the café a second time.
    card.commit();
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    EXPECT_EQ(sent,
        (QStringList { "place:harbour", "Old Town/ORGANIZATION", "Old Town/ORGANIZATION", "Riverside/ORGANIZATION" }))
        << "the café, added before the failure, is not sent again";
}

TEST(OperatesCandidatesCard, DeselectingEveryChipDisablesTracking)
{
    int added = 0;
    OperatesCandidatesCard card(candidates({ "A", "B" }),
        [&](OperatesCandidate, QString) -> QCoro::Task<void> {
            ++added;
            co_return;
        },
        {}, {});
    // Both candidates start selected, so one toggle each empties the selection.
    card.toggle(0);
    card.toggle(1);
    EXPECT_TRUE(card.selected().isEmpty());
    // With nothing selected, commit() must not start a save, so the card does not enter its saving
    // state.
    card.commit();
    EXPECT_FALSE(card.isSaving());
    card.toggle(1);
    card.toggle(0);
    EXPECT_EQ(card.selected(), (QList<int> { 1, 0 })) << "reselected positions go to the end";
}

// The defaults cover what most cases leave alone, so a call names just the goal, the category and
// whatever it is about.
PendingCategoryReview review(QString id, QString category, double confidence = 0.5,
    std::optional<QString> reasoning = std::nullopt, QString name = "Grow bookings")
{
    return { id, name, category, confidence, reasoning };
}

TEST(CategoryReviewPanel, ReadsInferencesAndWordsTheQuestion)
{
    // Reading trims the name, puts the category in upper case and takes a whole number as
    // confidence. An empty name becomes "this Goal" and a missing confidence becomes 0, but an
    // entry without a goal id, or whose category is not text, gives no review at all.
    const struct
    {
        QJsonObject entry;
        std::optional<PendingCategoryReview> review;
    } reads[] = {
        { { { "goalId", "g1" }, { "goalName", "  Fill the tables " }, { "category", "vigilance" },
              { "confidence", 1 } },
            PendingCategoryReview { "g1", "Fill the tables", "VIGILANCE", 1.0, std::nullopt } },
        { { { "goalId", "g2" }, { "goalName", "" }, { "category", "GROWTH" } },
            PendingCategoryReview { "g2", "this Goal", "GROWTH", 0, std::nullopt } },
        { { { "goalName", "No id" }, { "category", "GROWTH" } }, std::nullopt },
        { { { "goalId", "g3" }, { "category", 3 } }, std::nullopt },
    };
    for (const auto &r : reads)
        EXPECT_EQ(PendingCategoryReview::fromJson(r.entry), r.review);

    // The confidence is shown as a rounded percentage, so 0.856 reads as 86%. INTEL is the option
    // at index 4, and with one review in total there is no progress label.
    const QuestionCardDisplay one = CategoryReviewPanel::displayFor(review("g1", "INTEL", 0.856), 0, 1, false);
    EXPECT_EQ(one.question, "Got the category right for \"Grow bookings\"?");
    EXPECT_EQ(
        one.reasoning, "Confidence on my pick was 86%. Pick the category that matches what this Goal is really about.");
    EXPECT_EQ(one.recommendedIndex, 4);
    EXPECT_EQ(one.progressLabel, std::nullopt);
    EXPECT_EQ(one.summary, "I tagged this as INTEL.");
    EXPECT_EQ(one.sourceLabel, "Step 6 category inference");
    // Reasoning made of spaces counts as missing, so the confidence sentence takes its place.
    // Position 1 of 2 counts from zero and is shown as "Review 2 of 2".
    const QuestionCardDisplay spaces = CategoryReviewPanel::displayFor(review("g1", "OTHER", 0.2, "   "), 1, 2, false);
    EXPECT_TRUE(spaces.reasoning.startsWith("Confidence on my pick was 20%."));
    EXPECT_EQ(spaces.recommendedIndex, 0);
    EXPECT_EQ(spaces.progressLabel, QStringLiteral("Review 2 of 2"));
    EXPECT_EQ(spaces.options.at(2), "Response — handle inbound DMs and email");
}

TEST(CategoryReviewPanel, SavesOnlyChangesAndAFailureAsksTheSameGoalAgain)
{
    QStringList patched;
    bool failNext = false;
    int completed = 0;
    CategoryReviewPanel panel(
        { review("g1", "GROWTH"), review("g2", "OTHER") }, [&] { ++completed; },
        [&](QString id, QString category) -> QCoro::Task<void> {
            // Recorded before the possible throw, so a failed attempt shows up in the list too.
            patched.append(id + "=" + category);
            if (std::exchange(failNext, false))
                throw std::runtime_error("500");
            co_return;
        });
    // g1 was suggested as GROWTH, so this keeps the suggestion and the panel moves on without
    // calling the save.
    panel.resolveCurrent("GROWTH");
    ASSERT_TRUE(waitUntil([&] { return panel.currentIndex() == 1; }));
    EXPECT_TRUE(patched.isEmpty()) << "keeping the suggestion makes no request";

    // Set before the call because the save uses it up: the next attempt fails and the one after
    // goes through. For g2 the suggestion was OTHER, so GROWTH is a change and does reach the
    // save.
    failNext = true;
    panel.resolveCurrent("GROWTH");
    ASSERT_TRUE(waitUntil([&] { return !panel.isBusy(); }));
    EXPECT_EQ(panel.errorText(), QStringLiteral("I couldn't save that change. Tap a chip to try again."));
    EXPECT_EQ(panel.currentIndex(), 1);
    EXPECT_EQ(completed, 0) << "a failure on the last review does not complete";

    // After a failure the owner may pick another category. This was the last review, so its
    // success completes the panel.
    panel.resolveCurrent("INTEL");
    ASSERT_TRUE(waitUntil([&] { return completed == 1; }));
    EXPECT_EQ(patched, (QStringList { "g2=GROWTH", "g2=INTEL" }));
}

// The default save writes the goal on the account: a demonstration run
// refuses it before anything is sent, and the panel says why.
class CategoryReviewInARun : public FakeServiceTest
{
};

TEST_F(CategoryReviewInARun, AChangedCategoryIsRefusedAndNothingReachesTheAccount)
{
    // This route would accept the change. A request that got out would therefore succeed, and the
    // checks for the error text and the empty request list would both fail.
    service->route(fake::Host::Api, "PATCH", "/goals/:id", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonObject {} } });
    });
    // The run has to be going before the category is changed, since that is what makes the default
    // save refuse.
    SimulatedOnboarding::start("FOUNDER", 6);
    int completed = 0;
    CategoryReviewPanel panel(
        { review("g1", "GROWTH") }, [&] { ++completed; },
        CategoryReviewPanel::goalServiceUpdate(DioClient::instance()));
    panel.resolveCurrent("INTEL");
    ASSERT_TRUE(waitUntil([&] { return !panel.isBusy(); }));
    // The refusal has its own wording instead of the general message about trying again, and the
    // panel stays on the same goal.
    EXPECT_EQ(panel.errorText(), QStringLiteral("Not available in the demo."));
    EXPECT_EQ(panel.currentIndex(), 0);
    EXPECT_EQ(completed, 0);
    // Called without a host or path, this looks at the requests as a whole, not just those to the
    // goal route.
    EXPECT_TRUE(service->requests().isEmpty());
}

} // namespace
