// Writes the side panel with each read-only view (workbook, Word file, PDF,
// image, sound, video) and the video editor, light and dark, compact and
// wide, for a person to look at: build/screenshots/viewer_*.png.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "platform/core/audio/device_video_preview.h"
#include "platform/ui/device_media_playback.h"
#include "routes/video_tools_routes.h"
#include "screenshots.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "services/video/editable_video_artifact.h"
#include "services/video/ffmpeg_service.h"
#include "testing/build_tree_plugins.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/artifact_panel/artifact_panel.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/viewers/document_viewers.h"
#include "workbook_fixture.h"

#include <QBuffer>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Draws a one-page plan: a 28 point heading and four lines in 12 point, in the same font family.
QByteArray pdfBytes()
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    QPainter painter(&writer);
    QFont heading = painter.font();
    heading.setPointSize(28);
    painter.setFont(heading);
    painter.drawText(QPointF(600, 1400), QStringLiteral("Spring launch plan"));
    QFont body = heading;
    body.setPointSize(12);
    painter.setFont(body);
    const char *lines[] = { "1. Teaser video on the site and in the newsletter", "2. Founder's voice note to members",
        "3. Press kit to the regional papers", "4. Volunteer evening on the 14th" };
    // The lines lie at 2200, 2700, 3200 and 3700, which at 1200 units to the inch is a little over
    // 0.4 inch apart.
    qreal y = 2200;
    for (const char *line : lines) {
        painter.drawText(QPointF(600, y), QString::fromUtf8(line));
        y += 500;
    }
    // The document is complete only once the painter has ended, so this comes before the return.
    painter.end();
    return bytes;
}

QByteArray pngBytes()
{
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x3b, 0x82, 0xc4));
    sky.setColorAt(1, QColor(0xf3, 0xc6, 0x8b));
    // A new QImage holds undefined pixels; the gradient covers the whole picture, so none of them
    // show.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x2f, 0x5d, 0x3a));
    painter.setPen(Qt::NoPen);
    // The hills are ellipses centred below the lower edge, so only their tops are seen: this one
    // starts at 700 - 260 = 440 and is cut off at 600.
    painter.drawEllipse(QPointF(250, 700), 500, 260);
    painter.drawEllipse(QPointF(760, 720), 420, 240);
    painter.setBrush(QColor(0xff, 0xe0, 0x8a));
    painter.drawEllipse(QPointF(690, 170), 70, 70);
    painter.end();
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to tell it from.
    image.save(&device, "PNG");
    return bytes;
}

class ViewersScreenshot : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        ASSERT_TRUE(dir.isValid());
        // Preferences go to a file in the test's own folder, so a run neither reads nor changes
        // the real ones.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-viewers");
        // Expiry is in milliseconds since the epoch; an hour ahead keeps the token valid for the
        // whole run.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        AudioPluginLoader::setFoldersForTesting({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
        fake::installVideoToolsRoutes(*service);
        // Both files are made once here and captured by value, so each request gets the same bytes
        // after SetUp has returned.
        const QByteArray pdf = pdfBytes();
        const QByteArray png = pngBytes();
        service->route(fake::Host::Api, "GET", "/files/launch-plan.pdf",
            [pdf](const fake::Request &) { return fake::Response::text(pdf, 200, "application/pdf"); });
        service->route(fake::Host::Api, "GET", "/files/meadow.png",
            [png](const fake::Request &) { return fake::Response::text(png, 200, "image/png"); });
        DocumentViewerMedia media;
        media.player = [](const OpenArtifact &open) { return DeviceMediaPlayback::of(open); };
        installDocumentViewers(FormatEditorRegistry::instance(), media);
        window.resize(1100, 760);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare width on the left and keeps the panel against the right
        // edge.
        row->addStretch(1);
        view = new ArtifactPanel(&controller, &window);
        row->addWidget(view);
        ModalHost::instance().setWindow(&window);
        window.show();
    }
    void TearDown() override
    {
        // The panel was built on the controller, so it goes before the document is closed.
        // Deleting it also takes it out of the window, which won't delete it a second time.
        delete view;
        controller.close();
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    QString api(const QString &path) const { return service->baseUrl(fake::Host::Api) + path; }

    void openLink(const QString &url, DocumentFormat format, const QString &title)
    {
        // Waits for the open to finish, so callers can use the controller's document straight
        // after.
        testsupport::await(controller.openFromUrl(
            ArtifactOpenRequest { url, format, title, QString("doc-shot"), {}, QString("c-1"), {}, {} }));
    }

    // Lets the event loop run for the given time, so loading and painting go on, which a plain
    // sleep would hold up. The limit is a second longer than the time asked for, so the clock ends
    // the wait: 1500 ms is given up to 2500 ms.
    void settleFor(std::chrono::milliseconds time)
    {
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + time.count();
        testsupport::waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() >= until; }, time + 1s);
    }

    // Each theme opens the document afresh, as a theme chosen before it opened.
    void shootAll(ThemeController &themes, const QString &name, const std::function<void()> &open,
        std::chrono::milliseconds settle = 300ms)
    {
        for (const bool dark : { false, true }) {
            themes.apply(dark);
            // Closes what the last theme left open, so open() builds its view under the new one.
            controller.close();
            open();
            for (const int width : { 480, 900 }) {
                controller.setWidth(width);
                // The panel takes its new width on a later turn of the event
                // loop, and the window can only shrink after that.
                testsupport::waitUntil([&] {
                    // Asked again at each poll, because a resize is held to the minimum the old
                    // panel width sets. Going from 900 to 480, the window has to shrink from 940
                    // to 520.
                    window.resize(width + 40, 760);
                    return window.width() == width + 40;
                });
                // Time for content that arrives after the open, such as drawn pages or a video
                // frame; each caller picks its own.
                settleFor(settle);
                window.repaint();
                // Two themes at two widths give four files a call, such as viewer_pdf_dark_compact
                // for the width of 480.
                const QString file = QStringLiteral("viewer_%1_%2_%3")
                                         .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                             width < 600 ? QStringLiteral("compact") : QStringLiteral("wide"));
                // A failed save leaves shootAll only; the test goes on with its next document.
                ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(file)));
            }
        }
        themes.apply(false);
    }

    // Members are destroyed in reverse order, so the folder outlasts the controller and the
    // window.
    QTemporaryDir dir;
    ArtifactPanelController controller { DioClient::instance() };
    QWidget window;
    ArtifactPanel *view = nullptr;
};

} // namespace

TEST_F(ViewersScreenshot, DocumentViewsLightDarkCompactWide)
{
    // Declared before the controller that is given its address, so it is also destroyed after it.
    ThemeProvider provider;
    ThemeController themes(&provider);

    // Opened from memory through the controller, with no request to the service.
    const auto workbook = [this] {
        OpenArtifact opened;
        opened.id = "shot-xlsx";
        opened.title = "Budget 2026.xlsx";
        opened.format = DocumentFormat::Xlsx;
        opened.artifact = std::shared_ptr<Artifact>(workbookOf(
            { { "Spending",
                  { { "Month", "Venue", "Print", "Ads", "Total" }, { "January", "1,200", "340", "900", "2,440" },
                      { "February", "1,200", "410", "1,150", "2,760" }, { "March", "1,450", "520", "1,600", "3,570" },
                      { "April", "1,450", "380", "1,250", "3,080" } } },
                { "Income", { { "Source", "Amount" }, { "Members", "9,800" }, { "Grants", "4,500" } } } }));
        controller.open(opened);
    };
    shootAll(themes, QStringLiteral("workbook"), workbook);
    shootAll(themes, QStringLiteral("download_only"),
        [this] { openLink(api("/files/press-kit.docx"), DocumentFormat::Docx, "Press kit.docx"); });
    // The longest wait of the set, to give the pages time to be drawn after the file has come.
    shootAll(
        themes, QStringLiteral("pdf"),
        [this] { openLink(api("/files/launch-plan.pdf"), DocumentFormat::Pdf, "Launch plan.pdf"); }, 1500ms);
    shootAll(
        themes, QStringLiteral("image"),
        [this] { openLink(api("/files/meadow.png"), DocumentFormat::Image, "Meadow.png"); }, 800ms);

    // Checked only here, so the sixteen pictures of the four documents above are written even
    // where media can't be played.
    if (!AudioPluginLoader::plugin() || fake::demoMedia("launch-teaser.mp4").isEmpty())
        GTEST_SKIP() << "the media plugin or ffmpeg is not there";
    shootAll(
        themes, QStringLiteral("audio"),
        [this] { openLink(api("/media/founder-note.m4a"), DocumentFormat::Audio, "Founder note.m4a"); }, 700ms);
    const auto video
        = [this] { openLink(api("/media/launch-teaser.mp4"), DocumentFormat::Video, "Launch teaser.mp4"); };
    shootAll(themes, QStringLiteral("video"), video, 900ms);

    // The same video in edit mode, its preview from the plugin; then cropping.
    FfmpegService::instance().setCandidateDirsForTesting(QStringList { QString() });
    // The folders to search have just changed, so whatever was found before has to be looked up
    // again.
    FfmpegService::instance().resetCache();
    DeviceVideoPreview::install();
    // Opens the video afresh on each call, since shootAll closes the document between themes, then
    // turns on editing and applies the same changes.
    const auto editing = [this, video](bool cropping) {
        video();
        testsupport::await(controller.enterVideoEditMode(), 60s);
        // Null when nothing is open or when the open document is no editable video; the assertion
        // below then reports the controller's error.
        auto *editable = controller.openDocument()
            ? qobject_cast<EditableVideoArtifact *>(controller.openDocument()->artifact.get())
            : nullptr;
        ASSERT_NE(editable, nullptr) << controller.error().value_or(QString()).toStdString();
        editable->setTrim(2000, 9000);
        editable->setSpeed(1.25);
        if (cropping) {
            // The two points are opposite corners, not a corner and a size: the crop is 0.65 wide
            // and 0.75 high.
            editable->setCrop(QRectF(QPointF(0.15, 0.1), QPointF(0.8, 0.85)));
            editable->setCropping(true);
        }
    };
    shootAll(
        themes, QStringLiteral("video_editor"), [&editing] { editing(false); }, 900ms);
    shootAll(
        themes, QStringLiteral("video_editor_crop"), [&editing] { editing(true); }, 900ms);
    // The last shoot leaves its video open in the editor, so that mode is left before the search
    // folders are set back.
    controller.exitVideoEditMode();
    // The service is one instance for the whole process, so the test's folders must not stay for
    // the tests after it.
    FfmpegService::instance().setCandidateDirsForTesting(std::nullopt);
}
