#include "async_wait.h"
#include "fake_service_fixture.h"
#include "services/video/video_tools_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kFfmpeg = QByteArrayLiteral("#!/bin/sh\necho ffmpeg stand-in\n");
const QByteArray kFfprobe = QByteArrayLiteral("#!/bin/sh\necho ffprobe stand-in\n");

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class VideoToolsManagerTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(root.isValid());
        VideoToolsManager::instance().setToolsRootForTesting(root.filePath(QStringLiteral("video-tools")));
        VideoToolsManager::instance().setDownloadOriginForTesting(service->baseUrl(fake::Host::Api));
        service->route(fake::Host::Api, "GET", QStringLiteral("/video-tools/:arch/latest.json"),
            [this](const fake::Request &) { return fake::Response::json(manifest); });
        service->route(fake::Host::Api, "GET", QStringLiteral("/video-tools/files/:name"), [](const fake::Request &r) {
            return fake::Response::text(
                r.params.value(QStringLiteral("name")) == QLatin1String("ffmpeg") ? kFfmpeg : kFfprobe, 200,
                "application/octet-stream");
        });
    }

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

    QStringList entries() const
    {
        return QDir(root.filePath(QStringLiteral("video-tools")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir root;
    QJsonObject manifest;
};

TEST_F(VideoToolsManagerTest, AWrongDigestIsRefusedAndLeavesNothing)
{
    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex("something else"));
    try {
        testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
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
    std::vector<double> progress;
    std::optional<qint64> total;
    testsupport::await(VideoToolsManager::instance().ensureTools(
        nullptr, [&](double fraction) { progress.push_back(fraction); }, [&](qint64 bytes) { total = bytes; }));
    EXPECT_EQ(VideoToolsManager::instance().installedBuild(), QStringLiteral("b1"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("b1") });
    EXPECT_EQ(total, kFfmpeg.size() + kFfprobe.size());
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    QFile installed(QDir(*VideoToolsManager::instance().installedToolsDir()).filePath(QStringLiteral("ffprobe")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), kFfprobe);
}

TEST_F(VideoToolsManagerTest, UpdateReplacesTheBuildOnlyWhenOneIsInstalled)
{
    manifest = manifestFor(QStringLiteral("b2"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().checkForUpdate());
    EXPECT_TRUE(entries().isEmpty());

    manifest = manifestFor(QStringLiteral("b1"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().ensureTools(nullptr, {}, {}));
    manifest = manifestFor(QStringLiteral("b2"), hex(kFfmpeg), hex(kFfprobe));
    testsupport::await(VideoToolsManager::instance().checkForUpdate());
    EXPECT_EQ(entries(), QStringList { QStringLiteral("b2") });
}

TEST(VideoToolsManifest, BadManifestsAreUnusable)
{
    const QJsonObject file { { QStringLiteral("name"), QStringLiteral("ffmpeg") },
        { QStringLiteral("url"), QStringLiteral("https://d/x") }, { QStringLiteral("sha256"), QStringLiteral("ab") } };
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
    EXPECT_EQ(good->files.first().sizeBytes, 0);
}

} // namespace
