#include "services/logging/file_logger.h"

#include "config/env_config.h"
#include "services/http/dio_client.h"
#include "services/storage/secure_store.h"
#include "utils/process_wide.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>
#include <chrono>
#include <stdexcept>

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
    static const ProcessWide::Registrar reset(
        "FileLogger.documentsFolder", [] { FileLogger::setDocumentsFolderForTesting({}); });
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

bool needsLogEscape(char16_t c)
{
    // C0 controls, DEL, C1 controls (NEL among them) and the two Unicode
    // separators some viewers break lines at.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// One entry is one line: text that came from elsewhere (a reply, a file
// name) cannot end it early and write a line that looks like the client's
// own, nor move the terminal's cursor when the file is shown.
QString escapedControls(const QString &message)
{
    const auto first
        = std::find_if(message.cbegin(), message.cend(), [](QChar c) { return needsLogEscape(c.unicode()); });
    if (first == message.cend())
        return message;
    QString out = message.left(first - message.cbegin());
    out.reserve(message.size() + 8);
    for (auto it = first; it != message.cend(); ++it) {
        const char16_t c = it->unicode();
        if (!needsLogEscape(c))
            out += *it;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return out;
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
    return QByteArray("[") + stamp.toUtf8() + "] " + escapedControls(message).toUtf8() + "\n";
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

namespace {
QByteArray readFile(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

// Puts lines that were taken aside for an upload back in front of whatever
// was written since, so nothing is lost when the upload does not go through
// (or the process died during one).
bool restoreUnsent(const QString &uploadPath, const QString &logPath)
{
    if (!QFile::exists(uploadPath))
        return true;
    bool ok = false;
    const QByteArray unsent = readFile(uploadPath, &ok);
    if (!ok)
        return false;
    const QByteArray since = readFile(logPath);
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (log.write(unsent + since) != unsent.size() + since.size())
        return false;
    log.close();
    return QFile::remove(uploadPath);
}

[[noreturn]] void failWith(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}
} // namespace

QCoro::Task<void> FileLogger::uploadLogFileToBackend(DioClient *http)
{
    const QString logPath = logFilePath();
    const QString uploadPath = uploadFilePath();
    if (logPath.isEmpty())
        failWith(QStringLiteral("No log file found or file is empty"));
    {
        QMutexLocker lock(&state().mutex);
        restoreUnsent(uploadPath, logPath);
    }
    const QFileInfo info(logPath);
    if (!info.exists() || info.size() == 0)
        failWith(QStringLiteral("No log file found or file is empty"));

    const QString device = deviceId();
    const std::optional<QString> storedUser
        = co_await SecureStore::instance().read(QString::fromLatin1(SecureKeys::kUserId));
    const QString userId = storedUser && !storedUser->isEmpty() ? *storedUser : QStringLiteral("unknown");
    const QString uploadName = userId + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyHHmmss")) + QStringLiteral(".log");

    // The lines to send move aside; whatever is logged from now on starts a
    // new file and is not touched by this upload.
    QByteArray content;
    {
        QMutexLocker lock(&state().mutex);
        if (!QFile::rename(logPath, uploadPath))
            failWith(QStringLiteral("Could not prepare the log file for upload"));
        bool ok = false;
        content = readFile(uploadPath, &ok);
        if (!ok) {
            restoreUnsent(uploadPath, logPath);
            failWith(QStringLiteral("Could not read the log file for upload"));
        }
    }

    RequestOptions options;
    options.sendTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(30);
    const RequestBody form
        = RequestBody::multipartForm({ FormField::file(QStringLiteral("file"), uploadName, content, "text/plain"),
            FormField::text(QStringLiteral("source"), device), FormField::text(QStringLiteral("userId"), userId),
            FormField::text(QStringLiteral("logType"), QStringLiteral("debug")) });
    const QString target = EnvConfig::apiBaseUrl() + QStringLiteral("/upload/system-logs");

    std::optional<QString> failure;
    try {
        const HttpResponse response = co_await http->post(target, form, options);
        if (response.statusCode != 200)
            failure = QStringLiteral("Upload failed with status code: %1").arg(response.statusCode);
    } catch (const HttpError &error) {
        failure = error.statusCode() ? QStringLiteral("Upload failed with status code: %1").arg(*error.statusCode())
                                     : error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }

    QMutexLocker lock(&state().mutex);
    if (!failure) {
        qDebug().noquote() << QStringLiteral("📤 Log file uploaded successfully");
        // The sent lines are exactly the ones set aside: removing them
        // empties the log of what went out.
        if (QFile::remove(uploadPath))
            qDebug().noquote() << QStringLiteral("🧼 Log file cleared");
        else
            failure = QStringLiteral("Could not clear the uploaded log file");
    }
    if (failure) {
        qDebug().noquote() << QStringLiteral("🚨 Log upload failed: ") + *failure;
        // When even that fails the copy stays, and the next upload restores it.
        restoreUnsent(uploadPath, logPath);
        failWith(*failure);
    }
}
