// The store of cached replies: a write answers reads at once and lands on
// another thread, one file per key, whole or not at all; a file that is not
// a whole entry reads as a miss, and a removal wins over a write on its way.
#include "services/cache/reply_store.h"
#include "support/async_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue &value, std::ostream *os)
{
    *os << QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}
QT_END_NAMESPACE

namespace {
const int kWaitMs = int(testsupport::kPositiveWait.count());

QJsonArray someTasks(int count, const QString &title)
{
    QJsonArray tasks;
    for (int i = 0; i < count; ++i)
        tasks.append(QJsonObject { { "id", QStringLiteral("t%1").arg(i) }, { "title", title } });
    return tasks;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void replaceContent(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Holds every write on the writing thread until released, and tells which
// thread each one ran on. A write made on the caller's thread is not held
// (it would never be released).
class WriteGate
{
public:
    explicit WriteGate(ReplyStore &store)
        : m_store(store)
        , m_caller(QThread::currentThread())
    {
        store.setBeforeWriteForTesting([this](const QString &key) {
            {
                const std::lock_guard lock(m_mutex);
                m_keys.append(key);
                m_onCaller = m_onCaller || QThread::currentThread() == m_caller;
            }
            m_entered.release();
            if (QThread::currentThread() != m_caller)
                m_open.acquire();
        });
    }
    ~WriteGate()
    {
        open();
        m_store.flush();
        m_store.setBeforeWriteForTesting(nullptr);
    }
    WriteGate(const WriteGate &) = delete;
    WriteGate &operator=(const WriteGate &) = delete;

    // Waits until a write has reached the gate.
    bool awaitWrite() { return m_entered.tryAcquire(1, kWaitMs); }
    void open() { m_open.release(1'000'000); }
    bool anyOnCaller() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onCaller;
    }
    QStringList keys() const
    {
        const std::lock_guard lock(m_mutex);
        return m_keys;
    }

private:
    ReplyStore &m_store;
    QThread *m_caller;
    mutable std::mutex m_mutex;
    QStringList m_keys;
    bool m_onCaller = false;
    QSemaphore m_entered;
    QSemaphore m_open;
};

// bytes with their line at index (counted from 0) replaced.
QByteArray withLine(const QByteArray &bytes, int index, const QByteArray &line)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[index] = line;
    return lines.join('\n');
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}
} // namespace

class ReplyStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    const QString folder = dir.filePath("replies");
};

TEST_F(ReplyStoreTest, AWriteIsReadAtOnceWhileTheWorkerThreadStillHoldsIt)
{
    ReplyStore store(folder);
    WriteGate gate(store);
    const QJsonArray first = someTasks(500, "first");
    store.write("all_user_tasks::u1", first, 1000);
    ASSERT_TRUE(gate.awaitWrite());
    EXPECT_FALSE(gate.anyOnCaller()) << "the write ran on the caller's thread";

    // Nothing is on disk yet; the read answers from the write on its way.
    EXPECT_FALSE(QFile::exists(store.filePath("all_user_tasks::u1")));
    std::optional<ReplyStore::Entry> read = store.read("all_user_tasks::u1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, QJsonValue(first));
    EXPECT_EQ(read->storedAt, 1000);

    // A second write before the first landed is the one read, and the one
    // that stays.
    const QJsonArray second = someTasks(3, "second");
    store.write("all_user_tasks::u1", second, 1001);
    EXPECT_EQ(store.read("all_user_tasks::u1")->value, QJsonValue(second));
    gate.open();
    store.flush();
    EXPECT_FALSE(gate.anyOnCaller());
    read = ReplyStore(folder).read("all_user_tasks::u1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, QJsonValue(second));
    EXPECT_EQ(read->storedAt, 1001);
    EXPECT_EQ(filesIn(folder).size(), 1) << filesIn(folder).join(", ").toStdString();
}

TEST_F(ReplyStoreTest, EveryKindOfValueReadsBackInTheNextStoreEvenUnflushed)
{
    struct Case
    {
        const char *key;
        QJsonValue value;
    };
    const Case cases[] = {
        { "profile", QJsonObject { { "name", "Ana" }, { "tags", QJsonArray { "a", 1 } } } },
        { "team_tasks_7", someTasks(20, "title with \"quotes\"\nand a line") },
        { "leader_context", QJsonValue("text\nwith\nlines") },
        { "count", QJsonValue(42.5) },
        { "flag", QJsonValue(false) },
        { "nothing", QJsonValue(QJsonValue::Null) },
        // Keys from the service go into the file's name only as a digest.
        { "../../outside/the folder", QJsonValue("kept inside") },
        { "contacts_\u00e9\u4e2d/x%2F", QJsonValue("unicode") },
        { "", QJsonValue("empty key") },
    };
    {
        // Destroyed with its writes still on their way: they land first.
        ReplyStore store(folder);
        qint64 at = 100;
        for (const Case &c : cases)
            store.write(c.key, c.value, at++);
    }
    ReplyStore reopened(folder);
    qint64 at = 100;
    QStringList expectedKeys;
    for (const Case &c : cases) {
        const std::optional<ReplyStore::Entry> read = reopened.read(c.key);
        ASSERT_TRUE(read) << c.key;
        EXPECT_EQ(read->value, c.value) << c.key;
        EXPECT_EQ(read->storedAt, at++) << c.key;
        expectedKeys.append(c.key);
        EXPECT_TRUE(reopened.filePath(c.key).startsWith(folder + "/")) << c.key;
    }
    QStringList keys = reopened.keys();
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(filesIn(folder).size(), qsizetype(std::size(cases)));
    EXPECT_FALSE(QFile::exists(dir.filePath("outside")));
}

TEST_F(ReplyStoreTest, AFileThatIsNotAWholeEntryReadsAsAMissUntilWrittenAgain)
{
    const QString key = "team_members_raw";
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QByteArray &whole, const QByteArray &otherKeys)> damage;
    };
    const Case cases[] = {
        { "cut short in the value", [](const QByteArray &b, const QByteArray &) { return b.left(b.size() - 5); } },
        { "cut short in the header", [](const QByteArray &b, const QByteArray &) { return b.left(20); } },
        { "empty", [](const QByteArray &, const QByteArray &) { return QByteArray(); } },
        { "a byte more", [](const QByteArray &b, const QByteArray &) { return b + "]"; } },
        { "another format", [](const QByteArray &b, const QByteArray &) { return "reply-cache 9" + b.mid(13); } },
        { "another key's entry", [](const QByteArray &, const QByteArray &other) { return other; } },
        { "value not JSON",
            [](const QByteArray &b, const QByteArray &) {
                QByteArray out = b;
                out[out.size() - 1] = '}';
                return out;
            } },
        { "length not a number", [](const QByteArray &b, const QByteArray &) { return withLine(b, 3, "2x"); } },
        { "time not a number", [](const QByteArray &b, const QByteArray &) { return withLine(b, 2, "soon"); } },
    };
    const QJsonValue value = QJsonArray { QJsonObject { { "id", "m1" } }, "abcdef" };
    for (const Case &c : cases) {
        {
            ReplyStore store(folder);
            store.write(key, value, 5);
            store.write("team_members_other", value, 5);
            store.flush();
            const QByteArray whole = contentOf(store.filePath(key));
            ASSERT_TRUE(ReplyStore(folder).read(key)) << whole.toStdString();
            replaceContent(store.filePath(key), c.damage(whole, contentOf(store.filePath("team_members_other"))));
        }
        ReplyStore reopened(folder);
        EXPECT_FALSE(reopened.read(key)) << c.name;
        EXPECT_TRUE(reopened.read("team_members_other")) << c.name;
        reopened.write(key, QJsonValue("healed"), 6);
        reopened.flush();
        EXPECT_EQ(ReplyStore(folder).read(key)->value, QJsonValue("healed")) << c.name;
        reopened.clear();
    }
}

TEST_F(ReplyStoreTest, WritingManyEntriesLeavesTheFileOfEveryOtherAsItWas)
{
    ReplyStore store(folder);
    store.write("profile", QJsonObject { { "name", "Ana" } }, 1);
    store.flush();
    const QString profilePath = store.filePath("profile");
    const QByteArray profileBytes = contentOf(profilePath);
#ifdef Q_OS_UNIX
    struct stat before
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(profilePath).constData(), &before), 0);
#endif

    WriteGate gate(store);
    gate.open();
    QStringList written;
    for (int i = 0; i < 40; ++i) {
        written.append(QStringLiteral("team_tasks_%1").arg(i));
        store.write(written.last(), someTasks(10, written.last()), 2);
    }
    store.flush();

    // One write for each key written, and none for the entry left alone.
    QStringList seen = gate.keys();
    seen.sort();
    written.sort();
    EXPECT_EQ(seen, written);
    EXPECT_EQ(contentOf(profilePath), profileBytes);
#ifdef Q_OS_UNIX
    struct stat after
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(profilePath).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the untouched entry's file was replaced";
#endif
    EXPECT_EQ(filesIn(folder).size(), 41);
}

TEST_F(ReplyStoreTest, ARemovalOrClearWinsOverTheWriteStillOnItsWay)
{
    struct Case
    {
        const char *name;
        std::function<void(ReplyStore &)> drop;
        bool otherKept;
    };
    const Case cases[] = {
        { "remove", [](ReplyStore &s) { EXPECT_TRUE(s.remove("profile")); }, true },
        { "clear", [](ReplyStore &s) { EXPECT_EQ(s.clear(), 2); }, false },
    };
    for (const Case &c : cases) {
        ReplyStore store(folder);
        store.write("profile", QJsonValue("landed"), 1);
        store.write("other", QJsonValue("other"), 1);
        store.flush();
        WriteGate gate(store);
        store.write("profile", QJsonValue("on its way"), 2);
        ASSERT_TRUE(gate.awaitWrite()) << c.name;

        c.drop(store);
        EXPECT_FALSE(store.read("profile")) << c.name;
        gate.open();
        store.flush();

        EXPECT_FALSE(store.read("profile")) << c.name;
        EXPECT_FALSE(ReplyStore(folder).read("profile")) << c.name;
        EXPECT_EQ(bool(store.read("other")), c.otherKept) << c.name;
        // No entry and no half-written file is left behind.
        EXPECT_EQ(filesIn(folder),
            c.otherKept ? QStringList { QFileInfo(store.filePath("other")).fileName() } : QStringList {})
            << c.name;
        store.clear();
    }
}
