/*
 * Checks the onboarding step page and summary page, first through static helpers that need no
 * service, then as live widgets in a window against a fake service. The live tests set a failure
 * switch or a status answer, open a page, and wait on its state, since replies arrive through the
 * event loop. What the page did is then read from the page itself, from the requests the service
 * received and from the recording objects. Answers have to be in place before the page that reads
 * them is opened.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/onboarding/onboarding_page.h"
#include "pages/onboarding/onboarding_summary_page.h"
#include "recording_ui_seams.h"
#include "routes/onboarding_step_list_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "services/http/dio_client.h"
#include "widgets/onboarding/onboarding_input_field.h"

#include <QBuffer>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Without seconds the duration stays unset, and the cases below then expect no third badge.
OnboardingSummary counts(qint64 completed, qint64 skipped, qint64 total, std::optional<qint64> seconds = std::nullopt)
{
    OnboardingSummary summary;
    summary.completedCount = completed;
    summary.skippedCount = skipped;
    summary.totalCount = total;
    if (seconds)
        summary.totalDuration = std::chrono::seconds(*seconds);
    return summary;
}

TEST(OnboardingSummaryBadges, RateToneStepsAndDuration)
{
    using Tone = OnboardingSummaryPage::BadgeTone;
    using Badges = QList<OnboardingSummaryPage::Badge>;
    // The rate counts skipped steps as done, the steps badge does not: 3 completed and 1 skipped
    // of 4 give 100% but 3/4 steps. A total of 0 gives 0%. The tones are pinned on both sides of
    // 80: 80% is success and 79% a warning, as is 50%, while 25% is an error. 125 seconds read as
    // 2m 5s.
    const struct
    {
        OnboardingSummary summary;
        Badges badges;
    } cases[] = {
        { counts(0, 0, 0), { { "0% success", Tone::error }, { "0/0 steps", Tone::neutral } } },
        { counts(4, 0, 5), { { "80% success", Tone::success }, { "4/5 steps", Tone::neutral } } },
        { counts(2, 1, 6), { { "50% success", Tone::warning }, { "2/6 steps", Tone::neutral } } },
        // 66.7 is shown as 67; the tone is decided before rounding.
        { counts(2, 0, 3), { { "67% success", Tone::warning }, { "2/3 steps", Tone::neutral } } },
        { counts(79, 0, 100), { { "79% success", Tone::warning }, { "79/100 steps", Tone::neutral } } },
        { counts(1, 0, 4, 45),
            { { "25% success", Tone::error }, { "1/4 steps", Tone::neutral }, { "in 45s", Tone::neutral } } },
        { counts(3, 1, 4, 125),
            { { "100% success", Tone::success }, { "3/4 steps", Tone::neutral }, { "in 2m 5s", Tone::neutral } } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(OnboardingSummaryPage::badgesFor(c.summary), c.badges);

    EXPECT_EQ(OnboardingSummaryPage::statusLabel(OnboardingStepState::inProgress), "Pending");
    EXPECT_EQ(OnboardingSummaryPage::statusLabel(OnboardingStepState::completed), "Done");
}

TEST(OnboardingSummaryQr, DecodesOnlyTheBase64AfterTheLastComma)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer is not opened first: the image writer opens a closed device for writing itself.
    image.save(&buffer, "PNG");
    const QString base64 = QString::fromLatin1(png.toBase64());
    // The data prefix is optional, so the bare base64 decodes too. Text that is not base64,
    // nothing after the comma, and text longer than kMaxQrTextBytes all give a null image.
    const struct
    {
        QString text;
        bool decodes;
    } cases[] = {
        { "data:image/png;base64," + base64, true },
        { base64, true },
        { "data:image/png;base64,!!not base64!!", false },
        { "data:image/png;base64,", false },
        { "data:image/png;base64," + QString(OnboardingSummaryPage::kMaxQrTextBytes + 4, u'A'), false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(!OnboardingSummaryPage::decodeQr(c.text).isNull(), c.decodes) << c.text.left(40).toStdString();
}

class OnboardingPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        switches = fake::installOnboardingStepListRoutes(*service);
        window.resize(1200, 800);
        window.show();
    }

    // The page goes before the fixture beneath it is torn down, while the window, a member, lives
    // on until the fixture is destroyed. If the test has deleted the page already, the QPointer is
    // null and the delete does nothing.
    void TearDown() override
    {
        delete page;
        FakeServiceTest::TearDown();
    }

    // The window owns the new page and the page member follows it. Only the latest page is
    // followed, so a test that opens several deletes the old one first; otherwise it would stay
    // alive in the window beside the new one.
    template<typename Page, typename... Args> Page *open(Args &&...args)
    {
        auto *made = new Page(std::forward<Args>(args)...);
        made->setParent(&window);
        made->resize(window.size());
        made->show();
        page = made;
        return made;
    }

    // Replaces the answer to GET /onboarding with the given status inside the service's success
    // envelope. The handler holds its own copy, so the caller's object may go out of scope.
    void serveStatus(QJsonObject status)
    {
        service->route(fake::Host::Api, "GET", "/onboarding", [status](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", status } });
        });
    }

    static OnboardingPage::ProviderFactory plainProvider()
    {
        return OnboardingPage::defaultProvider(DioClient::instance());
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
    // Not handed to any page: while it exists, the moves a page makes are listed in its locations.
    RecordingNavigator navigator;
    QWidget window;
    QPointer<QWidget> page;
};

TEST_F(OnboardingPagesTest, SummaryReadsOnceMoreForTheSupporterCard)
{
    // The first read has no supporter card, and the second follows after the 30 ms given here.
    // That gap lets the test see the content without the card before it waits for the card.
    auto *summary = open<OnboardingSummaryPage>(OnboardingRepository(), std::chrono::milliseconds(30));
    ASSERT_TRUE(waitUntil([&] { return summary->view() == OnboardingSummaryPage::View::content; }));
    EXPECT_FALSE(summary->summary()->supporterCard.has_value());
    ASSERT_TRUE(waitUntil([&] { return summary->summary()->supporterCard.has_value(); }));
    EXPECT_EQ(summary->fetchCount(), 2);
    EXPECT_NE(summary->findChild<QWidget *>("summaryQr"), nullptr) << "the served QR decodes";
    // Rows dropped by a rebuild remain children until their deferred deletion runs, and
    // findChildren would count them along with the four current ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(summary->findChildren<QWidget *>("summaryStep").size(), 4);

    RecordingClipboard clipboard;
    summary->copyLink();
    EXPECT_EQ(clipboard.copied, QStringList { "https://support.example/c/harbour-cafe" });
}

TEST_F(OnboardingPagesTest, SummaryRetryAfterAFailedLoadShowsTheSummary)
{
    switches->set("/onboarding/summary", fake::OnboardingFailure::ServerError);
    // With an hour before any read the page makes by itself, only retry() can bring the content
    // within this test.
    auto *summary = open<OnboardingSummaryPage>(OnboardingRepository(), std::chrono::hours(1));
    ASSERT_TRUE(waitUntil([&] { return summary->view() == OnboardingSummaryPage::View::error; }));
    EXPECT_TRUE(summary->errorText()->startsWith("Failed to load summary: ")) << summary->errorText()->toStdString();
    switches->set("/onboarding/summary", fake::OnboardingFailure::None);
    summary->retry();
    ASSERT_TRUE(waitUntil([&] { return summary->view() == OnboardingSummaryPage::View::content; }));
    EXPECT_EQ(summary->summary()->totalCount, 4);
}

TEST_F(OnboardingPagesTest, ACompletedOnboardingMovesToTheSummaryOnce)
{
    // Only one step is listed as completed; it is overallStatus that makes the page move on.
    serveStatus({ { "overallStatus", "COMPLETED" },
        { "stepStatuses", QJsonObject { { "introduction", QJsonObject { { "status", "COMPLETED" } } } } } });
    auto *steps = open<OnboardingPage>(plainProvider());
    ASSERT_TRUE(waitUntil([&] { return !navigator.locations.isEmpty(); }));
    // Later notifications while completed must not move again.
    steps->provider().togglePlatform("linkedin");
    // The second toggle takes back the first, so the page is notified twice and the platform
    // choice ends as it began.
    steps->provider().togglePlatform("linkedin");
    await(steps->provider().refreshStatus());
    // Lets a move that is still queued arrive, so that a second one would show up in the exact
    // comparison below.
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator.locations, QStringList { "/onboarding/summary" });
}

TEST_F(OnboardingPagesTest, WithoutACurrentStepTheFirstOpenStepIsShown)
{
    // A failed step does not count as open: in the first case research is passed over for twitter,
    // the first pending step, and in the second nothing is left, so the body is allDone. A
    // currentStepId outweighs this, and the third case shows research although it failed.
    const struct
    {
        QJsonObject statuses;
        std::optional<QString> current;
        OnboardingPage::BodyState body;
        std::optional<QString> shown;
    } cases[] = {
        { { { "introduction", QJsonObject { { "status", "COMPLETED" } } },
              { "research", QJsonObject { { "status", "FAILED" } } },
              { "twitter", QJsonObject { { "status", "PENDING" } } },
              { "discovery", QJsonObject { { "status", "PENDING" } } } },
            std::nullopt, OnboardingPage::BodyState::step, QStringLiteral("twitter") },
        { { { "introduction", QJsonObject { { "status", "COMPLETED" } } },
              { "research", QJsonObject { { "status", "FAILED" } } },
              { "twitter", QJsonObject { { "status", "SKIPPED" } } },
              { "discovery", QJsonObject { { "status", "COMPLETED" } } } },
            std::nullopt, OnboardingPage::BodyState::allDone, std::nullopt },
        { { { "introduction", QJsonObject { { "status", "COMPLETED" } } },
              { "research", QJsonObject { { "status", "FAILED" } } } },
            QStringLiteral("research"), OnboardingPage::BodyState::step, QStringLiteral("research") },
    };
    for (const auto &c : cases) {
        QJsonObject status { { "overallStatus", "IN_PROGRESS" }, { "stepStatuses", c.statuses } };
        if (c.current)
            status.insert("currentStepId", *c.current);
        serveStatus(status);
        auto *steps = open<OnboardingPage>(plainProvider());
        ASSERT_TRUE(waitUntil([&] { return steps->bodyState() == c.body; })) << int(steps->bodyState());
        EXPECT_EQ(steps->shownStepId(), c.shown);
        if (c.current)
            EXPECT_NE(steps->stepCard()->findChild<QWidget *>("stepRetry"), nullptr) << "a failed step offers Retry";
        // Makes room for the next case's page, which has to load its own status. The pointer
        // clears itself, so TearDown finds null after the last case.
        delete page;
    }
    EXPECT_TRUE(navigator.locations.isEmpty()) << "all done moves nowhere by itself";
}

TEST_F(OnboardingPagesTest, AFailedSubmitKeepsTheTypedIntroduction)
{
    // Only the submit fails; the page still loads its steps as usual.
    switches->set("/onboarding/kick-off", fake::OnboardingFailure::ServerError);
    RecordingNoticeSink notices;
    auto *steps = open<OnboardingPage>(plainProvider());
    ASSERT_TRUE(waitUntil([&] { return steps->shownStepId() == QStringLiteral("introduction"); }));
    OnboardingInputField *field = steps->stepCard()->inputField();
    ASSERT_NE(field, nullptr);
    auto *editor = qobject_cast<QPlainTextEdit *>(field->editor());
    // Goes in through the editor, as typing does, and not through the field's setText.
    editor->insertPlainText("I run Harbour Café, a seafood bistro");
    field->submit();
    ASSERT_TRUE(waitUntil([&] { return steps->bodyState() == OnboardingPage::BodyState::error; }));
    // One request means that the failed submit was not repeated by itself. The body names twitter
    // although the test chose no platform, so it is selected from the start.
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/onboarding/kick-off");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json().toObject(),
        (QJsonObject { { "step", "introduction" }, { "introduction", "I run Harbour Café, a seafood bistro" },
            { "onboardingPlatforms", QJsonArray { "twitter" } } }));

    switches->set("/onboarding/kick-off", fake::OnboardingFailure::None);
    await(steps->provider().initialize());
    ASSERT_TRUE(waitUntil([&] { return steps->shownStepId() == QStringLiteral("introduction"); }));
    // The field is fetched again from the card, since the one typed into may be gone after the
    // error state.
    EXPECT_EQ(steps->stepCard()->inputField()->text(), "I run Harbour Café, a seafood bistro");
}

TEST_F(OnboardingPagesTest, ASecondPressWhileSubmittingSendsAndSaysNothing)
{
    // Holds the first reply back for 400 ms, so the second submit falls while the first is still
    // under way.
    switches->slowMs = 400;
    switches->set("/onboarding/kick-off", fake::OnboardingFailure::Slow);
    RecordingNoticeSink notices;
    auto *steps = open<OnboardingPage>(plainProvider());
    ASSERT_TRUE(waitUntil([&] { return steps->shownStepId() == QStringLiteral("introduction"); }));
    OnboardingInputField *field = steps->stepCard()->inputField();
    field->setText("I run Harbour Café");
    field->submit();
    field->submit();
    ASSERT_TRUE(waitUntil([&] { return !steps->provider().isSubmitting(); }));
    EXPECT_EQ(service->requests(fake::Host::Api, "/onboarding/kick-off").size(), 1);
    EXPECT_FALSE(notices.titles().contains(QStringLiteral("Failed to submit")))
        << notices.titles().join(u'|').toStdString();
}

TEST_F(OnboardingPagesTest, LinkedinNeedsAUserNameAndOtherStepsSendInput)
{
    auto *steps = open<OnboardingPage>(plainProvider());
    ASSERT_TRUE(waitUntil([&] { return steps->shownStepId() == QStringLiteral("introduction"); }));
    OnboardingInputField *field = steps->stepCard()->inputField();
    field->setText("Chef");
    EXPECT_TRUE(field->canPress());
    steps->provider().togglePlatform("linkedin");
    // The same answer was enough a moment ago; choosing linkedin adds the need for a user name.
    // The field is asked for anew after the change, as the card may have been rebuilt.
    EXPECT_FALSE(steps->stepCard()->inputField()->canPress());
    ASSERT_NE(steps->linkedinField(), nullptr);
    EXPECT_TRUE(steps->linkedinField()->isVisibleTo(steps));
    steps->linkedinField()->setText("   ");
    // The page learns of the name from this signal, which the test emits by hand. A name of blanks
    // alone counts as none; the next one is accepted from the signal's text, without the field
    // being set.
    emit steps->linkedinField()->textEdited("   ");
    EXPECT_FALSE(steps->stepCard()->inputField()->canPress());
    emit steps->linkedinField()->textEdited("harbourcafe");
    EXPECT_TRUE(steps->stepCard()->inputField()->canPress());
    EXPECT_EQ(steps->stepCard()->inputField()->text(), "Chef") << "the answer survives the platform change";
}

} // namespace
