// The review grid as the user meets it, over loopback against the stand-in:
// its words, its states, ticking rows, and what each bar action sends.
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "routes/saga_review_routes.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Channel names match whatever their case, and "X" and "twitter" share a label. An unknown channel
// falls back to its own name with a capital, so "sms" gives "Sms", and an empty one becomes
// "Items".
TEST(ReviewGridWords, ChannelLabels)
{
    const QList<std::pair<QString, QString>> cases { { "voice", "Calls" }, { "VOICE", "Calls" }, { "X", "Posts on X" },
        { "twitter", "Posts on X" }, { "WhatsApp", "WhatsApp messages" }, { "email", "Emails" },
        { "linkedin", "LinkedIn posts" }, { "instagram", "Instagram posts" }, { "facebook", "Facebook posts" },
        { "youtube", "YouTube posts" }, { "sms", "Sms" }, { "", "Items" } };
    for (const auto &[channel, label] : cases)
        EXPECT_EQ(SagaReviewTexts::channelLabel(channel), label) << channel.toStdString();
}

TEST(ReviewGridWords, SummaryAndProgressLines)
{
    struct Case
    {
        qint64 total, flagged;
        QString line;
    };
    // The first number is the whole batch, flagged rows included: 12 with 2 flagged reads "12
    // items", not 10. One flagged row changes both the verb and the pronoun, "1 needs ... before
    // it" against "2 need ... before they".
    const QList<Case> cases { { 1, 0, "1 item ready to send" }, { 3, 0, "3 items ready to send" },
        { 3, 1, "3 items — 1 needs a fix before it can go out" },
        { 3, 2, "3 items — 2 need a fix before they can go out" },
        { 12, 2, "12 items — 2 need a fix before they can go out" }, { 0, 0, "0 items ready to send" } };
    for (const Case &c : cases)
        EXPECT_EQ(SagaReviewTexts::summaryLine(c.total, c.flagged), c.line);
    EXPECT_EQ(SagaReviewTexts::progressLine(0, 30), "Nothing sent yet");
    EXPECT_EQ(SagaReviewTexts::progressLine(4, 30), "4 of 30 sent");
}

TEST(ReviewGridWords, ScriptPlaceholders)
{
    struct Case
    {
        QString script;
        QStringList highlighted;
    };
    // A name may have spaces around it and a dot inside it. Empty braces and names with an inner
    // space are ordinary text, and two placeholders that touch stay two pieces.
    const QList<Case> cases {
        { "Hi {{ name }}, from {{org.city}}", { "{{ name }}", "{{org.city}}" } },
        { "{{}} and {{ first name }} stay plain", {} },
        { "{{a}}{{b}}", { "{{a}}", "{{b}}" } },
        { "no placeholders", {} },
        { "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        QString joined;
        QStringList highlighted;
        for (const SagaReviewTexts::ScriptPiece &piece : SagaReviewTexts::scriptPieces(c.script)) {
            joined += piece.text;
            if (piece.placeholder)
                highlighted.append(piece.text);
        }
        // Joining the pieces must give back the script exactly, so splitting it for highlighting
        // can't lose or repeat a character, spaces inside the braces included.
        EXPECT_EQ(joined, c.script);
        EXPECT_EQ(highlighted, c.highlighted);
    }
}

TEST(ReviewGridWords, FirstWaveOnlyAboveTwentyReadyRows)
{
    // The limit is exclusive: 20 ready rows get no first wave, 21 get one of 5.
    EXPECT_FALSE(SagaReviewTexts::firstWaveCount(20).has_value());
    EXPECT_EQ(SagaReviewTexts::firstWaveCount(21), 5);
    EXPECT_EQ(SagaReviewTexts::firstWaveButton(5, SagaReviewTexts::unitNoun("email")), "Send 5 items first");
    EXPECT_EQ(SagaReviewTexts::firstWaveButton(5, SagaReviewTexts::unitNoun("Voice")), "Send 5 calls first");
    EXPECT_EQ(SagaReviewTexts::firstWaveButton(1, "call"), "Send 1 call first");
    // The sent message names calls but leaves out the generic noun, so "item" gives "Sent the
    // first 5" and not "Sent the first 5 items".
    EXPECT_EQ(SagaReviewTexts::firstWaveSent(5, "call"), "Sent the first 5 calls");
    EXPECT_EQ(SagaReviewTexts::firstWaveSent(5, "item"), "Sent the first 5");
}

TEST(ReviewGridWords, RowLine)
{
    SagaReviewRow row;
    // The subtitle stops after three variables, so d is dropped. A number is written as text, and
    // a null keeps its name with nothing after it, which gives "c: ".
    row.variables = { { "a", "1" }, { "b", 2 }, { "c", QJsonValue::Null }, { "d", "4" } };
    EXPECT_EQ(SagaReviewTexts::rowSubtitle(row), "a: 1 · b: 2 · c: ");
    // Variables come before the message text, so they are emptied to reach the fallback to
    // content.
    row.variables = {};
    row.content = { { "text", "" } };
    EXPECT_EQ(SagaReviewTexts::rowSubtitle(row), "");
    row.content = { { "text", "Hi Ann" } };
    EXPECT_EQ(SagaReviewTexts::rowSubtitle(row), "Hi Ann");
    EXPECT_EQ(SagaReviewTexts::rowRecipient(row), "Unnamed");
    row.target.handle = "@ann";
    EXPECT_EQ(SagaReviewTexts::rowRecipient(row), "@ann");

    // A call outcome wins over a transcript. A transcript alone still shows that a call took
    // place, and a result with neither counts as delivered.
    EXPECT_EQ(SagaReviewTexts::resultSummary({ { "callOutcome", "Voicemail" }, { "transcript", "..." } }), "Voicemail");
    EXPECT_EQ(SagaReviewTexts::resultSummary({ { "transcript", "Hello?" } }), "Call completed");
    EXPECT_EQ(SagaReviewTexts::resultSummary({}), "Delivered");

    // Statuses are matched exactly, unlike channel names: "COMPLETED" gets a chip and "completed"
    // gets none. PENDING has no chip either.
    const QList<std::pair<QString, std::optional<QString>>> chips { { "EXECUTING", "Sending" }, { "COMPLETED", "Done" },
        { "FAILED", "Didn't go through" }, { "EXPIRED", "Held back" }, { "PENDING", std::nullopt },
        { "completed", std::nullopt } };
    for (const auto &[status, text] : chips) {
        const auto chip = SagaReviewTexts::statusChip(status);
        EXPECT_EQ(chip ? std::optional<QString>(chip->text) : std::nullopt, text) << status.toStdString();
    }
}

// What the view passed to the chat, copied out of the event as plain strings so that a test can
// compare it later. The last two stay empty if no event came along.
struct Answer
{
    QString interruptId;
    QString action;
    QString proposalId;
    QString kind;
};

// A coroutine that finishes without suspending, so the view gets its answer at once where a real
// dialog or chat call would keep it waiting.
QCoro::Task<bool> answered(bool value)
{
    co_return value;
}

// Holds the view together with its artifact and replaces the two services it calls out to:
// confirmations and chat answers land in lists. Requests still travel to the local service and are
// recorded in store.
class ReviewGridViewTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-review");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        store = fake::installSagaReviewRoutes(*service);
    }
    void TearDown() override
    {
        // The view goes first because it was built on a raw pointer to the artifact. Both go
        // before the base class takes down the service they talk to.
        view.reset();
        review.reset();
        FakeServiceTest::TearDown();
    }

    void open(const QString &sagaId = "saga-spring-drive", const QString &interrupt = "msg-approval")
    {
        review = std::make_unique<SagaReviewGridArtifact>(interrupt, sagaId, SagaReviewApi(DioClient::instance()));
        SagaReviewGridServices services;
        // The lambda reads confirmAnswer when the question is asked, not when the view is built,
        // so a test can change its answer after open().
        services.confirm = [this](QWidget *, ElegantConfirmOptions options) {
            confirmations.append(options.title);
            return answered(confirmAnswer);
        };
        services.answerInterrupt = [this](QString id, QString action, std::shared_ptr<const ChatResumeEvent> event) {
            answers.append({ id, action, event ? event->proposalId() : QString(),
                event ? QString::number(int(event->kind())) : QString() });
            return answered(true);
        };
        view = std::make_unique<SagaReviewGridView>(review.get(), services);
        view->resize(560, 900);
        view->show();
        // Waits for the skeleton to go, not for content, so that tests of a failed load can use
        // open() too. A test that needs content has to check for it.
        ASSERT_TRUE(testsupport::waitUntil([&] { return view->state() != SagaReviewGridView::State::Skeleton; }));
    }

    // Taps the box of the row with that post id.
    void tick(const QString &postId)
    {
        for (ReviewRowTile *tile : view->rowTiles()) {
            if (tile->row().postId != postId)
                continue;
            // Finds the widget under the box near the tile's top left corner and clicks that,
            // since QTest sends the event to the widget it is given. The click position is
            // relative to the widget found, not to the tile.
            QWidget *line = tile->childAt(QPoint(20, 20));
            ASSERT_NE(line, nullptr);
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(20, 21));
            return;
        }
        ADD_FAILURE() << "no row " << postId.toStdString();
    }

    // Finds a button by type and words among those shown inside the view. Hidden ones are passed
    // over, so nullptr means that the user can't see such a button, and tests use it that way.
    template<typename Button> Button *button(const QString &text) const
    {
        for (Button *b : view->findChildren<Button *>()) {
            if (b->isVisibleTo(view.get()) && buttonText(b) == text)
                return b;
        }
        return nullptr;
    }
    static QString buttonText(TextActionButton *b) { return b->text(); }
    // The overload lets button() work for both button types. The send button is known by its
    // object name and gets a fixed word.
    static QString buttonText(PrimaryButton *b)
    {
        return b->objectName() == "sendSelected" ? "send-selected" : b->accessibleName();
    }

    // Keeps the recorded calls whose path ends in /release, so a hold or a rework doesn't shift
    // the indexes a test reads.
    QList<fake::SagaReviewStore::Call> releases() const
    {
        QList<fake::SagaReviewStore::Call> out;
        for (const auto &call : store->calls) {
            if (call.path.endsWith("/release"))
                out.append(call);
        }
        return out;
    }

    std::shared_ptr<fake::SagaReviewStore> store;
    std::unique_ptr<SagaReviewGridArtifact> review;
    std::unique_ptr<SagaReviewGridView> view;
    bool confirmAnswer = true;
    QStringList confirmations;
    QList<Answer> answers;
};

QString spring(int n)
{
    return QStringLiteral("saga-spring-drive-p%1").arg(n);
}

TEST_F(ReviewGridViewTest, SendingTicksExactlyTheTickedRowsOnceEvenWhenPressedTwice)
{
    open();
    ASSERT_EQ(view->state(), SagaReviewGridView::State::Content);
    tick(spring(3));
    tick(spring(7)); // flagged: the tap is ignored
    tick(spring(10));
    tick(spring(1));
    // The tap on p7 leaves no trace, and the others keep the order of the taps across both
    // sections.
    EXPECT_EQ(review->selectedPostIds(), (QStringList { spring(3), spring(10), spring(1) }));

    auto *send = view->findChild<PrimaryButton *>("sendSelected");
    ASSERT_NE(send, nullptr);
    send->press();
    // The second press lands while the first release is on its way.
    if (auto *again = view->findChild<PrimaryButton *>("sendSelected"))
        again->press();
    // The selection empties once the release has succeeded, so waiting for it as well as for the
    // idle state makes sure that the press has run its full course.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view->isBusy() && review->selectedPostIds().isEmpty(); }));

    ASSERT_EQ(releases().size(), 1);
    EXPECT_EQ(releases()[0].body,
        (QJsonObject { { "scope", "selected" }, { "postIds", QJsonArray { spring(3), spring(10), spring(1) } } }));
    // With nothing selected the send button is gone from the view altogether, not just hidden, as
    // findChild would still find a hidden one.
    EXPECT_EQ(view->findChild<PrimaryButton *>("sendSelected"), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto *progress = view->findChild<ElegantLabel *>("reviewProgress");
        return progress && progress->text() == "3 of 12 sent";
    }));
}

TEST_F(ReviewGridViewTest, TheRestGoesOnlyAfterAYesAndAnswersTheApproval)
{
    open();
    confirmAnswer = false;
    button<TextActionButton>("Hold the rest")->press();
    // press() doesn't wait for the question it leads to, so the test waits for the recorded title
    // before it checks that a no leaves the view idle.
    ASSERT_TRUE(testsupport::waitUntil([&] { return confirmations.size() == 1; }));
    EXPECT_EQ(confirmations, QStringList { "Hold everything that hasn't gone out?" });
    EXPECT_FALSE(view->isBusy());

    confirmAnswer = true;
    testsupport::await(view->sendRemainder());
    ASSERT_EQ(releases().size(), 1);
    EXPECT_EQ(releases()[0].body, (QJsonObject { { "scope", "remainder" } }));
    EXPECT_TRUE(store->calls.size() == 1); // the declined hold sent nothing
    ASSERT_EQ(answers.size(), 1);
    // The artifact's interrupt id serves twice: it names the question being answered and is the
    // proposal id inside the event.
    EXPECT_EQ(answers[0].interruptId, "msg-approval");
    EXPECT_EQ(answers[0].action, "APPROVE");
    EXPECT_EQ(answers[0].proposalId, "msg-approval");
}

TEST_F(ReviewGridViewTest, AFailedReleaseNeverAnswersTheApproval)
{
    open();
    // Set after open() so that the page loads normally. Both decisions pass the confirmation,
    // whose default answer is yes, reach the service and are refused, so two calls are recorded
    // but the chat hears nothing.
    store->failWith = 409;
    testsupport::await(view->sendRemainder());
    testsupport::await(view->cancelRemaining());
    EXPECT_EQ(store->calls.size(), 2);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_FALSE(view->isBusy());
}

TEST_F(ReviewGridViewTest, WithoutAnApprovalTheRestGoesWithoutAChatAnswer)
{
    // Opened with an empty interrupt id, the review has no chat question waiting. The hold is
    // still sent, and the answer step is skipped.
    open("saga-spring-drive", "");
    testsupport::await(view->cancelRemaining());
    EXPECT_EQ(store->calls.size(), 1);
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(ReviewGridViewTest, AFinishedBatchDisablesTheWholeBatchButtonsOnly)
{
    store->sagas["saga-spring-drive"].status = "COMPLETED";
    open();
    // The batch is finished but its rows still count as ready, so p1 can be ticked and the actions
    // on chosen rows stay usable. The whole-batch button remains visible and is merely inert.
    tick(spring(1));
    ASSERT_NE(button<TextActionButton>("Hold the rest"), nullptr);
    EXPECT_TRUE(button<TextActionButton>("Hold the rest")->isInert());
    EXPECT_FALSE(button<TextActionButton>("Ask Dunmir to rework")->isInert());
    EXPECT_FALSE(view->findChild<PrimaryButton *>("sendSelected")->isInert());
}

TEST_F(ReviewGridViewTest, ClearSelectionShowsOnlyWithASelection)
{
    open();
    EXPECT_EQ(button<TextActionButton>("Clear selection"), nullptr);
    button<TextActionButton>("Select everything ready")->press();
    // Twelve posts less the flagged p7 make eleven.
    EXPECT_EQ(review->selectedPostIds().size(), 11);
    ASSERT_NE(button<TextActionButton>("Clear selection"), nullptr);
    // A reload that prunes the selection to nothing hides it again.
    for (auto &p : store->sagas["saga-spring-drive"].posts)
        p.status = "EXECUTING";
    testsupport::await(review->refresh(true));
    EXPECT_TRUE(review->selectedPostIds().isEmpty());
    EXPECT_EQ(button<TextActionButton>("Clear selection"), nullptr);
}

TEST_F(ReviewGridViewTest, ABlankReworkSendsNothing)
{
    open();
    // A row is ticked first so that the blank text is the one thing left to stop the rework.
    tick(spring(1));
    button<TextActionButton>("Ask Dunmir to rework")->press();
    ASSERT_TRUE(view->isReworkOpen());
    testsupport::await(view->submitRework());
    EXPECT_TRUE(store->calls.isEmpty());
}

TEST_F(ReviewGridViewTest, LoadErrorThenRetry)
{
    store->failWith = 500;
    open();
    EXPECT_EQ(view->state(), SagaReviewGridView::State::Error);
    // The service recovers before the press, so the retry has to make a new request to get from
    // the error state to the content.
    store->failWith = 0;
    button<TextActionButton>("Try again")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->state() == SagaReviewGridView::State::Content; }));
}

TEST_F(ReviewGridViewTest, BigSectionsOfferAFirstWave)
{
    open("saga-big");
    ASSERT_NE(button<TextActionButton>("Send 5 items first"), nullptr);
    button<TextActionButton>("Send 5 items first")->press();
    // Waits for the reload after the release as well, so the test doesn't end and tear down the
    // artifact while a load is running.
    ASSERT_TRUE(testsupport::waitUntil([&] { return releases().size() == 1 && !review->isLoading(); }));
    EXPECT_EQ(releases()[0].body, (QJsonObject { { "scope", "all-unflagged" }, { "canaryCount", 5 } }));
}

} // namespace
