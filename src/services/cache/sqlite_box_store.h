#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A failure of the box store itself (the file cannot be opened, written or
// read). It reaches the caller unchanged.
class BoxStoreError : public std::runtime_error
{
public:
    explicit BoxStoreError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
};

// A small key-value store with named boxes of text keys and text values,
// kept in one SQLite file: a table per box. Every write is its own
// transaction and the database runs in WAL mode, so a process that dies in
// the middle of a write leaves the last committed state behind, never a torn
// value. A file SQLite finds damaged or not a database at all is discarded
// and started afresh, with a log line: the boxes only hold caches. Any
// other failure to open (a file locked by another connection, no
// permission) reaches the caller and leaves the file as it is.
// Lives on the thread that created it (Qt SQL connections are per thread).
class SqliteBoxStore
{
public:
    explicit SqliteBoxStore(QString databasePath);
    ~SqliteBoxStore();
    SqliteBoxStore(const SqliteBoxStore &) = delete;
    SqliteBoxStore &operator=(const SqliteBoxStore &) = delete;

    // Opens the file (creating it and its folder when needed).
    void open();
    bool isOpen() const;
    // Creates the box's table when it does not exist yet. Box names are
    // fixed by the code: lower-case letters and underscores only.
    void openBox(const QString &box);

    // Keys in ascending order.
    QStringList keys(const QString &box) const;
    int count(const QString &box) const;
    std::optional<QString> get(const QString &box, const QString &key) const;
    void put(const QString &box, const QString &key, const QString &value);
    void remove(const QString &box, const QString &key);
    void clear(const QString &box);

    QString databasePath() const { return m_path; }

private:
    // On failure, `corrupt` tells whether SQLite found the file damaged.
    bool tryOpen(QString *error, bool *corrupt);
    void closeConnection();

    QString m_path;
    QString m_connectionName;
    bool m_open = false;
};
