#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

class VideoToolsException : public std::runtime_error
{
public:
    explicit VideoToolsException(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
};

class VideoToolsCancelledException : public std::runtime_error
{
public:
    VideoToolsCancelledException()
        : std::runtime_error("Cancelled.")
    { }
};

// Set by the set-up dialog's cancel button; a running download stops.
class VideoToolsCancelToken : public QObject
{
    Q_OBJECT
public:
    void cancel()
    {
        m_cancelled = true;
        emit cancelled();
    }
    bool isCancelled() const { return m_cancelled; }
signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct VideoToolsFile
{
    QString name;
    QString url;
    QString sha256;
    qint64 sizeBytes = 0;
};

struct VideoToolsManifest
{
    QString build;
    QList<VideoToolsFile> files;
    std::optional<QString> notice;

    // None for anything that is not a usable manifest.
    static std::optional<VideoToolsManifest> fromJson(const QJsonObject &json);
};

// Fetches ffmpeg and ffprobe on demand from the maker's download host,
// checks each file against the manifest's size and SHA-256 while it streams
// in, and installs a build by filling a temporary folder of its own and
// swapping it into place. Only the newest build is kept; another install's
// temporary folder is left to it.
class VideoToolsManager : public QObject
{
    Q_OBJECT

public:
    static VideoToolsManager &instance();

    QString toolsRoot() const;
    std::optional<QString> installedToolsDir() const;
    std::optional<QString> installedBuild() const;

    // Throws VideoToolsException or VideoToolsCancelledException.
    QCoro::Task<void> ensureTools(std::shared_ptr<VideoToolsCancelToken> cancel, std::function<void(double)> onProgress,
        std::function<void(qint64)> onTotalSize);
    // Never throws; replaces the installed build when a newer one is offered.
    QCoro::Task<void> checkForUpdate();

    // The most one file of a build may hold: the bound of a download whose
    // manifest gives no size (a build's ffmpeg is a few hundred megabytes at
    // most). A manifest's own size bounds its file more tightly.
    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

    static QString platformArch();
    // The name a manifest file is stored under.
    static QString storedFileName(const QString &manifestName);
    // Windows programs carry ".exe"; elsewhere the names are bare.
    static QString executableName(const QString &base);

    void setToolsRootForTesting(std::optional<QString> root) { m_testRoot = std::move(root); }
    void setMaxFileBytesForTesting(std::optional<qint64> bytes) { m_testMaxFileBytes = bytes; }
    // The download host; the deployment's by default.
    QString downloadOrigin() const;
    void setDownloadOriginForTesting(std::optional<QString> origin) { m_testOrigin = std::move(origin); }

private:
    VideoToolsManager() = default;
    QCoro::Task<std::optional<VideoToolsManifest>> fetchManifest();
    QCoro::Task<void> downloadAndInstall(VideoToolsManifest manifest, std::function<void(double)> onProgress,
        std::shared_ptr<VideoToolsCancelToken> cancel);
    // Streams one file into `path`, hashing it on the way; the file is only
    // kept when the digest matches.
    QCoro::Task<void> downloadVerified(QNetworkAccessManager *network, VideoToolsFile file, QString path,
        std::function<void(qint64)> onReceived, std::shared_ptr<VideoToolsCancelToken> cancel);

    std::optional<QString> m_testRoot;
    std::optional<qint64> m_testMaxFileBytes;
    std::optional<QString> m_testOrigin;
};
