#include "async_wait.h"
#include "message_capture.h"
#include "recording_ui_seams.h"
#include "routes/upload_routes.h"
#include "services/clipboard.h"
#include "services/diagnostics/diagnostics_actions.h"
#include "services/http/dio_client.h"
#include "upload_fixture.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;
using testsupport::await;

namespace {

class RecordingClipboard : public Clipboard
{
public:
    RecordingClipboard() { Clipboard::install(this); }
    ~RecordingClipboard() override { Clipboard::install(nullptr); }
    void setText(const QString &text) override { copied.append(text); }
    QStringList copied;
};

class RecordingDialog : public LogUploadDialog
{
public:
    void show(std::function<void()> onDismissed) override
    {
        ++shown;
        dismiss = std::move(onDismissed);
    }
    void close() override { ++closed; }
    int shown = 0;
    int closed = 0;
    std::function<void()> dismiss;
};

TEST(DiagnosticsCopy, TheIdentifierIsTheLeadersWhenActingForOne)
{
    struct Case
    {
        const char *name;
        DiagnosticsIdentity identity;
        std::optional<QString> identifier;
        QString owner;
    };
    const Case cases[] = {
        { "leader with membership",
            { QStringLiteral("L1"), true, QStringLiteral("Grace"), QStringLiteral("U1"), QStringLiteral("Ada") },
            QStringLiteral("L1"), QStringLiteral("Grace") },
        { "leader without membership", { QStringLiteral("L1"), false, {}, QStringLiteral("U1"), QStringLiteral("Ada") },
            QStringLiteral("L1"), QStringLiteral("Leader") },
        { "own workspace", { std::nullopt, false, {}, QStringLiteral("U1"), QStringLiteral("Ada") },
            QStringLiteral("U1"), QStringLiteral("Ada") },
        { "user without a name", { std::nullopt, false, {}, QStringLiteral("U1"), std::nullopt }, QStringLiteral("U1"),
            QStringLiteral("You") },
        { "nobody signed in", {}, std::nullopt, QStringLiteral("You") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CopyTarget target = copyTargetFor(c.identity);
        EXPECT_EQ(target.identifier, c.identifier);
        EXPECT_EQ(target.ownerName, c.owner);
    }

    RecordingClipboard clipboard;
    RecordingNoticeSink notices;
    QObject page;
    DiagnosticsActions::copyUserId(&page, copyTargetFor(cases[0].identity));
    DiagnosticsActions::copyUserId(&page, copyTargetFor(cases[3].identity));
    EXPECT_EQ(clipboard.copied, (QStringList { "L1", "U1" }));
    EXPECT_EQ(notices.titles(), (QStringList { "Copied Grace's User ID", "Copied You's User ID" }));
    EXPECT_EQ(notices.toasts.first().variant, ToastVariant::Success);
}

TEST(DiagnosticsCopy, RowsShowWhatCanBeCopied)
{
    const auto none = copyOptionRows(CopyTarget { std::nullopt, QStringLiteral("You") }, QString());
    ASSERT_EQ(none.size(), 3);
    EXPECT_EQ(none[0].title, QStringLiteral("User ID"));
    EXPECT_FALSE(none[0].enabled);
    EXPECT_EQ(none[0].subtitle, std::nullopt);
    EXPECT_EQ(none[1].title, QStringLiteral("Auth Token"));
    EXPECT_TRUE(none[1].enabled);
    EXPECT_EQ(none[1].subtitle, std::nullopt);
    EXPECT_EQ(none[2].title, QStringLiteral("Version Number"));
    EXPECT_EQ(none[2].subtitle, std::nullopt);

    const auto full
        = copyOptionRows(CopyTarget { QStringLiteral("U1"), QStringLiteral("Ada") }, QStringLiteral("v1.4.0 (12)"));
    EXPECT_TRUE(full[0].enabled);
    EXPECT_EQ(full[0].subtitle, QStringLiteral("U1"));
    EXPECT_EQ(full[2].subtitle, QStringLiteral("v1.4.0 (12)"));
}

TEST(DiagnosticsCopy, TheClipboardGetsTheWholeTokenAndNoLogLineCarriesIt)
{
    // Short and long tokens alike reach the clipboard as they are stored:
    // support needs the token itself, not a hint of it.
    const QString tokens[] = {
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.payload.sig-9f3a"),
        QStringLiteral("q7Zk"),
    };
    for (const QString &token : tokens) {
        SCOPED_TRACE(token.toStdString());
        RecordingClipboard clipboard;
        RecordingNoticeSink notices;
        testsupport::MessageCapture messages;
        QObject page;
        DiagnosticsActions::Dependencies deps = DiagnosticsActions::defaultDependencies(DioClient::instance());
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        deps.readAccessToken = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
        await(DiagnosticsActions::copyAuthToken(&page, deps));
        EXPECT_EQ(clipboard.copied, QStringList { token });
        EXPECT_EQ(notices.titles(), QStringList { "Copied Auth Token" });
        for (const QString &line : messages.lines())
            EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
}

TEST(DiagnosticsCopy, NoTokenOrNoVersionIsToldAndAClosedPageGetsNoToast)
{
    RecordingClipboard clipboard;
    RecordingNoticeSink notices;
    QObject page;
    for (const std::optional<QString> &token : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        DiagnosticsActions::Dependencies deps = DiagnosticsActions::defaultDependencies(DioClient::instance());
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        deps.readAccessToken = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
        await(DiagnosticsActions::copyAuthToken(&page, deps));
    }
    DiagnosticsActions::Dependencies failing = DiagnosticsActions::defaultDependencies(DioClient::instance());
    failing.readAccessToken = []() -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("keyring locked");
        co_return std::nullopt;
    };
    await(DiagnosticsActions::copyAuthToken(&page, failing));
    EXPECT_TRUE(clipboard.copied.isEmpty());
    EXPECT_EQ(notices.titles(), (QStringList { "No auth token found", "No auth token found", "No auth token found" }));
    EXPECT_EQ(notices.toasts.first().variant, ToastVariant::Error);

    notices.toasts.clear();
    DiagnosticsActions::copyVersion(&page, QString());
    DiagnosticsActions::copyVersion(&page, QStringLiteral("v2.0.1 (40)"));
    EXPECT_EQ(clipboard.copied, (QStringList { "", "v2.0.1 (40)" }));
    EXPECT_EQ(notices.titles(), (QStringList { "No version available", "Copied v2.0.1 (40)" }));

    // The page goes away while the token is read.
    notices.toasts.clear();
    auto *closing = new QObject;
    DiagnosticsActions::Dependencies slow = DiagnosticsActions::defaultDependencies(DioClient::instance());
    slow.readAccessToken = [closing]() -> QCoro::Task<std::optional<QString>> {
        delete closing;
        co_return QStringLiteral("token-1234");
    };
    await(DiagnosticsActions::copyAuthToken(closing, slow));
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_EQ(clipboard.copied.size(), 2);
}

// An upload the test ends by hand, recording whether it was cancelled.
struct ManualUpload
{
    std::shared_ptr<CancelToken> token;
    QTimer *finish = nullptr;
    bool cancelled = false;
};

TEST(DiagnosticsLogUpload, TheOutcomeClosesTheDialogAndIsToldOnce)
{
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>(std::shared_ptr<CancelToken>)> upload;
        bool dismissFirst;
        QString title;
        std::optional<QString> message;
    };
    auto succeeds = [](std::shared_ptr<CancelToken>) -> QCoro::Task<void> { co_return; };
    auto fails = [](std::shared_ptr<CancelToken>) -> QCoro::Task<void> {
        throw std::runtime_error("No log file found or file is empty");
        co_return;
    };
    const Case cases[] = {
        { "success", succeeds, false, QStringLiteral("Logs uploaded"), std::nullopt },
        { "failure", fails, false, QStringLiteral("Failed to upload logs"),
            QStringLiteral("Exception: No log file found or file is empty") },
        { "dismissed, then success", succeeds, true, QStringLiteral("Logs uploaded"), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingNoticeSink notices;
        RecordingDialog dialog;
        QObject page;
        DiagnosticsActions::Dependencies deps = DiagnosticsActions::defaultDependencies(DioClient::instance());
        deps.uploadLogs = [&c, &dialog](std::shared_ptr<CancelToken> token) -> QCoro::Task<void> {
            if (c.dismissFirst)
                dialog.dismiss();
            return c.upload(std::move(token));
        };
        await(DiagnosticsActions::handleUploadLogs(&page, &dialog, deps));
        EXPECT_EQ(dialog.shown, 1);
        EXPECT_EQ(dialog.closed, c.dismissFirst ? 0 : 1) << "a dismissed dialog is not closed again";
        ASSERT_EQ(notices.toasts.size(), 1);
        EXPECT_EQ(notices.toasts[0].title, c.title);
        EXPECT_EQ(notices.toasts[0].message, c.message);
    }
}

// An upload that runs until it is cancelled, then ends with an error as a
// cancelled request does.
QCoro::Task<void> untilCancelled(std::shared_ptr<CancelToken> token, QTimer *stopper, bool *cancelled)
{
    token->onCancel([stopper, cancelled] {
        *cancelled = true;
        stopper->start(0);
    });
    co_await qCoro(stopper, &QTimer::timeout);
    throw std::runtime_error("Request cancelled");
}

TEST(DiagnosticsLogUpload, TheTimeLimitStopsTheUploadAndAClosedPageGetsNothing)
{
    RecordingNoticeSink notices;
    RecordingDialog dialog;
    QObject page;
    bool cancelled = false;
    QTimer stopper;
    stopper.setSingleShot(true);
    DiagnosticsActions::Dependencies deps = DiagnosticsActions::defaultDependencies(DioClient::instance());
    deps.uploadLimit = 30ms;
    deps.uploadLogs = [&cancelled, &stopper](std::shared_ptr<CancelToken> token) {
        return untilCancelled(std::move(token), &stopper, &cancelled);
    };
    await(DiagnosticsActions::handleUploadLogs(&page, &dialog, deps));
    EXPECT_TRUE(cancelled);
    // The cancelled upload ends on its zero-delay stopper; its late failure is
    // not told again.
    testsupport::passDeadline(0ms);
    EXPECT_EQ(dialog.closed, 1);
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts[0].title, QStringLiteral("Failed to upload logs"));
    EXPECT_EQ(notices.toasts[0].message, QStringLiteral("Exception: Upload timed out after 30 seconds"));

    // The page closes while the upload runs.
    notices.toasts.clear();
    RecordingDialog second;
    auto *closing = new QObject;
    deps.uploadLimit = 30s;
    deps.uploadLogs = [closing](std::shared_ptr<CancelToken>) -> QCoro::Task<void> {
        delete closing;
        co_return;
    };
    await(DiagnosticsActions::handleUploadLogs(closing, &second, deps));
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_EQ(second.closed, 0);
}

} // namespace

// The real log upload, end to end over loopback.
namespace {

TEST_F(UploadTest, TheLogUploadReachesTheServiceAndItsFailureIsShown)
{
    fake::installUploadRoutes(*service);
    RecordingDialog dialog;
    QObject page;
    FileLogger::log(QStringLiteral("[APP_START] Application started - logging system initialized"));
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo(FileLogger::logFilePath()).size() > 0; }));

    await(DiagnosticsActions::handleUploadLogs(
        &page, &dialog, DiagnosticsActions::defaultDependencies(DioClient::instance())));
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts[0].title, QStringLiteral("Logs uploaded"));
    const QList<fake::Request> sent = service->requests(fake::Host::Api, QStringLiteral("/upload/system-logs"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(fake::formParts(sent[0]).value(0).body.contains("[APP_START]"));

    notices.toasts.clear();
    FileLogger::log(QStringLiteral("a later line"));
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo(FileLogger::logFilePath()).size() > 0; }));
    service->route(fake::Host::Api, "POST", QStringLiteral("/upload/system-logs"),
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}, 201); });
    await(DiagnosticsActions::handleUploadLogs(
        &page, &dialog, DiagnosticsActions::defaultDependencies(DioClient::instance())));
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts[0].title, QStringLiteral("Failed to upload logs"));
    EXPECT_EQ(notices.toasts[0].message, QStringLiteral("Exception: Upload failed with status code: 201"));
    EXPECT_EQ(dialog.closed, 2);
}

} // namespace
