#include "services/update/update_service.h"

#include "config/env_config.h"
#include "platform/core/installer_launcher.h"
#include "services/app_version.h"
#include "services/http/network_exchange.h"
#include "services/update/sha256_digest.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace {
bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

QString what(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QNetworkRequest plainRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // A redirect may not leave the download host nor drop to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}
} // namespace

UpdateService::UpdateService(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_network(new QNetworkAccessManager(this))
{
    // Nothing of the shared client's state rides along: no cookies, no cache.
    m_network->setCookieJar(nullptr);
    if (!m_setup.launcher)
        m_setup.launcher = &InstallerLauncher::platformDefault();
    if (m_setup.temporaryRoot.isEmpty())
        m_setup.temporaryRoot = QDir::tempPath();
}

UpdateService::~UpdateService()
{
    // Replies go first so the partial file is closed and discarded, then its
    // folder. A download still waiting for its reply ends here, at its abort:
    // it finds the service going and returns, so nothing of it is left
    // waiting on a reply that is gone.
    m_destroying = true;
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        reply->abort();
    delete m_network;
    m_network = nullptr;
    m_downloadDir.reset();
}

UpdateService::Setup UpdateService::defaultSetup()
{
    Setup setup;
    setup.downloadOrigin = QUrl(EnvConfig::downloadBaseUrl());
    setup.allowLoopbackHttp = !EnvConfig::isProduction();
    setup.runningVersion = [] { return AppVersion::version(); };
    setup.launcher = &InstallerLauncher::platformDefault();
    setup.exitProcess = [](int code) { QCoreApplication::exit(code); };
    setup.temporaryRoot = QDir::tempPath();
    return setup;
}

namespace {
QPointer<UpdateService> &testInstance()
{
    static QPointer<UpdateService> service;
    static const ProcessWide::Registrar reset("UpdateService.replacement", [] { service = nullptr; });
    return service;
}
} // namespace

UpdateService &UpdateService::instance()
{
    if (UpdateService *replaced = testInstance())
        return *replaced;
    static UpdateService *service = new UpdateService(defaultSetup());
    return *service;
}

void UpdateService::setInstanceForTesting(UpdateService *service)
{
    testInstance() = service;
}

void UpdateService::setRequestQuit(std::function<QCoro::Task<bool>()> requestQuit)
{
    m_setup.requestQuit = std::move(requestQuit);
}

void UpdateService::console(const QString &line) const
{
    if (m_setup.console)
        m_setup.console(line);
    else
        qDebug().noquote() << line;
}

bool UpdateService::isAllowedUrl(const QUrl &url) const
{
    const QUrl &origin = m_setup.downloadOrigin;
    if (!url.isValid() || url.host().isEmpty() || !origin.isValid())
        return false;
    if (url.scheme() != origin.scheme() || url.host().compare(origin.host(), Qt::CaseInsensitive) != 0
        || defaultPort(url) != defaultPort(origin))
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && m_setup.allowLoopbackHttp && isLoopbackHost(url.host());
}

void UpdateService::setProgress(const UpdateProgress &progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void UpdateService::setAvailableUpdate(const UpdateInfo &info)
{
    if (m_availableUpdate == info)
        return;
    m_availableUpdate = info;
    emit availableUpdateChanged();
}

void UpdateService::forgetPreparedInstaller()
{
    m_preparedInstallerPath.reset();
    m_preparedDigest.reset();
    m_downloadDir.reset();
}

void UpdateService::dismissProgress()
{
    if (m_progress.phase == UpdatePhase::ReadyToInstall || m_progress.phase == UpdatePhase::Error)
        setProgress(UpdateProgress::idle());
}

bool UpdateService::periodicChecksRunning() const
{
    return m_periodicTimer && m_periodicTimer->isActive();
}

std::chrono::milliseconds UpdateService::periodicInterval() const
{
    return m_periodicTimer ? std::chrono::milliseconds(m_periodicTimer->interval()) : std::chrono::milliseconds(0);
}

QCoro::Task<void> UpdateService::checkForUpdate()
{
    QPointer<UpdateService> self(this);
    co_await checkManifest();
    if (!self)
        co_return;
    startPeriodicChecksIfNeeded();
}

void UpdateService::startPeriodicChecksIfNeeded()
{
    if (m_periodicTimer)
        return;
    m_periodicTimer = new QTimer(this);
    m_periodicTimer->setInterval(m_setup.checkInterval);
    connect(m_periodicTimer, &QTimer::timeout, this,
        [this] { detachTask(checkManifest(), this, "checking the update manifest"); });
    m_periodicTimer->start();
}

QCoro::Task<bool> UpdateService::checkManifest()
{
    QPointer<UpdateService> self(this);
    const QUrl url = m_setup.downloadOrigin.resolved(QUrl(m_setup.manifestPath));
    if (!isAllowedUrl(url)) {
        console(QStringLiteral("[UpdateService] manifest check failed: the download host is not an https origin"));
        co_return false;
    }
    const auto limit = m_setup.manifestTimeout;
    ExchangeResult reply = co_await runExchange(
        m_network, plainRequest(url), "GET", RequestBody {}, PhaseTimeouts { limit, limit, limit }, nullptr, {});
    if (!self)
        co_return false;

    QString failure;
    if (reply.abort == ExchangeResult::Abort::ConnectTimeout || reply.abort == ExchangeResult::Abort::ReceiveTimeout)
        failure = QStringLiteral("timed out");
    else if (reply.status != 0 && !isSuccess(reply.status))
        failure = QStringLiteral("HTTP %1").arg(reply.status);
    else if (reply.error != QNetworkReply::NoError)
        failure = reply.errorString;
    if (!failure.isEmpty()) {
        console(QStringLiteral("[UpdateService] manifest check failed: ") + failure);
        co_return false;
    }
    if (reply.body.trimmed().isEmpty()) {
        console(QStringLiteral("[UpdateService] manifest check failed: empty reply"));
        co_return false;
    }

    UpdateManifest manifest;
    try {
        const std::optional<QJsonObject> object = json::parseObject(reply.body);
        if (!object)
            throw JsonShapeError(QStringLiteral("the manifest is not a JSON object"));
        manifest = UpdateManifest::fromJson(*object);
    } catch (const std::exception &e) {
        console(QStringLiteral("[UpdateService] manifest check failed: ") + what(e));
        co_return false;
    }

    const QString running = m_setup.runningVersion ? m_setup.runningVersion() : QString();
    if (running.isEmpty() || manifest.version.isEmpty()) {
        console(running.isEmpty()
                ? QStringLiteral("[UpdateService] manifest check skipped: running version unknown")
                : QStringLiteral("[UpdateService] manifest check failed: no version in the manifest"));
        co_return false;
    }

    std::optional<PlatformDownloadDescriptor> descriptor = manifest.descriptor;
    const QString target = descriptor && descriptor->version ? *descriptor->version : manifest.version;

    if (!manifest.minSupported.isEmpty() && semverCompare(running, manifest.minSupported) < 0) {
        // Installing a build that is itself below the minimum would bring
        // the gate straight back: offer no download then.
        if (descriptor && descriptor->version && semverCompare(*descriptor->version, manifest.minSupported) < 0) {
            console(QStringLiteral("[UpdateService] Windows build ") + *descriptor->version
                + QStringLiteral(" is below minSupported ") + manifest.minSupported
                + QStringLiteral(" — no self-download offered."));
            descriptor.reset();
        }
        const bool wasForced = m_forceUpdateRequired;
        m_forceUpdateRequired = true;
        setAvailableUpdate(UpdateInfo { manifest.version, true, manifest.notes, descriptor });
        if (!wasForced)
            emit forceUpdateRequiredChanged();
        co_return true;
    }
    if (semverCompare(running, target) < 0)
        setAvailableUpdate(UpdateInfo { target, false, manifest.notes, descriptor });
    co_return true;
}

QCoro::Task<void> UpdateService::triggerDesktopUpdate()
{
    co_await startDownloadAndPrepare();
}

QCoro::Task<void> UpdateService::startDownloadAndPrepare()
{
    if (!m_availableUpdate || m_progress.phase == UpdatePhase::Downloading)
        co_return;
    if (!m_availableUpdate->descriptor) {
        console(QStringLiteral("[UpdateService] No platform descriptor in manifest — skipping self-download. Ensure "
                               "latest.json includes a \"platforms\" map for macOS/Windows."));
        co_return;
    }
    // The download is pinned to what the update said when it started: a
    // check that lands meanwhile cannot change the digest it is held to.
    PlatformDownloadDescriptor descriptor = *m_availableUpdate->descriptor;
    QString version = descriptor.version.value_or(m_availableUpdate->version);
    forgetPreparedInstaller();
    setProgress(UpdateProgress::downloading(0.0));
    co_await runDownload(std::move(descriptor), std::move(version));
}

namespace {
// What the reply's handlers found while the bytes streamed in.
struct DownloadWatch
{
    qint64 received = 0;
    QString failure;
    bool headersSeen = false;
};
} // namespace

QCoro::Task<void> UpdateService::runDownload(PlatformDownloadDescriptor descriptor, QString version)
{
    QPointer<UpdateService> self(this);
    const QUrl url = m_setup.downloadOrigin.resolved(QUrl(descriptor.url));
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    const auto fail = [this](const QString &why) {
        m_downloadDir.reset();
        setProgress(UpdateProgress::error(QString::fromUtf8(UpdateMessages::kDownloadFailed)));
        console(QStringLiteral("[UpdateService] startDownloadAndPrepare failed: ") + why);
    };
    if (!isAllowedUrl(url)) {
        fail(QStringLiteral("the installer URL is not on the download host"));
        co_return;
    }
    // A fresh folder only this user can enter, under a name of our own: no
    // other process can plant or swap the file, nor anything beside it. The
    // service owns it, so it goes with the service if the download never ends.
    m_downloadDir
        = std::make_unique<QTemporaryDir>(QDir(m_setup.temporaryRoot).filePath(QStringLiteral("update-XXXXXX")));
    if (!m_downloadDir->isValid()) {
        fail(QStringLiteral("no temporary folder: ") + m_downloadDir->errorString());
        co_return;
    }
    const QString path = m_downloadDir->filePath(installerFileName(version));
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        fail(file->errorString());
        co_return;
    }
    // Nothing reaches the final name unless the bytes verified.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    const auto discard = [file] {
        file->cancelWriting();
        file->commit();
    };
    auto digest = std::make_shared<Sha256Digest>();
    auto watch = std::make_shared<DownloadWatch>();

    QNetworkRequest request = plainRequest(url);
    request.setTransferTimeout(int(m_setup.downloadReceiveTimeout.count()));
    QNetworkReply *reply = m_network->get(request);
    auto *connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    connect(connectTimer, &QTimer::timeout, reply, [watch, reply] {
        watch->failure = QStringLiteral("connection timed out");
        reply->abort();
    });
    connectTimer->start(m_setup.downloadConnectTimeout);

    const std::optional<qint64> limit = descriptor.size;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    connect(reply, &QNetworkReply::metaDataChanged, reply, [watch, connectTimer] {
        watch->headersSeen = true;
        connectTimer->stop();
    });
    // Aborting from inside the reply's own signal upsets its bookkeeping:
    // later data is ignored through the failure, the abort runs next.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    const auto stop = [reply] { QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection); };
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    connect(reply, &QNetworkReply::readyRead, reply, [watch, reply, file, digest, limit, connectTimer, stop] {
        connectTimer->stop();
        if (!watch->failure.isEmpty())
            return;
        // An error page is never written, let alone hashed.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!isSuccess(status)) {
            watch->failure = QStringLiteral("HTTP %1").arg(status);
            stop();
            return;
        }
        const QByteArray data = reply->readAll();
        watch->received += data.size();
        if (limit && watch->received > *limit) {
            watch->failure = QStringLiteral("the download is larger than the manifest's size of %1 bytes").arg(*limit);
            stop();
            return;
        }
        if (file->write(data) != data.size()) {
            watch->failure = file->errorString();
            stop();
            return;
        }
        digest->add(data);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total <= 0 || m_progress.phase != UpdatePhase::Downloading)
            return;
        setProgress(UpdateProgress::downloading(std::clamp(double(received) / double(total), 0.0, 1.0)));
    });

    // Resumed at the reply's end itself, not on a later event: an abort as
    // the service goes resumes it before the reply is deleted.
    if (!reply->isFinished())
        co_await reply;
    if (!self || m_destroying)
        co_return;
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();

    QString failure = watch->failure;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    if (failure.isEmpty() && !isSuccess(status))
        failure = QStringLiteral("HTTP %1").arg(status);
    if (failure.isEmpty() && !isAllowedUrl(reply->url()))
        failure = QStringLiteral("redirected off the download host");
    if (!failure.isEmpty()) {
        discard();
        fail(failure);
        co_return;
    }

    const QString computed = digest->finishHex();
    if (computed != descriptor.sha256.trimmed().toLower()) {
        discard();
        m_downloadDir.reset();
        setProgress(UpdateProgress::error(QString::fromUtf8(UpdateMessages::kVerificationFailed)));
        console(QStringLiteral("[UpdateService] sha256 mismatch: got ") + computed + QStringLiteral(", expected ")
            + descriptor.sha256);
        co_return;
    }
    if (!file->commit()) {
        fail(file->errorString());
        co_return;
    }
    console(QStringLiteral("[UpdateService] Download verified: ") + path);
    console(QStringLiteral("[UpdateService] _applyUpdate: artifact ready at ") + path + QStringLiteral(" (platform=")
        + m_setup.launcher->platformName() + QStringLiteral(")"));
    m_preparedInstallerPath = path;
    m_preparedDigest = computed;
    setProgress(UpdateProgress::readyToInstall());
}

QCoro::Task<void> UpdateService::restartToUpdate()
{
    if (!m_preparedInstallerPath) {
        console(QStringLiteral("[UpdateService] restartToUpdate: no prepared installer — no-op."));
        co_return;
    }
    if (m_progress.phase != UpdatePhase::ReadyToInstall) {
        console(QStringLiteral("[UpdateService] restartToUpdate: phase is ") + updatePhaseText(m_progress.phase)
            + QStringLiteral(", expected readyToInstall — no-op."));
        co_return;
    }
    const QString path = *m_preparedInstallerPath;
    InstallerLauncher &launcher = *m_setup.launcher;
    setProgress(UpdateProgress::installing());
    console(QStringLiteral("[UpdateService] restartToUpdate: starting apply on ") + launcher.platformName()
        + QStringLiteral(", artifact=") + path);
    try {
        // The file may have sat in the folder for hours: what runs is hashed
        // again now.
        const std::optional<QString> digest = Sha256Digest::ofFile(path);
        if (!digest || digest != m_preparedDigest) {
            console(QStringLiteral("[UpdateService] restartToUpdate: installer changed since it was verified — "
                                   "deleted, not launched."));
            forgetPreparedInstaller();
            setProgress(UpdateProgress::error(QString::fromUtf8(UpdateMessages::kVerificationFailed)));
            co_return;
        }
        // Found out before the window is asked to close, so the client stays.
        if (!launcher.canInstall()) {
            console(QStringLiteral("[UpdateService] _applyWindows: Process.start failed: installing updates is not "
                                   "supported on this platform"));
            setProgress(UpdateProgress::error(QString::fromUtf8(UpdateMessages::kInstallerStartFailed)));
            co_return;
        }
        // Pages with unsaved edits are asked before anything is started; the
        // answer may take a while, the window stays open meanwhile.
        bool mayQuit = true;
        if (m_setup.requestQuit)
            mayQuit = co_await m_setup.requestQuit();
        if (!mayQuit) {
            console(QStringLiteral("[UpdateService] restartToUpdate: the app stayed open — installer not started."));
            setProgress(UpdateProgress::readyToInstall());
            co_return;
        }
        console(QStringLiteral("[UpdateService] _applyWindows: launching ") + path + QStringLiteral(" /S"));
        QString error;
        if (!launcher.launch(path, { QStringLiteral("/S") }, &error)) {
            console(QStringLiteral("[UpdateService] _applyWindows: Process.start failed: ") + error);
            setProgress(UpdateProgress::error(QString::fromUtf8(UpdateMessages::kInstallerStartFailed)));
            co_return;
        }
        // The running installer needs its file after the client is gone.
        if (m_downloadDir)
            m_downloadDir->setAutoRemove(false);
        console(QStringLiteral("[UpdateService] _applyWindows: installer launched, exiting."));
        if (m_setup.exitProcess)
            m_setup.exitProcess(0);
    } catch (const std::exception &e) {
        console(QStringLiteral("[UpdateService] restartToUpdate: unexpected error: ") + what(e));
        setProgress(UpdateProgress::error(QString::fromUtf8(UpdateMessages::kApplyFailed)));
    }
}
