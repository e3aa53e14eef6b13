// Writes the panel with a markdown document (preview and editor) and its
// versions menu, and its conflict bars, light and dark, compact and wide,
// for a person to look at:
// build/screenshots/artifact_panel_*.png.
#include "panel_fixture.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "widgets/artifact_panel/artifact_view_mode.h"

namespace {

// Brings the panel into one visible state after another and saves each as an image; the assertions
// cover reaching a state and writing the file, not the look. Both tests open the manuscript
// through the fixture, drive the view, the store and the modals, and hand over to shoot(), which
// applies theme and size, lets the layout settle and then grabs the window. The provider and the
// theme controller are local to each test, which ends by applying the light theme.
class PanelScreenshot : public PanelTest
{
protected:
    void shoot(ThemeController &themes, bool dark, int width, const QString &name)
    {
        // Theme and sizes go in before settle(), so the grab sees a layout that has taken both.
        // The window is 40 px wider than the panel: 480 gives a window of 520 by 820.
        themes.apply(dark);
        controller.setWidth(width);
        window.resize(width + 40, 820);
        settle();
        window.repaint();
        // A failed ASSERT leaves just this helper. The calling test goes on to its next picture
        // and is still reported as failed.
        ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name)));
    }
};

} // namespace

TEST_F(PanelScreenshot, MarkdownDocumentAndVersionsLightDarkCompactWide)
{
    view->setChatSender([](PanelChatTurn) -> QCoro::Task<bool> { co_return true; });
    ThemeProvider provider;
    ThemeController themes(&provider);
    // Writing the document's own content back twice adds versions without altering the text. Both
    // writes come before the document is opened, and the test waits for the header to list 2
    // versions.
    store->changeBehindTheClient("doc-q3-plan", store->documents.value("doc-q3-plan").content);
    store->changeBehindTheClient("doc-q3-plan", store->documents.value("doc-q3-plan").content);
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->header()->versions().size() == 2; }));
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        view->viewMode()->setMode(ArtifactViewMode::Preview);
        shoot(themes, dark, 480, QStringLiteral("artifact_panel_markdown_%1_compact").arg(theme));
        shoot(themes, dark, 900, QStringLiteral("artifact_panel_markdown_%1_wide").arg(theme));
        view->viewMode()->setMode(ArtifactViewMode::Edit);
        shoot(themes, dark, 480, QStringLiteral("artifact_panel_editor_%1_compact").arg(theme));
        shoot(themes, dark, 900, QStringLiteral("artifact_panel_editor_%1_wide").arg(theme));
        // The same button shows the menu and, after the picture, takes it away again, so the dark
        // round starts without it.
        headerButton("versions")->trigger();
        shoot(themes, dark, 480, QStringLiteral("artifact_panel_versions_%1_compact").arg(theme));
        headerButton("versions")->trigger();
    }
    // The convert picture is taken with unsaved text in the buffer, and not before a modal is on
    // top.
    typeInto(buffer, "\n\nAn unsaved line.");
    themes.apply(false);
    settle();
    headerButton("convert")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    shoot(themes, false, 900, QStringLiteral("artifact_panel_convert_light_wide"));
    themes.apply(false);
}

// The bar after a save met a newer version, and after the reload that kept
// the user's text: build/screenshots/artifact_panel_conflict_*.png.
TEST_F(PanelScreenshot, ConflictAndKeptTextBarsLightDarkCompactWide)
{
    ThemeProvider provider;
    ThemeController themes(&provider);
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    typeInto(buffer, "\n\nMy unsaved paragraph.");
    // The store moves on after the buffer was opened and edited, so the save below starts from an
    // older version and ends in a conflict instead of writing.
    store->changeBehindTheClient("doc-q3-plan", "# Q3 plan\n\nTheirs.\n");
    testsupport::await(view->save());
    settle();
    ASSERT_TRUE(controller.hasConflict());
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(themes, dark, 480, QStringLiteral("artifact_panel_conflict_%1_compact").arg(theme));
        shoot(themes, dark, 900, QStringLiteral("artifact_panel_conflict_%1_wide").arg(theme));
    }
    themes.apply(false);
    auto *reload = view->findChild<CleanButton *>("artifactPanelReload");
    ASSERT_TRUE(reload);
    reload->press();
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    shoot(themes, false, 900, QStringLiteral("artifact_panel_conflict_ask_light_wide"));
    // Answering the question with true lets the reload go ahead. The user's text then turns up in
    // recoveredBytes(), which is the state the kept-text pictures need.
    ModalHost::instance().topModal()->finish(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller.recoveredBytes().has_value(); }));
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(themes, dark, 480, QStringLiteral("artifact_panel_kept_text_%1_compact").arg(theme));
        shoot(themes, dark, 900, QStringLiteral("artifact_panel_kept_text_%1_wide").arg(theme));
    }
    themes.apply(false);
}
