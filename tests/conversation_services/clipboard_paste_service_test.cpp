// What a paste into a composer stages: regular files first and up to the
// room left, else the copied image written to the paste folder, which each
// paste keeps to a day's worth of images.
#include "async_wait.h"
#include "message_capture.h"
#include "services/clipboard.h"
#include "services/clipboard_paste_service.h"
#include "services/upload/file_upload_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

using testsupport::await;

namespace {

// A clipboard scripted by the test, counting what the service reads.
class ScriptedClipboard : public Clipboard
{
public:
    void setText(const QString &) override { }
    QStringList filePaths() const override
    {
        ++fileReads;
        if (filesThrow)
            throw std::runtime_error("no file list");
        return paths;
    }
    std::optional<QByteArray> imagePng() const override
    {
        ++imageReads;
        return image;
    }

    QStringList paths;
    std::optional<QByteArray> image;
    bool filesThrow = false;
    mutable int fileReads = 0;
    mutable int imageReads = 0;
};

class ClipboardPasteServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        Clipboard::install(&clipboard);
        ClipboardPasteService::setTempFolderForTesting(temp.path());
        ClipboardPasteService::setClockForTesting([this] { return nowMs; });
    }

    QString file(const QString &relative, const QByteArray &bytes = "data")
    {
        QString path = temp.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    QStringList names(const QList<PastedFile> &files) const
    {
        QStringList result;
        for (const PastedFile &pasted : files)
            result << pasted.name;
        return result;
    }

    QTemporaryDir temp;
    ScriptedClipboard clipboard;
    qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
};

TEST_F(ClipboardPasteServiceTest, PicksRegularFilesInOrderUpToTheRoomLeft)
{
    const QString a = file("a.txt");
    const QString b = file("b.csv");
    const QString c = file("c.pdf");
    QDir(temp.path()).mkdir("folder");
    const QString fifo = temp.filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const struct
    {
        const char *name;
        QStringList paths;
        int max;
        QStringList expected;
    } cases[] = {
        { "missing skipped, not counted", { temp.filePath("gone.txt"), a, b, c }, 2, { "a.txt", "b.csv" } },
        { "folder, pipe and device skipped", { temp.filePath("folder"), fifo, "/dev/null", a }, 3, { "a.txt" } },
        { "ten copied, room for three", { a, b, c, a, b, c, a, b, c, a }, 3, { "a.txt", "b.csv", "c.pdf" } },
    };
    for (const auto &cs : cases) {
        clipboard.paths = cs.paths;
        clipboard.image = QByteArray("png");
        clipboard.imageReads = 0;
        EXPECT_EQ(names(await(ClipboardPasteService::read(cs.max))), cs.expected) << cs.name;
        EXPECT_EQ(clipboard.imageReads, 0) << cs.name << ": files win, the image is never read";
    }
}

TEST_F(ClipboardPasteServiceTest, NoRoomTouchesNothing)
{
    clipboard.paths = { file("a.txt") };
    EXPECT_TRUE(await(ClipboardPasteService::read(0)).isEmpty());
    EXPECT_TRUE(await(ClipboardPasteService::read(-1)).isEmpty());
    EXPECT_EQ(clipboard.fileReads + clipboard.imageReads, 0);
}

TEST_F(ClipboardPasteServiceTest, NameSizeAndType)
{
    const struct
    {
        QString relative;
        QString mime;
    } cases[] = {
        { "report.PDF", "application/pdf" },
        { "README", "application/octet-stream" },
        { "archive.tar.gz", "application/octet-stream" },
        { "photo.JPeG", "image/jpeg" },
        { "a.", "application/octet-stream" },
        { "x/y/deep.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
        { "clip.mov", "video/quicktime" },
    };
    for (const auto &c : cases) {
        const QString path = file(c.relative, "12345");
        clipboard.paths = { path };
        const QList<PastedFile> pasted = await(ClipboardPasteService::read(10));
        ASSERT_EQ(pasted.size(), 1) << c.relative.toStdString();
        EXPECT_EQ(pasted[0], (PastedFile { path, QFileInfo(path).fileName(), c.mime, 5 })) << c.relative.toStdString();
    }
}

TEST_F(ClipboardPasteServiceTest, ImageIsStagedInThePasteFolder)
{
    clipboard.image = QByteArray("\x89PNG-bytes");
    const QList<PastedFile> first = await(ClipboardPasteService::read(5));
    const QList<PastedFile> second = await(ClipboardPasteService::read(5));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    const QString stem = "pasted-image-" + QString::number(nowMs);
    EXPECT_EQ(first[0].path, QDir(temp.path()).filePath("dunmir_paste/" + stem + ".png"));
    EXPECT_EQ(first[0].name, stem + ".png");
    EXPECT_EQ(first[0].mimeType, QStringLiteral("image/png"));
    EXPECT_EQ(first[0].sizeBytes, 10);
    EXPECT_EQ(second[0].name, stem + "-1.png") << "a paste in the same millisecond keeps the first";
    QFile staged(first[0].path);
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
    EXPECT_EQ(staged.readAll(), QByteArray("\x89PNG-bytes"));
}

TEST_F(ClipboardPasteServiceTest, NothingUsable)
{
    const struct
    {
        const char *name;
        bool filesThrow;
        QStringList paths;
        std::optional<QByteArray> image;
        int expected;
        QString logged;
    } cases[] = {
        { "empty image", false, {}, QByteArray(), 0, {} },
        { "no image", false, { temp.filePath("gone") }, std::nullopt, 0, {} },
        { "file list throws, image follows", true, {}, QByteArray("png"), 1,
            "[ClipboardPasteService] files() failed: no file list" },
    };
    for (const auto &c : cases) {
        testsupport::MessageCapture capture;
        clipboard.filesThrow = c.filesThrow;
        clipboard.paths = c.paths;
        clipboard.image = c.image;
        EXPECT_EQ(await(ClipboardPasteService::read(3)).size(), c.expected) << c.name;
        if (!c.logged.isEmpty())
            EXPECT_TRUE(capture.contains(c.logged)) << c.name;
    }
}

TEST_F(ClipboardPasteServiceTest, UnwritableTempFolderGivesNothing)
{
    // A file where the temporary folder should be: the paste folder cannot
    // be made under it (permissions would not stop a root test run).
    ClipboardPasteService::setTempFolderForTesting(file("not-a-folder"));
    clipboard.image = QByteArray("png");
    testsupport::MessageCapture capture;
    EXPECT_TRUE(await(ClipboardPasteService::read(3)).isEmpty());
    EXPECT_TRUE(capture.anyStartsWith("[ClipboardPasteService] temp write failed: "));
}

TEST_F(ClipboardPasteServiceTest, PastePrunesImagesOlderThanADay)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QString stale = file("dunmir_paste/pasted-image-1.png");
    const QString recent = file("dunmir_paste/pasted-image-2.png");
    const QString nested = file("dunmir_paste/sub/old.png");
    const QString outside = file("keep/outside.png");
    for (const auto &[path, hours] :
        { std::pair { stale, 25 }, std::pair { recent, 23 }, std::pair { nested, 48 }, std::pair { outside, 48 } }) {
        QFile touched(path);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(now.addSecs(-3600 * hours), QFileDevice::FileModificationTime));
    }
    const QString link = temp.filePath("dunmir_paste/link.png");
    ASSERT_TRUE(QFile::link(outside, link));

    clipboard.image = QByteArray("png");
    ASSERT_EQ(await(ClipboardPasteService::read(1)).size(), 1);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(nested)) << "subfolders are left alone";
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "links are left alone";
    EXPECT_TRUE(QFile::exists(outside)) << "a link's target is never touched";
}

TEST_F(ClipboardPasteServiceTest, OversizedImageIsStagedAndRefusedByTheUpload)
{
    clipboard.image = QByteArray(30 * 1024 * 1024, 'x');
    const QList<PastedFile> pasted = await(ClipboardPasteService::read(1));
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted[0].sizeBytes, 30 * 1024 * 1024);
    Attachment attachment;
    attachment.fileName = pasted[0].name;
    attachment.mimeType = pasted[0].mimeType;
    attachment.size = pasted[0].sizeBytes;
    attachment.localPath = pasted[0].path;
    const Attachment uploaded = await(FileUploadService::instance().uploadFile(attachment));
    EXPECT_EQ(uploaded.uploadStatus, UploadStatus::error);
    EXPECT_EQ(uploaded.errorMessage, QStringLiteral("File exceeds 25MB limit"));
}

} // namespace
