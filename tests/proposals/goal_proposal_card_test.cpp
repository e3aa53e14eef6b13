// The goal card: its summaries, what it composes, and the approval path over
// loopback (the wire body is what the card showed after the edits).
#include "chat/chat_fixture.h"
#include "utils/process_wide.h"
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/goal_proposal_stack.h"
#include "widgets/proposals/proposal_approval_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// The held target is 168 unless a test passes another, and nullopt gives a goal with no number at
// all. Tests compare against these values to see whether a field fell back to what the card held.
GoalSpec eggs(std::optional<double> value = 168)
{
    GoalSpec spec;
    spec.name = "168 eggs per bird";
    spec.anchorSubjectId = "s-1";
    spec.metricName = "Eggs per bird";
    spec.metricUnit = "eggs";
    spec.targetValue = value;
    return spec;
}

// The wire form of the same goal. It carries anchorSubjectId, which lets it be read as a bare spec
// as well as under a "spec" key.
QJsonObject eggsJson()
{
    return QJsonObject { { "name", "168 eggs per bird" }, { "anchorSubjectId", "s-1" }, { "touches", QJsonArray {} },
        { "metricName", "Eggs per bird" }, { "metricUnit", "eggs" }, { "metricDirection", "higher_is_better" },
        { "targetKind", "numeric" }, { "targetValue", 168 }, { "horizonKind", "ongoing" } };
}

} // namespace

TEST(GoalProposalCardSummaries, TargetSummary)
{
    struct Case
    {
        std::optional<double> value;
        QString unit;
        QString expected;
    };
    // Whole numbers get thousands separators, while a fraction is printed plainly, so 1234567
    // gives "1,234,567" but 1234.5 stays "1234.5". A blank unit adds no trailing space, and
    // without a value the unit is not shown either. 1e300 is far beyond any integer type and comes
    // out in exponent form.
    const QList<Case> cases { { 168, "eggs", "168 eggs" }, { 1234567, "eggs", "1,234,567 eggs" },
        { 12.5, "eggs", "12.5 eggs" }, { -1000, "", "-1,000" }, { 0, " ", "0" }, { 1234.5, "", "1234.5" },
        { {}, "eggs", "" }, { 1e300, "", "1e+300" } };
    for (const Case &c : cases) {
        GoalSpec spec = eggs(c.value);
        spec.metricUnit = c.unit;
        EXPECT_EQ(GoalProposalCard::targetSummary(spec), c.expected);
    }
    // The number 168 is still held in this spec, yet the summary must follow the target kind and
    // show the trimmed description.
    GoalSpec qualitative = eggs();
    qualitative.targetKind = GoalTargetKind::Qualitative;
    qualitative.targetDescription = " Happier hens ";
    EXPECT_EQ(GoalProposalCard::targetSummary(qualitative), "Happier hens");
    // The text for the edit field keeps one decimal on whole numbers, unlike the summary, which
    // shows 168.
    EXPECT_EQ(GoalProposalCard::targetEditText(168), "168.0");
    EXPECT_EQ(GoalProposalCard::targetEditText(12.5), "12.5");
}

TEST(GoalProposalCardSummaries, HorizonStartIsTodayForEightDaysBeforeMidnight)
{
    // The current time is passed in, so the expected texts do not depend on the day the test runs.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    const QDateTime midnight(QDate(2026, 3, 10), QTime(0, 0));
    // Builds a window goal from the given ends. An end that is not given stays unset in the spec,
    // which is how the "?" and the empty summary come about.
    auto window = [](std::optional<QDateTime> start, std::optional<QDateTime> end) {
        GoalSpec spec = eggs();
        spec.horizonKind = GoalHorizonKind::Window;
        if (start)
            spec.horizonStart = GoalHorizonDate { start->toString(Qt::ISODate), *start };
        if (end)
            spec.horizonEnd = GoalHorizonDate { end->toString(Qt::ISODate), *end };
        return spec;
    };
    const QDateTime end(QDate(2026, 12, 31), QTime(0, 0));
    struct Case
    {
        std::optional<QDateTime> start, end;
        QString expected;
    };
    // The limit is eight days before today's midnight, that is 2 Mar 00:00. The second case is
    // midnight less 7 days and 20 hours, 2 Mar 04:00, and still reads "Today"; the third lies
    // exactly on the limit and shows its date. A future start is dated too. A missing start
    // becomes "?" as long as an end exists, and with neither end there is no summary.
    const QList<Case> cases {
        { now.addDays(-1), end, "Today  →  31 Dec 2026" },
        { midnight.addDays(-7).addSecs(-20 * 3600), end, "Today  →  31 Dec 2026" },
        { midnight.addDays(-8), end, "2 Mar 2026  →  31 Dec 2026" },
        { midnight.addDays(1), end, "11 Mar 2026  →  31 Dec 2026" },
        { std::nullopt, end, "?  →  31 Dec 2026" },
        { std::nullopt, std::nullopt, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GoalProposalCard::horizonSummary(window(c.start, c.end), now), c.expected);
    // A date written with its own offset keeps its own calendar day.
    const std::optional<GoalHorizonDate> late = GoalHorizonDate::fromText("2026-12-31T23:30:00-08:00");
    ASSERT_TRUE(late);
    // 23:30 at -08:00 is already 07:30 on 1 Jan 2027 in UTC, so converting the moment before
    // formatting would show the wrong day and year.
    EXPECT_EQ(proposal_fields::formatDayMonYear(late->moment.date()), "31 Dec 2026");
}

TEST(GoalProposalCardCompose, TargetFieldAndEmptiedFieldsKeepHeldValues)
{
    struct Case
    {
        QString typed;
        std::optional<double> sent;
    };
    // Text that parses as a finite number replaces the target, with outer spaces ignored and "1e3"
    // read as 1000. Letters, an empty field and "inf" leave the held 168 in place.
    const QList<Case> cases { { "200", 200 }, { " 12.5 ", 12.5 }, { "1e3", 1000 }, { "abc", 168 }, { "", 168 },
        { "inf", 168 } };
    for (const Case &c : cases) {
        // Each case gets its own card, so a number typed in one case cannot become the held value
        // of the next.
        GoalProposalCard card(eggs());
        card.targetValueField()->lineEdit()->setValidator(nullptr); // what a paste could bring
        card.targetValueField()->setText(c.typed);
        EXPECT_EQ(card.composeEditedSpec().targetValue, c.sent) << c.typed.toStdString();
    }
    GoalProposalCard card(eggs());
    // Blank fields are not treated alike. The name composes as an empty string, while the metric
    // name and the unit go back to the values the card was built with.
    card.nameField()->setText("   ");
    card.metricNameField()->setText("");
    card.unitField()->setText(" ");
    const GoalSpec composed = card.composeEditedSpec();
    EXPECT_EQ(composed.name, "");
    EXPECT_EQ(composed.metricName, "Eggs per bird");
    EXPECT_EQ(composed.metricUnit, "eggs");
    // Entering and leaving edit mode brings the read view up to date with the fields; with a blank
    // name it has no hero text.
    card.setEditing(true);
    card.setEditing(false);
    EXPECT_FALSE(card.shell()->heroText());
}

TEST(GoalProposalCardCompose, QualitativeSwitchShowsTheDescriptionAndKeepsTheNumber)
{
    GoalProposalCard card(eggs());
    card.setEditing(true);
    // Switching the kind changes which target is shown and summarised but does not discard the
    // other one. That is why switching back below still finds 168.
    card.chooseTargetKind(GoalTargetKind::Qualitative);
    card.targetDescriptionField()->setText("Happier hens");
    card.setEditing(false);
    const GoalSpec qualitative = card.composeEditedSpec();
    EXPECT_EQ(GoalProposalCard::targetSummary(qualitative), "Happier hens");
    card.chooseTargetKind(GoalTargetKind::Numeric);
    EXPECT_EQ(card.targetValueField()->text(), "168.0");
    EXPECT_EQ(GoalProposalCard::targetSummary(card.composeEditedSpec()), "168 eggs");
    card.chooseDirection(GoalMetricDirection::LowerIsBetter);
    EXPECT_EQ(GoalProposalCard::metricSummary(card.composeEditedSpec()), "Eggs per bird\nLower is better");
}

TEST(GoalProposalStackInput, BadPayloadsFallBackAndCannotBeApproved)
{
    QJsonObject numericId = eggsJson();
    // An id of the wrong type makes the whole spec unreadable, so no card is built for it.
    numericId.insert("updatesGoalId", 7);
    // Unknown words are milder than wrong types: the spec is still read, with a default for each
    // word.
    QJsonObject unknownWords = eggsJson();
    unknownWords.insert("metricDirection", "sideways");
    unknownWords.insert("targetKind", "vibes");
    unknownWords.insert("horizonKind", "forever");
    // 1e308 is close to the largest finite double, so the value must survive reading, composing
    // and writing without turning into infinity.
    QJsonObject huge = eggsJson();
    huge.insert("targetValue", 1e308);
    struct Case
    {
        const char *name;
        QJsonValue payload;
        int cards;
    };
    // An empty map under "spec" gives a card, but a bare map counts as a goal only with its
    // anchor, so { name: "x" } gives none. In the last case the bad entry is dropped and the good
    // one kept.
    const QList<Case> cases {
        { "not a map", QJsonValue("goal"), 0 },
        { "list of junk", QJsonArray { 1, "x", QJsonValue() }, 0 },
        { "spec not a map", QJsonObject { { "spec", "x" } }, 0 },
        { "numeric id", QJsonObject { { "spec", numericId } }, 0 },
        { "bare spec without anchor", QJsonObject { { "name", "x" } }, 0 },
        { "missing optional fields", QJsonObject { { "spec", QJsonObject {} } }, 1 },
        { "unknown words", QJsonObject { { "spec", unknownWords } }, 1 },
        { "huge target", QJsonObject { { "spec", huge } }, 1 },
        { "one good, one bad", QJsonArray { QJsonObject { { "spec", numericId } }, eggsJson() }, 1 },
    };
    for (const Case &c : cases) {
        GoalProposalStack stack(c.payload);
        EXPECT_EQ(stack.cards().size(), c.cards) << c.name;
        // One readable goal is enough for approval; with none there is nothing to approve.
        EXPECT_EQ(stack.canApprove(), c.cards > 0) << c.name;
        if (c.cards > 0)
            EXPECT_FALSE(stack.cards().first()->composeEditedSpec().toJson().dump().empty());
    }
    // The defaults for the three unknown words are higher is better, numeric and ongoing.
    GoalProposalStack words(QJsonObject { { "spec", unknownWords } });
    const GoalSpec read = words.cards().first()->composeEditedSpec();
    EXPECT_EQ(read.metricDirection, GoalMetricDirection::HigherIsBetter);
    EXPECT_EQ(read.targetKind, GoalTargetKind::Numeric);
    EXPECT_EQ(read.horizonKind, GoalHorizonKind::Ongoing);
}

// Puts a conversation with one pending interrupt in front of each test, so that a proposal card
// has something to answer over the fake service.
class GoalApprovalTest : public ChatTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below use its service and chat.
        ChatTest::SetUp();
        // The id "i-1" appears in the metadata, on the message and in the cards built by the
        // tests. The three must agree for an answer to reach this interrupt.
        QJsonObject meta { { "type", "interrupt" }, { "interruptId", "i-1" }, { "payloadKind", "goal-proposal-v1" } };
        QJsonObject message = messageJson("m1", "INBOUND", "Goal?", meta);
        message.insert("interruptId", "i-1");
        message.insert("type", "interrupt");
        serveConversation(conversationJson("c-1", QJsonArray { message }));
        // The run status answers with an error, so it adds nothing about the interrupt; that comes
        // from the served conversation.
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            [](const fake::Request &) { return fake::Response::empty(500); });
        testsupport::await(chat->initializeConversation("c-1"));
        // Turns succeed by default. A test that wants a failure serves another turn after set-up
        // and before pressing approve.
        serveOk();
    }

    void serveOk() { serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", 200 } })); }

    // Two goals, the first renamed and switched to lower is better.
    std::unique_ptr<ProposalApprovalCard> editedCard()
    {
        // The second goal is a bare spec and the first sits under "spec", so both accepted shapes
        // pass through the approval path.
        QJsonObject second = eggsJson();
        second.insert("name", "Second");
        auto *stack = new GoalProposalStack(QJsonArray { QJsonObject { { "spec", eggsJson() } }, second });
        // The stack is passed twice, once as the body to show, which body() returns later, and
        // once as the source of the payload.
        auto card = std::make_unique<ProposalApprovalCard>(stack, stack, chat.get(), "i-1");
        GoalProposalCard *first = stack->cards().first();
        // The edits go through the same fields and choices a user has, and editing is closed
        // before approval. The second goal stays untouched, which shows that edits do not spill
        // over.
        first->setEditing(true);
        first->nameField()->setText(" Two hundred eggs ");
        first->targetValueField()->setText("200");
        first->chooseDirection(GoalMetricDirection::LowerIsBetter);
        first->setEditing(false);
        return card;
    }

    int respondCount() const { return int(service->requests(fake::Host::Ai, "/conversation/respond").size()); }

    // The edited payload is a list in card order, taken from the latest respond request.
    QJsonArray sentPayload() const
    {
        return lastRequestBody("/conversation/respond")["resumeEvent"].toObject()["editedPayload"].toArray();
    }
};

TEST_F(GoalApprovalTest, ApproveSendsWhatTheCardShowsAndDeclineCancels)
{
    auto card = editedCard();
    auto *first = static_cast<GoalProposalStack *>(card->body())->cards().first();
    // The name was typed with outer spaces; the card shows it trimmed, and the same trimmed text
    // is expected in the request below.
    EXPECT_EQ(first->shell()->heroText(), "Two hundred eggs");
    EXPECT_TRUE(testsupport::await(card->approve()));
    EXPECT_EQ(card->state(), ProposalApprovalState::Approved);
    const QJsonObject body = lastRequestBody("/conversation/respond");
    EXPECT_EQ(body["command"].toString(), "HITL_ACTION::APPROVE");
    EXPECT_EQ(body["resumeEvent"].toObject()["kind"].toString(), "confirm-proposal-v1");
    const QJsonArray payload = sentPayload();
    ASSERT_EQ(payload.size(), 2);
    EXPECT_EQ(payload[0].toObject()["name"].toString(), "Two hundred eggs");
    EXPECT_EQ(payload[0].toObject()["targetValue"].toDouble(), 200);
    EXPECT_EQ(payload[0].toObject()["metricDirection"].toString(), "lower_is_better");
    EXPECT_EQ(payload[1].toObject()["name"].toString(), "Second");
    EXPECT_EQ(payload[1].toObject()["targetValue"].toDouble(), 168);

    // The card was given the chat's bare pointer, so it goes before the chat is torn down. The new
    // set-up then provides an interrupt that has not been answered, which declining needs.
    card.reset();
    TearDown();
    ProcessWide::resetAll(); // as between two tests
    SetUp();
    auto declined = editedCard();
    // Declining also reports true and uses the same endpoint; the command and the event kind tell
    // the two answers apart.
    EXPECT_TRUE(testsupport::await(declined->decline()));
    EXPECT_EQ(declined->state(), ProposalApprovalState::Declined);
    const QJsonObject cancel = lastRequestBody("/conversation/respond");
    EXPECT_EQ(cancel["command"].toString(), "HITL_ACTION::REJECT");
    EXPECT_EQ(cancel["resumeEvent"].toObject()["kind"].toString(), "cancel-proposal-v1");
}

TEST_F(GoalApprovalTest, DoubleClicksFailuresAndNoticesSendTheEditsOnce)
{
    struct Case
    {
        const char *name;
        bool failFirst;
        int clicks;
        int notices;
        int expectedRequests;
    };
    // Clicks beyond the first must not send again, so two or five clicks give one request. The
    // failed case counts 2: the refused attempt and the retry. Notices from the chat before
    // approval must neither send anything nor reset the edits.
    const QList<Case> cases {
        { "double click", false, 2, 0, 1 },
        { "five clicks", false, 5, 0, 1 },
        { "failed then retried", true, 1, 0, 2 },
        { "ten engine notices before approving", false, 1, 10, 1 },
    };
    for (const Case &c : cases) {
        service->clearRequests();
        // Served before the press, this takes over from the successful turn that set-up left in
        // place.
        if (c.failFirst)
            serveTurn(fake::Response::text("no", 500));
        auto card = editedCard();
        for (int i = 0; i < c.notices; ++i)
            emit chat->changed();
        for (int i = 0; i < c.clicks; ++i)
            card->approveButton()->press();
        ASSERT_TRUE(testsupport::waitUntil([&] { return card->state() != ProposalApprovalState::Sending; })) << c.name;
        if (c.failFirst) {
            EXPECT_EQ(card->state(), ProposalApprovalState::Failed) << c.name;
            EXPECT_FALSE(card->failureText().isEmpty()) << c.name;
            // A change notice arriving while the card shows its failure must not wipe the edits or
            // block the retry that follows.
            emit chat->changed();
            serveOk();
            card->approveButton()->press();
            ASSERT_TRUE(testsupport::waitUntil([&] { return card->state() != ProposalApprovalState::Sending; }));
        }
        EXPECT_EQ(card->state(), ProposalApprovalState::Approved) << c.name;
        EXPECT_EQ(respondCount(), c.expectedRequests) << c.name;
        // This reads the last request, which in the retry case is the second one, so the edits
        // have to outlast the failure.
        EXPECT_EQ(sentPayload()[0].toObject()["name"].toString(), "Two hundred eggs") << c.name;
        EXPECT_EQ(sentPayload()[0].toObject()["targetValue"].toDouble(), 200) << c.name;
        // A fresh conversation with the interrupt pending for the next case.
        card.reset();
        TearDown();
        ProcessWide::resetAll(); // as between two tests
        SetUp();
    }
}

TEST_F(GoalApprovalTest, AnUnreadableProposalSendsNothing)
{
    // Junk yields a stack without cards. The button is then inert, and calling approve() directly,
    // past the button, is refused too without a request.
    auto *stack = new GoalProposalStack(QJsonValue("junk"));
    ProposalApprovalCard card(stack, stack, chat.get(), "i-1");
    EXPECT_TRUE(card.approveButton()->isInert());
    EXPECT_FALSE(testsupport::await(card.approve()));
    EXPECT_EQ(respondCount(), 0);
}
