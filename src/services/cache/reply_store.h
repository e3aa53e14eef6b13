#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Cached service replies, one file per key in a folder of their own (by
// default "replies" under the app's cache location), so that storing one
// reply never rewrites another. A write is kept in memory and handed to a
// worker thread, which turns the value into JSON text, writes it to a
// temporary file and renames that over the entry's file: the caller never
// waits for the encoding or the disk, and a process that dies mid-write
// leaves the previous entry or none, never a torn one. Reads see the last
// write at once, landed or not. A file that is not a whole entry for its key
// (cut short, damaged, not JSON) reads as a miss.
//
// Used from the thread that made it; only the writing runs elsewhere. The
// destructor finishes the writes still pending.
class ReplyStore
{
public:
    struct Entry
    {
        QJsonValue value;
        qint64 storedAt = 0; // whole seconds since the epoch
    };

    static ReplyStore &instance();

    explicit ReplyStore(QString folder);
    ~ReplyStore();
    ReplyStore(const ReplyStore &) = delete;
    ReplyStore &operator=(const ReplyStore &) = delete;

    std::optional<Entry> read(const QString &key) const;
    void write(const QString &key, const QJsonValue &value, qint64 storedAt);
    // True when there was an entry (written or pending).
    bool remove(const QString &key);
    // Removes every entry; returns how many there were.
    int clear();
    // The keys of every entry, written or pending, in no particular order.
    QStringList keys() const;

    // Waits until every write handed to the worker so far has landed.
    void flush();

    // Where the entry for key lives (its name is a digest of the key).
    QString filePath(const QString &key) const;
    QString folder() const { return m_folder; }

    // Tests point the shared store at a folder of their own (empty: the
    // default one), after finishing the writes pending for the old one.
    void setFolderForTesting(const QString &folder);
    // Called on the writing thread with the key, before a write is made.
    void setBeforeWriteForTesting(std::function<void(const QString &key)> hook);

private:
    struct Pending
    {
        QJsonValue value;
        qint64 storedAt = 0;
        quint64 serial = 0;
    };

    void writeOnWorker(const QString &key);
    bool removeFileLocked(const QString &key);
    QStringList fileNames() const;

    QString m_folder;
    mutable std::mutex m_mutex; // guards m_pending, m_serial and the renames
    QHash<QString, Pending> m_pending;
    quint64 m_serial = 0;
    std::function<void(const QString &)> m_beforeWrite;
    std::unique_ptr<QThreadPool> m_worker;
};
