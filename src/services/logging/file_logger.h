#pragma once

#include <QCoroTask>
#include <QString>

class DioClient;

// The append-only log file "http_logs.txt" in the documents folder.
// A line that cannot be written is dropped: logging never fails its caller.
// The file is capped: past the cap it moves aside to "http_logs.txt.1"
// (replacing an older one) and a new file starts.
class FileLogger
{
public:
    // Appends "[" + local ISO-8601 time + "] " + message as one line; line
    // breaks and other control characters in the message are written as
    // escapes ("\n", "\r", "\t", "\u001b").
    static void log(const QString &message);

    // Sends the log file to "/upload/system-logs" over the given client and
    // removes what was sent; lines written while the upload runs stay in the
    // log. Throws std::runtime_error with the user-facing reason on failure.
    static QCoro::Task<void> uploadLogFileToBackend(DioClient *http);

    static QString deviceId();
    static QString logFilePath();
    // "http_logs_upload.txt" beside the log: the lines being sent.
    static QString uploadFilePath();

    // The size past which the log moves aside (default 5 MiB).
    static void setMaxFileSize(qint64 bytes);
    static qint64 maxFileSize();

    // Tests point the documents folder at a temporary one.
    static void setDocumentsFolderForTesting(const QString &folder);

    // The line format, exposed for tests: "[2026-03-05T14:07:09.123] message\n".
    static QByteArray formatLine(const QString &message);
};
