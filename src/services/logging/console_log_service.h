#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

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
// console lists. The lines' texts are packed into a few large blocks, not a
// string each: a line outlives the page that logged it, and thousands of
// small blocks made during page visits, each living on after the page went,
// kept the heap's pages in memory long after the page's own memory was free.
// Once initialised it also receives every qDebug/qInfo/... line of the
// process, and still hands each one on to the previous handler so the
// terminal output stays as it was. Lines are kept as the log file would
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

    // A kept line: a stretch of one text block.
    struct Line
    {
        qint64 block = 0; // the block's number, counted since the ring was made
        qsizetype offset = 0;
        qsizetype length = 0;
        LogLevel level = LogLevel::Info;
        qint64 msecs = 0; // since the epoch
    };
    // Texts of consecutive lines, side by side; freed once none of its lines
    // is kept.
    struct TextBlock
    {
        std::unique_ptr<char16_t[]> units;
        qsizetype capacity = 0;
        qsizetype used = 0;
        int lines = 0;
    };

    // With the lock held.
    void keep(QStringView text, LogLevel level, qint64 msecs);
    void dropOldest();
    void forgetAll();
    ConsoleLogEntry entryAt(const Line &line) const;

    mutable QMutex m_mutex;
    // The ring, grown to kMaxEntries as lines come: the oldest line at m_first.
    std::vector<Line> m_lines;
    int m_first = 0;
    int m_count = 0;
    // Oldest first; the front one is block number m_firstBlock.
    std::vector<TextBlock> m_blocks;
    qint64 m_firstBlock = 0;
    bool m_initialized = false;
};
