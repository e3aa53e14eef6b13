#include "services/cache/reply_store.h"

#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <system_error>
#include <utility>

// An entry's file: four lines of header, then the value as the one item of
// a JSON array (so that scalars are JSON text too), exactly as long as the
// header says:
//
//   reply-cache 1
//   <the key, percent-encoded>
//   <stored at, seconds since the epoch>
//   <length of the JSON text in bytes>
//   [<the value>]
namespace {
constexpr QByteArrayView kMagic = "reply-cache 1";
constexpr QLatin1StringView kSuffix(".reply");
constexpr QLatin1StringView kPartSuffix(".part");

struct Header
{
    QString key;
    qint64 storedAt = 0;
    qsizetype length = 0;
    qsizetype payloadStart = 0;
};

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/replies");
}

// The length goes in at a fixed width once the text is written.
constexpr int kLengthDigits = 20;

QByteArray lengthLine(qint64 length)
{
    return QByteArray::number(length).rightJustified(kLengthDigits, '0');
}

QByteArray headerFor(const QString &key, qint64 storedAt)
{
    QByteArray header;
    header.append(kMagic).append('\n');
    header.append(QUrl::toPercentEncoding(key)).append('\n');
    header.append(QByteArray::number(storedAt)).append('\n');
    header.append(lengthLine(0)).append('\n');
    return header;
}

// Writes value as JSON text, a list item by item, so that the text of a
// long list is never whole in memory.
bool writeJson(QIODevice &out, const QJsonValue &value)
{
    if (value.isArray()) {
        const QJsonArray items = value.toArray();
        bool ok = out.write("[", 1) == 1;
        for (qsizetype i = 0; ok && i < items.size(); ++i)
            ok = (i == 0 || out.write(",", 1) == 1) && writeJson(out, items.at(i));
        return ok && out.write("]", 1) == 1;
    }
    if (value.isObject()) {
        const QByteArray text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        return out.write(text) == text.size();
    }
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return out.write(text.constData() + 1, text.size() - 2) == text.size() - 2;
}

// The header of bytes that start an entry's file; nullopt unless all four
// lines are there and well formed.
std::optional<Header> parseHeader(QByteArrayView bytes)
{
    QByteArrayView lines[4];
    qsizetype at = 0;
    for (QByteArrayView &line : lines) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        line = bytes.sliced(at, end - at);
        at = end + 1;
    }
    if (lines[0] != kMagic)
        return std::nullopt;
    Header header;
    header.key = QUrl::fromPercentEncoding(lines[1].toByteArray());
    bool timeOk = false;
    bool lengthOk = false;
    header.storedAt = lines[2].toLongLong(&timeOk);
    header.length = lines[3].toLongLong(&lengthOk);
    if (!timeOk || !lengthOk || header.length < 0)
        return std::nullopt;
    header.payloadStart = at;
    return header;
}

// Enough of a file to hold any header this store writes for a short key.
constexpr qint64 kHeaderReadBytes = 4096;
} // namespace

ReplyStore &ReplyStore::instance()
{
    static ReplyStore store(defaultFolder());
    // Writes still on their way land before the application object goes.
    static const bool flushedAtExit = [] {
        qAddPostRoutine([] { store.flush(); });
        return true;
    }();
    Q_UNUSED(flushedAtExit);
    static const ProcessWide::Registrar reset("ReplyStore", [] {
        store.clear();
        store.setFolderForTesting({});
        store.clear();
        store.setBeforeWriteForTesting(nullptr);
    });
    return store;
}

ReplyStore::ReplyStore(QString folder)
    : m_folder(std::move(folder))
    , m_worker(std::make_unique<QThreadPool>())
{
    // One writer, so the writes land in the order they were made.
    m_worker->setMaxThreadCount(1);
}

ReplyStore::~ReplyStore()
{
    flush();
}

QString ReplyStore::filePath(const QString &key) const
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest) + kSuffix;
}

std::optional<ReplyStore::Entry> ReplyStore::read(const QString &key) const
{
    {
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_pending.constFind(key); it != m_pending.cend())
            return Entry { it->value, it->storedAt };
    }
    QFile file(filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const std::optional<Header> header = parseHeader(bytes);
    if (!header || header->key != key || bytes.size() - header->payloadStart != header->length)
        return std::nullopt;
    // In place: the text of a large reply is not copied again.
    bytes.remove(0, header->payloadStart);
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return Entry { doc.array().first(), header->storedAt };
}

void ReplyStore::write(const QString &key, const QJsonValue &value, qint64 storedAt)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.insert(key, Pending { value, storedAt, ++m_serial });
    }
    m_worker->start([this, key] { writeOnWorker(key); });
}

void ReplyStore::writeOnWorker(const QString &key)
{
    Pending pending;
    std::function<void(const QString &)> beforeWrite;
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_pending.constFind(key);
        // Removed meanwhile, or already written by the job of a later write.
        if (it == m_pending.cend())
            return;
        pending = *it;
        beforeWrite = m_beforeWrite;
    }
    if (beforeWrite)
        beforeWrite(key);

    const QString target = filePath(key);
    const QString part = target + kPartSuffix;
    QDir().mkpath(m_folder);
    QFile file(part);
    const QByteArray header = headerFor(key, pending.storedAt);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(header) == header.size()
        && writeJson(file, QJsonArray { pending.value });
    pending.value = QJsonValue();
    if (written) {
        const qint64 length = file.pos() - header.size();
        written = file.seek(header.size() - 1 - kLengthDigits) && file.write(lengthLine(length)) == kLengthDigits
            && file.flush();
    }
    file.close();

    const std::lock_guard lock(m_mutex);
    const auto it = m_pending.find(key);
    const bool current = it != m_pending.end() && it->serial == pending.serial;
    std::error_code renameError;
    if (written && current)
        std::filesystem::rename(part.toStdU16String(), target.toStdU16String(), renameError);
    if (!written || !current || renameError) {
        QFile::remove(part);
        if (current)
            qWarning().noquote() << QStringLiteral("[ReplyStore] Could not write the entry for \"%1\"").arg(key);
    }
    // A failed write is dropped rather than kept in memory: the entry is
    // only a cache.
    if (current)
        m_pending.erase(it);
}

bool ReplyStore::remove(const QString &key)
{
    const std::lock_guard lock(m_mutex);
    const bool pending = m_pending.remove(key);
    return QFile::remove(filePath(key)) || pending;
}

QStringList ReplyStore::fileNames() const
{
    return QDir(m_folder).entryList({ QStringLiteral("*") + kSuffix }, QDir::Files);
}

QStringList ReplyStore::keys() const
{
    QSet<QString> found;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            found.insert(it.key());
    }
    for (const QString &name : fileNames()) {
        QFile file(m_folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<Header> header = parseHeader(file.read(kHeaderReadBytes));
        if (header && filePath(header->key).endsWith(name))
            found.insert(header->key);
    }
    return found.values();
}

int ReplyStore::clear()
{
    const QStringList all = keys();
    const std::lock_guard lock(m_mutex);
    m_pending.clear();
    for (const QString &name : fileNames())
        QFile::remove(m_folder + QLatin1Char('/') + name);
    return int(all.size());
}

void ReplyStore::flush()
{
    m_worker->waitForDone();
}

void ReplyStore::setFolderForTesting(const QString &folder)
{
    flush();
    m_folder = folder.isEmpty() ? defaultFolder() : folder;
}

void ReplyStore::setBeforeWriteForTesting(std::function<void(const QString &key)> hook)
{
    const std::lock_guard lock(m_mutex);
    m_beforeWrite = std::move(hook);
}
