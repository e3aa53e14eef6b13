/*
 * Clears the web sign-in's session in two steps: the installed flow, if there is one, resets its
 * own session, then the profile folder is removed with retries. The folder, the wait and the
 * removal can each be replaced through process-wide variables; with none set, clear works on the
 * temporary folder with a QCoro timer and Qt's recursive delete.
 */
#include "platform/core/windows_auth_webview_reset.h"

#include "platform/core/web_auth_flow.h"
#include "utils/process_wide.h"

#include <QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kAttempts = 3;
constexpr auto kGap = std::chrono::milliseconds(300);

std::optional<QString> g_folder;
WindowsAuthWebviewReset::Wait g_wait;
WindowsAuthWebviewReset::Remove g_remove;
const ProcessWide::Registrar kSeamsReset("WindowsAuthWebviewReset", [] { WindowsAuthWebviewReset::resetForTesting(); });

bool removeFolder(const QString &folder, QString *error)
{
    // A folder that does not exist counts as removed, so clear then ends at the first attempt
    // without waiting.
    if (!QFileInfo::exists(folder))
        return true;
    if (QDir(folder).removeRecursively() && !QFileInfo::exists(folder))
        return true;
    *error = QStringLiteral("could not delete ") + QDir::toNativeSeparators(folder);
    return false;
}

QCoro::Task<void> wait(std::chrono::milliseconds gap)
{
    if (g_wait) {
        co_await g_wait(gap);
        co_return;
    }
    co_await QCoro::sleepFor(gap);
}
} // namespace

QString WindowsAuthWebviewReset::profileFolder()
{
    if (g_folder)
        return *g_folder;
    return QDir(QDir::tempPath()).filePath(QStringLiteral("EBWebView"));
}

QCoro::Task<void> WindowsAuthWebviewReset::clear()
{
    if (WebAuthFlow *flow = WebAuthFlow::current())
        flow->resetSession();
    const QString folder = profileFolder();
    QString error;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // Emptied each time so that the log below gives the last attempt's reason only.
        error.clear();
        const bool removed = g_remove ? g_remove(folder, &error) : removeFolder(folder, &error);
        if (removed)
            co_return;
        // No wait follows the last attempt: three attempts have two gaps, 600 ms in all.
        if (attempt < kAttempts)
            co_await wait(kGap);
    }
    qDebug().noquote() << QStringLiteral("[WindowsAuthWebviewReset] clear failed (non-fatal): ") + error;
}

void WindowsAuthWebviewReset::setFolderForTesting(std::optional<QString> folder)
{
    g_folder = std::move(folder);
}

void WindowsAuthWebviewReset::setWaitForTesting(Wait wait)
{
    g_wait = std::move(wait);
}

void WindowsAuthWebviewReset::setRemoveForTesting(Remove remove)
{
    g_remove = std::move(remove);
}

void WindowsAuthWebviewReset::resetForTesting()
{
    g_folder.reset();
    g_wait = nullptr;
    g_remove = nullptr;
}
