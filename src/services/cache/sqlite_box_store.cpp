#include "services/cache/sqlite_box_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {
std::atomic<int> connectionCounter { 0 };

void checkBoxName(const QString &box)
{
    // Table names cannot be bound as parameters, so only fixed, plain names
    // are ever spliced into the statements.
    static const QRegularExpression plain(QStringLiteral("^[a-z_]+$"));
    if (!plain.match(box).hasMatch())
        throw BoxStoreError(QStringLiteral("Invalid box name: %1").arg(box));
}

QString quoted(const QString &box)
{
    return QLatin1Char('"') + box + QLatin1Char('"');
}

// SQLite's own verdict that the file is damaged or is no database at all.
// Every other failure (busy, locked, no permission, a full disk) leaves a
// file that may be sound and in use by someone else, so it is never deleted
// for one.
bool isCorruption(const QSqlError &error)
{
    constexpr int kSqliteCorrupt = 11;
    constexpr int kSqliteNotADatabase = 26;
    bool ok = false;
    // An extended code carries its primary code in its low byte.
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (primary == kSqliteCorrupt || primary == kSqliteNotADatabase);
}
} // namespace

SqliteBoxStore::SqliteBoxStore(QString databasePath)
    : m_path(std::move(databasePath))
    , m_connectionName(QStringLiteral("box_store_%1").arg(connectionCounter.fetch_add(1)))
{ }

SqliteBoxStore::~SqliteBoxStore()
{
    closeConnection();
}

bool SqliteBoxStore::isOpen() const
{
    return m_open;
}

void SqliteBoxStore::closeConnection()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}

bool SqliteBoxStore::tryOpen(QString *error, bool *corrupt)
{
    *corrupt = false;
    const auto failed = [&](const QSqlError &sqlError) {
        *error = sqlError.text();
        *corrupt = isCorruption(sqlError);
        return false;
    };
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    if (!db.open())
        return failed(db.lastError());
    QSqlQuery query(db);
    // WAL keeps the last committed state intact when the process dies in a
    // write; NORMAL sync is enough for that (only a power cut can lose the
    // latest commits, and then the file still opens).
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next())
        return failed(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return failed(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return failed(query.lastError());
    if (const QString verdict = query.value(0).toString(); verdict != QLatin1String("ok")) {
        // The check read the file and found it damaged.
        *error = verdict;
        *corrupt = true;
        return false;
    }
    return true;
}

void SqliteBoxStore::open()
{
    if (m_open)
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QString error;
    bool corrupt = false;
    if (tryOpen(&error, &corrupt)) {
        m_open = true;
        return;
    }
    closeConnection();
    if (corrupt && QFileInfo::exists(m_path)) {
        qWarning().noquote()
            << QStringLiteral("[BoxStore] ⚠️ Discarding unreadable cache file %1: %2").arg(m_path, error);
        for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            QFile::remove(m_path + suffix);
        if (tryOpen(&error, &corrupt)) {
            m_open = true;
            return;
        }
        closeConnection();
    }
    throw BoxStoreError(QStringLiteral("Cannot open the box store %1: %2").arg(m_path, error));
}

namespace {
QSqlDatabase connectionOf(const QString &name, bool open)
{
    if (!open)
        throw BoxStoreError(QStringLiteral("The box store is not open"));
    return QSqlDatabase::database(name, false);
}

QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw BoxStoreError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw BoxStoreError(query.lastError().text());
    return query;
}

// One statement in its own transaction, rolled back when it fails.
void write(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    if (!db.transaction())
        throw BoxStoreError(db.lastError().text());
    try {
        run(db, sql, values);
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        throw BoxStoreError(error);
    }
}
} // namespace

void SqliteBoxStore::openBox(const QString &box)
{
    checkBoxName(box);
    run(connectionOf(m_connectionName, m_open),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")
            .arg(quoted(box)));
}

QStringList SqliteBoxStore::keys(const QString &box) const
{
    checkBoxName(box);
    QSqlQuery query = run(
        connectionOf(m_connectionName, m_open), QStringLiteral("SELECT key FROM %1 ORDER BY key").arg(quoted(box)));
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

int SqliteBoxStore::count(const QString &box) const
{
    checkBoxName(box);
    QSqlQuery query
        = run(connectionOf(m_connectionName, m_open), QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(box)));
    return query.next() ? query.value(0).toInt() : 0;
}

std::optional<QString> SqliteBoxStore::get(const QString &box, const QString &key) const
{
    checkBoxName(box);
    QSqlQuery query = run(connectionOf(m_connectionName, m_open),
        QStringLiteral("SELECT value FROM %1 WHERE key = ?").arg(quoted(box)), { key });
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

void SqliteBoxStore::put(const QString &box, const QString &key, const QString &value)
{
    checkBoxName(box);
    write(connectionOf(m_connectionName, m_open),
        QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)").arg(quoted(box)), { key, value });
}

void SqliteBoxStore::remove(const QString &box, const QString &key)
{
    checkBoxName(box);
    write(connectionOf(m_connectionName, m_open), QStringLiteral("DELETE FROM %1 WHERE key = ?").arg(quoted(box)),
        { key });
}

void SqliteBoxStore::clear(const QString &box)
{
    checkBoxName(box);
    write(connectionOf(m_connectionName, m_open), QStringLiteral("DELETE FROM %1").arg(quoted(box)), {});
}
