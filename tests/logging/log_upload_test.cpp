// Sending the log file: what is sent, what is kept, and that lines written
// while the upload runs survive it.
#include "http/http_fixture.h"
#include "services/http/dio_client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
// The parts of a multipart/form-data body by field name: (file name, body).
QHash<QString, QPair<QString, QByteArray>> formParts(const fake::Request &request)
{
    // Stays empty when the request has no boundary, so a caller's lookups give empty values and
    // its expectations fail instead of crashing.
    QHash<QString, QPair<QString, QByteArray>> parts;
    const QByteArray type = request.header("content-type");
    const int at = int(type.indexOf("boundary="));
    if (at < 0)
        return parts;
    // 9 is the length of "boundary=". Everything after it is taken, so the boundary has to be the
    // last parameter of the header.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1).chopped(1);
    QList<QByteArray> chunks;
    const QByteArray marker = "--" + boundary;
    // Cuts out what lies between one marker and the next. The text before the first marker becomes
    // a chunk as well, and what follows the last marker is never added.
    for (qsizetype from = 0, next; (next = request.body.indexOf(marker, from)) >= 0; from = next + marker.size())
        chunks.append(request.body.mid(from, next - from));
    for (const QByteArray &chunk : chunks) {
        // A blank line ends a part's headers; a chunk without one, such as the text before the
        // first marker, is no part.
        const int headEnd = int(chunk.indexOf("\r\n\r\n"));
        if (headEnd < 0)
            continue;
        const QString head = QString::fromUtf8(chunk.left(headEnd));
        // The backslash before the last quote keeps the raw string from ending early at a bracket
        // followed by a quote. The first pattern would also match inside filename="...", so it
        // relies on the name standing first.
        const QRegularExpression name(R"(name="([^"]*)\")"), file(R"(filename="([^"]*)\")");
        const auto n = name.match(head);
        if (!n.hasMatch())
            continue;
        // The line break before the next marker belongs to the marker, not to the content. Only
        // one is removed: "old line\n\r\n" becomes "old line\n", keeping the log's own line end.
        QByteArray body = chunk.mid(headEnd + 4);
        if (body.endsWith("\r\n"))
            body.chop(2);
        // A field without a file name gets an empty one, as a failed match captures nothing.
        parts.insert(n.captured(1), { file.match(head).captured(1), body });
    }
    return parts;
}

// Opening for writing truncates, so passing empty content empties an existing file.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Turns a thrown error into its message. An empty result means the task finished, so comparing
// with a message also proves that it threw.
QString failureOf(QCoro::Task<void> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}
} // namespace

class LogUploadTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok-1", "ref-1");
        FileLogger::log("old line");
    }

    // Answers the upload with a status, logging a line while it is in flight.
    void answerWith(int status)
    {
        // The handler logs before it builds its reply, so the line is written after the request
        // went out and before the client knows the status.
        service->route(fake::Host::Api, "POST", "/upload/system-logs", [status](const fake::Request &) {
            FileLogger::log("written during upload");
            return fake::Response::json(QJsonObject { { "status", "ok" } }, status);
        });
    }
};

TEST_F(LogUploadTest, SendsTheLinesAndKeepsThoseWrittenMeanwhile)
{
    store->set(SecureKeys::kUserId, "user-7");
    answerWith(200);
    await(FileLogger::uploadLogFileToBackend(&DioClient::instance()));

    const QList<fake::Request> seen = service->requests(fake::Host::Api, "/upload/system-logs");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].header("authorization"), "Bearer tok-1");
    const auto parts = formParts(seen[0]);
    EXPECT_TRUE(QRegularExpression(R"(^user-7-\d{12}\.log$)").match(parts.value("file").first).hasMatch())
        << parts.value("file").first.toStdString();
    // The bracket is the end of the stamp, so this shows that the whole stamped line was sent with
    // its line end.
    EXPECT_TRUE(parts.value("file").second.contains("] old line\n"));
    EXPECT_EQ(parts.value("source").second, FileLogger::deviceId().toUtf8());
    EXPECT_EQ(parts.value("userId").second, "user-7");
    EXPECT_EQ(parts.value("logType").second, "debug");

    const QString log = logText();
    EXPECT_FALSE(log.contains("old line"));
    EXPECT_TRUE(log.contains("written during upload"));
    EXPECT_FALSE(QFile::exists(FileLogger::uploadFilePath()));
}

TEST_F(LogUploadTest, AFailedUploadKeepsEveryLineInOrder)
{
    struct Case
    {
        int status;
        QString error;
    };
    // Both replies carry the same "ok" body, so the status alone makes them failures, and even 201
    // counts as one. The second round starts from the log the first one kept.
    for (const Case &c :
        { Case { 201, "Upload failed with status code: 201" }, Case { 500, "Upload failed with status code: 500" } }) {
        SCOPED_TRACE(c.status);
        answerWith(c.status);
        EXPECT_EQ(failureOf(FileLogger::uploadLogFileToBackend(&DioClient::instance())), c.error);
        const QString log = logText();
        EXPECT_TRUE(log.contains("old line"));
        // A missing second line would give -1 and fail here as well.
        EXPECT_LT(log.indexOf("old line"), log.indexOf("written during upload"));
        EXPECT_FALSE(QFile::exists(FileLogger::uploadFilePath()));
    }
}

TEST_F(LogUploadTest, AnEmptyLogSendsNothing)
{
    answerWith(200);
    // An emptied file and, further down, a deleted one must end in the same message.
    writeFile(FileLogger::logFilePath(), {});
    EXPECT_EQ(
        failureOf(FileLogger::uploadLogFileToBackend(&DioClient::instance())), "No log file found or file is empty");
    QFile::remove(FileLogger::logFilePath());
    EXPECT_EQ(
        failureOf(FileLogger::uploadLogFileToBackend(&DioClient::instance())), "No log file found or file is empty");
    EXPECT_EQ(service->count(fake::Host::Api, "/upload/system-logs"), 0);
}

TEST_F(LogUploadTest, WithoutAUserIdTheFileIsNamedUnknown)
{
    answerWith(200);
    await(FileLogger::uploadLogFileToBackend(&DioClient::instance()));
    const QList<fake::Request> seen = service->requests(fake::Host::Api, "/upload/system-logs");
    ASSERT_EQ(seen.size(), 1);
    const auto parts = formParts(seen[0]);
    EXPECT_TRUE(QRegularExpression(R"(^unknown-\d{12}\.log$)").match(parts.value("file").first).hasMatch());
    EXPECT_EQ(parts.value("userId").second, "unknown");
}

TEST_F(LogUploadTest, LinesLeftAsideByAnInterruptedUploadAreSentFirst)
{
    // The fixture has already logged "old line", so there is content in both files when the upload
    // starts, and one request has to carry both.
    writeFile(FileLogger::uploadFilePath(), "[stamp] left from a crash\n");
    answerWith(200);
    await(FileLogger::uploadLogFileToBackend(&DioClient::instance()));
    // value(0) gives a default request when none was seen, so the expectations fail without
    // reading past the list.
    const auto parts = formParts(service->requests(fake::Host::Api, "/upload/system-logs").value(0));
    const QByteArray sent = parts.value("file").second;
    EXPECT_TRUE(sent.startsWith("[stamp] left from a crash\n"));
    EXPECT_TRUE(sent.contains("old line"));
}

TEST_F(LogUploadTest, AKeyringFailureReachesTheCallerAndKeepsTheLog)
{
    store->setFailReads(true);
    answerWith(200);
    EXPECT_FALSE(failureOf(FileLogger::uploadLogFileToBackend(&DioClient::instance())).isEmpty());
    // The route would have answered 200, so a count of 0 means the failure came before anything
    // was sent.
    EXPECT_EQ(service->count(fake::Host::Api, "/upload/system-logs"), 0);
    EXPECT_TRUE(logText().contains("old line"));
}
