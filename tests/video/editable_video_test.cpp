/*
 * Exercises video editing at three levels: the artifact that holds the edits and builds the
 * result, the controller that swaps a linked video for an editable one and back, and the editor
 * view whose Done button asks about unsaved edits. Edits change the artifact's parameters and
 * fingerprint, an export or flush bakes them into a file, and serialize reads that file back. The
 * ffmpeg service, the preferences and the secure store are shared instances, so fixtures and tests
 * set them before use. Tests that need real media are skipped where ffmpeg is not installed.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/upload_routes.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "services/video/editable_video_artifact.h"
#include "services/video/ffmpeg_service.h"
#include "services/video/video_tools_manager.h"
#include "theme/ui/button.h"
#include "utils/detached_task.h"
#include "video_media_support.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/video/video_edit_done_prompt.h"
#include "widgets/artifact_panel/video/video_editor_view.h"
#include "widgets/artifact_panel/viewers/document_viewers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Lists the names of the files in the system's temporary folder that start with the prefix.
// Callers take the list before and after an operation and compare the two, so files that were
// already there do not matter.
QStringList temporaryFiles(const QString &prefix)
{
    return QDir::temp().entryList({ prefix + QStringLiteral("*") }, QDir::Files);
}

TEST(EditableVideoStaging, MusicKeepsAPlainExtensionOnly)
{
    // The text after the last dot decides: "a.b.flac" gives ".flac". A leading dot alone marks a
    // hidden file and gives nothing, and in "x./../y" the text after the last dot is "/y", whose
    // slash must not get into a staged file name.
    const std::vector<std::pair<QString, QString>> cases {
        { QStringLiteral("song.mp3"), QStringLiteral(".mp3") },
        { QStringLiteral(".hidden"), QString() },
        { QStringLiteral("no extension"), QString() },
        { QStringLiteral("a.b.flac"), QStringLiteral(".flac") },
        { QStringLiteral("x./../y"), QString() },
    };
    for (const auto &[name, extension] : cases)
        EXPECT_EQ(EditableVideoArtifact::stagedExtension(name), extension) << name.toStdString();
}

class EditableVideoTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The defaults describe a 160 by 120 clip of 2000 ms with sound. Tests that only change
    // parameters pass a path where no file exists, so the artifact must not need its file until it
    // builds.
    std::unique_ptr<EditableVideoArtifact> artifact(
        const QString &path, VideoSourceInfo info = { 160, 120, 2000, true })
    {
        return std::make_unique<EditableVideoArtifact>(info, path, QStringLiteral("https://files.example/v.mp4"));
    }

    QTemporaryDir dir;
};

TEST_F(EditableVideoTest, EditsByCanonicalTextAndTheFingerprint)
{
    auto video = artifact(dir.filePath(QStringLiteral("copy.mp4")));
    QSignalSpy changes(video.get(), &Artifact::changed);
    // 0.12341 and 0.12344 agree to four decimals, 0.1234, so the second crop counts as the same
    // edit: no change signal and the same fingerprint.
    video->setCrop(QRectF(QPointF(0.12341, 0.0), QPointF(1.0, 1.0)));
    EXPECT_TRUE(video->isDirty());
    // Drops the signals of the first crop, so the count below covers the second one alone.
    changes.clear();
    const QString before = video->fingerprint();
    video->setCrop(QRectF(QPointF(0.12344, 0.0), QPointF(1.0, 1.0)));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(video->fingerprint(), before);

    // A second artifact with another path reaches the same parameters by a detour over speed 1.5.
    // The equal fingerprints show that neither the path nor the history of edits goes into them.
    auto other = artifact(dir.filePath(QStringLiteral("other.mp4")));
    other->setSpeed(1.5);
    other->setSpeed(1.0);
    EXPECT_TRUE(other->isDirty()); // only a save or a discard clears it
    other->setCrop(QRectF(QPointF(0.1234, 0.0), QPointF(1.0, 1.0)));
    EXPECT_EQ(other->fingerprint(), before);
    EXPECT_TRUE(before.startsWith(QStringLiteral("video:")));

    // Nothing has been built yet, so there are no bytes to hand out and serialize throws.
    EXPECT_THROW(video->serialize(), std::logic_error);
    // Quarter turns wrap within 0 to 3: one step down from 0 gives 3, and one step up from 3 gives
    // 0.
    video->rotate(false);
    EXPECT_EQ(video->params().quarterTurns, 3);
    video->rotate(true);
    EXPECT_EQ(video->params().quarterTurns, 0);
    video->cancelExport(); // idle: nothing to cancel
    EXPECT_EQ(video->renderPhase(), VideoRenderPhase::Idle);
}

TEST_F(EditableVideoTest, WithoutFfmpegABuildSaysSo)
{
    // The folder does not exist, so the search finds no ffmpeg even on a machine that has it
    // installed.
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { dir.filePath(QStringLiteral("none")) });
    auto video = artifact(dir.filePath(QStringLiteral("copy.mp4")));
    video->setSpeed(2.0);
    // exportVideo reports a failure through the phase and the error text, and its task ends
    // normally. flush hands the same failure to its caller as an exception, because a caller that
    // waits for the result must not go on without it.
    testsupport::await(video->exportVideo());
    EXPECT_EQ(video->renderPhase(), VideoRenderPhase::Error);
    EXPECT_EQ(video->errorText(), QStringLiteral("This computer isn't set up to build videos yet."));
    EXPECT_THROW(testsupport::await(video->flush()), FfmpegUnavailableException);
}

TEST_F(EditableVideoTest, MusicThatCannotBeReadIsAnError)
{
    auto video = artifact(dir.filePath(QStringLiteral("copy.mp4")));
    // The file is read within the call, so the error can be checked at once without waiting. The
    // track is not added, which keeps the parameters free of music that a later build could not
    // open.
    video->addMusicTrack(QStringLiteral("song.mp3"), dir.filePath(QStringLiteral("missing.mp3")));
    EXPECT_EQ(video->renderPhase(), VideoRenderPhase::Error);
    EXPECT_EQ(video->errorText(), QStringLiteral("Couldn't read that audio file."));
    EXPECT_TRUE(video->params().musicTracks.isEmpty());
}

class EditableVideoRealMedia : public EditableVideoTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp here, so no clip is made and the test body does not run.
        if (!videotest::ffmpegInstalled())
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
        EditableVideoTest::SetUp();
        // Replaces the folders that an earlier test may have left on the shared service, such as
        // the one that does not exist.
        FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
        clip = dir.filePath(QStringLiteral("clip one.mp4"));
        ASSERT_TRUE(videotest::makeClip(clip, 2.0, 160, 120));
    }

    QString clip;
};

TEST_F(EditableVideoRealMedia, FlushBuildsTheTrimmedVideoAndSerializeGivesIt)
{
    auto video = artifact(clip);
    // The trim keeps 1250 - 250 = 1000 ms, hence the 1.0 seconds expected below. The crop keeps
    // half of the 160 pixels, hence the width of 80.
    video->setTrim(250, 1250);
    video->setCrop(QRectF(QPointF(0.0, 0.0), QPointF(0.5, 0.5)));
    testsupport::await(video->flush(), 60s);
    EXPECT_EQ(video->renderPhase(), VideoRenderPhase::Done);
    ASSERT_TRUE(video->bakedPath().has_value());
    const std::optional<videotest::ProbedFile> built = videotest::probeFile(*video->bakedPath());
    ASSERT_TRUE(built.has_value());
    EXPECT_NEAR(built->seconds, 1.0, 0.1);
    EXPECT_EQ(built->width, 80);
    QFile file(*video->bakedPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The baked file is what gets handed out, byte for byte.
    EXPECT_EQ(video->serialize(), file.readAll());
    // An edit drops the build and its file.
    const QString baked = *video->bakedPath();
    // The path was copied out first, because after this edit it is needed to check that the file
    // itself has gone.
    video->toggleFlipH();
    EXPECT_EQ(video->renderPhase(), VideoRenderPhase::Idle);
    EXPECT_FALSE(QFileInfo::exists(baked));
    EXPECT_THROW(video->serialize(), std::logic_error);
}

TEST_F(EditableVideoRealMedia, CancelAndEditsDuringABuild)
{
    // One way to interrupt a build: what interrupts it, which call started it, and the state it
    // must end in.
    struct Case
    {
        const char *name;
        bool cancel; // else an edit while building
        bool viaFlush;
        VideoRenderPhase phase;
        std::optional<QString> error;
    };
    // A cancel or an edit during a plain export ends quietly in Idle. The same edit during a flush
    // ends in Error with a sentence for the user, since the flush has a caller that was promised a
    // result.
    const std::vector<Case> cases {
        { "cancel", true, false, VideoRenderPhase::Idle, std::nullopt },
        { "edit while building", false, false, VideoRenderPhase::Idle, std::nullopt },
        { "edit while flushing", false, true, VideoRenderPhase::Error,
            QStringLiteral("The video changed while it was being built. Please build it again.") },
    };
    const QStringList exportsBefore = temporaryFiles(QStringLiteral("dunmir_export_"));
    for (const Case &c : cases) {
        // The working copy goes with its artifact: each case gets its own.
        const QString copy = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".mp4"));
        ASSERT_TRUE(QFile::copy(clip, copy));
        auto video = artifact(copy);
        // Half speed turns the 2-second clip into 4 seconds of output, which gives the build more
        // to encode and the handler below more time to step in.
        video->setSpeed(0.5);
        bool acted = false;
        // Acts once, and not before the build has reported progress above zero, so the
        // interruption meets a running encode rather than its start.
        QObject::connect(video.get(), &Artifact::changed, video.get(), [&] {
            if (acted || video->renderPhase() != VideoRenderPhase::Rendering || video->progress() <= 0.0)
                return;
            // Set before the action, because cancelling or editing can emit the changed signal
            // again and run this handler a second time.
            acted = true;
            if (c.cancel) {
                video->cancelExport();
            } else {
                // An edit does not end the build on the spot: the phase is still Rendering right
                // after it, and the final phase is checked once the awaited call has ended.
                video->toggleFlipV();
                EXPECT_EQ(video->renderPhase(), VideoRenderPhase::Rendering) << c.name;
            }
        });
        if (c.viaFlush)
            EXPECT_ANY_THROW(testsupport::await(video->flush(), 60s)) << c.name;
        else
            testsupport::await(video->exportVideo(), 60s);
        // Makes sure the interruption took place. A build that finished before the handler could
        // act would not have tested the case.
        EXPECT_TRUE(acted) << c.name;
        EXPECT_EQ(video->renderPhase(), c.phase) << c.name;
        EXPECT_EQ(video->errorText(), c.error) << c.name;
        if (c.phase == VideoRenderPhase::Idle)
            EXPECT_EQ(video->progress(), 0.0) << c.name;
        EXPECT_FALSE(video->bakedPath().has_value()) << c.name;
        // Comparing with the list taken before the loop shows that the interrupted build left no
        // partial export behind.
        EXPECT_EQ(temporaryFiles(QStringLiteral("dunmir_export_")), exportsBefore) << c.name;
    }
}

// Runs the controller against a fake service that serves a video, with preferences, tokens and the
// video tools folder kept in memory or in the test's own folder.
class VideoEditModeTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath(QStringLiteral("prefs.ini")));
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, QStringLiteral("acc-video"));
        // The token runs out an hour from now (3600 * 1000 ms), so it stays valid for the whole
        // test.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        VideoToolsManager::instance().setToolsRootForTesting(dir.filePath(QStringLiteral("tools")));
        // The handler reads the clip when a request arrives, not when the route is added. A test
        // can therefore set the path and make the clip after SetUp, as long as it does so before
        // the download.
        service->route(fake::Host::Api, "GET", QStringLiteral("/media/:name"), [this](const fake::Request &) {
            QFile file(clip);
            file.open(QIODevice::ReadOnly);
            return fake::Response::text(file.readAll(), 200, "video/mp4");
        });
    }

    void TearDown() override
    {
        PreferenceStore::instance().setFileForTesting(dir.filePath(QStringLiteral("other.ini")));
        FakeServiceTest::TearDown();
    }

    QString videoUrl() const { return service->baseUrl(fake::Host::Api) + QStringLiteral("/media/clip.mp4"); }

    // Opens the served video as a linked document and waits until it is open. The title comes back
    // later in the upload's name, "Clip (copy).mp4", and the id "art-1" must survive the entry
    // into edit mode.
    void openVideo()
    {
        testsupport::await(controller.openFromUrl(ArtifactOpenRequest { videoUrl(), DocumentFormat::Video,
            QStringLiteral("Clip"), QStringLiteral("art-1"), {}, QStringLiteral("conv-1"), {}, {} }));
    }

    QTemporaryDir dir;
    QString clip;
    ArtifactPanelController controller { DioClient::instance() };
};

TEST_F(VideoEditModeTest, WithoutFfmpegThePlainVideoStays)
{
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { dir.filePath(QStringLiteral("none")) });
    openVideo();
    // A failed entry does not throw. It leaves its sentence in the controller's error, keeps the
    // linked artifact in the document and clears the entering flag.
    testsupport::await(controller.enterVideoEditMode());
    EXPECT_EQ(controller.error(), QStringLiteral("This computer isn't set up to edit videos yet."));
    ASSERT_TRUE(controller.openDocument().has_value());
    EXPECT_NE(qobject_cast<LinkedArtifact *>(controller.openDocument()->artifact.get()), nullptr);
    EXPECT_FALSE(controller.isEnteringVideoEdit());
}

TEST_F(VideoEditModeTest, EnterAndExitKeepTheRecordAndRemoveTheCopy)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    clip = dir.filePath(QStringLiteral("served.mp4"));
    ASSERT_TRUE(videotest::makeClip(clip, 1.0, 64, 48));
    openVideo();
    // Copied before the entry, which puts another artifact into the document but must keep the
    // record and its id.
    const QString recordId = controller.openDocument()->id;
    const QStringList copiesBefore = temporaryFiles(QStringLiteral("dunmir_edit_"));
    testsupport::await(controller.enterVideoEditMode(), 30s);
    ASSERT_EQ(controller.error(), std::nullopt);
    // The pointer is borrowed from the open document. It is not used after exitVideoEditMode,
    // which puts a different artifact in its place.
    auto *editable = qobject_cast<EditableVideoArtifact *>(controller.openDocument()->artifact.get());
    ASSERT_NE(editable, nullptr);
    EXPECT_EQ(controller.openDocument()->id, recordId);
    EXPECT_EQ(controller.openDocument()->backendArtifactId, QStringLiteral("art-1"));
    // openVideo passes no size, so the 64 has to come from the downloaded clip itself.
    EXPECT_EQ(editable->sourceInfo().width, 64);
    const QString copy = editable->workingCopyPath();
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Discarding puts the speed back from 2.0 to 1.0 and clears the dirty flag on the same
    // artifact. It does not leave edit mode, so the working copy is still needed.
    editable->setSpeed(2.0);
    controller.discardChanges();
    EXPECT_FALSE(editable->isDirty());
    EXPECT_EQ(editable->params().speed, 1.0);
    EXPECT_EQ(controller.openDocument()->artifact.get(), editable); // still in edit mode

    // Leaving removes the working copy and restores a linked artifact with the first URL, under
    // the same record id.
    controller.exitVideoEditMode();
    EXPECT_FALSE(QFileInfo::exists(copy));
    auto *plain = qobject_cast<LinkedArtifact *>(controller.openDocument()->artifact.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->url(), videoUrl());
    EXPECT_EQ(controller.openDocument()->id, recordId);
    EXPECT_EQ(temporaryFiles(QStringLiteral("dunmir_edit_")), copiesBefore);
}

TEST_F(VideoEditModeTest, AnOpenDuringTheDownloadStopsTheEntryQuietly)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    clip = dir.filePath(QStringLiteral("served.mp4"));
    ASSERT_TRUE(videotest::makeClip(clip, 1.0, 64, 48));
    openVideo();
    const QStringList copiesBefore = temporaryFiles(QStringLiteral("dunmir_edit_"));
    // Set after the video has been opened, so it applies to the requests made from here on.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/media/:name"), fake::Fault { {}, {}, 400, false, 1 });
    bool done = false;
    // Started without waiting for it, so the test can open another document while the entry is
    // still under way. The callback marks its end, after which the results can be checked.
    detachTask(controller.enterVideoEditMode(), &controller, "enter video edit mode", [&] { done = true; });
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !service->requests(fake::Host::Api, QStringLiteral("/media/clip.mp4")).isEmpty(); }));
    // Replaces the document that the entry was working for. The entry must notice this when it
    // resumes, leave the table open, report no error and remove its download.
    controller.openFromBytes("a,b\n1,2\n", QStringLiteral("table.csv"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_EQ(controller.error(), std::nullopt);
    EXPECT_EQ(controller.openDocument()->title, QStringLiteral("table.csv"));
    EXPECT_EQ(temporaryFiles(QStringLiteral("dunmir_edit_")), copiesBefore);
}

} // namespace

// Takes the question behind Done through the real editor view, controller and upload request, with
// a prepared answer in place of the dialog.
TEST_F(VideoEditModeTest, DoneWithUnsavedEditsAsksAndFollowsTheAnswer)
{
    if (!videotest::ffmpegInstalled())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    fake::installUploadRoutes(*service);
    clip = dir.filePath(QStringLiteral("served.mp4"));
    ASSERT_TRUE(videotest::makeClip(clip, 1.0, 64, 48));
    struct Case
    {
        const char *name;
        // nullopt stands for a question closed without an answer, which must have the same effect
        // as Cancel.
        std::optional<UnsavedChangesChoice> answer;
        bool uploadFails;
        // Left edit mode for the plain video again.
        bool left;
        // True where the service must have accepted an upload. The failed save stays false
        // although its request does arrive.
        bool uploaded;
    };
    const Case cases[] = {
        { "save uploads a built copy, then leaves", UnsavedChangesChoice::Save, false, true, true },
        { "discard leaves without a copy", UnsavedChangesChoice::Discard, false, true, false },
        { "cancel stays with the edits", UnsavedChangesChoice::Cancel, false, false, false },
        { "a dismissed question stays", std::nullopt, false, false, false },
        { "a failed save stays with the edits", UnsavedChangesChoice::Save, true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openVideo();
        testsupport::await(controller.enterVideoEditMode(), 30s);
        auto *editable = qobject_cast<EditableVideoArtifact *>(controller.openDocument()->artifact.get());
        ASSERT_NE(editable, nullptr);
        const QString copy = editable->workingCopyPath();
        // Requests add up over the cases, so each case compares with the count at its own start.
        const int uploadsBefore = service->count(fake::Host::Api, QStringLiteral("/upload/multiple"));
        // The failing case is last in the table, so its fault cannot reach another case.
        if (c.uploadFails) {
            fake::Fault fault;
            fault.status = 500;
            service->fault(fake::Host::Api, "POST", QStringLiteral("/upload/multiple"), fault);
        }

        // The panel's table of views, as the app fills it, builds the editor.
        FormatEditorRegistry registry;
        QStringList asked;
        DocumentViewerMedia media;
        // Records the message and answers at once, without a window. The answer is copied into the
        // lambda, while the list is held by reference and lives longer than the view that asks.
        media.doneAsk = [&asked, answer = c.answer](
                            QWidget *, QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            asked.append(message);
            co_return answer;
        };
        installDocumentViewers(registry, media);
        QWidget host;
        FormatEditorRegistry::Context context { &controller, &*controller.openDocument(), nullptr, nullptr };
        // The view has two owners, this pointer and the host as its parent. Being declared after
        // the host, it is destroyed first and takes itself off the host's children. In the
        // opposite order it would be deleted twice.
        std::unique_ptr<QWidget> view(registry.create(context, &host));
        auto *editor = qobject_cast<VideoEditorView *>(view.get());
        ASSERT_NE(editor, nullptr);

        editable->setSpeed(2.0);
        static_cast<KitButtonBase *>(editor->control(QStringLiteral("Done")))->press();
        // What to wait for depends on the case. One that leaves is over when the linked artifact
        // is back, one that stays needs just the question, and the failed save also waits until
        // the service has counted one more upload than before.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                const bool plain = qobject_cast<LinkedArtifact *>(controller.openDocument()->artifact.get());
                const bool uploadEnded
                    = service->count(fake::Host::Api, QStringLiteral("/upload/multiple")) > uploadsBefore;
                return !asked.isEmpty() && (c.left ? plain : (!c.uploadFails || uploadEnded));
            },
            60s));
        EXPECT_EQ(asked, QStringList { QString::fromUtf8(VideoEditDonePrompt::kMessage) });
        // Nothing more happens after the answer has been followed.
        QCoreApplication::processEvents();
        // Compares the address without reading through it, because the editable artifact may be
        // gone once edit mode has been left.
        const bool stillEditing = controller.openDocument()->artifact.get() == editable;
        EXPECT_EQ(stillEditing, !c.left);
        // The working copy lives as long as edit mode does, so it must still exist exactly when
        // the user stays.
        EXPECT_EQ(QFileInfo::exists(copy), !c.left);
        if (stillEditing)
            EXPECT_TRUE(editable->isDirty());
        const QList<fake::Request> uploads = service->requests(fake::Host::Api, QStringLiteral("/upload/multiple"));
        EXPECT_EQ(uploads.size() > uploadsBefore && !c.uploadFails, c.uploaded);
        if (c.uploaded) {
            std::optional<fake::FormPart> sent;
            for (const fake::FormPart &part : fake::formParts(uploads.last()))
                if (part.name == QLatin1String("files"))
                    sent = part;
            ASSERT_TRUE(sent.has_value());
            EXPECT_EQ(sent->fileName, QStringLiteral("Clip (copy).mp4"));
            // The built video at double speed, not the source as it came.
            QFile source(clip);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            // In an MP4 file the first four bytes give the size of the first box and the next four
            // its type, "ftyp".
            EXPECT_EQ(sent->body.mid(4, 4), QByteArray("ftyp"));
            EXPECT_NE(sent->body, source.readAll());
        }
        // The view goes before the artifact it edits. Cases that stayed then leave edit mode, so
        // the next one starts from the plain video.
        view.reset();
        if (stillEditing)
            controller.exitVideoEditMode();
    }
}
