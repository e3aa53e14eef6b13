#include "services/logging/file_logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QSysInfo>

#include <chrono>

namespace {
constexpr qint64 kDefaultMaxFileSize = 5 * 1024 * 1024;

struct LoggerState
{
    QMutex mutex;
    QString folderOverride;
    QString logPath; // resolved once, kept for the process
    qint64 maxSize = kDefaultMaxFileSize;
};

LoggerState &state()
{
    static LoggerState s;
    return s;
}

QString resolveFolder()
{
    LoggerState &s = state();
    if (!s.folderOverride.isEmpty())
        return s.folderOverride;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Moves a full log aside so the file never grows without bound.
void rotateIfFull(const QString &path, qint64 incoming, qint64 maxSize)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0 || info.size() + incoming <= maxSize)
        return;
    const QString rotated = path + QStringLiteral(".1");
    QFile::remove(rotated);
    QFile::rename(path, rotated);
}

bool appendTo(const QString &path, const QByteArray &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The documents folder may not exist yet on a fresh profile.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    return file.write(line) == line.size();
}
} // namespace

QByteArray FileLogger::formatLine(const QString &message)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    QString stamp = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (const int extra = int(micros % 1000); extra != 0)
        stamp += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    return QByteArray("[") + stamp.toUtf8() + "] " + message.toUtf8() + "\n";
}

QString FileLogger::logFilePath()
{
    LoggerState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.logPath.isEmpty()) {
        const QString folder = resolveFolder();
        if (folder.isEmpty())
            return {};
        s.logPath = folder + QStringLiteral("/http_logs.txt");
    }
    return s.logPath;
}

QString FileLogger::uploadFilePath()
{
    const QString log = logFilePath();
    if (log.isEmpty())
        return {};
    return QFileInfo(log).absolutePath() + QStringLiteral("/http_logs_upload.txt");
}

void FileLogger::log(const QString &message)
{
    const QString path = logFilePath();
    if (path.isEmpty())
        return;
    const QByteArray line = formatLine(message);
    LoggerState &s = state();
    QMutexLocker lock(&s.mutex);
    rotateIfFull(path, line.size(), s.maxSize);
    appendTo(path, line); // a line that cannot be written is dropped
}

QString FileLogger::deviceId()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QStringLiteral("unknown") : QString::fromLatin1(id);
}

void FileLogger::setMaxFileSize(qint64 bytes)
{
    LoggerState &s = state();
    QMutexLocker lock(&s.mutex);
    s.maxSize = bytes > 0 ? bytes : kDefaultMaxFileSize;
}

qint64 FileLogger::maxFileSize()
{
    LoggerState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.maxSize;
}

void FileLogger::setDocumentsFolderForTesting(const QString &folder)
{
    LoggerState &s = state();
    QMutexLocker lock(&s.mutex);
    s.folderOverride = folder;
    s.logPath.clear();
}
