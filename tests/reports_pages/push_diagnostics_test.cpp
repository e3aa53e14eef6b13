/*
 * Drives the push diagnostics page as a user would and reads the outcome mainly from its log
 * lines. A test takes the app's own tool set, replaces some of its functions with lambdas, builds
 * the page as a child of a shown window and presses buttons by their text. One group runs with
 * canned answers, with or without a working push facility installed; another talks to a local
 * service and also checks the requests that arrived there. Actions that await an answer keep the
 * page busy, so the tests wait for that to end before reading the log. The last test runs on
 * hand-fired timers to pin the log's scroll timing.
 */
#include "app/routes/reports_routes.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "pages/reports/push_diagnostics_page.h"
#include "platform/core/push_messaging.h"
#include "recording_ui_seams.h"
#include "routes/reports_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_tween.h"
#include "theme/ui/modal_host.h"

#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// A push facility that works: a token, a granted permission, notifications
// it shows, and registrations it counts.
class WorkingPush : public PushMessaging
{
public:
    // The facility is found through one installed pointer. The object must therefore exist before
    // the page is opened, since the page reads the platform and token while it opens. The
    // destructor puts null back, so a later test starts without a facility.
    WorkingPush() { PushMessaging::install(this); }
    ~WorkingPush() override { PushMessaging::install(nullptr); }
    QString platformName() const override { return QStringLiteral("android"); }
    bool isSupported() const override { return true; }
    // Twenty-one letters, long enough to be cut: the log is expected to show the first 15,
    // "abcdefghijklmno", followed by three dots.
    std::optional<QString> deviceToken() const override { return QStringLiteral("abcdefghijklmnopqrstu"); }
    std::optional<QString> apnsEnvironment() const override { return std::nullopt; }
    bool showLocalNotification(int, const QString &title, const QString &, const QString &) override
    {
        // Keeps the title alone; that is enough to tell which payload button caused the
        // notification.
        shown.append(title);
        return true;
    }
    // An empty optional means no error: the page then logs the permission as granted.
    std::optional<QString> requestPermission() override { return std::nullopt; }
    void registerDevice() override { ++registrations; }

    QStringList shown;
    int registrations = 0;
};

// The service's answer to a push check, already there.
QCoro::Task<QJsonObject> answered(QJsonObject result)
{
    // The object is taken by value, so it lives in the coroutine's own frame and does not depend
    // on the caller's temporary. There is nothing to await here, so the task is finished by the
    // time the caller gets it.
    co_return result;
}

// Gives each test a shown window and the context a page needs. Pages opened here belong to the
// window and go with it.
class PushDiagnosticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is sized and shown first because open() copies its size, and a child widget
        // counts as visible only while its parent is.
        window.resize(1000, 900);
        window.show();
    }

    PushDiagnosticsPage *open(PushDiagnosticsTools tools)
    {
        // The window is the parent and so the owner; a test does not delete the page unless it
        // needs it gone earlier. The tools are moved in, so they must be fully set up before this
        // call.
        auto *page = new PushDiagnosticsPage(context, std::move(tools), &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    static void press(PushDiagnosticsPage *page, const QString &label)
    {
        // Takes the first button with exactly this text. The assertions are fatal only for this
        // helper: it returns, the failure is recorded, and the calling test carries on with its
        // next line.
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->text() == label) {
                // click() on a disabled button does nothing, so without this check a press during
                // a busy spell would pass unnoticed and a later log check would fail for no
                // visible reason.
                ASSERT_TRUE(button->isEnabled()) << label.toStdString();
                button->click();
                return;
            }
        FAIL() << "no button " << label.toStdString();
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // The clock is fixed at noon UTC on 28 March 2026, so nothing the page derives from the
    // context's time depends on the day the test runs.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices,
        [] { return QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC); } };
    // Declared last so that it is destroyed first: the page inside it goes while the context,
    // navigator and notice sink it was given still exist.
    QWidget window;
};

} // namespace

TEST(PushDiagnosticsRules, TokensAndFailedCardsReadAsShown)
{
    // The limit is 15 characters. Exactly 15 stay as they are; with 16 the last one is dropped and
    // three dots follow, so the result can be longer than the token.
    EXPECT_EQ(pushdiag::truncateToken(QStringLiteral("123456789012345")), QStringLiteral("123456789012345"));
    EXPECT_EQ(pushdiag::truncateToken(QStringLiteral("1234567890123456")), QStringLiteral("123456789012345..."));

    // Single-digit day, month, hour and minute show that the card's time is not padded: 5 March,
    // 09:07 reads "5/3 9:7", day first.
    const QDateTime nineOhSeven(QDate(2026, 3, 5), QTime(9, 7));
    const pushdiag::FailedCard full = pushdiag::failedCard(
        QJsonObject { { "notification", QJsonObject { { "title", "Digest" }, { "body", "Ready" } } },
            { "error", "token expired" }, { "timestamp", nineOhSeven.toString(Qt::ISODate) }, { "messageId", "m-1" } },
        QDateTime::currentDateTime());
    EXPECT_EQ(full.title, "Digest");
    EXPECT_EQ(full.body, "Ready");
    EXPECT_EQ(full.error, "Error: token expired");
    EXPECT_EQ(full.time, "Time: 5/3 9:7");
    EXPECT_EQ(full.id, "ID: m-1");

    // A record without its parts: the fallbacks, and the time of now.
    const pushdiag::FailedCard bare
        = pushdiag::failedCard(QJsonObject {}, QDateTime(QDate(2026, 12, 1), QTime(17, 30)));
    EXPECT_EQ(bare.title, "Unknown notification");
    EXPECT_EQ(bare.body, "");
    // A missing error is written out as the word null, while a missing title and id have wordings
    // of their own and a missing body stays empty.
    EXPECT_EQ(bare.error, "Error: null");
    EXPECT_EQ(bare.time, "Time: 1/12 17:30");
    EXPECT_EQ(bare.id, "ID: Unknown");
}

TEST_F(PushDiagnosticsTest, AWorkingPushFacilityIsDiagnosedRegisteredAndTested)
{
    WorkingPush push;
    // Starts from the app's own tools and replaces just the two functions whose results this test
    // needs to fix; the rest still go through the installed facility.
    PushDiagnosticsTools tools = pushDiagnosticsTools(DioClient::instance());
    // One record with nothing but an id: enough for the count in the log and for one card.
    tools.failedNotifications = [] { return QList<QJsonObject> { QJsonObject { { "messageId", "m-9" } } }; };
    int sent = 0;
    tools.sendTestNotification = [&sent] {
        ++sent;
        return answered(QJsonObject { { "success", true }, { "serverResponse", QJsonObject { { "ok", true } } } });
    };
    PushDiagnosticsPage *page = open(std::move(tools));

    // Read without waiting: the opening diagnostics have written these lines by the time open()
    // returns.
    const QStringList start = page->logLines();
    EXPECT_TRUE(start.contains(QStringLiteral("🔧 Platform: android")));
    EXPECT_TRUE(start.contains(QStringLiteral("🔑 FCM token available: abcdefghijklmno...")));
    EXPECT_TRUE(start.contains(QStringLiteral("✅ Loaded 1 failed notification records")));
    EXPECT_FALSE(page->findChildren<QWidget *>(QStringLiteral("failedNotification")).isEmpty());

    // The call count proves that the facility was reached; the log line alone would not, as the
    // same line appears when no facility is installed.
    press(page, QStringLiteral("Register Device"));
    EXPECT_EQ(push.registrations, 1);
    EXPECT_EQ(page->logLines().last(), QStringLiteral("✅ Device registration request sent"));

    press(page, QStringLiteral("NEW_TWEET"));
    // The title is the button's label with " Test" added, and comparing the whole list also shows
    // that a press creates exactly one notification.
    EXPECT_EQ(push.shown, QStringList { QStringLiteral("NEW_TWEET Test") });
    EXPECT_TRUE(page->logLines().contains(QStringLiteral("✅ Local NEW_TWEET notification created")));

    press(page, QStringLiteral("Request Permissions"));
    EXPECT_EQ(page->logLines().last(), QStringLiteral("✅ Notification permissions granted"));

    press(page, QStringLiteral("Send Test Notification"));
    // The send is a task, so its lines may come after the click returns. The wait ends when the
    // page is no longer busy, and only then is the last line the answer.
    ASSERT_TRUE(waitUntil([page] { return !page->busy(); }));
    EXPECT_EQ(sent, 1);
    // The answer's serverResponse part is logged as compact JSON, without spaces or line breaks.
    EXPECT_EQ(page->logLines().last(), QStringLiteral("📊 Server response: {\"ok\":true}"));
}

TEST_F(PushDiagnosticsTest, WithoutAPushServiceTheDesktopSaysSoAndNothingThrows)
{
    // No WorkingPush is built here, so the page has to describe a machine without a facility:
    // platform "desktop" and no token.
    PushDiagnosticsTools tools = pushDiagnosticsTools(DioClient::instance());
    // Both history tools share this list by reference, so what the clear function empties is what
    // the next read returns.
    QList<QJsonObject> stored { QJsonObject { { "error", "gone" } } };
    tools.failedNotifications = [&stored] { return stored; };
    tools.clearFailedNotifications = [&stored] { stored.clear(); };
    tools.sendTestNotification = [] {
        return answered(QJsonObject { { "success", false }, { "error", "no device token" } });
    };
    PushDiagnosticsPage *page = open(std::move(tools));

    const QStringList start = page->logLines();
    EXPECT_TRUE(start.contains(QStringLiteral("📱 Build mode: null")));
    EXPECT_TRUE(start.contains(QStringLiteral("🔧 Platform: desktop")));
    EXPECT_TRUE(start.contains(QStringLiteral("⚠️ FCM token not available")));

    press(page, QStringLiteral("Request Permissions"));
    // The refusal ends up as a log line rather than an escaping exception, and the page is not
    // left busy, so the presses below still find enabled buttons.
    EXPECT_EQ(page->logLines().last(),
        QStringLiteral("❌ Error requesting permissions: push notifications are not available on this desktop"));
    EXPECT_FALSE(page->busy());

    press(page, QStringLiteral("ACCOUNT"));
    EXPECT_EQ(page->logLines().last(),
        QStringLiteral("⚠️ No notification service on this desktop; the ACCOUNT notification was not shown"));

    // The line is the same as with a facility: it tells that the request was made, not that a
    // device was registered.
    press(page, QStringLiteral("Register Device"));
    EXPECT_EQ(page->logLines().last(), QStringLiteral("✅ Device registration request sent"));

    press(page, QStringLiteral("Send Test Notification"));
    ASSERT_TRUE(waitUntil([page] { return !page->busy(); }));
    // A refused send writes two lines, the outcome and then the reason, so the last two are
    // compared as a pair to fix their order as well.
    EXPECT_EQ(page->logLines().mid(page->logLines().size() - 2),
        (QStringList { QStringLiteral("❌ Test notification failed"), QStringLiteral("❌ Error: no device token") }));

    press(page, QStringLiteral("Clear History"));
    // Checks three effects of one press: the store is emptied, the cards are gone from the page,
    // and the log says so.
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(page->findChildren<QWidget *>(QStringLiteral("failedNotification")).isEmpty());
    EXPECT_EQ(page->logLines().last(), QStringLiteral("✅ Failed notifications history cleared"));
}

namespace {

// The page over loopback against the stand-in with the app's own tools, as
// the demo has it: the credentials check passes, the test send is refused.
class PushDiagnosticsLoopbackTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the routes on the next line are installed on its
        // service.
        FakeServiceTest::SetUp();
        fake::installReportsRoutes(*service);
        window.resize(1000, 900);
        window.show();
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices,
        [] { return QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC); } };
    QWidget window;
};

} // namespace

TEST_F(PushDiagnosticsLoopbackTest, TheServerChecksReachTheStandInAndItsAnswersReachTheLog)
{
    PushDiagnosticsTools tools = pushDiagnosticsTools(DioClient::instance());
    // The stored history is the machine's; this test keeps out of it.
    tools.failedNotifications = [] { return QList<QJsonObject> {}; };
    tools.clearFailedNotifications = [] {};
    // Built by hand because this fixture derives from the service fixture and has no open()
    // helper.
    auto *page = new PushDiagnosticsPage(context, std::move(tools), &window);
    page->resize(window.size());
    page->show();
    ASSERT_TRUE(waitUntil([page] { return !page->busy(); }));

    // Returns whether an enabled button was clicked, so that ASSERT_TRUE in the test body can stop
    // the test itself. A disabled button counts as not found.
    auto press = [page](const QString &label) {
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->text() == label && button->isEnabled()) {
                button->click();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(press(QStringLiteral("Verify Server Credentials")));
    // Checked before the event loop runs again: the page must turn busy within the click,
    // otherwise a second press could start another request.
    EXPECT_TRUE(page->busy()) << "the buttons wait for the answer";
    ASSERT_TRUE(waitUntil([page] { return !page->busy(); }));
    // Takes the last two lines. value() gives an empty string for a missing index, so a short log
    // fails the checks instead of stopping the program.
    const QStringList verified = page->logLines().mid(page->logLines().size() - 2);
    EXPECT_EQ(verified.value(0), QStringLiteral("✅ Server credentials verification successful"));
    EXPECT_TRUE(verified.value(1).startsWith(QStringLiteral("📊 Server response: ")));
    EXPECT_TRUE(verified.value(1).contains(QStringLiteral("\"credentialsValid\":true")))
        << verified.value(1).toStdString();
    // Looks at the request body as the service received it: without a facility the page reports
    // its platform as "desktop".
    EXPECT_EQ(service->requests(fake::Host::Api, "/push-notification/verify-credentials")
                  .value(0)
                  .json()
                  .toObject()
                  .value("platform"),
        "desktop");

    ASSERT_TRUE(press(QStringLiteral("Send Test Notification")));
    ASSERT_TRUE(waitUntil([page] { return !page->busy(); }));
    const QStringList refused = page->logLines().mid(page->logLines().size() - 2);
    EXPECT_EQ(refused.value(0), QStringLiteral("❌ Test notification failed"));
    EXPECT_TRUE(refused.value(1).startsWith(QStringLiteral("❌ Error: "))) << refused.value(1).toStdString();
    EXPECT_TRUE(refused.value(1).contains(QStringLiteral("no push token"))) << "the service's own sentence";
    // One press makes one request, so a refusal is not tried again.
    EXPECT_EQ(service->requests(fake::Host::Api, "/push-notification/send-test").size(), 1);
}

// Driven as a user through the compact bar and the cards: a click on an
// action writes its lines, the bar's Refresh runs the diagnostics again, its
// dashboard button goes to the dashboard, Back pops the page or, with
// nothing under it, goes to the dashboard; the cards stand 16 apart.
TEST_F(PushDiagnosticsTest, TheBarAndTheButtonsAnswerRealClicks)
{
    // Narrowed before open(), which copies the window's size to the page; the compact bar and its
    // back button are looked for below.
    window.resize(600, 900);
    PushDiagnosticsTools tools = pushDiagnosticsTools(DioClient::instance());
    tools.failedNotifications = [] { return QList<QJsonObject> {}; };
    tools.clearFailedNotifications = [] {};
    PushDiagnosticsPage *page = open(std::move(tools));
    // Finds a bar button through the object name of its default action. Hidden buttons are
    // skipped, since one action may sit on several buttons and a click has to land on a visible
    // one.
    const auto barButton = [page](const char *name) -> QToolButton * {
        for (QToolButton *button : page->findChildren<QToolButton *>())
            if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(name)
                && button->isVisible())
                return button;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return !page->busy() && barButton("pushDiagnosticsRefresh"); }));

    const auto cardNamed = [page](const QString &title) -> QGroupBox * {
        for (QGroupBox *box : page->findChildren<QGroupBox *>())
            if (box->title() == title)
                return box;
        return nullptr;
    };
    QGroupBox *actions = cardNamed(QStringLiteral("FCM Actions"));
    QGroupBox *tester = cardNamed(QStringLiteral("Notification Payload Tester"));
    ASSERT_TRUE(actions && tester);
    // Both positions are mapped to the page, so the result does not depend on how the cards are
    // nested. The gap is the lower card's top minus the upper card's bottom: a card at 100 with
    // height 200 would need the next one at 316.
    EXPECT_EQ(tester->mapTo(page, QPoint()).y() - actions->mapTo(page, QPoint()).y() - actions->height(), 16);

    QPushButton *registering = nullptr;
    // Searches inside the actions card, which also proves that the button sits there and not
    // elsewhere on the page.
    for (QPushButton *button : actions->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Register Device"))
            registering = button;
    ASSERT_TRUE(registering);
    // A mouse press and release at the button's centre, so unlike click() it passes through the
    // widget's event handling.
    QTest::mouseClick(registering, Qt::LeftButton);
    EXPECT_EQ(page->logLines().last(), QStringLiteral("✅ Device registration request sent"));

    QTest::mouseClick(barButton("pushDiagnosticsRefresh"), Qt::LeftButton);
    // One run came from opening the page and one from Refresh. A count of 2 also shows that
    // Refresh adds to the log instead of clearing it.
    EXPECT_EQ(page->logLines().count(QStringLiteral("📊 Running initial FCM diagnostics...")), 2);
    EXPECT_FALSE(page->busy());

    QTest::mouseClick(barButton("pushDiagnosticsDashboard"), Qt::LeftButton);
    EXPECT_EQ(navigator.current, QStringLiteral("/dashboard"));

    // Each case gives the routes beneath the page and the route expected after Back.
    const struct
    {
        QStringList under;
        QString after;
    } backs[] = {
        { { QStringLiteral("/reports") }, QStringLiteral("/reports") },
        { {}, QStringLiteral("/dashboard") },
    };
    for (const auto &back : backs) {
        // Both fields are set anew on each pass, as the dashboard click and the previous Back have
        // changed the navigator. The page itself stays open, because the navigator just records.
        navigator.stack = back.under;
        navigator.current = QStringLiteral("/debug/fcm");
        auto *leading = page->findChild<QWidget *>(QStringLiteral("compactBack"));
        ASSERT_TRUE(leading);
        QTest::mouseClick(leading, Qt::LeftButton, {}, leading->rect().center());
        EXPECT_EQ(navigator.current, back.after) << back.under.join(u',').toStdString();
    }
}

// The log waits a moment after an action's last line, then glides to its end
// eased over 300 ms; a user's scroll back stays until then.
TEST_F(PushDiagnosticsTest, TheLogGlidesToItsEndAMomentAfterAnActionsLastLine)
{
    // Must be in place before the page is opened, so that the page's timers run on it and move
    // only through advance().
    ManualKitTimers timers;
    // Animations are needed to see a glide with values in between; the guard below turns them off
    // again for later tests.
    KitMotion::setAnimationsEnabled(true);
    QPointer<PushDiagnosticsPage> page = open(pushDiagnosticsTools(DioClient::instance()));
    // The page's timers go before the hand-fired ones they run on.
    const auto closing = qScopeGuard([&page] {
        // Left to the window, the page would be deleted after the test body, when the local timers
        // are already gone. The guard also runs when an ASSERT ends the test early, and the
        // QPointer is null should the page have been deleted before.
        delete page;
        KitMotion::setAnimationsEnabled(false);
    });
    auto *log = page->findChild<QPlainTextEdit *>(QStringLiteral("diagnosticLog"));
    ASSERT_TRUE(log);
    ASSERT_TRUE(waitUntil([log] { return log->isVisible(); }));
    // Writes enough lines to make the log longer than its panel; otherwise there would be no range
    // to scroll through.
    for (int i = 0; i < 20; ++i)
        press(page, QStringLiteral("Register Device"));
    // Lets the glide caused by these presses start and finish, so that no leftover movement
    // disturbs the scroll back to the top below.
    timers.advance(std::chrono::milliseconds(PushDiagnosticsPage::kScrollDelayMs + PushDiagnosticsPage::kScrollMs));
    for (int frame = 0; frame < 40; ++frame)
        timers.advance(std::chrono::milliseconds(KitTween::kFrameMs));
    QScrollBar *bar = log->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the log is longer than its panel";
    // Plays the user who scrolls back to the top; the position must hold until the delay after the
    // next action is over.
    bar->setValue(0);

    press(page, QStringLiteral("Register Device"));
    // Stops one millisecond short of the delay. The next single millisecond completes it and one
    // frame then moves the bar, which pins the delay exactly.
    timers.advance(std::chrono::milliseconds(PushDiagnosticsPage::kScrollDelayMs - 1));
    EXPECT_EQ(bar->value(), 0) << "not before the moment has passed";
    timers.advance(std::chrono::milliseconds(1));
    timers.advance(std::chrono::milliseconds(KitTween::kFrameMs));
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), bar->maximum()) << "a glide, not a jump";
    // Ticks until the full glide time and a little more has passed. With 300 ms and, say, 16 ms
    // frames, the loop runs 20 times, which makes 320 ms.
    for (int frame = 0; frame * KitTween::kFrameMs <= PushDiagnosticsPage::kScrollMs + KitTween::kFrameMs; ++frame)
        timers.advance(std::chrono::milliseconds(KitTween::kFrameMs));
    EXPECT_EQ(bar->value(), bar->maximum());
}
