// Writes PNGs of the full-window frames for a person to look at: the
// document studio (light and dark, with unsaved edits and while saving), the
// studio's missing-document page, the diagnostics copy sheet and upload
// dialog over a page, and the onboarding frame wide and narrow.
#include "async_wait.h"
#include "fake_editor_session.h"
#include "overlay_window.h"
#include "services/http/dio_client.h"
#include "shell_screenshot_support.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/diagnostics/diagnostics_sheets.h"
#include "widgets/diagnostics/kit_log_upload_dialog.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/studio/studio_missing_artifact_page.h"
#include "widgets/studio/studio_scaffold.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
using shellshots::settle;
using shellshots::shotPath;

// A top-level window like the application's, its content edge to edge.
QVBoxLayout *windowLayout(QWidget &window)
{
    // The onboarding test gives its shell this same object name, so every main frame but the one
    // built here by hand can be found under one name.
    window.setObjectName("mainWindow");
    auto *layout = new QVBoxLayout(&window);
    // A Qt layout starts with the style's own margins, which would show up in the PNG as a band
    // around the content.
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A plain surface in one of the theme's colours.
class Surface : public QWidget
{
public:
    // The colour is passed as a function and asked for at each paint, so a surface that outlives a
    // theme change picks up the new colour on its next repaint.
    Surface(std::function<QColor()> color, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_color(std::move(color))
    { }

protected:
    // The temporary painter ends with the statement, before Qt goes on to paint the child labels
    // over the fill.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color()); }

private:
    std::function<QColor()> m_color;
};

// The parent owns the returned label from the start; the caller only has to place it in a layout.
// The colour is a function here for the same reason as in Surface.
ElegantLabel *text(const QString &content, TextRole role, std::function<QColor()> color, QWidget *parent)
{
    auto *label = new ElegantLabel(content, parent);
    label->setStyle(AppTheme::textStyle(role));
    label->setColorFunction(std::move(color));
    // Without wrapping, a long paragraph would ask for its full width on one line and push the
    // column wider than the window.
    label->setWordWrap(true);
    return label;
}

// The canvas comes back without a parent, so whoever receives it has to take it over. The same
// holds for the rail and the dock below.
QWidget *manuscript()
{
    auto *canvas = new Surface([] { return AppTheme::documentCanvas(); });
    auto *column = new QVBoxLayout(canvas);
    column->setContentsMargins(96, 48, 96, 48);
    column->setSpacing(14);
    column->addWidget(text(
        "Chapter 3: The long dry season", TextRole::HeadlineMedium, [] { return AppTheme::txtPrimary(); }, canvas));
    column->addWidget(text(
        "By the third week without rain the river had pulled back from its banks, and the "
        "co-operative met under the mango trees to decide which fields to give up.",
        TextRole::BodyLarge, [] { return AppTheme::txtPrimary(); }, canvas));
    column->addWidget(text(
        "Amara kept the minutes. She wrote down every number twice, once for the meeting "
        "and once for herself, because numbers were the only thing anyone agreed on.",
        TextRole::BodyLarge, [] { return AppTheme::txtPrimary(); }, canvas));
    // The stretch takes the spare height. Without it the layout would spread the labels down the
    // whole canvas.
    column->addStretch(1);
    return canvas;
}

QWidget *aboutRail()
{
    auto *rail = new Surface([] { return AppTheme::bgSecondary(); });
    // With 20 pixels of margin on each side, the fixed 280 leaves 240 for the text, so the longer
    // lines wrap.
    rail->setFixedWidth(280);
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(8);
    column->addWidget(text(
        "About this work", TextRole::LabelLarge, [] { return AppTheme::txtSecondary(); }, rail));
    column->addWidget(text(
        "A novel in twelve chapters · 41,200 words", TextRole::BodyMedium, [] { return AppTheme::txtPrimary(); },
        rail));
    column->addWidget(text(
        "Last saved 12 minutes ago", TextRole::BodySmall, [] { return AppTheme::txtTertiary(); }, rail));
    column->addStretch(1);
    return rail;
}

QWidget *askDock()
{
    auto *dock = new Surface([] { return AppTheme::bgSecondary(); });
    dock->setFixedHeight(56);
    auto *row = new QVBoxLayout(dock);
    row->setContentsMargins(24, 0, 24, 0);
    // With no stretch and a vertical alignment, the label keeps its own height and sits in the
    // middle of the 56 pixels; the layout's top and bottom margins are zero so that they don't
    // shift it.
    row->addWidget(
        text(
            "Ask me about this chapter…", TextRole::BodyMedium, [] { return AppTheme::txtTertiary(); }, dock),
        0, Qt::AlignVCenter);
    return dock;
}
} // namespace

TEST(ChromeScreenshots, StudioMissingPageCopySheetAndUploadDialog)
{
    // Both switches are static and are turned off before any widget exists, so that a grab shows a
    // finished state and not a frame halfway through a transition.
    PageTransitions::setAnimationsEnabled(false);
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);

    for (bool dark : { false, true }) {
        // The theme is applied before the pass builds its widgets, so they start out in the
        // colours they are grabbed in.
        controller.apply(dark);
        const QString suffix = dark ? "dark" : "light";

        testsupport::OverlayWindow window;
        QVBoxLayout *layout = windowLayout(window);
        // The first shot is of unsaved edits, yet nothing edits the document before it: that state
        // has to come from the session as it is built here.
        FakeEditorSession session(true);
        StudioScaffoldParams params;
        params.title = QStringLiteral("The Long Dry Season");
        params.session = &session;
        params.body = manuscript();
        params.sideRail = aboutRail();
        params.bottom = askDock();
        // The params are moved from and must not be read afterwards. The session goes in as a
        // plain pointer and stays owned by this loop pass.
        auto *studio = new StudioScaffold(std::move(params), &window);
        layout->addWidget(studio);
        window.resize(1280, 800);
        window.show();
        // A window that never appears makes the later shots meaningless, so this ends the test,
        // while a PNG that can't be written only marks it failed and lets the remaining shots go
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        EXPECT_TRUE(window.grab().save(shotPath("studio_dirty_" + suffix)));

        // The hold must be set before the save starts; otherwise the save could finish before the
        // grab, and the saving state would be missed.
        session.holdSave = true;
        // The save runs detached because it can't finish until release() below; waiting for it
        // here would block the test.
        detachTask(studio->performSave(), &window, "saving the held document");
        settle();
        EXPECT_TRUE(window.grab().save(shotPath("studio_saving_" + suffix)));
        session.release();
        settle();

        // The leave prompt is reached through the bar's own back handling, the path a user takes,
        // and is not built directly.
        studio->topBar()->triggerBack();
        settle();
        EXPECT_TRUE(window.grab().save(shotPath("studio_leave_prompt_" + suffix)));
        // Each overlay shot ends with this call before another overlay opens, so that one shot's
        // prompt or sheet doesn't stay in the next.
        window.renewOverlays();

        QWidget missingWindow;
        windowLayout(missingWindow)
            ->addWidget(new StudioMissingArtifactPage(QStringLiteral("Document"), StudioMissingArtifactPage::kFileGlyph,
                QStringLiteral("I couldn't open this document. It may have been moved or deleted."), &missingWindow));
        missingWindow.resize(1100, 700);
        missingWindow.show();
        settle();
        EXPECT_TRUE(missingWindow.grab().save(shotPath("studio_missing_" + suffix)));
        // The sheet is opened over the studio, so the grab that follows is of the first window
        // again, not of the missing-document one.
        showCopyOptionsSheet(
            studio, std::nullopt, nullptr, DiagnosticsActions::defaultDependencies(DioClient::instance()));
        settle();
        EXPECT_TRUE(window.grab().save(shotPath("diagnostics_copy_sheet_" + suffix)));
        window.renewOverlays();

        // Declared after the window in the same scope, the dialog is destroyed before the studio
        // it was opened on.
        KitLogUploadDialog dialog(studio);
        dialog.show({});
        settle();
        EXPECT_TRUE(window.grab().save(shotPath("diagnostics_upload_dialog_" + suffix)));
        dialog.close();
        window.renewOverlays();
    }
    // The loop ends in dark. Going back to light keeps that from carrying over into tests that run
    // later in the same process.
    controller.apply(false);
    PageTransitions::setAnimationsEnabled(true);
}

TEST(ChromeScreenshots, OnboardingFrameWideAndNarrow)
{
    PageTransitions::setAnimationsEnabled(false);
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (bool dark : { false, true }) {
        controller.apply(dark);
        const QString suffix = dark ? "dark" : "light";
        // The content is built without a parent and handed to the shell through the params, as is
        // the strip below.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 64, 0, 0);
        column->setSpacing(12);
        auto *heading = text(
            "Let's set up your workspace", TextRole::HeadlineLarge, [] { return AppTheme::txtPrimary(); }, content);
        heading->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
        auto *lead = text(
            "Connect the places you already talk to people, and I'll learn how you work.", TextRole::BodyLarge,
            [] { return AppTheme::txtSecondary(); }, content);
        lead->setAlignment(Qt::AlignHCenter);
        column->addWidget(lead);
        column->addStretch(1);

        auto *strip = new Surface([] { return AppTheme::bgCard(); });
        // The margins leave 288 by 40 pixels of the fixed size for the two lines of text.
        strip->setFixedSize(320, 56);
        auto *stripRow = new QVBoxLayout(strip);
        stripRow->setContentsMargins(16, 8, 16, 8);
        stripRow->addWidget(text(
            "What I am learning", TextRole::LabelMedium, [] { return AppTheme::txtSecondary(); }, strip));
        stripRow->addWidget(text(
            "Reading your last 200 posts…", TextRole::BodySmall, [] { return AppTheme::txtPrimary(); }, strip));

        OnboardingChromeParams params;
        params.child = content;
        params.ingestionStrip = strip;
        params.showSkip = true;
        params.showBack = true;
        // The shell is itself the top-level window here, so no outer layout is needed and each
        // pass destroys it on the stack.
        OnboardingChromeShell shell(params);
        shell.setObjectName("mainWindow");
        shell.resize(1280, 800);
        shell.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
        settle();
        EXPECT_TRUE(shell.grab().save(shotPath("onboarding_wide_" + suffix)));
        // The same live shell is made narrower, from 1280 to 720, so the second shot also shows
        // that it lays itself out again after a resize.
        shell.resize(720, 800);
        settle();
        EXPECT_TRUE(shell.grab().save(shotPath("onboarding_narrow_" + suffix)));
    }
    controller.apply(false);
    PageTransitions::setAnimationsEnabled(true);
}
