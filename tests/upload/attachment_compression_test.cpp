#include "async_wait.h"
#include "image_fixtures.h"
#include "message_capture.h"
#include "services/media/attachment_compression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::await;
using namespace imagefixtures;

namespace {

class AttachmentCompressionTest : public ::testing::Test
{
protected:
    Attachment stage(const QString &name, const QByteArray &bytes, const QString &mime)
    {
        const QString path = dir.filePath(QStringLiteral("source-") + QString::number(++files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        return Attachment::fromLocalFile({ name, QStringLiteral("staged-7"), path, mime, bytes.size() });
    }
    void TearDown() override
    {
        for (const QString &path : made)
            QFile::remove(path);
    }

    QTemporaryDir dir;
    QStringList made;
    int files = 0;
};

TEST_F(AttachmentCompressionTest, OnlyImagesOverALimitAreReplaced)
{
    testsupport::MessageCapture log;
    Attachment noPath = stage(QStringLiteral("a.png"), encode(halves(3000, 100), "png"), QStringLiteral("image/png"));
    noPath.localPath.reset();
    Attachment unreadable = Attachment::fromLocalFile({ QStringLiteral("b.png"), QStringLiteral("id"),
        dir.filePath(QStringLiteral("missing.png")), QStringLiteral("image/png"), 10 });
    const Attachment cases[] = {
        stage(QStringLiteral("small.jpg"), encode(noise(2000, 1500), "jpeg", 30), QStringLiteral("image/jpeg")),
        stage(QStringLiteral("big.png"), encode(halves(4000, 3000), "png"),
            QStringLiteral("application/pdf")), // not an IMAGE
        stage(QStringLiteral("notes.png"), QByteArray("plain text, not pixels"), QStringLiteral("image/png")),
        noPath,
        unreadable,
    };
    for (const Attachment &a : cases) {
        SCOPED_TRACE(a.fileName.toStdString());
        EXPECT_EQ(await(compressAttachmentIfImage(a)), a);
    }
    int lines = 0;
    for (const QString &line : log.lines())
        lines += line.startsWith(QStringLiteral("[ImageCompression] compression failed, using original: ")) ? 1 : 0;
    EXPECT_EQ(lines, 1) << "only the unreadable file is worth a line";
}

TEST_F(AttachmentCompressionTest, ALargePhotoBecomesAJpegInTheTempFolderOffTheUiThread)
{
    const Attachment source
        = stage(QStringLiteral("photo.png"), encode(halves(4000, 3000), "png"), QStringLiteral("image/png"));

    // The UI thread keeps turning while the worker does the pixel work.
    int ticks = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&ticks] { ++ticks; });
    heartbeat.start(0);
    const Attachment result = await(compressAttachmentIfImage(source));
    heartbeat.stop();
    made.append(result.localPath.value_or(QString()));
    EXPECT_GE(ticks, 3);

    EXPECT_EQ(result.fileName, QStringLiteral("photo.jpg"));
    EXPECT_EQ(result.mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(result.fileType, AttachmentFileType::IMAGE);
    EXPECT_EQ(result.id, source.id);
    EXPECT_EQ(result.uploadStatus, source.uploadStatus);
    ASSERT_TRUE(result.localPath);
    const QFileInfo output(*result.localPath);
    EXPECT_EQ(output.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(output.fileName().startsWith(QStringLiteral("photo.jpg-")));
    EXPECT_EQ(output.size(), result.size);
    EXPECT_EQ(QImage(*result.localPath).size(), QSize(2600, 1950));
    EXPECT_TRUE(QFileInfo::exists(*source.localPath)) << "the original is left alone";

    releaseCompressedCopy(source, result);
    EXPECT_FALSE(QFileInfo::exists(*result.localPath)) << "the temporary JPEG goes once it is no longer needed";
    releaseCompressedCopy(source, source);
    EXPECT_TRUE(QFileInfo::exists(*source.localPath)) << "an attachment that was not compressed keeps its file";
}

TEST_F(AttachmentCompressionTest, ANameWithFoldersCannotPlaceTheFileOutsideTheTempFolder)
{
    const Attachment source
        = stage(QStringLiteral("../../up/evil.png"), encode(halves(3000, 20), "png"), QStringLiteral("image/png"));
    const Attachment result = await(compressAttachmentIfImage(source));
    made.append(result.localPath.value_or(QString()));
    ASSERT_TRUE(result.localPath);
    EXPECT_EQ(QFileInfo(*result.localPath).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(result.fileName, QStringLiteral("evil.jpg"));
}

TEST(JpgFileName, ReplacesTheLastExtension)
{
    const std::pair<const char *, const char *> cases[] = { { "photo.png", "photo.jpg" }, { "scan", "scan.jpg" },
        { ".hidden", ".hidden.jpg" }, { "a.b.HEIC", "a.b.jpg" }, { "", ".jpg" } };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(jpgFileName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

} // namespace
