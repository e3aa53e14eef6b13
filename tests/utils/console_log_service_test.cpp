/*
 * Exercises the process-wide console log: a bounded ring of entries that is filled by direct calls
 * or by Qt's message handler and announced through entryAdded. The tests share that one instance,
 * and SetUp empties only the forwarded list, so a test that counts entries from zero needs the
 * ring left empty before it. That is why tests end with clear() or resetForTesting(). Tests that
 * install a message handler put the outer one back last.
 */
#include "services/logging/console_log_service.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

namespace {

// A Qt message handler is a plain function pointer and cannot capture, so what it receives has to
// go to a variable outside the test.
QStringList forwarded;

// Stands in for the handler that was installed before the console, and shows what the console
// passes on.
void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    forwarded.append(message);
}

class ConsoleLogServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { forwarded.clear(); }
};

TEST_F(ConsoleLogServiceTest, KeepsTheNewestTwoThousandEntriesInOrder)
{
    auto &console = ConsoleLogService::instance();
    // Logs one line more than fits. The line "1" is pushed out, which leaves "2" to "2001".
    for (int i = 1; i <= ConsoleLogService::kMaxEntries + 1; ++i)
        console.log(QString::number(i), LogLevel::Debug);

    const auto entries = console.logs();
    ASSERT_EQ(entries.size(), ConsoleLogService::kMaxEntries);
    EXPECT_EQ(entries.first().message, "2");
    EXPECT_EQ(entries.last().message, "2001");
}

TEST_F(ConsoleLogServiceTest, LinesOfEveryLengthComeBackWholeAsTheRingTurnsOver)
{
    // Texts are packed side by side in large blocks: lines that end a
    // block, lines longer than a block, empty lines, and blocks freed as
    // their last line leaves must all give back exactly what was logged.
    struct Case
    {
        const char *name;
        std::vector<qsizetype> lengths; // logged in turn, round after round
        int lines;
        // Zero means no long lines at all.
        int longEvery = 0; // every so many lines, one of longLength instead
        qsizetype longLength = 0;
    };
    // The first row logs 10,000 lines, so the ring's contents are replaced several times. In the
    // third, 2007 lines with a long one every 600 put long lines at 599, 1199 and 1799, and the
    // first seven lines are pushed out.
    const Case cases[] = {
        { "short lines, several rings over", { 1, 90, 37, 250 }, 5 * ConsoleLogService::kMaxEntries },
        { "lines of about a block each", { 131'000, 200, 131'072, 1 }, 12 },
        { "lines longer than a block among short ones", { 40, 0, 40 }, ConsoleLogService::kMaxEntries + 7, 600,
            300'000 },
        { "empty lines only", { 0 }, ConsoleLogService::kMaxEntries + 3 },
    };
    auto &console = ConsoleLogService::instance();
    for (const Case &c : cases) {
        console.clear();
        std::deque<QString> expected;
        for (int i = 0; i < c.lines; ++i) {
            // The test for a positive longEvery must come first, because a remainder by zero is
            // undefined.
            const bool isLong = c.longEvery > 0 && i % c.longEvery == c.longEvery - 1;
            const qsizetype length = isLong ? c.longLength : c.lengths[size_t(i) % c.lengths.size()];
            // Each line's text tells its number, so a line read from the
            // wrong place shows.
            QString text = QString::number(i).leftJustified(length, QChar(u'a' + i % 26), true);
            console.log(text, LogLevel::Debug);
            expected.push_back(std::move(text));
            // The deque copies the ring's rule of dropping the oldest line, so it holds what
            // logs() must return.
            if (expected.size() > size_t(ConsoleLogService::kMaxEntries))
                expected.pop_front();
        }
        const QList<ConsoleLogEntry> entries = console.logs();
        // Stops the test on a size mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(size_t(entries.size()), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(entries[qsizetype(i)].message, expected[i]) << c.name << ", line " << i;
    }
    console.clear();
}

TEST_F(ConsoleLogServiceTest, AClearedRingTakesNewLinesWithTheirTimes)
{
    auto &console = ConsoleLogService::instance();
    // Running past the limit makes the ring wrap before it is cleared, so the new line must not
    // depend on where the old ones ended.
    for (int i = 0; i < ConsoleLogService::kMaxEntries + 5; ++i)
        console.info(QStringLiteral("before ") + QString::number(i));
    console.clear();
    // The two clock readings enclose the call. The bounds are inclusive because all three times
    // can fall in the same millisecond.
    const QDateTime from = QDateTime::currentDateTime();
    console.warn("after", "Net");
    const QDateTime to = QDateTime::currentDateTime();

    const QList<ConsoleLogEntry> entries = console.logs();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].message, "[Net] after");
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_GE(entries[0].timestamp, from);
    EXPECT_LE(entries[0].timestamp, to);
    console.clear();
}

TEST_F(ConsoleLogServiceTest, TagsPrefixTheMessageAndEachLevelHelperKeepsItsLevel)
{
    auto &console = ConsoleLogService::instance();
    // The spy has to exist before the first line is logged, as it records only signals sent after
    // its creation.
    QSignalSpy spy(&console, &ConsoleLogService::entryAdded);
    console.log("sent", LogLevel::Debug, "Messaging");
    console.info("plain");
    console.warn("slow", "Net");
    console.error("boom");

    const auto entries = console.logs();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].message, "[Messaging] sent");
    EXPECT_EQ(entries[1].message, "plain");
    EXPECT_EQ(entries[2].message, "[Net] slow");
    const LogLevel levels[] = { LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i].level, levels[i]);
    ASSERT_EQ(spy.size(), 4);
    // The third emission, first argument: the signal carries the message with its tag already
    // added.
    EXPECT_EQ(spy.at(2).at(0).value<ConsoleLogEntry>().message, "[Net] slow");
}

TEST_F(ConsoleLogServiceTest, ClearEmptiesTheRingWithoutAnEvent)
{
    auto &console = ConsoleLogService::instance();
    console.info("secret body");
    // Created after the info line, so a count above zero could come only from clear().
    QSignalSpy spy(&console, &ConsoleLogService::entryAdded);
    console.clear();
    EXPECT_TRUE(console.logs().isEmpty());
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(ConsoleLogServiceTest, CapturesDebugOutputAndChainsToThePreviousHandlerOnce)
{
    // The recorder goes in before initialize(), so that it is the previous handler the console
    // chains to.
    const QtMessageHandler outer = qInstallMessageHandler(recordingHandler);
    auto &console = ConsoleLogService::instance();
    console.initialize();
    console.initialize(); // a second call must not chain the handler to itself

    qDebug("hello %d", 7);
    qWarning().noquote() << "";

    const auto entries = console.logs();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].message, "hello 7");
    // Captured output is stored as Info for qDebug and qWarning alike, and an empty message still
    // takes an entry.
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[1].message, "");
    EXPECT_EQ(entries[1].level, LogLevel::Info);
    // Each message appears once. A console chained twice would repeat them here.
    EXPECT_EQ(forwarded, (QStringList { "hello 7", "" }));

    // After the reset the ring is empty and no longer captures, yet messages still reach the
    // recorder.
    console.resetForTesting();
    qDebug("after reset");
    EXPECT_TRUE(console.logs().isEmpty());
    EXPECT_EQ(forwarded.last(), "after reset");
    qInstallMessageHandler(outer);
}

TEST_F(ConsoleLogServiceTest, AReceiverThatPrintsDoesNotFeedTheRingForever)
{
    auto &console = ConsoleLogService::instance();
    const QtMessageHandler outer = qInstallMessageHandler(recordingHandler);
    console.initialize();
    // The receiver prints while an entry is being announced. Without a guard, that print would be
    // captured, announced and printed again without end. The expected result has "seen: first" in
    // neither the ring nor the forwarded list.
    auto connection = QObject::connect(&console, &ConsoleLogService::entryAdded,
        [](const ConsoleLogEntry &entry) { qDebug("seen: %s", qPrintable(entry.message)); });
    qDebug("first");
    // The lambda has no context object that would end the connection, so it must be cut by hand
    // before later tests log.
    QObject::disconnect(connection);

    ASSERT_EQ(console.logs().size(), 1);
    EXPECT_EQ(console.logs().first().message, "first");
    EXPECT_EQ(forwarded, QStringList { "first" });
    console.resetForTesting();
    qInstallMessageHandler(outer);
}

TEST_F(ConsoleLogServiceTest, LinesAreKeptAsTheLogFileWouldHaveThem)
{
    struct Case
    {
        const char *name;
        QString line;
        QString kept;
    };
    // Too long on purpose: the kept text is cut at 1000 characters, made of the 7 in "{text: " and
    // 993 letters, and then gets "...".
    const QString longReply = QStringLiteral("{\"text\":\"") + QString(2000, u'a') + QStringLiteral("\"}");
    // Only the secret value is replaced, so its parameter name and neighbours such as size=2 stay
    // readable. Valid JSON is rewritten without quotes, and addresses inside it are treated too.
    // Brackets that do not parse are left as they are, and a full stop after an address is not
    // taken as part of the value.
    const Case cases[] = {
        { "a signed address", "[Upload] got https://cdn.example.com/f.png?X-Amz-Signature=abc&size=2 done",
            "[Upload] got https://cdn.example.com/f.png?X-Amz-Signature=<present>&size=2 done" },
        { "a password in the address", "open https://ann:pw@example.com/a", "open https://<present>@example.com/a" },
        { "reply JSON with a token", R"([Auth] reply: {"access_token":"t-1","user":{"name":"Ann"}} ok)",
            "[Auth] reply: {access_token: <present>, user: {name: Ann}} ok" },
        { "an address inside reply JSON", R"(body {"link":"https://x.test/a?token=s"})",
            "body {link: https://x.test/a?token=<present>}" },
        { "a reply longer than a reply body may be", "reply " + longReply,
            "reply {text: " + QString(1000 - 7, u'a') + "..." },
        { "brackets that are no JSON", "[DioClient] [RESPONSE] {not json} [1, 2",
            "[DioClient] [RESPONSE] {not json} [1, 2" },
        { "an address that ends a sentence", "failed for https://x.test/a?sig=1.",
            "failed for https://x.test/a?sig=<present>." },
        { "a plain line", "hello 7", "hello 7" },
    };
    auto &console = ConsoleLogService::instance();
    for (const Case &c : cases) {
        console.clear();
        console.info(c.line);
        ASSERT_EQ(console.logs().size(), 1);
        EXPECT_EQ(console.logs().first().message, c.kept) << c.name;
    }
    console.clear();
}

} // namespace
