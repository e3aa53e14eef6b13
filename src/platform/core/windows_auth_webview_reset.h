#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Forgets the web sign-in's browser session so that X asks for the account
// again: the running flow lets go of its browser profile first (a profile
// in use keeps its files open), then the profile folder in the temporary
// folder is deleted, up to three times 300 ms apart. Never fails.
class WindowsAuthWebviewReset
{
public:
    static QCoro::Task<void> clear();

    // The temporary folder's "EBWebView".
    static QString profileFolder();

    using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // Deletes the folder; false (with the reason) when something is left.
    using Remove = std::function<bool(const QString &folder, QString *error)>;
    static void setFolderForTesting(std::optional<QString> folder);
    static void setWaitForTesting(Wait wait);
    static void setRemoveForTesting(Remove remove);
    static void resetForTesting();
};
