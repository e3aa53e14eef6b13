/*
 * Finds an installed build of the video programs on disk, or downloads one and swaps it into
 * place. ensureTools() and checkForUpdate() both take the manifest from fetchManifest() and hand
 * it to downloadAndInstall(), which runs downloadVerified() file by file. The folder tree is the
 * record of what is installed: a build is a folder under toolsRoot() that holds both executables,
 * and the folder's name is the build's name. Unfinished work stays in folders prefixed ".tmp-",
 * guarded by lock files, and failures travel as exceptions.
 */
#include "services/video/video_tools_manager.h"

#include "config/env_config.h"
#include "services/update/sha256_digest.h"
#include "utils/process_wide.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <numeric>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <stdio.h>
#endif

namespace {

// Made on first use by instance(). A process-wide reset keeps the object alive, so references to
// it stay usable.
VideoToolsManager *g_videoToolsManager = nullptr;

// Carried by VideoToolsException: this text for a file of the wrong length or hash, the next for
// network, disk and folder failures.
const QString kChecksFailed = QStringLiteral("The download didn't check out. Please try again.");
const QString kDownloadFailed = QStringLiteral("Download failed. Please try again.");
// The licence notice is a few kilobytes: as long as the manifest may take.
constexpr int kNoticeTimeoutMs = 8000;

// Tools come only from the download host or another https address.
bool downloadAllowed(const QUrl &url)
{
    // Any https address passes, whatever its host; another scheme needs scheme, host and port all
    // equal to the origin's. QUrl gives -1 for a port that is not written, so an address spelling
    // out port 80 does not match an http origin without one.
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QUrl host(VideoToolsManager::instance().downloadOrigin());
    return url.scheme() == host.scheme() && url.host() == host.host() && url.port() == host.port();
}

// Carries technical detail for the log. downloadAndInstall() catches it and throws kDownloadFailed
// in its place, so it does not reach callers.
class DownloadFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An install claims its temporary folder with a lock file beside it, taken
// before the folder exists and let go after it is gone, so a clean-up never
// removes a folder another install (in this process or another) is filling.
// A lock whose holder died is taken over; its age alone never makes it stale.
QString claimPath(const QString &temporary)
{
    return temporary + QStringLiteral(".lock");
}

// Tries once without waiting; null means someone else holds the folder. The caller owns the lock,
// and destroying it releases it, so it must outlive all work on the folder.
std::unique_ptr<QLockFile> claim(const QString &temporary)
{
    auto lock = std::make_unique<QLockFile>(claimPath(temporary));
    // By default Qt calls a lock stale after 30 seconds, less than a download may take. Zero turns
    // the age test off and leaves the test for a dead holder.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Puts the folder `fresh` where `target` is, in one step where the file
// system can exchange the two (the replaced build then lies at `fresh`),
// else by moving the old one to `aside` first and back should the second
// move fail. False leaves the installed build where it was.
bool swapIntoPlace(const QString &fresh, const QString &target, const QString &aside)
{
    if (!QFileInfo::exists(target))
        return QDir().rename(fresh, target);
#ifdef Q_OS_LINUX
    // The exchange is atomic, so `target` names a complete build at every moment. Where the file
    // system does not support it the call fails and the two renames below take over.
    if (::renameat2(AT_FDCWD, QFile::encodeName(fresh).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
            RENAME_EXCHANGE)
        == 0)
        return true;
#endif
    // QDir::rename() does not replace an existing folder, so the old build has to leave the name
    // first.
    if (!QDir().rename(target, aside))
        return false;
    if (QDir().rename(fresh, target))
        return true;
    if (!QDir().rename(aside, target))
        qDebug().noquote() << "[VideoTools] could not put the replaced build back:" << target;
    return false;
}

// Every build but `keep`, and temporary folders no running install holds.
void removeOtherBuilds(const QDir &root, const QString &keep)
{
    // Names that begin with a dot are hidden on Unix; without QDir::Hidden, leftover temporary
    // folders would not be listed there.
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == keep)
            continue;
        // Declared outside the test below so that the lock is still held during the removal and
        // let go at the end of the pass.
        std::unique_ptr<QLockFile> held;
        if (entry.fileName().startsWith(QLatin1String(".tmp-"))) {
            held = claim(entry.filePath());
            if (!held)
                continue;
        }
        // The new build is already in place, so a folder that can't be removed, such as one whose
        // program is running on Windows, just waits for the clean-up after a later install.
        if (!QDir(entry.filePath()).removeRecursively()) {
            qDebug().noquote() << "[VideoTools] old-build cleanup failed (non-fatal):" << entry.filePath();
            break;
        }
    }
}

// Looks at names only, not at contents or permissions; installedToolsDir() uses it to decide
// whether a folder counts as a build.
bool hasBothExecutables(const QDir &folder)
{
    return QFileInfo::exists(folder.filePath(VideoToolsManager::executableName(QStringLiteral("ffmpeg"))))
        && QFileInfo::exists(folder.filePath(VideoToolsManager::executableName(QStringLiteral("ffprobe"))));
}

} // namespace

// Strict about the manifest as a whole, lenient about single files: an unusable entry is dropped,
// and the manifest fails only when no entry is left. Of three entries, one without a sha256, two
// are kept.
std::optional<VideoToolsManifest> VideoToolsManifest::fromJson(const QJsonObject &json)
{
    VideoToolsManifest manifest;
    const QJsonValue build = json.value(QStringLiteral("build"));
    if (!build.isString() || build.toString().isEmpty())
        return std::nullopt;
    manifest.build = build.toString();
    // The build names a folder: it must be one plain segment.
    if (manifest.build == QLatin1String(".") || manifest.build == QLatin1String("..")
        || manifest.build.contains(QLatin1Char('/')) || manifest.build.contains(QLatin1Char('\\'))
        || manifest.build.startsWith(QLatin1String(".tmp-")))
        return std::nullopt;
    const QJsonValue files = json.value(QStringLiteral("files"));
    if (!files.isArray())
        return std::nullopt;
    for (const QJsonValue &entry : files.toArray()) {
        // A value that is not an object turns into an empty object here, so the reads below give
        // empty strings and the entry is dropped.
        const QJsonObject file = entry.toObject();
        const QString name = file.value(QStringLiteral("name")).toString();
        const QString url = file.value(QStringLiteral("url")).toString();
        const QString sha = file.value(QStringLiteral("sha256")).toString();
        if (!entry.isObject() || name.isEmpty() || url.isEmpty() || sha.isEmpty())
            continue;
        // The name is joined to the temporary folder's path, so it must not lead elsewhere: "../x"
        // fails on the slash, ".." on the leading dot.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
            continue;
        const QJsonValue size = file.value(QStringLiteral("sizeBytes"));
        const double sizeNumber = size.toDouble(-1);
        // Doubles hold whole numbers exactly up to about 9.007e15, and the range is tested before
        // the cast because casting a value out of range is undefined. 1024 is kept; 10.5, -1, a
        // string or a missing size becomes 0, which means "not stated" to the download code.
        const bool integral = size.isDouble() && sizeNumber >= 0 && sizeNumber < 9e15
            && sizeNumber == static_cast<double>(static_cast<qint64>(sizeNumber));
        manifest.files.append({ name, url, sha, integral ? static_cast<qint64>(sizeNumber) : 0 });
    }
    if (manifest.files.isEmpty())
        return std::nullopt;
    // These may be missing or null, but a value of another type rejects the whole manifest. Only
    // the notice is kept afterwards.
    for (const char *key : { "ffmpegVersion", "license", "notice" }) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull() && !value.isString())
            return std::nullopt;
    }
    if (json.value(QStringLiteral("notice")).isString())
        manifest.notice = json.value(QStringLiteral("notice")).toString();
    return manifest;
}

VideoToolsManager &VideoToolsManager::instance()
{
    if (!g_videoToolsManager) {
        g_videoToolsManager = new VideoToolsManager();
        // Registered once, together with the object.
        ProcessWide::registerReset("VideoToolsManager", [] {
            if (g_videoToolsManager) {
                g_videoToolsManager->m_testRoot.reset();
                g_videoToolsManager->m_testOrigin.reset();
            }
        });
    }
    return *g_videoToolsManager;
}

// Becomes a segment of the manifest's address in fetchManifest(), so it has to match the folder
// name on the host.
QString VideoToolsManager::platformArch()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows-x64");
#else
    return QStringLiteral("linux-x64");
#endif
}

QString VideoToolsManager::executableName(const QString &base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

// Keeps stored names in line with executableName(), which hasBothExecutables() searches for. On
// Windows "ffmpeg" is stored as "ffmpeg.exe", while "FFMPEG.EXE" stays as it is.
QString VideoToolsManager::storedFileName(const QString &manifestName)
{
#ifdef Q_OS_WIN
    if (!manifestName.toLower().endsWith(QLatin1String(".exe")))
        return manifestName + QStringLiteral(".exe");
#endif
    return manifestName;
}

// Used both as the start of the manifest's address and, in downloadAllowed(), as the one origin
// that need not be https.
QString VideoToolsManager::downloadOrigin() const
{
    return m_testOrigin.value_or(EnvConfig::downloadBaseUrl());
}

QString VideoToolsManager::toolsRoot() const
{
    if (m_testRoot)
        return *m_testRoot;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("video-tools"));
}

// Reads the disk on each call, so the answer follows installs and removals at once. The most
// recently modified complete build wins, whatever the names say: build 6 changed after build 7 is
// the one returned.
std::optional<QString> VideoToolsManager::installedToolsDir() const
{
    const QDir root(toolsRoot());
    if (!root.exists())
        return std::nullopt;
    std::optional<QFileInfo> best;
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // A temporary folder can hold both programs before its install is done, and a leading dot
        // does not hide it on Windows, so the prefix is tested explicitly.
        if (entry.fileName().startsWith(QLatin1String(".tmp-")) || !hasBothExecutables(QDir(entry.filePath())))
            continue;
        // On equal times the strict comparison keeps the earlier entry, which is the first by
        // name.
        if (!best || entry.lastModified() > best->lastModified())
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return best->filePath();
}

// The folder's name is the build's name because downloadAndInstall() moves it to `manifest.build`.
std::optional<QString> VideoToolsManager::installedBuild() const
{
    const std::optional<QString> dir = installedToolsDir();
    if (!dir)
        return std::nullopt;
    return QFileInfo(*dir).fileName();
}

// A network error, a timeout, a body that is not a JSON object and a manifest that fromJson()
// refuses all end the same way: a log line and no value.
QCoro::Task<std::optional<VideoToolsManifest>> VideoToolsManager::fetchManifest()
{
    // A client of its own: no bearer, no brand headers, no request log.
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(downloadOrigin() + QStringLiteral("/video-tools/") + platformArch() + QStringLiteral("/latest.json")));
    // Qt measures this as time without any data moving, not as a limit on the whole transfer.
    request.setTransferTimeout(8000);
    QNetworkReply *reply = network.get(request);
    co_await qCoro(reply, &QNetworkReply::finished);
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "[VideoTools] manifest fetch failed:" << reply->errorString();
        co_return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    std::optional<VideoToolsManifest> manifest
        = document.isObject() ? VideoToolsManifest::fromJson(document.object()) : std::nullopt;
    if (!manifest)
        qDebug().noquote() << "[VideoTools] manifest fetch failed: not a usable manifest";
    co_return manifest;
}

// Feeds the reply to the hash and to a QSaveFile, which puts the file at `path` only on commit(),
// so a failed check leaves nothing there. A wrong length or hash throws VideoToolsException, a
// network or disk failure DownloadFailed. The arguments are taken by value since the coroutine is
// suspended while it runs; `network` must outlive it.
QCoro::Task<void> VideoToolsManager::downloadVerified(QNetworkAccessManager *network, VideoToolsFile file, QString path,
    std::function<void(qint64)> onReceived, std::shared_ptr<VideoToolsCancelToken> cancel)
{
    // A file not yet started has no connection to cancelled(), so a cancel that came between two
    // files shows only in the flag.
    if (cancel && cancel->isCancelled())
        throw VideoToolsCancelledException();
    const QUrl url(file.url);
    if (!url.isValid() || !downloadAllowed(url))
        throw DownloadFailed("download address refused");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw DownloadFailed(out.errorString().toStdString());
    QNetworkRequest request(url);
    request.setTransferTimeout(300000);
    QNetworkReply *reply = network->get(request);
    Sha256Digest digest;
    bool writeFailed = false;
    // The manifest's size, or the largest file a build may have when it gives
    // none, bounds the download: a reply that runs past it is stopped there
    // rather than filling the disk.
    const qint64 limit = file.sizeBytes > 0 ? file.sizeBytes : m_testMaxFileBytes.value_or(kMaxFileBytes);
    qint64 arrived = 0;
    bool tooLong = false;
    // The references stay valid across the wait because the locals live in the coroutine's frame.
    // With a limit of 100 and chunks of 60 and 60, the second brings `arrived` to 120 and is
    // neither hashed nor written.
    const auto take = [&](QByteArray chunk) {
        if (tooLong)
            return;
        arrived += chunk.size();
        if (arrived > limit) {
            tooLong = true;
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        digest.add(chunk);
        // Only noted here, since an exception must not leave a slot; the checks after the wait
        // report it.
        if (out.write(chunk) != chunk.size())
            writeFailed = true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { take(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (onReceived)
            onReceived(received);
    });
    QMetaObject::Connection onCancel;
    if (cancel)
        onCancel = QObject::connect(cancel.get(), &VideoToolsCancelToken::cancelled, reply, &QNetworkReply::abort);
    // finished() is not emitted twice, so waiting on a reply that is already done would never
    // resume.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    // Without a token the connection is empty, and disconnecting it does nothing.
    QObject::disconnect(onCancel);
    reply->deleteLater();
    // Tested before the reply's error, because abort() also ends the reply with an error and a
    // cancel would be reported as a failed download.
    if (cancel && cancel->isCancelled()) {
        out.cancelWriting();
        throw VideoToolsCancelledException();
    }
    // Picks up what no readyRead handler has read, under the same limit and into the same hash.
    if (!tooLong && reply->error() == QNetworkReply::NoError)
        take(reply->readAll());
    // Comes before the error test because stopping an overlong reply leaves an error as well. Of a
    // stated 1000 bytes, 999 fail here by count and 1001 through `tooLong`; a connection that
    // broke off is left to the next test.
    if (tooLong || (file.sizeBytes > 0 && reply->error() == QNetworkReply::NoError && arrived != file.sizeBytes)) {
        out.cancelWriting();
        qDebug().noquote() << "[VideoTools]" << file.name << "is not the manifest's" << file.sizeBytes
                           << "bytes, or is larger than" << limit;
        throw VideoToolsException(kChecksFailed);
    }
    if (reply->error() != QNetworkReply::NoError || writeFailed) {
        out.cancelWriting();
        throw DownloadFailed(reply->errorString().toStdString());
    }
    // Where the manifest states no size, this is what catches a file that ended early.
    if (digest.finishHex() != file.sha256.toLower()) {
        out.cancelWriting();
        throw VideoToolsException(kChecksFailed);
    }
    if (!out.commit())
        throw DownloadFailed(out.errorString().toStdString());
}

// Downloads the files one after another into a claimed temporary folder, so the first failure ends
// the install. Each catch block runs discard() before throwing, and what leaves is either a
// cancellation or a VideoToolsException.
QCoro::Task<void> VideoToolsManager::downloadAndInstall(
    VideoToolsManifest manifest, std::function<void(double)> onProgress, std::shared_ptr<VideoToolsCancelToken> cancel)
{
    QDir root(toolsRoot());
    // installedToolsDir() and removeOtherBuilds() know unfinished folders by this prefix, and
    // fromJson() refuses it for a build. Build 7 at a clock reading of 5 ms gives ".tmp-7-5000".
    const QString temporaryName = QStringLiteral(".tmp-") + manifest.build + QLatin1Char('-')
        + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000);
    const QString temporary = root.filePath(temporaryName);
    const QString aside = temporary + QStringLiteral("-replaced");
    // Declared outside the try, so both locks are still held while a catch block runs discard().
    std::unique_ptr<QLockFile> claimed;
    std::unique_ptr<QLockFile> asideClaimed;
    // Only what this install claimed is its own to remove.
    const auto discard = [&] {
        if (claimed)
            QDir(temporary).removeRecursively();
        if (asideClaimed)
            QDir(aside).removeRecursively();
    };
    try {
        // The lock files lie inside the root, so it has to exist before either claim.
        if (QDir().mkpath(root.path())) {
            claimed = claim(temporary);
            if (claimed)
                asideClaimed = claim(aside);
        }
        if (!claimed || !asideClaimed || !QDir().mkpath(temporary))
            throw DownloadFailed("could not create the install folder");
        QNetworkAccessManager network;
        qint64 total = 0;
        for (const VideoToolsFile &file : manifest.files)
            total += file.sizeBytes;
        // One slot per file, so finished files keep counting while the next one grows. With sizes
        // 300 and 100, 50 bytes into the second gives 350 / 400 = 0.875. Files without a stated
        // size add to the sum but not to the total, hence the clamp; with no sizes at all nothing
        // is reported.
        QList<qint64> received(manifest.files.size(), 0);
        for (qsizetype i = 0; i < manifest.files.size(); ++i) {
            const VideoToolsFile &file = manifest.files[i];
            const QString path = QDir(temporary).filePath(storedFileName(file.name));
            QCoro::Task<void> downloading = downloadVerified(
                &network, file, path,
                [&received, i, total, &onProgress](qint64 bytes) {
                    received[i] = bytes;
                    if (onProgress && total > 0) {
                        const qint64 sum = std::accumulate(received.cbegin(), received.cend(), qint64(0));
                        onProgress(std::clamp(static_cast<double>(sum) / static_cast<double>(total), 0.0, 1.0));
                    }
                },
                cancel);
            co_await std::move(downloading);
            // A newly written file has no execute permission on Unix, and the programs could not
            // be started without it.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
        if (manifest.notice) {
            try {
                // Has neither hash nor size, so its content is not checked and it does not go
                // through downloadVerified().
                VideoToolsFile notice { QStringLiteral("NOTICE.txt"), *manifest.notice, {}, 0 };
                // Everything is passed as a parameter because a coroutine copies its parameters
                // into its frame, while captures would die with this temporary lambda.
                QCoro::Task<void> noticeDownload
                    = [](QNetworkAccessManager *network, QString url, QString path,
                          std::shared_ptr<VideoToolsCancelToken> cancel) -> QCoro::Task<void> {
                    if (!downloadAllowed(QUrl(url)))
                        throw DownloadFailed("notice address refused");
                    // A host that stays silent ends the wait, and so does the
                    // set-up's cancel, as for the tools themselves.
                    QNetworkRequest request { QUrl(url) };
                    request.setTransferTimeout(kNoticeTimeoutMs);
                    QNetworkReply *reply = network->get(request);
                    QMetaObject::Connection onCancel;
                    if (cancel)
                        onCancel = QObject::connect(
                            cancel.get(), &VideoToolsCancelToken::cancelled, reply, &QNetworkReply::abort);
                    if (!reply->isFinished())
                        co_await qCoro(reply, &QNetworkReply::finished);
                    QObject::disconnect(onCancel);
                    reply->deleteLater();
                    if (reply->error() != QNetworkReply::NoError)
                        throw DownloadFailed(reply->errorString().toStdString());
                    QSaveFile out(path);
                    if (!out.open(QIODevice::WriteOnly) || out.write(reply->readAll()) < 0 || !out.commit())
                        throw DownloadFailed("could not write the notice");
                }(&network, notice.url, QDir(temporary).filePath(notice.name), cancel);
                co_await std::move(noticeDownload);
            } catch (const std::exception &error) {
                qDebug().noquote() << "[VideoTools] NOTICE.txt download failed (non-fatal):" << error.what();
            }
            // A cancel during the notice ends its request with an error that the handler above
            // swallows; without this test the install would go on.
            if (cancel && cancel->isCancelled())
                throw VideoToolsCancelledException();
        }
        // A build of the same name is replaced without a moment in which
        // there is none, or half of one.
        if (!swapIntoPlace(temporary, root.filePath(manifest.build), aside))
            throw DownloadFailed("could not move the build into place");
        // After an exchange the replaced build lies in the temporary folder, after two renames in
        // `aside`; removing both covers either case.
        QDir(temporary).removeRecursively();
        QDir(aside).removeRecursively();
        // Runs after the swap, so an install that fails earlier leaves the other builds in place.
        removeOtherBuilds(root, manifest.build);
    } catch (const VideoToolsCancelledException &) {
        // Passed on unchanged so that callers can tell a cancel from a failure.
        discard();
        throw;
    } catch (const VideoToolsException &) {
        discard();
        throw;
    } catch (const DownloadFailed &error) {
        discard();
        qDebug().noquote() << "[VideoTools] download failed:" << error.what();
        throw VideoToolsException(kDownloadFailed);
    } catch (const std::exception &error) {
        discard();
        qDebug().noquote() << "[VideoTools] install failed:" << error.what();
        throw VideoToolsException(kDownloadFailed);
    }
}

// Any complete build already on disk is enough, even an older one, and then nothing is fetched.
// The token is not looked at during the manifest fetch; a cancel made then takes effect when the
// first file starts.
QCoro::Task<void> VideoToolsManager::ensureTools(std::shared_ptr<VideoToolsCancelToken> cancel,
    std::function<void(double)> onProgress, std::function<void(qint64)> onTotalSize)
{
    if (installedToolsDir())
        co_return;
    QCoro::Task<std::optional<VideoToolsManifest>> fetching = fetchManifest();
    const std::optional<VideoToolsManifest> manifest = co_await std::move(fetching);
    if (!manifest)
        throw VideoToolsException(
            QStringLiteral("Couldn't reach the download. Please check your connection and try again."));
    // Files without a stated size count as 0, so the figure may be lower than what is fetched.
    qint64 total = 0;
    for (const VideoToolsFile &file : manifest->files)
        total += file.sizeBytes;
    if (total > 0 && onTotalSize)
        onTotalSize(total);
    QCoro::Task<void> installing = downloadAndInstall(*manifest, std::move(onProgress), std::move(cancel));
    co_await std::move(installing);
}

// Leaves a first install to ensureTools(). It passes neither a progress callback nor a token, so
// an update can't be cancelled once it runs.
QCoro::Task<void> VideoToolsManager::checkForUpdate()
{
    try {
        const std::optional<QString> installed = installedBuild();
        if (!installed)
            co_return;
        QCoro::Task<std::optional<VideoToolsManifest>> fetching = fetchManifest();
        const std::optional<VideoToolsManifest> manifest = co_await std::move(fetching);
        // Names are compared for equality, not order: with build 7 installed and 6 offered, 6 is
        // installed.
        if (!manifest || manifest->build == *installed)
            co_return;
        qDebug().noquote() << "[VideoTools] update available:" << *installed << "->" << manifest->build;
        QCoro::Task<void> installing = downloadAndInstall(*manifest, {}, {});
        co_await std::move(installing);
        qDebug().noquote() << "[VideoTools] installed build" << manifest->build
                           << "— applies next time the editor opens.";
    } catch (const std::exception &error) {
        qDebug().noquote() << "[VideoTools] checkForUpdate failed:" << error.what();
    }
}
