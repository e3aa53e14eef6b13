#pragma once

#include <QCoroTask>
#include <QString>

// The append-only log file "http_logs.txt" in the documents folder.
// A line that cannot be written is dropped: logging never fails its caller.
class FileLogger
{
public:
    // Appends "[" + local ISO-8601 time + "] " + message as one line.
    static void log(const QString &message);

    // Sends the log file to "/upload/system-logs" and empties what was sent.
    // Throws std::runtime_error with the user-facing reason on failure.
    static QCoro::Task<void> uploadLogFileToBackend();

    static QString deviceId();
    static QString logFilePath();

    // Tests point the documents folder at a temporary one.
    static void setDocumentsFolderForTesting(const QString &folder);
};
