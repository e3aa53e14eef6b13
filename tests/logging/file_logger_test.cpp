// The log file: exact line format, never failing its caller, bounded size.
#include "services/logging/file_logger.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class FileLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        FileLogger::setDocumentsFolderForTesting(dir.filePath("Documents"));
    }
    void TearDown() override { FileLogger::setMaxFileSize(0); }
    QTemporaryDir dir;
};

TEST_F(FileLoggerTest, AppendsStampedLinesAndCreatesTheFolder)
{
    // The documents folder does not exist yet.
    FileLogger::log("[APP_START] first");
    FileLogger::log("second line");
    EXPECT_EQ(FileLogger::logFilePath(), dir.filePath("Documents/http_logs.txt"));

    const QList<QByteArray> lines = readAll(FileLogger::logFilePath()).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    // Local time, milliseconds, microseconds only when not zero, no zone.
    const QRegularExpression stamp(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] )");
    EXPECT_TRUE(stamp.match(QString::fromUtf8(lines[0])).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("] [APP_START] first"));
    EXPECT_TRUE(lines[1].endsWith("] second line"));
}

TEST_F(FileLoggerTest, AnUnwritableFolderDropsTheLineQuietly)
{
    // A plain file where the folder should be: nothing can be created there.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileLogger::setDocumentsFolderForTesting(dir.filePath("blocked"));
    FileLogger::log("dropped");
    EXPECT_FALSE(QFile::exists(dir.filePath("blocked/http_logs.txt")));
}

TEST_F(FileLoggerTest, AFullLogMovesAsideToOneOlderFile)
{
    FileLogger::setMaxFileSize(200);
    for (int i = 0; i < 20; ++i)
        FileLogger::log(QStringLiteral("line %1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(20, 'x'));

    const QByteArray current = readAll(FileLogger::logFilePath());
    const QByteArray older = readAll(FileLogger::logFilePath() + ".1");
    EXPECT_LE(current.size(), 200);
    EXPECT_LE(older.size(), 200);
    EXPECT_FALSE(older.isEmpty());
    // The newest line is in the live file, the lines before it in the older one.
    EXPECT_TRUE(current.contains("line 19 "));
    const int firstLive = current.mid(current.indexOf("line ") + 5, 2).toInt();
    EXPECT_TRUE(older.contains(QStringLiteral("line %1 ").arg(firstLive - 1, 2, 10, QLatin1Char('0')).toUtf8()));
    EXPECT_FALSE(QFile::exists(FileLogger::logFilePath() + ".2"));
}
