// Lays the floating composer out in each of its states, light and dark, wide
// and compact, and writes PNGs for a person to look at:
// /tmp/shots/composer/<state>_<theme>_<width>.png.
#include "composer_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "widgets/composer/suggestion_strips.h"
#include "widgets/composer/voice_dictation_controller.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Holds still in whatever state the shot needs.
class StillDictation : public DictationEngine
{
public:
    State state() const override { return m_state; }
    QString liveTranscript() const override { return {}; }
    // The values swing between 0 and 0.08, the span the waveform draws without clamping, and
    // depend on the index alone, so repeated runs draw the same bars. There are 32 of them, enough
    // to fill the row without padding.
    QList<double> levels() const override
    {
        QList<double> levels;
        for (int i = 0; i < 32; ++i)
            levels.append(0.04 + 0.04 * std::sin(i * 0.7));
        return levels;
    }
    QString errorMessage() const override { return {}; }
    // Goes to Recording at once, with no Connecting step, so the shot does not have to wait for a
    // service.
    void start() override
    {
        m_state = State::Recording;
        emit changed();
    }
    void stop() override { abort(); }
    void abort() override
    {
        m_state = State::Idle;
        emit changed();
    }

private:
    State m_state = State::Idle;
};

struct Shot
{
    const char *name;
    // Runs once the host is shown and placed. The page's own widgets are laid out before that,
    // which is why pageExtras is a separate flag and not part of arrange.
    std::function<void(FloatingComposerHost *, FloatingComposerSession &, QTemporaryDir &)> arrange;
    bool pageExtras = false;
};

// Stages one attachment in each of three states: uploaded, 40 percent sent and failed. Only the
// photo is written to disk, so there is a real picture to load; the two documents are mere paths
// inside dir.
void stage(AttachmentStagingController *staging, QTemporaryDir &dir)
{
    const QString imagePath = dir.filePath("photo.png");
    QImage image(120, 90, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0x4A90D9));
    painter.fillRect(QRect(0, 60, 120, 30), QColor(0x2E7D32));
    // The painter has to let go of the image before it is saved.
    painter.end();
    image.save(imagePath);
    Attachment photo = Attachment::fromLocalFile({ "photo.png", "a1", imagePath, "image/png", 2000 });
    staging->add(photo.copyWith({ .uploadStatus = UploadStatus::success, .url = QStringLiteral("u") }));
    Attachment doc
        = Attachment::fromLocalFile({ "budget.xlsx", "a2", dir.filePath("budget.xlsx"), "application/x", 10 });
    staging->add(doc.copyWith({ .uploadProgress = 40, .uploadStatus = UploadStatus::uploading }));
    Attachment bad = Attachment::fromLocalFile({ "notes.pdf", "a3", dir.filePath("notes.pdf"), "application/pdf", 10 });
    staging->add(
        bad.copyWith({ .errorMessage = QStringLiteral("Upload failed"), .uploadStatus = UploadStatus::error }));
}

// A mode given here is the one the composer takes up for the thread; AiRegen brings the status row
// in place of the input.
std::shared_ptr<const ComposerCapabilities> thread(std::optional<ComposerMode> mode = std::nullopt)
{
    return ComposerCapabilities::make(
        LiteralSendBinding::whatsappDm("+1", "Ana Souza"), false, std::nullopt, std::nullopt, mode);
}
} // namespace

TEST(ComposerScreenshots, EveryStateLightAndDarkWideAndCompact)
{
    const QString folder = QStringLiteral("/tmp/shots/composer");
    QDir().mkpath(folder);
    ThemeProvider provider;
    ThemeController controller(&provider);
    const QList<Shot> shots {
        { "idle", [](auto *, auto &, auto &) {} },
        { "typing",
            [](FloatingComposerHost *host, auto &, auto &) {
                host->field()->setPlainText("Draft a reply to the supplier about the delayed shipment,\n"
                                            "and ask whether Thursday still works for the call.");
            } },
        { "staged", [](FloatingComposerHost *host, auto &, QTemporaryDir &dir) { stage(host->staging(), dir); } },
        { "dictating",
            [](FloatingComposerHost *host, auto &, auto &) {
                host->field()->setPlainText("Call the supplier");
                // Toggled through the controller because, with text in the field, the action
                // button would send.
                host->composer()->bar()->dictation()->toggle();
            } },
        { "chips",
            [](FloatingComposerHost *host, auto &, auto &) {
                host->suggestions()->setChips({ { "Summarise this week", "Summarise this week" },
                    { "Who is waiting on me?", "Who is waiting on me?" }, { "Plan tomorrow", "Plan tomorrow" } });
            } },
        { "thread_you", [](auto *, FloatingComposerSession &s, auto &) { s.declareCapabilities(thread()); } },
        { "thread_ai_drafting",
            [](auto *, FloatingComposerSession &s, auto &) { s.declareCapabilities(thread(ComposerMode::AiRegen)); } },
        { "banner_presets", [](auto *, auto &, auto &) {}, true },
    };
    for (const bool dark : { false, true }) {
        // Applied before the widgets of this pass are built, so they are created under the theme
        // they are shot in.
        controller.apply(dark);
        for (const int width : { 1280, 700 }) {
            for (const Shot &shot : shots) {
                // Each shot gets its own objects, so no draft, attachment or dictation carries
                // over. The order matters too: window is declared last of these and so destroyed
                // first, taking the host with it while the session, dictation and folder it was
                // given still exist.
                QTemporaryDir dir;
                StillDictation dictation;
                FloatingComposerSession session;
                QWidget window;
                window.resize(width, 640);
                window.setAutoFillBackground(true);
                auto *page = new QVBoxLayout(&window);
                page->setContentsMargins(0, 0, 0, 0);
                auto *title = new QLabel(QStringLiteral("Tuesday briefing"), &window);
                title->setContentsMargins(24, 24, 24, 8);
                title->setFont(AppTheme::textStyle(TextRole::HeadlineSmall).font());
                page->addWidget(title);
                if (shot.pageExtras) {
                    auto *banner = new ChatWarningBanner(&window);
                    page->addWidget(banner);
                    banner->setShown(true);
                    page->addWidget(new ChatPresetGrid(InteractionPreset::homePresets(), {}, &window));
                }
                // Takes up the spare height, keeping the page's content at the top, clear of the
                // composer.
                page->addStretch(1);
                FloatingComposerHost::Services services;
                services.session = &session;
                services.dictation = &dictation;
                services.onSubmit = [](const QString &, const std::optional<QList<Attachment>> &) { return true; };
                // Owned by the window through its parent, so it is not deleted here.
                auto *host = new FloatingComposerHost(std::move(services), &window);
                host->setPath(QStringLiteral("/dashboard"));
                window.show();
                host->place(window.rect());
                shot.arrange(host, session, dir);
                // Gives timers and posted events time to run after arrange has changed the
                // composer. Its height may differ by then, so the host is placed a second time
                // before the picture is taken.
                testsupport::spinFor(std::chrono::milliseconds(350));
                host->place(window.rect());
                QCoreApplication::processEvents();
                // The first arg() call fills the three texts together and the second puts the
                // width into %4, giving for example /tmp/shots/composer/idle_light_1280.png.
                const QString name = QStringLiteral("%1/%2_%3_%4.png")
                                         .arg(folder, QString::fromLatin1(shot.name),
                                             dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(width);
                // Only the writing is checked; how the picture looks is left to the person. The
                // first failed save ends the test, skipping the remaining shots.
                ASSERT_TRUE(window.grab().save(name)) << name.toStdString();
            }
        }
    }
    // Leaves the light theme behind for whatever runs next in this process.
    controller.apply(false);
}
