#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

enum class LogLevel { Debug, Info, Warning, Error };

// One line of the in-app console.
struct ConsoleLogEntry
{
    QString message;
    LogLevel level = LogLevel::Info;
    QDateTime timestamp;
};
Q_DECLARE_METATYPE(ConsoleLogEntry)

// The in-memory ring of the process's last 2000 debug lines, which the debug
// console lists. Once initialised it also receives every qDebug/qInfo/...
// line of the process, and still hands each one on to the previous handler so
// the terminal output stays as it was. Lines are kept as the log file would
// have them: web addresses and JSON in them masked (logmask::maskLine).
class ConsoleLogService : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 2000;

    static ConsoleLogService &instance();

    // Installs the message handler once; later calls do nothing.
    void initialize();
    bool isInitialized() const;

    void log(const QString &message, LogLevel level, const QString &tag = {});
    void info(const QString &message, const QString &tag = {});
    void warn(const QString &message, const QString &tag = {});
    void error(const QString &message, const QString &tag = {});

    // A copy of the entries, oldest first.
    QList<ConsoleLogEntry> logs() const;
    // Empties the ring without emitting anything. Sign-out calls it too, so the
    // next account does not see the previous one's lines.
    void clear();

    // Restores the handler that was installed before initialize() and empties
    // the ring.
    void resetForTesting();

signals:
    // One emission per added entry; emitted on the thread that logged, so
    // receivers on the UI thread get it queued.
    void entryAdded(const ConsoleLogEntry &entry);

private:
    explicit ConsoleLogService(QObject *parent = nullptr);
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QList<ConsoleLogEntry> m_entries;
    bool m_initialized = false;
};
