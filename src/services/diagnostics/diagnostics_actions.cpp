#include "services/diagnostics/diagnostics_actions.h"

#include "services/clipboard.h"
#include "services/logging/file_logger.h"
#include "services/notice_sink.h"
#include "services/storage/secure_store.h"
#include "utils/detached_task.h"

#include <QCoroSignal>
#include <QTimer>
#include <exception>

namespace {

const QString kTimedOut = QStringLiteral("Exception: Upload timed out after 30 seconds");

void toast(
    const QPointer<QObject> &page, ToastVariant variant, QString title, std::optional<QString> message = std::nullopt)
{
    if (!page)
        return;
    if (NoticeSink *sink = NoticeSink::current()) {
        Toast t;
        t.title = std::move(title);
        t.message = std::move(message);
        t.variant = variant;
        sink->showToast(t);
    }
}

void copy(const QString &text)
{
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(text);
}

QCoro::Task<std::optional<QString>> readStoredAccessToken()
{
    co_return co_await SecureStore::instance().read(QString::fromLatin1(SecureKeys::kAccessToken));
}

QCoro::Task<void> uploadThroughFileLogger(DioClient *http)
{
    co_await FileLogger::uploadLogFileToBackend(http);
}

// Settles once: when the upload ends or when the time limit passes,
// whichever comes first.
class UploadRace : public QObject
{
    Q_OBJECT

public:
    void settle(std::optional<QString> failure)
    {
        if (m_settled)
            return;
        m_settled = true;
        m_failure = std::move(failure);
        Q_EMIT settled();
    }
    bool isSettled() const { return m_settled; }
    std::optional<QString> failure() const { return m_failure; }

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    std::optional<QString> m_failure;
};

// The upload as an outcome: nothing on success, else the error's text.
QCoro::Task<std::optional<QString>> uploadOutcome(
    std::function<QCoro::Task<void>(std::shared_ptr<CancelToken>)> upload, std::shared_ptr<CancelToken> token)
{
    try {
        co_await upload(token);
        co_return std::nullopt;
    } catch (const HttpError &error) {
        co_return QStringLiteral("Exception: ") + error.message();
    } catch (const std::exception &error) {
        co_return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
    } catch (...) {
        co_return QStringLiteral("Exception: Upload failed");
    }
}

} // namespace

CopyTarget copyTargetFor(const DiagnosticsIdentity &identity)
{
    if (identity.leaderId && !identity.leaderId->isEmpty()) {
        const QString name = identity.hasSelectedMembership ? identity.selectedLeaderName : QStringLiteral("Leader");
        return { identity.leaderId, name };
    }
    const QString name
        = identity.userName && !identity.userName->isEmpty() ? *identity.userName : QStringLiteral("You");
    return { identity.userId, name };
}

QList<CopyOptionRow> copyOptionRows(const CopyTarget &target, const QString &versionDisplay)
{
    return {
        { QStringLiteral("User ID"), target.identifier, target.identifier.has_value() },
        { QStringLiteral("Auth Token"), std::nullopt, true },
        { QStringLiteral("Version Number"),
            versionDisplay.isEmpty() ? std::nullopt : std::optional<QString>(versionDisplay), true },
    };
}

DiagnosticsActions::Dependencies DiagnosticsActions::defaultDependencies(DioClient &http)
{
    Dependencies dependencies;
    dependencies.readAccessToken = readStoredAccessToken;
    dependencies.uploadLogs
        = [client = &http](std::shared_ptr<CancelToken>) { return uploadThroughFileLogger(client); };
    return dependencies;
}

void DiagnosticsActions::copyUserId(QPointer<QObject> page, const CopyTarget &target)
{
    if (!target.identifier)
        return; // the row is disabled
    copy(*target.identifier);
    toast(page, ToastVariant::Success, QStringLiteral("Copied %1's User ID").arg(target.ownerName));
}

QCoro::Task<void> DiagnosticsActions::copyAuthToken(QPointer<QObject> page, Dependencies dependencies)
{
    std::optional<QString> token;
    try {
        token = co_await dependencies.readAccessToken();
    } catch (const std::exception &) {
        token.reset(); // a keyring that cannot be read has no token to offer
    }
    if (!page)
        co_return;
    if (!token || token->isEmpty()) {
        toast(page, ToastVariant::Error, QStringLiteral("No auth token found"));
        co_return;
    }
    // The user asked for the token itself, to hand to support; it goes to
    // the clipboard only, never to the screen or a log line.
    copy(*token);
    toast(page, ToastVariant::Success, QStringLiteral("Copied Auth Token"));
}

void DiagnosticsActions::copyVersion(QPointer<QObject> page, QString versionDisplay)
{
    copy(versionDisplay);
    if (versionDisplay.isEmpty())
        toast(page, ToastVariant::Error, QStringLiteral("No version available"));
    else
        toast(page, ToastVariant::Success, QStringLiteral("Copied ") + versionDisplay);
}

QCoro::Task<void> DiagnosticsActions::handleUploadLogs(
    QPointer<QObject> page, LogUploadDialog *dialog, Dependencies dependencies)
{
    auto dialogOpen = std::make_shared<bool>(true);
    // Tidy takes the copy constructor of a closure in a coroutine for a
    // coroutine's reference parameter; these closures take no parameters.
    if (dialog)
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        dialog->show([dialogOpen] { *dialogOpen = false; });

    auto token = std::make_shared<CancelToken>();
    QPointer<UploadRace> race = new UploadRace;
    detachTask(uploadOutcome(dependencies.uploadLogs, token), race.data(), "uploading the logs",
        [race](std::optional<QString> failure) { race->settle(std::move(failure)); });
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    QTimer::singleShot(dependencies.uploadLimit, race.data(), [race, token] {
        // Stop the upload too: it must not empty the log after the user was
        // told it failed.
        race->settle(kTimedOut);
        token->cancel();
    });
    if (!race->isSettled())
        co_await qCoro(race.data(), &UploadRace::settled);
    const std::optional<QString> failure = race->failure();
    race->deleteLater();

    if (!page)
        co_return;
    if (dialog && *dialogOpen) {
        *dialogOpen = false;
        dialog->close();
    }
    if (!failure)
        toast(page, ToastVariant::Success, QStringLiteral("Logs uploaded"));
    else
        toast(page, ToastVariant::Error, QStringLiteral("Failed to upload logs"), *failure);
}

#include "diagnostics_actions.moc"
