/*
 * Runs VideoToolsManager against a local fake service that hands out a manifest and two tiny shell
 * scripts in place of the real tools. A fixture test sets `manifest`, and where needed `served` or
 * `onFile`, then awaits ensureTools() or checkForUpdate() and checks what is left on disk. The
 * route handlers read those members when a request arrives, so a change between two calls shows in
 * the next reply. The manager is one shared instance, so its root folder and download origin are
 * set again before each test. The last test needs neither service nor disk: it only parses
 * manifests.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "services/video/video_tools_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sizes and digests in the manifests are computed from these bytes, so the scripts can change
// without touching the tests.
const QByteArray kFfmpeg = QByteArrayLiteral("#!/bin/sh\necho ffmpeg stand-in\n");
const QByteArray kFfprobe = QByteArrayLiteral("#!/bin/sh\necho ffprobe stand-in\n");

// The SHA-256 of the bytes as 64 lower-case hex digits, the form the manifests here carry.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class VideoToolsManagerTest : public FakeServiceTest
{
protected:
    // The base set-up runs first because the origin and the routes below are taken from `service`.
    // A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(root.isValid());
        VideoToolsManager::instance().setToolsRootForTesting(root.filePath(QStringLiteral("video-tools")));
        VideoToolsManager::instance().setDownloadOriginForTesting(service->baseUrl(fake::Host::Api));
        // The :arch part matches whatever architecture the manager asks for, so the tests do not
        // depend on the machine they run on.
        service->route(fake::Host::Api, "GET", QStringLiteral("/video-tools/:arch/latest.json"),
            [this](const fake::Request &) { return fake::Response::json(manifest); });
        service->route(
            fake::Host::Api, "GET", QStringLiteral("/video-tools/files/:name"), [this](const fake::Request &r) {
                const QString name = r.params.value(QStringLiteral("name"));
                // Called before the reply is built, so a test can look at the disk or cancel while
                // this file is still outstanding.
                if (onFile)
                    onFile(name);
                // An entry in `served` wins. Without one, ffmpeg gets its own script and any other
                // name gets the ffprobe script.
                return fake::Response::text(served.value(name, name == QLatin1String("ffmpeg") ? kFfmpeg : kFfprobe),
                    200, "application/octet-stream");
            });
    }

    void TearDown() override
    {
        // The limit is kept by the shared manager, so one set by a test would otherwise carry over
        // into the next.
        VideoToolsManager::instance().setMaxFileBytesForTesting(std::nullopt);
        FakeServiceTest::TearDown();
    }

    // Sizes are the scripts' real ones while the digests are the caller's, so a test can make a
    // digest wrong and nothing else. ffprobe must stay at index 1, where the size test looks for
    // it.
    QJsonObject manifestFor(const QString &build, const QString &ffmpegDigest, const QString &ffprobeDigest)
    {
        const QString files = service->baseUrl(fake::Host::Api) + QStringLiteral("/video-tools/files/");
        return QJsonObject { { QStringLiteral("build"), build },
            { QStringLiteral("files"),
                QJsonArray {
                    QJsonObject { { QStringLiteral("name"), QStringLiteral("ffmpeg") },
                        { QStringLiteral("url"), files + QStringLiteral("ffmpeg") },
                        { QStringLiteral("sha256"), ffmpegDigest }, { QStringLiteral("sizeBytes"), kFfmpeg.size() } },
                    QJsonObject { { QStringLiteral("name"), QStringLiteral("ffprobe") },
                        { QStringLiteral("url"), files + QStringLiteral("ffprobe") },
                        { QStringLiteral("sha256"), ffprobeDigest },
                        { QStringLiteral("sizeBytes"), kFfprobe.size() } } } } };
    }

    // The Hidden flag is needed because the temporary folders start with a dot and would otherwise
    // go unlisted.
    QStringList entries() const
    {
        return QDir(root.filePath(QStringLiteral("video-tools")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Folders and files alike: a lock left behind counts too.
    QStringList everything() const
    {
        return QDir(root.filePath(QStringLiteral("video-tools")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QString toolsPath(const QString &name) const { return root.filePath(QStringLiteral("video-tools/") + name); }

    // Deleted with all its contents when the fixture goes, so a test starts without another's
    // builds.
    QTemporaryDir root;
    QJsonObject manifest;
    // Bytes served instead of the stand-in tools, by file name.
    QHash<QString, QByteArray> served;
    // Called as each file's request arrives.
    std::function<void(const QString &)> onFile;
};

TEST_F(VideoToolsManagerTest, AWrongDigestIsRefusedAndLeavesNothing)
{
    // Only ffprobe's digest is wrong, so this also checks that ffmpeg, whose digest matches, does
    // not stay behind alone.
    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex("something else"));
    try {
        testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
        // Reached only when nothing was thrown, which would mean that the bad file had been
        // accepted.
        ADD_FAILURE() << "a file with the wrong digest was installed";
    } catch (const VideoToolsException &error) {
        EXPECT_STREQ(error.what(), "The download didn't check out. Please try again.");
    }
    EXPECT_EQ(VideoToolsManager::instance().installedToolsDir(), std::nullopt);
    EXPECT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char(',')).toStdString();
}

TEST_F(VideoToolsManagerTest, MatchingDigestsInstallTheBuildAndReportProgress)
{
    // Upper-case hex matches too.
    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg).toUpper(), hex(kFfprobe));
    // A leftover of an earlier failed install goes with the clean-up.
    QDir().mkpath(root.filePath(QStringLiteral("video-tools/.tmp-b0-1")));
    // The callbacks below write to these two by reference, so both must live until the awaited
    // call has ended.
    std::vector<double> progress;
    std::optional<qint64> total;
    testsupport::await(VideoToolsManager::instance().ensureTools(
        nullptr, [&](double fraction) { progress.push_back(fraction); }, [&](qint64 bytes) { total = bytes; }));
    EXPECT_EQ(VideoToolsManager::instance().installedBuild(), QStringLiteral("b1"));
    // One entry means that both the old leftover and this install's own temporary folder are gone.
    EXPECT_EQ(entries(), QStringList { QStringLiteral("b1") });
    // The total covers both files, not just the one being fetched.
    EXPECT_EQ(total, kFfmpeg.size() + kFfprobe.size());
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    QFile installed(QDir(*VideoToolsManager::instance().installedToolsDir()).filePath(QStringLiteral("ffprobe")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), kFfprobe);
}

TEST_F(VideoToolsManagerTest, UpdateReplacesTheBuildOnlyWhenOneIsInstalled)
{
    // With nothing installed, an update check must not turn into a first download, even though the
    // manifest offers b2.
    manifest = manifestFor(QStringLiteral("b2"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().checkForUpdate());
    EXPECT_TRUE(entries().isEmpty());

    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
    // Now b1 is in place and the manifest moves on, so the same call has to fetch b2 and remove
    // the b1 folder.
    manifest = manifestFor(QStringLiteral("b2"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().checkForUpdate());
    EXPECT_EQ(entries(), QStringList { QStringLiteral("b2") });
}

TEST_F(VideoToolsManagerTest, AFileOfAnotherSizeThanTheManifestsIsRefusedAndLeavesNothing)
{
    struct Case
    {
        const char *name;
        QByteArray served;
        bool sizeGiven = true;
    };
    // The padding alone is 262144 bytes. That is twice the limit of 131072 set below, so the case
    // without a manifest size is refused by the limit.
    const QByteArray longer = kFfprobe + QByteArray(256 * 1024, 'x');
    const Case cases[] = {
        { "more bytes than the manifest's size", longer },
        { "fewer bytes than the manifest's size", kFfprobe.left(kFfprobe.size() - 4) },
        // No size in the manifest still leaves the largest a file may be.
        { "no size given, more bytes than a file may have", longer, false },
    };
    // Holds for the three cases; TearDown() clears it.
    VideoToolsManager::instance().setMaxFileBytesForTesting(128 * 1024);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        served.insert(QStringLiteral("ffprobe"), c.served);
        // The digest is the served bytes': only the size can refuse them.
        manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(c.served));
        // Qt's JSON getters return copies, so the array and the object in it are taken out,
        // changed and put back. Changing `probe` alone would leave the manifest as it was.
        if (!c.sizeGiven) {
            QJsonArray files = manifest.value(QStringLiteral("files")).toArray();
            QJsonObject probe = files.at(1).toObject();
            probe.remove(QStringLiteral("sizeBytes"));
            files.replace(1, probe);
            manifest.insert(QStringLiteral("files"), files);
        }
        try {
            testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
            ADD_FAILURE() << "a file of the wrong size was installed";
        } catch (const VideoToolsException &error) {
            EXPECT_STREQ(error.what(), "The download didn't check out. Please try again.");
        }
        EXPECT_EQ(VideoToolsManager::instance().installedToolsDir(), std::nullopt);
        // Uses everything() and not entries(), so that a stray file fails the case as well as a
        // folder.
        EXPECT_TRUE(everything().isEmpty()) << everything().join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(VideoToolsManagerTest, ACancelledDownloadRemovesItsTemporaryFolder)
{
    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(kFfprobe));
    // Shared between the test, which cancels it, and the running install, which is given the same
    // token.
    auto cancel = std::make_shared<VideoToolsCancelToken>();
    std::optional<QStringList> whileDownloading;
    // Cancelled while the second file is on its way, the first one stored.
    onFile = [&](const QString &name) {
        // The request for ffmpeg passes untouched. On the one for ffprobe the listing is taken
        // before cancel(), as the folder may be removed once the token is cancelled.
        if (name != QLatin1String("ffprobe"))
            return;
        whileDownloading = entries();
        cancel->cancel();
    };
    EXPECT_THROW(
        testsupport::await(VideoToolsManager::instance().ensureTools(cancel, {}, {})), VideoToolsCancelledException);
    // A value here proves that the second request came at all; without that the test would say
    // nothing about cancelling midway.
    ASSERT_TRUE(whileDownloading.has_value());
    // The single folder is the temporary one, which the last check then expects to be gone.
    EXPECT_EQ(whileDownloading->size(), 1);
    EXPECT_TRUE(everything().isEmpty()) << everything().join(QLatin1Char(',')).toStdString();
}

// The licence notice comes last; a host that keeps it waiting does not keep
// the set-up waiting once the user cancels.
TEST_F(VideoToolsManagerTest, ACancelWhileTheNoticeIsOnItsWayEndsTheInstall)
{
    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(kFfprobe));
    manifest.insert(
        QStringLiteral("notice"), service->baseUrl(fake::Host::Api) + QStringLiteral("/video-tools/files/NOTICE"));
    // The reply is held back, so the install cannot finish by receiving the notice and has to end
    // through the cancel.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/video-tools/files/NOTICE"), fake::Fault { .hold = true });
    auto cancel = std::make_shared<VideoToolsCancelToken>();
    // The token is also the connection's context object, so the connection is dropped when the
    // token is destroyed.
    QObject::connect(service.get(), &fake::FakeService::requestReceived, cancel.get(), [&](const fake::Request &r) {
        if (r.path.endsWith(QLatin1String("/NOTICE")))
            cancel->cancel();
    });
    EXPECT_THROW(
        testsupport::await(VideoToolsManager::instance().ensureTools(cancel, {}, {})), VideoToolsCancelledException);
    // One held reply shows that the install had got as far as the notice, and was not cancelled at
    // an earlier step.
    EXPECT_EQ(service->heldReplies(), 1) << "the notice never came";
    EXPECT_FALSE(VideoToolsManager::instance().installedBuild().has_value());
    EXPECT_TRUE(everything().isEmpty()) << everything().join(QLatin1Char(',')).toStdString();
}

TEST_F(VideoToolsManagerTest, CleanUpLeavesAnotherInstallsTemporaryFolder)
{
    // An older build, a leftover of an install that died, and one another
    // install is filling right now (its lock held).
    const QString running = toolsPath(QStringLiteral(".tmp-b2-77"));
    ASSERT_TRUE(QDir().mkpath(toolsPath(QStringLiteral("b0"))));
    ASSERT_TRUE(QDir().mkpath(toolsPath(QStringLiteral(".tmp-b0-1"))));
    ASSERT_TRUE(QDir().mkpath(running));
    // The lock file lies beside the folder and bears its name plus .lock, here .tmp-b2-77.lock. It
    // is released when this object is destroyed, so the object has to stay in scope until the
    // install below has ended.
    QLockFile othersClaim(running + QStringLiteral(".lock"));
    // Zero means that this object does not take an existing lock for stale because of its age.
    othersClaim.setStaleLockTime(0);
    ASSERT_TRUE(othersClaim.tryLock(0));

    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
    // Sorted so that the comparison does not hang on the listing's order: a dot sorts before the
    // letter b. The lock file does not appear because entries() lists folders only.
    QStringList left = entries();
    left.sort();
    EXPECT_EQ(left, (QStringList { QStringLiteral(".tmp-b2-77"), QStringLiteral("b1") }));
}

TEST_F(VideoToolsManagerTest, AnIncompleteBuildOfTheSameNameIsReplaced)
{
    // "b1" lacks ffprobe: not installed, so the same build comes again and
    // takes its place.
    ASSERT_TRUE(QDir().mkpath(toolsPath(QStringLiteral("b1"))));
    // The content differs from the script served later, so reading it back tells a replaced folder
    // from one that merely gained the missing ffprobe.
    QFile stale(toolsPath(QStringLiteral("b1/ffmpeg")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    // Closing writes the buffered bytes to disk before the install looks at the folder.
    stale.close();
    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
    EXPECT_EQ(VideoToolsManager::instance().installedBuild(), QStringLiteral("b1"));
    // everything() also rules out a lock or a temporary folder left beside the replaced build.
    EXPECT_EQ(everything(), QStringList { QStringLiteral("b1") });
    QFile installed(toolsPath(QStringLiteral("b1/ffmpeg")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), kFfmpeg);
}

TEST(VideoToolsManifest, BadManifestsAreUnusable)
{
    // A valid entry without a size. It is accepted in `good` below, so the bad manifests that hold
    // it are refused for their other fault.
    const QJsonObject file { { QStringLiteral("name"), QStringLiteral("ffmpeg") },
        { QStringLiteral("url"), QStringLiteral("https://d/x") }, { QStringLiteral("sha256"), QStringLiteral("ab") } };
    // Each row breaks one thing. The build becomes a folder name under the tools root, so a build
    // of two dots would point at the parent folder. In the row with no usable file, the list is
    // not empty but holds a number and an object without fields. A wrongly typed license, though
    // optional, makes the whole manifest unusable.
    const std::vector<std::pair<const char *, QJsonObject>> bad {
        { "no build", QJsonObject { { QStringLiteral("files"), QJsonArray { file } } } },
        { "build escapes the root",
            QJsonObject {
                { QStringLiteral("build"), QStringLiteral("..") }, { QStringLiteral("files"), QJsonArray { file } } } },
        { "files not a list",
            QJsonObject { { QStringLiteral("build"), QStringLiteral("b") }, { QStringLiteral("files"), 3 } } },
        { "no usable file",
            QJsonObject { { QStringLiteral("build"), QStringLiteral("b") },
                { QStringLiteral("files"), QJsonArray { 1, QJsonObject {} } } } },
        { "license a number",
            QJsonObject { { QStringLiteral("build"), QStringLiteral("b") },
                { QStringLiteral("files"), QJsonArray { file } }, { QStringLiteral("license"), 7 } } },
    };
    for (const auto &[name, json] : bad)
        EXPECT_FALSE(VideoToolsManifest::fromJson(json).has_value()) << name;
    const std::optional<VideoToolsManifest> good = VideoToolsManifest::fromJson(QJsonObject {
        { QStringLiteral("build"), QStringLiteral("b") }, { QStringLiteral("files"), QJsonArray { file } } });
    ASSERT_TRUE(good.has_value());
    // A missing size is read as 0 and does not make the manifest bad. The size test above shows
    // that the largest allowed file size still applies then.
    EXPECT_EQ(good->files.first().sizeBytes, 0);
}

} // namespace
