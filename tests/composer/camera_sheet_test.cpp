// The photo sheet over a scripted camera: the live picture is painted, a
// written photo closes the sheet with its path, a failed capture is told
// and can be tried again, and the camera is off once the sheet is gone.
#include "async_wait.h"
#include "platform/core/audio/audio_device_plugin.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/composer/camera_sheet.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Keeps the sheet's callbacks in events, so a test delivers frames and capture results by hand. A
// capture only notes its path; no photo is written.
class ScriptedCamera : public CameraDevice
{
public:
    bool hasCamera() const override { return true; }
    QString start(Events e) override
    {
        events = std::move(e);
        // Set before the refusal is returned, so running tells that start() was called, not that
        // the camera accepted.
        running = true;
        ++starts;
        return refusal;
    }
    void capture(const QString &path) override { captures << path; }
    void stop() override { running = false; }

    Events events;
    QString refusal;
    QStringList captures;
    bool running = false;
    int starts = 0;
};

struct SheetRun
{
    QWidget window;
    std::shared_ptr<ScriptedCamera> camera = std::make_shared<ScriptedCamera>();
    // Reads null once the content is deleted, which waitUntil below checks before asking for
    // visibility.
    QPointer<CameraSheetContent> content;
    // The outer optional is filled when the sheet closes, the inner one only when it closes with a
    // value. A dismissed sheet therefore leaves a result that holds nullopt.
    std::optional<std::optional<QVariant>> result;

    void open()
    {
        window.resize(900, 800);
        window.show();
        ModalHost::instance().setWindow(&window);
        content = new CameraSheetContent(camera, QStringLiteral("/tmp/p.jpg"));
        detachTask(showElegantSheet(&window, content), &window, "camera sheet",
            [this](std::optional<QVariant> value) { result = std::move(value); });
        waitUntil([this] { return content && content->isVisible(); });
    }
};

} // namespace

TEST(CameraSheet, APhotoClosesTheSheetWithItsPathAndTheCameraStops)
{
    SheetRun run;
    run.open();
    ASSERT_TRUE(run.camera->running);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::red);
    run.camera->events.frame(frame);
    EXPECT_EQ(run.content->frame().size(), QSize(64, 48));

    run.content->takeButton()->press();
    run.content->takeButton()->press();
    ASSERT_EQ(run.camera->captures, QStringList { "/tmp/p.jpg" }) << "one capture at a time";
    // The error comes first and the path second: text in the first place marks a failure, and the
    // success below leaves it empty.
    run.camera->events.captured(QStringLiteral("Disk full"), {});
    EXPECT_EQ(run.content->errorText(), "Disk full");
    EXPECT_FALSE(run.result.has_value()) << "a failed photo keeps the sheet open";

    run.content->takeButton()->press();
    ASSERT_EQ(run.camera->captures.size(), 2);
    run.camera->events.captured({}, QStringLiteral("/tmp/p.jpg"));
    ASSERT_TRUE(waitUntil([&] { return run.result.has_value(); }));
    ASSERT_TRUE(run.result->has_value());
    EXPECT_EQ((*run.result)->toString(), "/tmp/p.jpg");
    // The result may arrive before the content is torn down, so the stop is waited for, not read
    // at once.
    EXPECT_TRUE(waitUntil([&] { return !run.camera->running; })) << "no camera behind a closed sheet";
}

TEST(CameraSheet, ARefusedCameraSaysWhyAndTakesNothing)
{
    SheetRun run;
    // Has to be set before open(), because the sheet starts the camera while opening and gets the
    // refusal as the answer.
    run.camera->refusal = QStringLiteral("No camera found");
    run.open();
    EXPECT_EQ(run.content->errorText(), "No camera found");
    run.content->takeButton()->press();
    EXPECT_TRUE(run.camera->captures.isEmpty());
    closeModal(run.content);
    ASSERT_TRUE(waitUntil([&] { return run.result.has_value(); }));
    EXPECT_FALSE(run.result->has_value()) << "closed without a photo";
}
