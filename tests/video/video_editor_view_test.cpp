/*
 * Drives the video editor's widgets over a preview that holds one still picture, so no media is
 * decoded and positions are exact. The trim and crop geometry is checked first with plain numbers;
 * then mouse and key events go through the trim bar, the crop overlay and the whole view, and the
 * tests read the result from the artifact's parameters or the reported rectangle. installStill()
 * has to run before the artifact and its widgets are built, because it sets the factory the
 * preview comes from, and g_lastPreview then leads back to that preview. The last test saves
 * screenshots in both themes.
 */
#include "screenshots.h"
#include "services/video/editable_video_artifact.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"
#include "video_media_support.h"
#include "widgets/artifact_panel/video/video_edit_geometry.h"
#include "widgets/artifact_panel/video/video_editor_view.h"
#include "widgets/artifact_panel/video/video_trim_crop.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A preview that shows one still frame and plays nothing.
class StillPreview : public VideoPreviewPlayer
{
public:
    explicit StillPreview(QImage frame)
        : m_frame(std::move(frame))
    { }
    // Ignores the path and reports ready before open() returns, so tests needn't wait for loading.
    void open(const QString &) override { emit ready(); }
    // Only the flag changes. The position moves through seek() alone, so it can be compared
    // exactly after Play is pressed.
    void play() override
    {
        m_playing = true;
        emit changed();
    }
    void pause() override
    {
        m_playing = false;
        emit changed();
    }
    // Stores the position as given, without clamping, so a test sees just what the caller asked
    // for.
    void seek(qint64 positionMs) override
    {
        m_position = positionMs;
        emit changed();
    }
    qint64 positionMs() const override { return m_position; }
    bool isPlaying() const override { return m_playing; }
    void setPlaybackRate(double) override { }
    void setVolume(double) override { }
    QSizeF pictureSize() const override { return m_frame.size(); }
    QImage currentFrame() const override { return m_frame; }

    QImage m_frame;
    qint64 m_position = 0;
    bool m_playing = false;
};

// Borrowed, not owned: it points at the newest player the factory made and may be used only while
// that player's owner is alive.
StillPreview *g_lastPreview = nullptr;

// The factory stays in place for later tests until it is set again, and holds its own copy of the
// frame.
void installStill(QImage frame)
{
    VideoPreviewPlayer::setFactory([frame] {
        auto player = std::make_unique<StillPreview>(frame);
        // The raw pointer is taken before ownership passes to the caller with the return.
        g_lastPreview = player.get();
        return player;
    });
}

// One even colour at 160x90, the size the tests also give as the video's.
QImage checkerFrame()
{
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    return frame;
}

TEST(TrimGeometry, GripsTapsAndPlayhead)
{
    // duration 10 s over 1000 px: 1 px = 10 ms.
    struct Case
    {
        const char *name;
        // Times in ms; dx below is the drag in pixels, and endGrip picks which of the two grips is
        // moved.
        qint64 start, end;
        double dx;
        bool endGrip;
        qint64 expected;
    };
    // In the first case 900 px are 9000 ms, but the start may come no nearer to the end than 200
    // ms, so it stops at 5000 - 200 = 4800. In the fourth the end would land at 5000 - 9000 =
    // -4000 and stops at 2000 + 200 = 2200.
    const std::vector<Case> cases {
        { "start right stops 200 ms before the end", 0, 5000, 900, false, 4800 },
        { "start left stops at 0", 1000, 5000, -500, false, 0 },
        { "start moves by the pixels", 1000, 5000, 30, false, 1300 },
        { "end left stops 200 ms after the start", 2000, 5000, -900, true, 2200 },
        { "end past the right edge is the duration", 2000, 9000, 400, true, 10000 },
    };
    for (const Case &c : cases) {
        const qint64 got = c.endGrip ? trimgeometry::draggedEnd(c.start, c.end, 10000, 1000, c.dx)
                                     : trimgeometry::draggedStart(c.start, c.end, 10000, 1000, c.dx);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A tap is turned into a time and then held inside the kept range: x = 50 is 500 ms and
    // becomes 2000, x = 900 is 9000 ms and becomes 6000, and x = 450 is already inside.
    EXPECT_EQ(trimgeometry::tapSeek(50, 2000, 6000, 10000, 1000), 2000);
    EXPECT_EQ(trimgeometry::tapSeek(900, 2000, 6000, 10000, 1000), 6000);
    EXPECT_EQ(trimgeometry::tapSeek(450, 2000, 6000, 10000, 1000), 4500);
    EXPECT_EQ(trimgeometry::playheadFraction(-50, 10000), 0.0);
    EXPECT_EQ(trimgeometry::playheadFraction(12000, 10000), 1.0);
    // Shorter than the minimum range: the grips stay at the ends.
    EXPECT_EQ(trimgeometry::draggedStart(0, 150, 150, 300, 100), 0);
    // With 150 ms in total the 200 ms gap can't be kept: the start's limit would be -50 and the
    // end's 200, both outside the clip.
    EXPECT_EQ(trimgeometry::draggedEnd(0, 150, 150, 300, -100), 150);
}

TEST(CropGeometry, CornersBodyAndNormalising)
{
    // In the draggedCorner calls below, the first flag picks the left or right edge and the second
    // the top or bottom one. The 5 % minimum in this box is 10 by 5 pixels.
    const QSizeF box(200, 100);
    const QRectF full(0, 0, 200, 100);
    // Top-left dragged past the bottom-right stops at 5 % of the box.
    EXPECT_EQ(
        cropgeometry::draggedCorner(full, box, { 500, 500 }, true, true), QRectF(QPointF(190, 95), QPointF(200, 100)));
    EXPECT_EQ(
        cropgeometry::draggedCorner(full, box, { -30, -20 }, false, false), QRectF(QPointF(0, 0), QPointF(170, 80)));
    // The top-right corner: the right edge goes from 120 to 130 and the top from 10 to 5, while
    // the left and bottom edges stay put.
    EXPECT_EQ(cropgeometry::draggedCorner(QRectF(20, 10, 100, 50), box, { 10, -5 }, false, true),
        QRectF(QPointF(20, 5), QPointF(130, 60)));
    // The body against the left edge moves along the other axis only.
    EXPECT_EQ(cropgeometry::draggedBody(QRectF(10, 10, 50, 50), box, { -40, 20 }), QRectF(0, 30, 50, 50));
    // Held at the right edge by its own width, 200 - 50 = 150, and at the top by 0, with the size
    // unchanged.
    EXPECT_EQ(cropgeometry::draggedBody(QRectF(10, 10, 50, 50), box, { 500, -500 }), QRectF(150, 0, 50, 50));
    // Edges are divided by the box's size, so 50 / 200 and 150 / 200 give 0.25 and 0.75 across.
    EXPECT_EQ(cropgeometry::normalised(QRectF(50, 25, 100, 50), box), QRectF(QPointF(0.25, 0.25), QPointF(0.75, 0.75)));
    EXPECT_EQ(videoClock(90000), QStringLiteral("01:30"));
    EXPECT_EQ(videoClock(45000), QStringLiteral("00:45"));
    // Minutes run on past 59 with no hours field, and part of a second is dropped: 1499 ms reads
    // 00:01.
    EXPECT_EQ(videoClock(75 * 60000), QStringLiteral("75:00"));
    EXPECT_EQ(videoClock(1499), QStringLiteral("00:01"));
}

TEST(VideoTrimBarInput, MouseDragsKeysAndTaps)
{
    installStill(checkerFrame());
    EditableVideoArtifact video({ 160, 90, 10000, true }, QString(), QStringLiteral("https://x/v.mp4"));
    VideoTrimBar bar(&video);
    // 1000 pixels for 10000 ms makes one pixel 10 ms in all the positions below.
    bar.resize(1000, VideoTrimBar::kHeight);
    bar.show();
    const int y = VideoTrimBar::kHeight / 2;
    // The start grip from 0 to 300 px.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(0, y));
    QTest::mouseMove(&bar, QPoint(300, y));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, y));
    EXPECT_EQ(video.params().trimStartMs, 3000);
    // The end grip beyond the right edge stores the duration.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(999, y));
    QTest::mouseMove(&bar, QPoint(1200, y));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(1200, y));
    // The stored value is the duration itself, not the default 0 that also stands for the end.
    EXPECT_EQ(video.params().trimEndMs, 10000);
    // Keys: Right nudges the start, Shift+Left the end.
    QTest::keyClick(&bar, Qt::Key_Right);
    // One key press moves a grip by 100 ms: 3000 to 3100 here, 10000 to 9900 below.
    EXPECT_EQ(video.params().trimStartMs, 3100);
    QTest::keyClick(&bar, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(video.params().trimEndMs, 9900);
    // A tap left of the kept range seeks to its start.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(100, y));
    ASSERT_NE(g_lastPreview, nullptr);
    // x = 100 is 1000 ms, which lies before the kept range and is moved up to its start.
    EXPECT_EQ(g_lastPreview->positionMs(), 3100);
}

TEST(VideoCropOverlayInput, HandlesBodyAndKeys)
{
    // The overlay's callback writes here by reference, so it is declared first and outlives the
    // overlay.
    QRectF reported;
    VideoCropOverlay overlay(QRectF(0, 0, 1, 1), [&](const QRectF &r) { reported = r; });
    overlay.resize(200, 100);
    overlay.show();
    // (QTest reads a null point as the centre, so the corner is pressed at 1, 1.)
    QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(1, 1));
    // The mouse moves 50 of 200 pixels across and 25 of 100 down, which puts the corner at 0.25 on
    // both axes.
    QTest::mouseMove(&overlay, QPoint(51, 26));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(51, 26));
    EXPECT_EQ(reported, QRectF(QPointF(0.25, 0.25), QPointF(1.0, 1.0)));
    overlay.setFocus();
    // Shift with an arrow moves the right edge alone by 0.01, narrowing the crop from 0.75 to
    // 0.74.
    QTest::keyClick(&overlay, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(reported.right(), 0.99, 1e-9);
    // An arrow without Shift moves the whole crop: the top goes from 0.25 to 0.24 and the height
    // stays 0.75.
    QTest::keyClick(&overlay, Qt::Key_Up);
    EXPECT_NEAR(reported.top(), 0.24, 1e-9);
    EXPECT_NEAR(reported.height(), 0.75, 1e-9);
    // The body dragged to the far left keeps its size.
    QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(100, 60));
    // 100 pixels are half the width, more than the 0.25 there is to the left, so the crop stops at
    // 0 and keeps its 0.74.
    QTest::mouseMove(&overlay, QPoint(0, 60));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(0, 60));
    EXPECT_NEAR(reported.left(), 0.0, 1e-9);
    EXPECT_NEAR(reported.width(), 0.74, 1e-9);
}

TEST(VideoEditorViewControls, ClockResetToolsAndBuild)
{
    installStill(checkerFrame());
    // The source is 90 s long and has no sound, which is why the Original control is hidden below.
    EditableVideoArtifact video({ 160, 90, 90000, false }, QString(), QStringLiteral("https://x/v.mp4"));
    VideoEditorView view(&video);
    view.resize(480, 900);
    view.show();
    EXPECT_EQ(view.clockText(), QStringLiteral("00:00 – 01:30   (01:30 final)"));
    EXPECT_FALSE(view.control(QStringLiteral("Reset"))->isVisibleTo(&view));
    // Nothing has been edited yet, so there is nothing to build.
    EXPECT_TRUE(static_cast<KitButtonBase *>(view.control(QStringLiteral("Build video")))->isInert());
    EXPECT_TRUE(view.control(QStringLiteral("Original"))->isHidden());

    static_cast<KitButtonBase *>(view.control(QStringLiteral("Rotate left")))->press();
    // Turns are kept in the range 0 to 3: one left from 0 wraps to 3 and not -1, and one right
    // from 3 wraps to 0.
    EXPECT_EQ(video.params().quarterTurns, 3);
    static_cast<KitButtonBase *>(view.control(QStringLiteral("Rotate right")))->press();
    EXPECT_EQ(video.params().quarterTurns, 0);
    // The slider counts in hundredths, so 200 is double speed and the final length drops from 90 s
    // to 45 s.
    static_cast<QSlider *>(view.control(QStringLiteral("Speed")))->setValue(200);
    EXPECT_EQ(view.clockText(), QStringLiteral("00:00 – 01:30   (00:45 final)"));
    static_cast<QSlider *>(view.control(QStringLiteral("Speed")))->setValue(10);
    EXPECT_EQ(video.params().speed, 0.5); // the slider stops at its minimum
    EXPECT_TRUE(view.control(QStringLiteral("Reset"))->isVisibleTo(&view));
    EXPECT_FALSE(static_cast<KitButtonBase *>(view.control(QStringLiteral("Build video")))->isInert());

    static_cast<KitButtonBase *>(view.control(QStringLiteral("Crop")))->press();
    EXPECT_TRUE(video.isCropping());
    static_cast<KitButtonBase *>(view.control(QStringLiteral("Clear")))->press();
    EXPECT_FALSE(video.isCropping());

    static_cast<KitButtonBase *>(view.control(QStringLiteral("Reset")))->press();
    EXPECT_EQ(video.params().canonical(), VideoEditParams::defaults().canonical());
    EXPECT_TRUE(video.isDirty()); // a reset is still an unsaved change
    // Compare with the untouched view above: the parameters are equal to the defaults in both, but
    // here the unsaved reset keeps the button active.
    EXPECT_FALSE(static_cast<KitButtonBase *>(view.control(QStringLiteral("Build video")))->isInert());

    // Play from the trim end starts again at the trim start.
    video.setTrim(1000, 2000);
    g_lastPreview->seek(2000);
    static_cast<KitButtonBase *>(view.control(QStringLiteral("Play")))->press();
    EXPECT_EQ(g_lastPreview->positionMs(), 1000);
    EXPECT_TRUE(g_lastPreview->isPlaying());
}

// Renders one editor and saves it under the given name. The theme and the still frame are set
// before the view is built, and the artifact takes its size from the frame. Since ASSERT_TRUE
// returns only from this helper, a failed save doesn't stop the shots that follow.
void shootEditor(ThemeController &controller, bool dark, bool cropping, const QImage &frame, const QString &name)
{
    controller.apply(dark);
    installStill(frame);
    EditableVideoArtifact video(
        { frame.width(), frame.height(), 2000, true }, QString(), QStringLiteral("https://x/v.mp4"));
    video.setTrim(400, 1600);
    video.setCrop(QRectF(QPointF(0.15, 0.1), QPointF(0.8, 0.85)));
    video.setCropping(cropping);
    VideoEditorView view(&video);
    view.resize(480, 900);
    view.show();
    // Lets events queued by show() and the resize run, so the grab sees the finished layout.
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.grab().save(testsupport::screenshotPath(name)));
}

TEST(VideoEditorScreenshot, TrimAndCropLightDark)
{
    // The fallback picture: without ffmpeg, or if it fails, the screenshots are still taken with
    // this plain frame.
    QImage frame = checkerFrame();
    QTemporaryDir dir;
    if (videotest::ffmpegInstalled()) {
        // A real frame of a generated clip.
        const QString png = dir.filePath(QStringLiteral("frame.png"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=duration=1:size=320x180:rate=25"), QStringLiteral("-frames:v"),
                QStringLiteral("1"), QStringLiteral("file:") + png });
        if (ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0)
            frame.load(png);
    }
    // Animations would let the grab catch a half-finished state. The setting is global, so it is
    // turned on again at the end.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    shootEditor(controller, false, false, frame, QStringLiteral("video_editor_light_trim"));
    shootEditor(controller, true, false, frame, QStringLiteral("video_editor_dark_trim"));
    shootEditor(controller, false, true, frame, QStringLiteral("video_editor_light_crop"));
    shootEditor(controller, true, true, frame, QStringLiteral("video_editor_dark_crop"));
    // Goes back to the light theme, as the last shot leaves the dark one applied.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
