// The update pill, toast, progress card and forced-update screen, driven by a
// real update service against the stand-in download host.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "overlay_window.h"
#include "platform/core/installer_launcher.h"
#include "routes/update_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/update/update_service.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/right_tooltip.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/toast.h"
#include "widgets/update/force_update_gate.h"
#include "widgets/update/update_pill.h"
#include "widgets/update/update_progress_card.h"
#include "widgets/update/update_toast.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Checks the update widgets through the service's own state instead of through faked signals. A
// fixture test publishes a manifest and installer bytes with offer(), builds a service with
// makeUpdates() and awaits checkForUpdate(), after which the pill, toast, card or gate has to
// react. Clicks then start the download and the install, whose effects end up in launcher and
// exits, so no installer runs and the process stays alive. offer() has to come before the check
// that should see it. The two plain tests cover the text rules and the progress body without a
// service.
class RecordingLauncher : public InstallerLauncher
{
public:
    // Reports Windows on every host, to match the Windows entry that offer() puts in the manifest.
    QString platformName() const override { return QStringLiteral("windows"); }
    bool canInstall() const override { return true; }
    // Records the call and reports success without starting anything. The error text parameter is
    // left untouched because this launcher has no failing path.
    bool launch(const QString &path, const QStringList &arguments, QString *) override
    {
        launches.append({ path, arguments });
        return true;
    }
    // One entry per launch in call order, with the installer path first and its arguments second.
    QList<QPair<QString, QStringList>> launches;
};

// Theme control for the shell in the screenshot test. Its cycle() does nothing, so the look chosen
// through ThemeController stays as the loop set it.
class StaticTheme : public ThemeControl
{
public:
    Mode mode() const override { return Mode::System; }
    void cycle() override { }
};

// Owns what the service's callbacks reach back into: the launcher by pointer, exits through this,
// and the folder behind temporaryRoot. As members they outlive a service created inside a test
// body, which is gone before the fixture is destroyed.
class UpdateViewsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // Without animations a widget goes straight to its end state, so a check made right after
        // a click does not catch it halfway.
        KitMotion::setAnimationsEnabled(false);
    }

    void TearDown() override { FakeServiceTest::TearDown(); }

    // The path has to stay the same as the download route in offer(). If only one of them changes,
    // the manifest points at a path that nobody serves.
    QString installerUrl() const
    {
        return service->baseUrl(fake::Host::Api) + QStringLiteral("/dunmir/downloads/setup.exe");
    }

    // The default of 1.4.0 makes an offered 1.5.0 newer, and a minimum of 1.5.0 out of reach for
    // the running version. The caller owns the result while widgets get the bare pointer, so
    // declare it before the widgets that use it.
    std::unique_ptr<UpdateService> makeUpdates(QString running = QStringLiteral("1.4.0"))
    {
        UpdateService::Setup setup;
        // The same host answers for the manifest and the installer, so both requests meet the
        // routes set by offer().
        setup.downloadOrigin = QUrl(service->baseUrl(fake::Host::Api));
        setup.allowLoopbackHttp = true;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        setup.runningVersion = [running] { return running; };
        setup.launcher = &launcher;
        // Agrees to quit at once, so an install can go on to exitProcess without anyone answering.
        setup.requestQuit = []() -> QCoro::Task<bool> { co_return true; };
        // Keeps the exit code instead of ending the process, which would take the test runner
        // along. A non-empty exits is how the tests learn that an install has run through.
        setup.exitProcess = [this](int code) { exits.append(code); };
        setup.temporaryRoot = temp.path();
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        setup.console = [](const QString &) {};
        return std::make_unique<UpdateService>(std::move(setup));
    }

    // Serves a manifest offering `version`; `withDownload` adds the Windows entry.
    void offer(const QString &version, bool withDownload = true, const QString &notes = QStringLiteral("Faster sync."),
        const QString &minSupported = {})
    {
        // The manifest is built from the same bytes that the download route serves, so whatever it
        // states about them matches what arrives. The fields below are then overwritten for the
        // case at hand.
        QJsonObject manifest = fake::updateManifest(version, installerUrl(), installer);
        manifest.insert(QStringLiteral("notes"), notes);
        manifest.insert(QStringLiteral("minSupported"), minSupported);
        // Leaves a version that is newer but has nothing to fetch, the case where the pill shows
        // without a toast.
        if (!withDownload)
            manifest.remove(QStringLiteral("platforms"));
        // Serialised once and captured by value, so the route can go on serving it after this
        // method has returned.
        const QByteArray body = QJsonDocument(manifest).toJson();
        // A second offer() routes the same path again. The toast test relies on the later manifest
        // taking over when it moves from 1.5.0 to 1.6.0.
        service->route(fake::Host::Api, "GET", QStringLiteral("/dunmir/latest.json"),
            [body](const fake::Request &) { return fake::Response::text(body, 200, "application/json"); });
        // Reads installer when the request comes in, through this. Changing the bytes after
        // offer() would leave the manifest describing other content.
        service->route(fake::Host::Api, "GET", QStringLiteral("/dunmir/downloads/setup.exe"),
            [this](const fake::Request &) { return fake::Response::text(installer, 200, "application/octet-stream"); });
    }

    QByteArray installer = fake::demoInstallerBytes();
    QTemporaryDir temp;
    RecordingLauncher launcher;
    QList<int> exits;
};

// Missing or blank notes give no message, and up to 120 UTF-16 units pass whole once trimmed.
// Longer text is cut so that the three dots still fit: 121 units become 117 plus 3, which is 120
// again.
TEST(UpdateToastText, NotesAreTrimmedAndCutAtACharacterBoundary)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\x80"); // two UTF-16 units
    struct Case
    {
        const char *name;
        std::optional<QString> notes;
        std::optional<QString> message;
    };
    // The pair case has 116 + 2 + 10 = 128 units, so it must be cut. Keeping 117 would split the
    // pair and leave half a character, so the cut moves back to 116 and the result is 119 units
    // long with its dots.
    const Case cases[] = {
        { "none", std::nullopt, std::nullopt },
        { "blanks only", QStringLiteral(" \n\t "), std::nullopt },
        { "trimmed", QStringLiteral("  Faster sync.  "), QStringLiteral("Faster sync.") },
        { "exactly 120", QString(120, QLatin1Char('a')), QString(120, QLatin1Char('a')) },
        { "121", QString(121, QLatin1Char('a')), QString(117, QLatin1Char('a')) + QStringLiteral("...") },
        { "a pair across the cut", QString(116, QLatin1Char('a')) + emoji + QString(10, QLatin1Char('b')),
            QString(116, QLatin1Char('a')) + QStringLiteral("...") },
        { "markup stays text", QStringLiteral("<b>bold</b>"), QStringLiteral("<b>bold</b>") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(updateToastMessage(c.notes), c.message) << c.name;
    EXPECT_EQ(updateToastTitle(QStringLiteral("1.5.0")), QStringLiteral("Dunmir Tavo 1.5.0 is ready"));
}

// One body takes all the cases in turn, so each case also proves that nothing is left over from
// the one before, such as the bar once the download has ended.
TEST(UpdateProgressBodyView, EachPhaseSaysWhatToDoNext)
{
    struct Case
    {
        const char *name;
        UpdateProgress progress;
        std::optional<QString> version;
        QString title;
        QString detail;
        std::optional<QString> action; // none: no button
        // In these cases the bar and the close button exclude each other: a running download shows
        // the bar and cannot be closed, while a finished or failed one can be closed and has no
        // bar.
        bool bar;
        bool close;
    };
    // The fraction is shown as a rounded whole percentage, so 0.456 becomes 46%. An error that
    // carries no message falls back to a general sentence instead of an empty line.
    const Case cases[] = {
        { "downloading", UpdateProgress::downloading(0.456), QStringLiteral("1.2.3"),
            QStringLiteral("Downloading Dunmir Tavo 1.2.3"), QStringLiteral("46%"), std::nullopt, true, false },
        { "downloading, version unknown", UpdateProgress::downloading(0.0), std::nullopt,
            QStringLiteral("Downloading update"), QStringLiteral("0%"), std::nullopt, true, false },
        { "ready", UpdateProgress::readyToInstall(), QStringLiteral("1.2.3"), QStringLiteral("Update ready"),
            QStringLiteral("Restart to finish updating."), QStringLiteral("Restart to update"), false, true },
        { "failed with a message", UpdateProgress::error(QStringLiteral("Download failed. Please try again.")),
            std::nullopt, QStringLiteral("Update failed"), QStringLiteral("Download failed. Please try again."),
            QStringLiteral("Try again"), false, true },
        { "failed without a message", UpdateProgress { UpdatePhase::Error, std::nullopt, std::nullopt }, std::nullopt,
            QStringLiteral("Update failed"), QStringLiteral("Something went wrong."), QStringLiteral("Try again"),
            false, true },
    };
    int restarts = 0, retries = 0, dismissals = 0;
    // The callbacks are positional: restart, retry, dismiss.
    UpdateProgressBody body({ [&] { ++restarts; }, [&] { ++retries; }, [&] { ++dismissals; } });
    body.resize(300, 160);
    // isVisible() is true only if all ancestors are shown too, so the body has to be on screen
    // before its parts are checked.
    body.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        body.setProgress(c.progress, c.version);
        EXPECT_EQ(body.title()->text(), c.title);
        EXPECT_EQ(body.detail()->text(), c.detail);
        EXPECT_EQ(body.bar()->isVisible(), c.bar);
        EXPECT_EQ(body.closeButton()->isVisible(), c.close);
        EXPECT_EQ(body.actionButton()->isVisible(), c.action.has_value());
        if (c.action) {
            EXPECT_EQ(body.actionButton()->text(), *c.action);
            // Which callback should run depends on the phase, so here only the sum has to grow by
            // one. The totals after the loop tell them apart: one ready case gives 1 restart, two
            // failed cases give 2 retries.
            const int before = restarts + retries;
            QTest::mouseClick(body.actionButton(), Qt::LeftButton);
            EXPECT_EQ(restarts + retries, before + 1);
        }
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(retries, 2);
    // Values above 1 are capped, so 1.7 reads 100% and not 170%.
    EXPECT_EQ(UpdateProgressBody::percentText(1.7), QStringLiteral("100%"));
}

// The toast count tells the story: 1 after 1.5.0 is found, still 1 when it is found again, 2 with
// 1.6.0, back to 1 after Install, and 2 once a second observer with a memory of its own arrives.
TEST_F(UpdateViewsTest, PillAndToastOfferAnUpdateOncePerVersion)
{
    auto updates = makeUpdates();
    UpdateService::setInstanceForTesting(updates.get());
    // Declared after the service, so the window and the pill are destroyed while the service they
    // were given still exists.
    testsupport::OverlayWindow window;
    window.resize(900, 600);
    window.show();

    // An update found before the shell exists is offered after its first frame.
    offer(QStringLiteral("1.5.0"));
    // Finishes before the pill and the observer exist. They have to read the service's present
    // state when built, since the change itself has already passed.
    testsupport::await(updates->checkForUpdate());
    UpdatePill pill(updates.get(), &window);
    auto *observer = new UpdateToastObserver(&window, updates.get());
    // isVisibleTo() asks whether the pill would be on screen once the window is, which keeps the
    // window's own state out of the check.
    EXPECT_TRUE(pill.isVisibleTo(&window));
    EXPECT_EQ(pill.size(), QSize(40, 40));
    EXPECT_EQ(pill.tooltip()->text(), QStringLiteral("Update available: v1.5.0"));
    // Stops the test when no toast came, because the next lines take the first entry of the list.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.toasts().count() == 1; }));

    auto *card = qobject_cast<UpdateToastCard *>(window.toasts().toasts().first()->card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Dunmir Tavo 1.5.0 is ready"));
    EXPECT_EQ(card->messageLabel()->text(), QStringLiteral("Faster sync."));

    // The same version found again is not offered again; a newer one is.
    testsupport::await(updates->checkForUpdate());
    // A toast may arrive through the event loop, so pending events run first. Otherwise an
    // unchanged count would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.toasts().count(), 1);
    offer(QStringLiteral("1.6.0"));
    testsupport::await(updates->checkForUpdate());
    // Both cards are up now, and the one for 1.6.0 is the last in the list, where the click below
    // looks for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.toasts().count() == 2; }));
    EXPECT_EQ(observer->lastToastedVersion(), std::optional<QString>(QStringLiteral("1.6.0")));

    // "Install" starts the download and closes the toast.
    auto *newest = qobject_cast<UpdateToastCard *>(window.toasts().toasts().last()->card());
    QTest::mouseClick(newest->installButton(), Qt::LeftButton);
    // Waits on the service and not on a widget, which shows that the click reached the download
    // and that it ran to its end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates->progress().phase == UpdatePhase::ReadyToInstall; }));
    // Only the clicked toast closes, so the one for 1.5.0 remains.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.toasts().count() == 1; }));

    // A new shell's observer may offer the same version once more.
    auto *second = new UpdateToastObserver(&window, updates.get());
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.toasts().count() == 2; }));
    // No new check was made: the second observer took the version from the state it found.
    EXPECT_EQ(second->lastToastedVersion(), std::optional<QString>(QStringLiteral("1.6.0")));
}

TEST_F(UpdateViewsTest, UpdateWithoutDownloadShowsThePillButNoToast)
{
    auto updates = makeUpdates();
    testsupport::OverlayWindow window;
    window.show();
    UpdatePill pill(updates.get(), &window);
    new UpdateToastObserver(&window, updates.get());
    // No check has run yet, so there is no update to point at.
    EXPECT_FALSE(pill.isVisibleTo(&window));

    offer(QStringLiteral("1.5.0"), false);
    testsupport::await(updates->checkForUpdate());
    // Gives a toast that should not exist the chance to appear before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pill.isVisibleTo(&window));
    EXPECT_EQ(window.toasts().count(), 0);
    // A tap only writes the console line: nothing starts.
    QTest::mouseClick(&pill, Qt::LeftButton);
    EXPECT_EQ(updates->progress().phase, UpdatePhase::Idle);
}

// The pill and the card do not know each other here. The click changes the service's progress, and
// the card follows that.
TEST_F(UpdateViewsTest, ProgressCardFollowsTheDownloadAndHidesWhenDismissed)
{
    auto updates = makeUpdates();
    QWidget shell;
    shell.resize(1000, 700);
    auto *card = new UpdateProgressCard(updates.get(), &shell);
    // Showing a parent also shows children that were not explicitly hidden, so the check below
    // proves that the card hides itself while the service is idle.
    shell.show();
    EXPECT_FALSE(card->isVisible());

    offer(QStringLiteral("1.5.0"));
    testsupport::await(updates->checkForUpdate());
    UpdatePill pill(updates.get(), &shell);
    QTest::mouseClick(&pill, Qt::LeftButton);
    // Checked without waiting: the card has to be up by the time the click returns, not once the
    // download is done.
    EXPECT_TRUE(card->isVisible());
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates->progress().phase == UpdatePhase::ReadyToInstall; }));
    EXPECT_EQ(card->body()->title()->text(), QStringLiteral("Update ready"));
    // Bottom right: its box 16 from the right edge and 80 from the bottom.
    const QRect placed = card->geometry();
    // With a shell of 1000 by 700 the right edge must lie between 984 and 1004 and the bottom at
    // 620 or lower. The extra 20 allows for a widget that reaches past its visible box.
    EXPECT_LE(placed.right(), shell.width() - 16 + 20);
    EXPECT_GE(placed.right(), shell.width() - 16);
    EXPECT_GE(placed.bottom(), shell.height() - 80);

    // Closing sends the service back to Idle, and the card hides as a result. The version found
    // stays known, so the pill can start the download anew.
    QTest::mouseClick(card->body()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(updates->progress().phase, UpdatePhase::Idle);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(pill.isVisibleTo(&shell)); // the update is still known

    // Ready again, then restart: the card goes away as installing begins.
    QTest::mouseClick(&pill, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates->progress().phase == UpdatePhase::ReadyToInstall; }));
    QTest::mouseClick(card->body()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !exits.isEmpty(); }));
    EXPECT_FALSE(card->isVisible());
    // One launch for two downloads: the dismissed one started no installer.
    EXPECT_EQ(launcher.launches.size(), 1);
}

// Running 1.4.0 against a minimum of 1.5.0 puts the blocker in place of the content, and the whole
// path from download to exit then runs through the blocker's own buttons.
TEST_F(UpdateViewsTest, BelowTheMinimumOnlyTheGateShowsAndItCanFinishTheUpdate)
{
    auto updates = makeUpdates();
    testsupport::OverlayWindow window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *content = new QLabel(QStringLiteral("the app"));
    // The gate receives the content and decides whether it shows. Only the gate goes into the
    // layout.
    auto *gate = new ForceUpdateGate(content, updates.get(), &window);
    layout->addWidget(gate);
    window.show();
    EXPECT_FALSE(gate->isBlocking());
    EXPECT_TRUE(content->isVisible());

    // The last argument is what blocks: 1.4.0 is below the minimum of 1.5.0. The offered 2.0.0 is
    // the version that the message names.
    offer(QStringLiteral("2.0.0"), true, QStringLiteral("Security fixes."), QStringLiteral("1.5.0"));
    testsupport::await(updates->checkForUpdate());
    // The blocker is used from here on, so the test ends if the gate did not close.
    ASSERT_TRUE(gate->isBlocking());
    EXPECT_FALSE(content->isVisible());
    ForceUpdateBlocker *blocker = gate->blocker();
    EXPECT_EQ(blocker->messageLabel()->text(),
        QStringLiteral("Version 2.0.0 includes critical improvements. Please update to keep using Dunmir Tavo."));
    EXPECT_EQ(blocker->notesLabel()->text(), QStringLiteral("Security fixes."));
    EXPECT_FALSE(blocker->manualNote()->isVisible());
    EXPECT_EQ(ForceUpdateBlocker::messageFor(std::nullopt),
        QStringLiteral("This version is no longer supported. Please update to keep using Dunmir Tavo."));

    // The download is followed and finished from the gate itself.
    QTest::mouseClick(blocker->checkButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates->progress().phase == UpdatePhase::ReadyToInstall; }));
    // Once a download has begun, the progress body takes the place of the check button.
    EXPECT_TRUE(blocker->progressBody()->isVisible());
    EXPECT_FALSE(blocker->checkButton()->isVisible());
    // The gate cannot be waved away: its progress offers no close control.
    EXPECT_FALSE(blocker->progressBody()->closeButton()->isVisibleTo(blocker));
    QTest::mouseClick(blocker->progressBody()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !exits.isEmpty(); }));
    ASSERT_EQ(launcher.launches.size(), 1);
    // The whole argument list is compared, so an added argument fails as well as a missing one.
    EXPECT_EQ(launcher.launches.first().second, QStringList { QStringLiteral("/S") });
    // Nothing ever lifts the gate while the process runs.
    EXPECT_TRUE(gate->isBlocking());
}

// Saves four images for each of the two themes, eight in all. Pixels are not compared; the test
// checks the states it photographs and the card's height.
TEST_F(UpdateViewsTest, Screenshots)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    StaticTheme theme;
    const QString folder = testsupport::screenshotsFolder();
    for (bool dark : { false, true }) {
        // Applied before any widget of this round is built, so they are made under the right
        // theme.
        controller.apply(dark);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            auto updates = makeUpdates();
            // The shell's constructor takes no update service, so it has to find this one through
            // the shared instance.
            UpdateService::setInstanceForTesting(updates.get());
            offer(QStringLiteral("1.5.0"), true,
                QStringLiteral("Faster start-up, a calmer inbox and fixes for the calendar sync."));
            testsupport::await(updates->checkForUpdate());
            testsupport::OverlayWindow window;
            window.resize(1280, 800);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *shell = new DesktopShell(AuthService::instance(), DioClient::instance(), &theme, nullptr, &window);
            layout->addWidget(shell);
            shell->setLocation(QStringLiteral("/dashboard"));
            window.show();
            ASSERT_TRUE(testsupport::waitUntil([&] { return window.toasts().count() == 1; }));
            QCoreApplication::processEvents();
            window.grab().save(
                QDir(folder).filePath(QStringLiteral("update_toast_") + suffix + QStringLiteral(".png")));
            // "Install" closes the toast; the card takes over.
            window.renewOverlays();
            // Starts the download on the service itself instead of clicking, and returns when it
            // is done, so the next grab shows the ready card.
            testsupport::await(updates->startDownloadAndPrepare());
            ASSERT_EQ(updates->progress().phase, UpdatePhase::ReadyToInstall);
            QCoreApplication::processEvents();
            window.grab().save(
                QDir(folder).filePath(QStringLiteral("update_shell_ready_") + suffix + QStringLiteral(".png")));
            // The same card mid-download.
            auto *card = shell->findChild<UpdateProgressCard *>();
            ASSERT_NE(card, nullptr);
            // The height with the action button, kept for comparison with the downloading layout,
            // which has a bar and no button.
            const int readyHeight = card->placementIn(shell->size()).height();
            // Changes only what the body shows. The service remains at ReadyToInstall, so the card
            // has to be measured and placed by hand below.
            card->body()->setProgress(UpdateProgress::downloading(0.62), QStringLiteral("1.5.0"));
            // Measured at once, the hidden button no longer counts.
            const QRect downloading = card->placementIn(shell->size());
            // More than 30 pixels must be saved, so that a slight change in text height does not
            // pass for the missing button.
            EXPECT_LT(downloading.height(), readyHeight - 30);
            card->setGeometry(downloading);
            QCoreApplication::processEvents();
            window.grab().save(
                QDir(folder).filePath(QStringLiteral("update_shell_downloading_") + suffix + QStringLiteral(".png")));
            window.renewOverlays();
            updates.reset();
        }
        {
            // The gate is handed its service directly, so this one is not made the shared
            // instance.
            auto updates = makeUpdates();
            offer(QStringLiteral("2.0.0"), true,
                QStringLiteral("This release changes how the assistant signs in to your connected tools."),
                QStringLiteral("1.5.0"));
            testsupport::await(updates->checkForUpdate());
            testsupport::OverlayWindow window;
            window.resize(1280, 800);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new ForceUpdateGate(new QLabel(QStringLiteral("hidden")), updates.get(), &window));
            window.show();
            // Lets pending layout work finish before the picture is taken.
            QCoreApplication::processEvents();
            window.grab().save(QDir(folder).filePath(QStringLiteral("update_gate_") + suffix + QStringLiteral(".png")));
        }
    }
}

} // namespace
