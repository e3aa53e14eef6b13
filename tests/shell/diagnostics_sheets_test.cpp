// The diagnostics copy sheet and the log-upload dialog as the user meets
// them: the rows shown, what a tap copies (the whole token, never shown or logged) and tells,
// and the upload's outcomes over loopback HTTP with the dialog on screen.
#include "async_wait.h"
#include "message_capture.h"
#include "recording_ui_seams.h"
#include "routes/upload_routes.h"
#include "services/auth/auth_service.h"
#include "services/clipboard.h"
#include "services/http/dio_client.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "upload/upload_fixture.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"
#include "widgets/diagnostics/diagnostics_sheets.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A window to open modals in and the page that asks for them.
struct ModalWindow
{
    // Motion is switched off before a modal can open, so a test can look at topModal() straight
    // after a tap or a close instead of waiting for a transition to end. The host gets the window
    // before any modal is asked for.
    ModalWindow()
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 640);
        page = new QWidget(&window);
        page->resize(window.size());
        ModalHost::instance().setWindow(&window);
        window.show();
    }

    QWidget window;
    // The window owns the page as its child. The QPointer turns null when a test deletes the page
    // early, and the window then has no such child left to delete.
    QPointer<QWidget> page;
};

DiagnosticsActions::Dependencies tokenReads(std::optional<QString> token)
{
    // Everything but the token read keeps its default. The argument has three uses here: nullopt,
    // a real token, and QString(), which is an engaged optional around a null string and must
    // still count as no token.
    DiagnosticsActions::Dependencies dependencies = DiagnosticsActions::defaultDependencies(DioClient::instance());
    dependencies.readAccessToken = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
    return dependencies;
}

ModalOverlay *topModal()
{
    return ModalHost::instance().topModal();
}

void tap(QWidget *row)
{
    QApplication::processEvents(); // lay the sheet out first
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
}
} // namespace

TEST(DiagnosticsCopySheet, RowsShowWhatCanBeCopied)
{
    struct Case
    {
        const char *name;
        CopyTarget target;
        QString version;
        bool userIdEnabled;
        QString userIdSubtitle, versionSubtitle;
    };
    // The second case has neither a user id nor a version. Just the "User ID" row goes disabled
    // for it; the version row stays enabled with an empty subtitle.
    const Case cases[] = {
        { "signed in", { QStringLiteral("U1"), QStringLiteral("Ada") }, "v1.4.0 (212)", true, "U1", "v1.4.0 (212)" },
        { "nobody, no version", { std::nullopt, QStringLiteral("You") }, "", false, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No token is stored in either case, yet the "Auth Token" row is expected to be enabled: a
        // missing token is told after the tap, not by greying the row.
        CopyOptionsSheet sheet(nullptr, c.target, c.version, tokenReads(std::nullopt));
        const QList<CopyOptionRowView *> rows = sheet.rows();
        // An assertion rather than an expectation, because the lines below index the list up to 2.
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0]->title(), "User ID");
        EXPECT_EQ(rows[0]->isRowEnabled(), c.userIdEnabled);
        EXPECT_EQ(rows[0]->subtitle(), c.userIdSubtitle);
        EXPECT_EQ(rows[1]->title(), "Auth Token");
        EXPECT_TRUE(rows[1]->isRowEnabled());
        EXPECT_EQ(rows[1]->subtitle(), ""); // the token is never shown
        EXPECT_EQ(rows[2]->title(), "Version Number");
        EXPECT_TRUE(rows[2]->isRowEnabled());
        EXPECT_EQ(rows[2]->subtitle(), c.versionSubtitle);
    }
}

TEST(DiagnosticsCopySheet, TheIdentityComesFromTheTeamActedForElseTheUser)
{
    User user;
    user.id = QStringLiteral("U1");
    user.name = QStringLiteral("Ada");
    // Without a team the user is the identity, and with neither the identifier is nullopt rather
    // than an empty string. That is the state in which the "User ID" row is disabled.
    EXPECT_EQ(copyTargetFor(diagnosticsIdentity(nullptr, user)).identifier, "U1");
    EXPECT_EQ(copyTargetFor(diagnosticsIdentity(nullptr, std::nullopt)).identifier, std::nullopt);

    TeamContextViewModel team { AuthService::instance() };
    SessionTeamMembership membership;
    membership.leaderId = QStringLiteral("L7");
    membership.leaderName = QStringLiteral("Grace");
    // Setting the team is a coroutine, so it is awaited before the identity is read from the view
    // model.
    testsupport::await(team.setCurrentTeam(QStringLiteral("L7"), membership));
    // The same user U1 is passed along with the team. Getting L7 and Grace back shows that the
    // team's leader wins over the signed-in user, not merely that it fills a gap.
    const CopyTarget target = copyTargetFor(diagnosticsIdentity(&team, user));
    EXPECT_EQ(target.identifier, "L7");
    EXPECT_EQ(target.ownerName, "Grace");
}

TEST(DiagnosticsCopySheet, TapsCopyCloseTheSheetAndTellThePage)
{
    ModalWindow host;
    RecordingClipboard clipboard;
    RecordingNoticeSink notices;
    const QString token = QStringLiteral("eyJhbGciOi.secret-part.XyZ9");

    // Nobody is signed in: the disabled "User ID" row takes no tap.
    ASSERT_NE(showCopyOptionsSheet(host.page, std::nullopt, nullptr, tokenReads(token)), nullptr);
    auto *sheet = topModal()->findChild<CopyOptionsSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(topModal()->findChild<ElegantLabel *>(QStringLiteral("sheetTitle"))->text(), "Copy");
    tap(sheet->rows()[0]);
    // The sheet has to be still open here for a second reason: the next tap goes to a row of this
    // same sheet object.
    EXPECT_NE(topModal(), nullptr);
    EXPECT_TRUE(clipboard.copied.isEmpty());

    // Only the sheet's own notices count: a shell built by an earlier test
    // may still report its failed list fetch here.
    const auto sheetNotices
        = [&] { return notices.titles().filter(QRegularExpression(QStringLiteral("[Cc]opied|token"))); };
    for (QWidget *shown : sheet->findChildren<QWidget *>())
        if (auto *label = qobject_cast<ElegantLabel *>(shown))
            EXPECT_FALSE(label->text().contains(token));
    // Capturing starts before the tap, so a line logged while the token is read and copied is
    // caught too.
    testsupport::MessageCapture messages;
    tap(sheet->rows()[1]);
    // The token is read by a coroutine, so the result is awaited through its notice. By the time
    // that notice shows, the sheet must be closed and the clipboard filled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheetNotices().isEmpty(); }));
    EXPECT_EQ(topModal(), nullptr);
    // The whole token, as stored; the sheet never showed it.
    EXPECT_EQ(clipboard.copied, QStringList { token });
    for (const QString &line : messages.lines())
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    // Comparing the whole filtered list, not just looking for the title, also rules out a second
    // notice for the same tap.
    EXPECT_EQ(sheetNotices(), QStringList { "Copied Auth Token" });

    // No token stored: nothing is copied and the page is told.
    notices.toasts.clear();
    showCopyOptionsSheet(host.page, std::nullopt, nullptr, tokenReads(QString()));
    tap(topModal()->findChild<CopyOptionsSheet *>()->rows()[1]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheetNotices().isEmpty(); }));
    EXPECT_EQ(sheetNotices(), QStringList { "No auth token found" });
    // The one entry is the token copied by the earlier tap; the tap without a token must not add
    // an empty string to it.
    EXPECT_EQ(clipboard.copied.size(), 1);
}

class LogUploadDialogTest : public UploadTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the upload routes are installed on its service.
        UploadTest::SetUp();
        fake::installUploadRoutes(*service);
        FileLogger::log(QStringLiteral("[APP_START] Application started - logging system initialized"));
        // The tests need a log file with something in it to send. The wait is on the file itself,
        // so nothing rests on log() having written by the time it returns.
        ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo(FileLogger::logFilePath()).size() > 0; }));
    }

    static QString dialogText(const char *name)
    {
        // With no modal open, or no label of that name, the text comes back empty, so a comparison
        // fails with a readable message instead of dereferencing null.
        auto *label = topModal() ? topModal()->findChild<ElegantLabel *>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QString();
    }

    ModalWindow host;
};

TEST_F(LogUploadDialogTest, OutcomesCloseTheDialogAndAreToldOnce)
{
    struct Case
    {
        const char *name;
        std::optional<int> status; // nothing: the stand-in's own 200
        QString title;
        std::optional<QString> message;
    };
    const Case cases[] = {
        { "uploaded", std::nullopt, "Logs uploaded", std::nullopt },
        { "server error", 500, "Failed to upload logs",
            QStringLiteral("Exception: Upload failed with status code: 500") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.toasts.clear();
        // Each round logs a line of its own, so the second case does not depend on what the first
        // upload left in the file.
        FileLogger::log(QStringLiteral("a line to send"));
        ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo(FileLogger::logFilePath()).size() > 0; }));
        fake::Fault slow;
        slow.status = c.status;
        // The delayed reply keeps the upload pending long enough for the dialog's texts to be read
        // while it is on screen.
        slow.delayMs = 150;
        if (!c.status)
            slow.status.reset();
        service->fault(fake::Host::Api, "POST", QStringLiteral("/upload/system-logs"), slow);

        bool done = false;
        detachTask(handleUploadLogs(host.page, DiagnosticsActions::defaultDependencies(DioClient::instance())),
            host.page.data(), "uploading the logs", [&] { done = true; });
        // No events are processed between the start and this check, so the dialog has to be open
        // before the upload first suspends.
        ASSERT_NE(topModal(), nullptr);
        EXPECT_EQ(dialogText("logUploadTitle"), "Uploading logs…");
        EXPECT_EQ(dialogText("logUploadHint"), "Tap back to cancel");
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
        EXPECT_EQ(topModal(), nullptr);
        // The shared client may add its own notice for a server error; the
        // outcome itself is told once, last.
        ASSERT_FALSE(notices.toasts.isEmpty());
        // A count of 1 alone would let another notice follow it, and the last title alone would
        // let it appear twice; the two checks together pin down "once, last".
        EXPECT_EQ(notices.titles().count(c.title), 1);
        EXPECT_EQ(notices.toasts.last().title, c.title);
        EXPECT_EQ(notices.toasts.last().message, c.message);
    }
}

TEST_F(LogUploadDialogTest, ADismissedDialogStillTellsTheOutcomeAndClosesNothingElse)
{
    // This confirm dialog is opened first, so the upload dialog stacks on top of it and there is
    // something else that could be closed by mistake.
    ModalOverlay *underneath
        = openElegantConfirm(host.page, { .title = QStringLiteral("Keep me"), .confirmLabel = QStringLiteral("OK") });
    fake::Fault slow;
    slow.delayMs = 150;
    service->fault(fake::Host::Api, "POST", QStringLiteral("/upload/system-logs"), slow);
    bool done = false;
    detachTask(handleUploadLogs(host.page, DiagnosticsActions::defaultDependencies(DioClient::instance())),
        host.page.data(), "uploading the logs", [&] { done = true; });
    ASSERT_NE(topModal(), underneath);
    EXPECT_TRUE(topModal()->requestClose()); // a tap outside
    EXPECT_EQ(topModal(), underneath);
    // Dismissing the dialog does not end the upload: the task still runs to its end and its
    // outcome is told.
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_EQ(notices.titles(), QStringList { "Logs uploaded" });
    // The upload's own dialog is already gone when the task finishes. Closing whatever is on top
    // at that moment would take "Keep me" down, so it is checked again after the end.
    EXPECT_EQ(topModal(), underneath);
    EXPECT_TRUE(underneath->isOpen());
}

TEST_F(LogUploadDialogTest, APageClosedDuringTheUploadGetsNoToastAndNoLingeringDialog)
{
    fake::Fault slow;
    slow.delayMs = 150;
    service->fault(fake::Host::Api, "POST", QStringLiteral("/upload/system-logs"), slow);
    bool done = false;
    // The window, not the page, is the context object here, because the page is deleted while the
    // task runs and the test still needs the callback that sets done.
    detachTask(handleUploadLogs(host.page, DiagnosticsActions::defaultDependencies(DioClient::instance())),
        &host.window, "uploading the logs", [&] { done = true; });
    ASSERT_NE(topModal(), nullptr);
    // The page goes while the reply is still held back, so the handler resumes with its page
    // already destroyed.
    delete host.page.data();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_EQ(topModal(), nullptr);
}
