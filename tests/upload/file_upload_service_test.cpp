#include "message_capture.h"
#include "routes/upload_routes.h"
#include "services/upload/file_upload_service.h"
#include "upload_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

using testsupport::await;
using namespace std::chrono_literals;

namespace {

Attachment staged(const QString &path, const QString &name = QStringLiteral("photo.png"),
    const QString &mime = QStringLiteral("image/png"))
{
    Attachment a = Attachment::fromLocalFile({ name, QStringLiteral("local-1"), path, mime, QFileInfo(path).size() });
    Attachment::Changes uploading;
    uploading.uploadStatus = UploadStatus::uploading;
    return a.copyWith(uploading);
}

fake::Response reply(const QByteArray &json)
{
    return fake::Response::text(json, 200, "application/json");
}

TEST_F(UploadTest, EachReplyShapeGivesItsUrlAndId)
{
    FileUploadService::setPublicStorageBaseUrl(QStringLiteral("https://storage.example/"));
    struct Case
    {
        const char *body;
        std::optional<QString> url; // nothing: the upload failed
        QString id;
        QString error;
    };
    const Case cases[] = {
        { R"([{"id":"d1","url":"https://cdn/d1"}])", QStringLiteral("https://cdn/d1"), QStringLiteral("d1"), {} },
        { R"({"files":[{"bucketName":"b","path":"p/x.png"}]})", QStringLiteral("https://storage.example/b/p/x.png"),
            QStringLiteral("local-1"), {} },
        { R"({"data":[{"url":"u2"}]})", QStringLiteral("u2"), QStringLiteral("local-1"), {} },
        { R"({"data":{"successful":[{"id":"a1","url":"u"}]}})", QStringLiteral("u"), QStringLiteral("a1"), {} },
        { R"({"data":{"id":"m1","url":"u3","successful":[]}})", QStringLiteral("u3"), QStringLiteral("m1"), {} },
        { R"([])", std::nullopt, {}, QStringLiteral("Upload failed: No URL returned") },
        { R"({"status":"ok"})", std::nullopt, {}, QStringLiteral("Upload failed: No URL returned") },
        { R"({"data":{"id":"x","url":""}})", std::nullopt, {}, QStringLiteral("Upload failed: No URL returned") },
        { R"({"files":[{"bucketName":"b"}]})", std::nullopt, {}, QStringLiteral("Upload failed: No URL returned") },
        { R"(uploaded)", std::nullopt, {}, QStringLiteral("Upload failed: No URL returned") },
        { R"(["x"])", std::nullopt, {}, QStringLiteral("Upload failed: the uploaded file's record is not an object") },
        { R"({"data":{"url":7}})", std::nullopt, {}, QStringLiteral("Upload failed: ") },
        { R"({"data":{"url":"u","id":5}})", std::nullopt, {}, QStringLiteral("Upload failed: ") },
    };
    const QString path = writeFile(QStringLiteral("photo.png"), QByteArray(2048, 'p'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        service->route(fake::Host::Api, "POST", QStringLiteral("/upload/multiple"),
            [body = QByteArray(c.body)](const fake::Request &) { return reply(body); });
        const Attachment result = await(FileUploadService::instance().uploadFile(staged(path)));
        if (c.url) {
            EXPECT_EQ(result.uploadStatus, UploadStatus::success);
            EXPECT_EQ(result.url, c.url);
            EXPECT_EQ(result.id, c.id);
            EXPECT_EQ(result.uploadProgress, 100);
            EXPECT_EQ(result.errorMessage, std::nullopt);
        } else {
            EXPECT_EQ(result.uploadStatus, UploadStatus::error);
            EXPECT_EQ(result.url, std::nullopt);
            ASSERT_TRUE(result.errorMessage);
            EXPECT_TRUE(result.errorMessage->startsWith(c.error)) << result.errorMessage->toStdString();
            EXPECT_EQ(result.id, QStringLiteral("local-1"));
        }
        EXPECT_EQ(result.localPath, path) << "the rest of the attachment is kept";
    }
}

TEST_F(UploadTest, TheFormCarriesTheFileItsTypeAndEmptyTagsWithTheClientHeaders)
{
    fake::installUploadRoutes(*service);
    const QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(5000, '\x01');
    // A name that would end the header parameter and add a header of its own.
    const QString path = writeFile(QStringLiteral("evil.png"), bytes);
    const Attachment result
        = await(FileUploadService::instance().uploadFile(staged(path, QStringLiteral("evil\"\r\nX-Injected: 1.png"))));
    ASSERT_EQ(result.uploadStatus, UploadStatus::success) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.id, QStringLiteral("file-1"));
    EXPECT_EQ(result.url, service->baseUrl(fake::Host::Api) + QStringLiteral("/files/file-1"));

    const QList<fake::Request> sent = service->requests(fake::Host::Api, QStringLiteral("/upload/multiple"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].header("content-type").startsWith("multipart/form-data"));
    EXPECT_EQ(sent[0].header("authorization"), QByteArray("Bearer access-1"));
    EXPECT_FALSE(sent[0].body.contains("\r\nX-Injected"));
    const QList<fake::FormPart> parts = fake::formParts(sent[0]);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, QStringLiteral("files"));
    EXPECT_EQ(parts[0].fileName, QStringLiteral("evil_X-Injected: 1.png"));
    EXPECT_EQ(parts[0].contentType, QByteArray("image/png"));
    EXPECT_EQ(parts[0].body, bytes);
    EXPECT_EQ(parts[1].name, QStringLiteral("fileType"));
    EXPECT_EQ(parts[1].body, QByteArray("IMAGE"));
    EXPECT_EQ(parts[2].name, QStringLiteral("metadata"));
    EXPECT_EQ(parts[2].body, QByteArray(R"({"tags":[]})"));
}

TEST_F(UploadTest, LocalProblemsFailWithoutARequest)
{
    fake::installUploadRoutes(*service);
    const QString atLimit = dir.filePath(QStringLiteral("at-limit.bin"));
    const QString overLimit = dir.filePath(QStringLiteral("over-limit.bin"));
    for (const auto &[path, size] : { std::pair { atLimit, FileUploadService::kMaxFileSize },
             std::pair { overLimit, FileUploadService::kMaxFileSize + 1 } }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    Attachment noPath = staged(atLimit);
    noPath.localPath.reset();

    struct Case
    {
        const char *name;
        Attachment attachment;
        QString error;
    };
    const Case cases[] = {
        { "no local path", noPath, QStringLiteral("No local file path provided") },
        { "missing file", staged(dir.filePath(QStringLiteral("gone.png"))), QStringLiteral("File not found") },
        { "a folder", staged(dir.path()), QStringLiteral("File not found") },
        { "one byte over 25 MiB",
            staged(overLimit, QStringLiteral("big.bin"), QStringLiteral("application/octet-stream")),
            QStringLiteral("File exceeds 25MB limit") },
        { "a MIME type that does not parse", staged(atLimit, QStringLiteral("a.bin"), QStringLiteral("not a mime")),
            QStringLiteral("Upload failed: Invalid MIME type: not a mime") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Attachment result = await(FileUploadService::instance().uploadFile(c.attachment));
        EXPECT_EQ(result.uploadStatus, UploadStatus::error);
        EXPECT_EQ(result.errorMessage, c.error);
    }
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/upload/multiple")), 0);

    const Attachment exact = await(FileUploadService::instance().uploadFile(staged(atLimit, QStringLiteral("exact.bin"),
                                       QStringLiteral("application/octet-stream"))),
        60s);
    EXPECT_EQ(exact.uploadStatus, UploadStatus::success) << exact.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(fake::formParts(service->requests().last()).value(0).body.size(), FileUploadService::kMaxFileSize);
}

TEST_F(UploadTest, ProgressIsMonotoneWholePercentagesAndSuccessSetsOneHundred)
{
    fake::installUploadRoutes(*service);
    const QString path = writeFile(QStringLiteral("clip.mp4"), QByteArray(6 * 1024 * 1024, 'v'));
    QList<int> reports;
    const Attachment result = await(
        FileUploadService::instance().uploadFile(staged(path, QStringLiteral("clip.mp4"), QStringLiteral("video/mp4")),
            [&reports](int percent) { reports.append(percent); }));
    ASSERT_EQ(result.uploadStatus, UploadStatus::success);
    EXPECT_EQ(result.uploadProgress, 100);
    ASSERT_GE(reports.size(), 2);
    EXPECT_EQ(reports.first(), 0);
    for (qsizetype i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i], reports[i - 1]);
        EXPECT_LE(reports[i], 100);
    }
    EXPECT_EQ(fake::formParts(service->requests().last()).value(1).body, QByteArray("VIDEO"));
}

TEST_F(UploadTest, TransportFailuresBecomeAnErrorWithTheirMessage)
{
    testsupport::MessageCapture log;
    const QString path = writeFile(QStringLiteral("doc.pdf"), QByteArray(1024, 'd'));
    const Attachment attachment = staged(path, QStringLiteral("doc.pdf"), QStringLiteral("application/pdf"));

    service->route(fake::Host::Api, "POST", QStringLiteral("/upload/multiple"), [](const fake::Request &) {
        return fake::Response::json(
            QJsonObject { { QStringLiteral("message"), QStringLiteral("Payload too large") } }, 413);
    });
    const Attachment tooLarge = await(FileUploadService::instance().uploadFile(attachment));
    EXPECT_EQ(tooLarge.uploadStatus, UploadStatus::error);
    EXPECT_EQ(tooLarge.errorMessage, QStringLiteral("HTTP 413"));
    EXPECT_TRUE(log.contains(QStringLiteral("[FileUploadService]    Status code: 413")));
    EXPECT_TRUE(
        log.contains(QStringLiteral(R"([FileUploadService]    Response data: {"message":"Payload too large"})")));

    fake::Fault slow;
    slow.delayMs = 3000;
    service->fault(fake::Host::Api, "POST", QStringLiteral("/upload/multiple"), slow);
    FileUploadService::instance().setTimeoutsForTesting(200ms);
    const Attachment timedOut = await(FileUploadService::instance().uploadFile(attachment));
    FileUploadService::instance().setTimeoutsForTesting(std::nullopt);
    EXPECT_EQ(timedOut.uploadStatus, UploadStatus::error);
    EXPECT_EQ(timedOut.errorMessage, QStringLiteral("Receive timed out"));

    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    EnvConfig::overrideHostsForTesting({ closed, closed, closed, closed });
    const Attachment refused = await(FileUploadService::instance().uploadFile(attachment));
    EXPECT_EQ(refused.uploadStatus, UploadStatus::error);
    ASSERT_TRUE(refused.errorMessage);
    EXPECT_FALSE(refused.errorMessage->isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("[FileUploadService]    Type: ") + HttpError::kindName(HttpError::Kind::ConnectionError)));
}

TEST(UploadLists, FailedAndActiveUploads)
{
    auto with = [](UploadStatus status, const char *id) {
        Attachment a;
        a.id = QString::fromLatin1(id);
        a.uploadStatus = status;
        return a;
    };
    const QList<Attachment> mixed { with(UploadStatus::error, "e1"), with(UploadStatus::success, "s"),
        with(UploadStatus::pending, "p"), with(UploadStatus::error, "e2") };
    const QList<Attachment> failedOnes = FileUploadService::getFailedUploads(mixed);
    ASSERT_EQ(failedOnes.size(), 2);
    EXPECT_EQ(failedOnes[0].id, QStringLiteral("e1"));
    EXPECT_EQ(failedOnes[1].id, QStringLiteral("e2"));
    EXPECT_TRUE(FileUploadService::getFailedUploads({}).isEmpty());
    EXPECT_FALSE(FileUploadService::hasActiveUploads(mixed));
    EXPECT_FALSE(FileUploadService::hasActiveUploads({}));
    EXPECT_TRUE(
        FileUploadService::hasActiveUploads({ with(UploadStatus::success, "s"), with(UploadStatus::uploading, "u") }));
}

} // namespace
