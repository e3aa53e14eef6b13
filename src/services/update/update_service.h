#pragma once

#include "services/update/update_models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class InstallerLauncher;
class QNetworkAccessManager;
class QTemporaryDir;
class QTimer;

// Keeps the client up to date: reads "latest.json" from the download host,
// publishes the update it offers, downloads and checks the installer on
// request and, when the user restarts, hands it to the platform's launcher
// and quits. It makes its own plain requests: no bearer token, no shared
// headers, no request log.
class UpdateService : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        // The download host's origin; the manifest and every installer live on it.
        QUrl downloadOrigin;
        QString manifestPath = QStringLiteral("/dunmir/latest.json");
        // Plain http is accepted only for a loopback host, outside production.
        bool allowLoopbackHttp = false;
        std::function<QString()> runningVersion;
        InstallerLauncher *launcher = nullptr;
        // Asks the pages with unsaved edits whether the application may
        // quit, with the same questions as closing the window; completes
        // with false when the user stays.
        std::function<QCoro::Task<bool>()> requestQuit;
        // Ends the process once the installer runs.
        std::function<void(int)> exitProcess;
        // Where the private download folders are made (the temporary folder).
        QString temporaryRoot;
        std::function<void(const QString &)> console;
        std::chrono::milliseconds manifestTimeout { 8000 };
        std::chrono::milliseconds downloadConnectTimeout { 30000 };
        std::chrono::milliseconds downloadReceiveTimeout { 600000 };
        std::chrono::milliseconds checkInterval { 14400LL * 1000 };
    };

    explicit UpdateService(Setup setup, QObject *parent = nullptr);
    ~UpdateService() override;

    // The process-wide service over the build's download host.
    static UpdateService &instance();
    static Setup defaultSetup();
    // Test seam: instance() answers `service` until reset with nullptr.
    static void setInstanceForTesting(UpdateService *service);

    std::optional<UpdateInfo> availableUpdate() const { return m_availableUpdate; }
    bool forceUpdateRequired() const { return m_forceUpdateRequired; }
    UpdateProgress progress() const { return m_progress; }

    // One manifest check, then the periodic checks if they are not running.
    QCoro::Task<void> checkForUpdate();
    QCoro::Task<void> startDownloadAndPrepare();
    QCoro::Task<void> triggerDesktopUpdate();
    QCoro::Task<void> restartToUpdate();
    // The progress card's close control: back to idle, the installer kept.
    void dismissProgress();

    void setRequestQuit(std::function<QCoro::Task<bool>()> requestQuit);

    // Whether the periodic timer runs, and its interval (for tests).
    bool periodicChecksRunning() const;
    std::chrono::milliseconds periodicInterval() const;
    std::optional<QString> preparedInstallerPath() const { return m_preparedInstallerPath; }

signals:
    void availableUpdateChanged();
    void forceUpdateRequiredChanged();
    void progressChanged();

private:
    QCoro::Task<bool> checkManifest();
    QCoro::Task<void> runDownload(PlatformDownloadDescriptor descriptor, QString version);
    void startPeriodicChecksIfNeeded();
    bool isAllowedUrl(const QUrl &url) const;
    void setProgress(const UpdateProgress &progress);
    void setAvailableUpdate(const UpdateInfo &info);
    void forgetPreparedInstaller();
    void console(const QString &line) const;

    Setup m_setup;
    QNetworkAccessManager *m_network;
    std::optional<UpdateInfo> m_availableUpdate;
    bool m_forceUpdateRequired = false;
    UpdateProgress m_progress;
    std::optional<QString> m_preparedInstallerPath;
    std::optional<QString> m_preparedDigest;
    // The private folder of the current download or verified installer.
    std::unique_ptr<QTemporaryDir> m_downloadDir;
    QTimer *m_periodicTimer = nullptr;
    bool m_destroying = false;
};
