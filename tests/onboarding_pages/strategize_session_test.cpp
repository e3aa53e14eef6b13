// The per-goal planning session on its own: every state and move of the
// controller over a scripted transport, and how a goal's dot and label read.
#include "async_wait.h"
#include "services/http/http_types.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "shown_labels.h"
#include "theme/app_theme.h"
#include "widgets/onboarding/strategize/goal_dots_row.h"
#include "widgets/onboarding/strategize/goal_session_controller.h"

#include <QCoroSignal>
#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::await;

// Answers the strategize routes from a script, by the path's last word
// ("start-session", "state", ...); a held reply waits for release().
class ScriptedStrategize : public OnboardingHttp
{
public:
    // Left as it is, a reply is a success with an empty JSON object, sent without waiting.
    struct Reply
    {
        int status = 200;
        QByteArray body = "{}";
        bool hold = false;
    };

    // Notes the request, takes the next scripted reply for its last path word, waits if that reply
    // is held, and then either throws or returns. Query, body and options are ignored.
    QCoro::Task<HttpResponse> request(QByteArray method, QString path, QUrlQuery, RequestBody, RequestOptions) override
    {
        // Noted before any wait or failure, so held and refused requests count as sent too.
        sent.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
        // For "/onboarding/strategize/g-1/start-session" the word is "start-session", so goals
        // share one queue of replies per action.
        const QString word = path.section(QLatin1Char('/'), -1);
        // Each scripted reply is used once, in the order added. With none left the default
        // answers, so a test scripts only what differs from a plain success.
        const Reply reply = script.value(word).isEmpty() ? Reply {} : script[word].takeFirst();
        // The request must already be waiting here when release() is called, since a timeout that
        // fired earlier is not seen. One timeout wakes every request that is waiting.
        if (reply.hold)
            co_await qCoro(&gate, &QTimer::timeout);
        // Any status from 300 up becomes an exception that carries status and body, from which the
        // caller can tell a quick-draft offer from a plain failure.
        if (reply.status >= 300)
            throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("Http status error [%1]").arg(reply.status),
                reply.status, reply.body);
        HttpResponse response;
        response.statusCode = reply.status;
        response.body = reply.body;
        co_return response;
    }

    void answer(const QString &word, Reply reply) { script[word].append(std::move(reply)); }
    // Lets every held reply go on the next turn of the event loop.
    void release()
    {
        gate.setSingleShot(true);
        gate.start(0);
    }

    QHash<QString, QList<Reply>> script;
    QStringList sent;
    QTimer gate;
};

// A goal with only the fields these tests read; by default it is not started and has no
// conversation.
StrategizeGoalEntry goal(const QString &id, const QString &status = QStringLiteral("not_started"),
    std::optional<QString> conversation = std::nullopt, const QString &category = QStringLiteral("growth"))
{
    StrategizeGoalEntry entry;
    entry.goalId = id;
    entry.goalName = QStringLiteral("Grow weekday covers");
    entry.category = category;
    entry.sessionStatus = status;
    entry.conversationId = std::move(conversation);
    return entry;
}

class GoalSessionTest : public ::testing::Test
{
protected:
    // Controllers made in one test share the transport, so its list of sent requests runs on
    // across all of them.
    std::unique_ptr<GoalSessionController> make(StrategizeGoalEntry entry)
    {
        return std::make_unique<GoalSessionController>(
            std::make_shared<const OnboardingStrategizeApi>(transport), std::move(entry));
    }

    std::shared_ptr<ScriptedStrategize> transport = std::make_shared<ScriptedStrategize>();
};

TEST_F(GoalSessionTest, TheGoalsStatusGivesTheFirstState)
{
    // Conversation is what the goal arrives with, keptConversation what the controller should hold
    // after that.
    struct Case
    {
        const char *status;
        std::optional<QString> conversation;
        GoalSessionState state;
        std::optional<QString> keptConversation;
    };
    const Case cases[] = {
        { "ratified", QStringLiteral("c-1"), GoalSessionState::ratified, std::nullopt },
        { "skipped", std::nullopt, GoalSessionState::skipped, std::nullopt },
        { "in_progress", QStringLiteral("c-1"), GoalSessionState::idle, QStringLiteral("c-1") },
        // Only a session in progress brings its conversation along.
        { "not_started", QStringLiteral("c-1"), GoalSessionState::idle, std::nullopt },
    };
    for (const Case &c : cases) {
        const auto controller = make(goal("g-1", QString::fromLatin1(c.status), c.conversation));
        // Comparing the texts lets a failure name the two states instead of printing bare numbers.
        EXPECT_EQ(goalSessionStateText(controller->state()), goalSessionStateText(c.state)) << c.status;
        EXPECT_EQ(controller->conversationId(), c.keptConversation) << c.status;
    }
    EXPECT_EQ(goalSessionStateText(GoalSessionState::fallbackAvailable), "GoalSessionState.fallbackAvailable");
}

TEST_F(GoalSessionTest, AStartEndsActiveOrOffersTheQuickDraftOrFails)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        GoalSessionState state;
        std::optional<QString> conversation;
        std::optional<QString> error;
    };
    // An answer without a conversation id still ends active and holds an empty string, which is
    // not the same as no value. The offer of a quick draft comes from status 503 whatever its body
    // says, or from "one-shot-available" in the body of another failure.
    const Case cases[] = {
        { "answered", 200, R"({"conversationId":"c-9","existing":true})", GoalSessionState::active,
            QStringLiteral("c-9"), std::nullopt },
        { "answered without a conversation", 200, "{}", GoalSessionState::active, QString(), std::nullopt },
        { "503", 503, R"({"message":"busy"})", GoalSessionState::fallbackAvailable, std::nullopt, std::nullopt },
        { "one-shot offer", 500, R"({"error":"one-shot-available"})", GoalSessionState::fallbackAvailable, std::nullopt,
            std::nullopt },
        { "500", 500, R"({"message":"Internal error"})", GoalSessionState::error, std::nullopt,
            QStringLiteral("Could not start your planning session.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto controller = make(goal("g-1"));
        // A failure before this one leaves no sentence behind once a start runs.
        transport->answer("start-session", { 500, "{}" });
        // The first start fails on purpose; this also shows that a controller in the error state
        // may start again.
        await(controller->startSession());
        ASSERT_EQ(controller->state(), GoalSessionState::error);
        transport->answer("start-session", { c.status, c.body });
        await(controller->startSession());
        EXPECT_EQ(goalSessionStateText(controller->state()), goalSessionStateText(c.state));
        EXPECT_EQ(controller->conversationId(), c.conversation);
        // Where no error is expected, this proves that the sentence from the first failure was
        // cleared.
        EXPECT_EQ(controller->errorMessage(), c.error);
    }
}

TEST_F(GoalSessionTest, AStartIsSentOnlyFromAnOpenState)
{
    const auto controller = make(goal("g-1"));
    await(controller->startSession());
    ASSERT_EQ(controller->state(), GoalSessionState::active);
    await(controller->startSession()); // active
    controller->markRatified();
    await(controller->startSession()); // ratified
    // Three calls but one request: the calls made while active and after the lock-in returned
    // without sending.
    EXPECT_EQ(transport->sent.size(), 1);

    // Skipped, a quick draft offered and a failure may start again.
    const auto skipped = make(goal("g-2", "skipped"));
    await(skipped->startSession());
    EXPECT_EQ(skipped->state(), GoalSessionState::active);
    EXPECT_EQ(transport->sent.size(), 2);

    // While the quick draft is being made, and once it is, nothing is started.
    const auto drafting = make(goal("g-3"));
    // The third value holds the reply, which keeps the controller in fallbackLoading until
    // release().
    transport->answer("fallback-proposal", { 200, "{}", true });
    // The task runs up to its first wait as soon as it is called, so the state has changed before
    // anything is awaited.
    auto draft = drafting->requestFallback();
    EXPECT_EQ(drafting->state(), GoalSessionState::fallbackLoading);
    // Ends without sending and without disturbing the draft under way.
    await(drafting->startSession());
    transport->release();
    await(std::move(draft));
    EXPECT_EQ(drafting->state(), GoalSessionState::fallbackDone);
    await(drafting->startSession());
    EXPECT_EQ(transport->sent.last(), "POST /onboarding/strategize/g-3/fallback-proposal");
    // One start for g-1, one for g-2 and the draft for g-3; neither start tried on g-3 was sent.
    EXPECT_EQ(transport->sent.size(), 3);
}

TEST_F(GoalSessionTest, ALockInWhileAStartRunsDropsTheLateAnswer)
{
    const auto controller = make(goal("g-1"));
    // Held back, so that the lock-in can come between the request and its answer.
    transport->answer("start-session", { 200, R"({"conversationId":"late"})", true });
    auto start = controller->startSession();
    ASSERT_EQ(controller->state(), GoalSessionState::loading);
    // The answer arriving after this must change neither the state nor the conversation, or a
    // finished goal would open again with the id "late".
    controller->markRatified();
    transport->release();
    await(std::move(start));
    EXPECT_EQ(controller->state(), GoalSessionState::ratified);
    EXPECT_FALSE(controller->conversationId());
}

TEST_F(GoalSessionTest, ANewerGoalMovesOnlyWhatIsNotOnScreen)
{
    const auto controller = make(goal("g-1"));
    await(controller->startSession());
    // Attached only after the start, so that it counts nothing but the changes made by
    // syncEntry().
    QSignalSpy changes(controller.get(), &GoalSessionController::changed);
    // The conversation stays on screen when the goal was skipped meanwhile.
    controller->syncEntry(goal("g-1", "skipped"));
    EXPECT_EQ(controller->state(), GoalSessionState::active);
    EXPECT_EQ(changes.count(), 0);
    // Unlike a skip, a lock-in overrides the conversation on screen, and it is announced once.
    controller->syncEntry(goal("g-1", "ratified"));
    EXPECT_EQ(controller->state(), GoalSessionState::ratified);
    EXPECT_EQ(changes.count(), 1);

    const auto drafted = make(goal("g-2"));
    await(drafted->requestFallback());
    ASSERT_EQ(drafted->state(), GoalSessionState::fallbackDone);
    // A finished quick draft does give way: when the goal comes back as not started, the
    // controller returns to idle and can begin again.
    drafted->syncEntry(goal("g-2", "not_started"));
    EXPECT_EQ(drafted->state(), GoalSessionState::idle);

    transport->answer("fallback-proposal", { 500, "{}" });
    await(drafted->requestFallback());
    EXPECT_EQ(drafted->errorMessage(), QStringLiteral("Could not create a draft. Please try again."));
}

TEST_F(GoalSessionTest, AMissingConversationIsRepairedOnceBetweenResets)
{
    const auto controller = make(goal("g-1", "in_progress", QStringLiteral("c-1")));
    // The repair reads the goals again and looks for a conversation other than the missing one.
    // Here it is still c-1, so nothing is gained and the repair fails; c-2 in the next reply is a
    // real replacement.
    const QByteArray same = R"({"goals":[{"goalId":"g-1","sessionStatus":"in_progress","conversationId":"c-1"}]})";
    const QByteArray newer = R"({"goals":[{"goalId":"g-1","sessionStatus":"in_progress","conversationId":"c-2"}]})";
    const QString failed = QStringLiteral("Could not load the session. Please try again.");

    transport->answer("state", { 200, same });
    await(controller->healSession());
    EXPECT_EQ(controller->state(), GoalSessionState::error);
    EXPECT_EQ(controller->errorMessage(), failed);

    // A reset allows one more repair; without it the next call would end in an error.
    controller->reset();
    transport->answer("state", { 200, newer });
    await(controller->healSession());
    EXPECT_EQ(controller->state(), GoalSessionState::active);
    EXPECT_EQ(controller->conversationId(), QStringLiteral("c-2"));

    // A second repair without a reset reads nothing.
    const qsizetype sent = transport->sent.size();
    await(controller->healSession());
    EXPECT_EQ(controller->state(), GoalSessionState::error);
    EXPECT_EQ(transport->sent.size(), sent);

    controller->reset();
    // A read that fails gives the same sentence as one that finds no new conversation.
    transport->answer("state", { 500, "{}" });
    await(controller->healSession());
    EXPECT_EQ(controller->errorMessage(), failed);
}

TEST_F(GoalSessionTest, AGoalIdThatIsNotOneSegmentIsNeverSent)
{
    // As a path segment, "." and ".." mean the current and the parent level, and an empty id
    // leaves no segment at all, so the request could end up on another route.
    for (const char *id : { "", ".", ".." }) {
        const auto controller = make(goal(QString::fromLatin1(id)));
        await(controller->startSession());
        EXPECT_EQ(controller->state(), GoalSessionState::error) << id;
        // The quick draft builds its path from the same id and has to refuse it as well.
        await(controller->requestFallback());
        EXPECT_EQ(controller->state(), GoalSessionState::error) << id;
    }
    EXPECT_TRUE(transport->sent.isEmpty()) << transport->sent.join(", ").toStdString();

    // A slash inside an id is allowed because it is encoded: "goal:a/b" becomes goal%3Aa%2Fb and
    // remains one segment.
    const auto slashed = make(goal(QStringLiteral("goal:a/b")));
    await(slashed->startSession());
    EXPECT_EQ(transport->sent.value(0), "POST /onboarding/strategize/goal%3Aa%2Fb/start-session");
}

TEST_F(GoalSessionTest, ADemonstrationRunOpensNoRealPlanningSession)
{
    // Having a client set here is what marks the run as a demonstration. The controller keeps its
    // own transport, so a request slipping through would show up in that list.
    OnboardingClientOverride::set(std::make_shared<ScriptedStrategize>());
    const auto controller = make(goal("g-1"));
    await(controller->startSession());
    EXPECT_EQ(controller->state(), GoalSessionState::error);
    EXPECT_EQ(controller->errorMessage(), QStringLiteral("Not available in the demo."));
    // Uses the same transport as the controller, so one check below covers the start, the commit
    // and the skip.
    const OnboardingStrategizeApi api(transport);
    // The API throws to its caller, while the controller above turned the refusal into a state and
    // a sentence.
    EXPECT_THROW(await(api.commit()), DemoRunRefusal);
    EXPECT_THROW(await(api.skipGoal(QStringLiteral("g-1"))), DemoRunRefusal);
    EXPECT_TRUE(transport->sent.isEmpty());
    // Reading the goals is no write.
    EXPECT_NO_THROW(await(api.getState()));
}

TEST(GoalDots, EachStatusHasItsLook)
{
    struct Case
    {
        const char *status;
        bool active;
        QColor color;
        bool filled;
        const char *label;
    };
    const QColor accent = QColor::fromRgba(0xFFD97548);
    // A colour left invalid means that the row does not check it, as for the goal in progress.
    const Case cases[] = {
        { "ratified", false, QColor::fromRgba(0xFF2D8B3D), true, "Locked in" },
        { "skipped", true, AppTheme::withOpacity(accent, 0.45), false, "Skipped" },
        { "not_started", true, accent, true, "Ready to plan" },
        { "in_progress", false, QColor(), false, "Planning with you" },
    };
    for (const Case &c : cases) {
        const GoalDotsRow::DotLook look = GoalDotsRow::look(goal("g", QString::fromLatin1(c.status)), c.active);
        if (c.color.isValid())
            EXPECT_EQ(look.color.rgba(), c.color.rgba()) << c.status;
        EXPECT_EQ(look.filled, c.filled) << c.status;
        EXPECT_EQ(look.statusLabel, QString::fromLatin1(c.label)) << c.status;
        // The border depends only on whether the dot is active, 4 or 3, whatever the goal's
        // status.
        EXPECT_EQ(look.borderWidthX2, c.active ? 4 : 3) << c.status;
        EXPECT_EQ(look.size, 32) << c.status;
    }
    // A vigilance goal is larger and keeps its glyph once locked in.
    const auto vigilant = GoalDotsRow::look(goal("g", "not_started", {}, "VIGILANCE"), false);
    // The same goal locked in. An ordinary goal changes its glyph at that point, as the last check
    // here shows.
    const auto vigilantLocked = GoalDotsRow::look(goal("g", "ratified", {}, "VIGILANCE"), false);
    EXPECT_EQ(vigilant.size, 36);
    EXPECT_EQ(vigilantLocked.glyph, vigilant.glyph);
    EXPECT_NE(GoalDotsRow::look(goal("g", "ratified"), false).glyph, vigilant.glyph);
}

TEST(GoalDots, TheRowTellsNameAndStatusAndTheLabelOffersSkipOnlyWhileOpen)
{
    // The third goal is the active one, and its own name lets the tooltip check tell it apart from
    // the other two.
    QList<StrategizeGoalEntry> goals { goal("a", "ratified"), goal("b", "skipped"), goal("c") };
    goals[2].goalName = QStringLiteral("Cut food waste");
    int tapped = -1;
    GoalDotsRow row(goals, 2, [&](int i) { tapped = i; });
    ASSERT_EQ(row.dotCount(), 3);
    EXPECT_EQ(testsupport::shownToolTip(row.dot(2)->toolTip()), QStringLiteral("Cut food waste\nReady to plan"));
    // A skipped goal's dot still answers a click and passes on its own index, not the active one.
    QTest::mouseClick(row.dot(1), Qt::LeftButton);
    EXPECT_EQ(tapped, 1);
    // A goal that is locked in or skipped has nothing left to skip, so its label carries no skip
    // button.
    for (const char *status : { "ratified", "skipped" }) {
        ActiveGoalLabel label(goal("a", QString::fromLatin1(status)), [] {});
        EXPECT_FALSE(label.findChild<QWidget *>(QStringLiteral("activeGoalSkip"))) << status;
    }
    ActiveGoalLabel open(goal("c", "in_progress"), [] {});
    EXPECT_TRUE(open.findChild<QWidget *>(QStringLiteral("activeGoalSkip")));
}

} // namespace
