// Writes the deck in the panel (with its header actions), its version
// history and the deck editor, light and dark, compact and wide, for a
// person to look at: build/screenshots/deck_*.png. The pages are drawn by
// the real web engine on an Xvfb (scripts/on-xvfb).
#include "pages/documents/deck_editor_page.h"
#include "routes/deck_routes.h"
#include "screenshots.h"
#include "services/documents/deck_artifact.h"
#include "services/http/dio_client.h"
#include "support/async_wait.h"
#include "support/installed_artifact_panel.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "web_page_screenshot.h"
#include "widgets/web_docs/deck_artifact_view.h"
#include "widgets/web_docs/deck_editor_session.h"
#include "widgets/web_docs/deck_header_actions.h"
#include "widgets/web_docs/deck_version_history_sheet.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Adds the fake deck routes and one deck to the web page fixture. The deck is shared, since the
// header actions, the history sheet and the editor page are all given it.
class DeckScreenshot : public WebPageScreenshot
{
protected:
    void SetUp() override
    {
        WebPageScreenshot::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // checked here before the service is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        store = fake::installDeckRoutes(*service);
        deck = std::make_shared<DeckArtifact>(QStringLiteral("deck-spring-pitch"), QStringLiteral("Spring pitch"),
            QStringLiteral("/documents/deck/deck-spring-pitch/page"), store->hashOf("deck-spring-pitch"));
    }

    std::shared_ptr<fake::DeckStore> store;
    std::shared_ptr<DeckArtifact> deck;
};

// The panel's look around the deck: the header row of its actions over the view.
class PanelFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is asked for at each paint, so the frame follows the theme that was applied
        // for the current shot.
        painter.fillRect(rect(), AppTheme::panelSurface());
    }
};

TEST_F(DeckScreenshot, DeckViewAndHistoryLightDarkCompactWide)
{
    // Without animations a grab cannot catch a transition halfway. The setting outlives the test,
    // so it is switched on again at the end.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    InstalledArtifactPanel panel;
    struct Shot
    {
        bool dark;
        int width;
        const char *name;
    };
    for (const Shot &shot :
        { Shot { false, 460, "deck_view_light_compact" }, Shot { true, 460, "deck_view_dark_compact" },
            Shot { false, 900, "deck_view_light_wide" }, Shot { true, 900, "deck_view_dark_wide" } }) {
        // The theme is applied before any widget of the shot exists, so all of them are built in
        // the right colours.
        controller.apply(shot.dark);
        PanelFrame frame;
        auto *column = new QVBoxLayout(&frame);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *bar = new QWidget(&frame);
        bar->setFixedHeight(48);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(new DeckHeaderActions(DioClient::instance(), deck, QString("Spring pitch"), &panel, bar));
        row->addStretch(1);
        column->addWidget(bar);
        auto *view = new DeckArtifactView(deck->url(), &frame);
        // The view takes all the height the bar leaves: 620 - 48 = 572 pixels, as the column has
        // no margins or spacing.
        column->addWidget(view, 1);
        frame.resize(shot.width, 620);
        frame.show();
        // The history sheet opens over the window registered here. The registration is cleared at
        // the end of each round, before the frame goes out of scope.
        ModalHost::instance().setWindow(&frame);
        // The slide count is read from the page and can come later than the load, so both are
        // awaited. The long limit allows for a real engine drawing the page.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return view->state() == DeckArtifactView::State::Shown && view->totalSlides().has_value(); },
            std::chrono::seconds(60)));
        view->navigate(true);
        ASSERT_TRUE(testsupport::waitUntil([&] { return view->currentSlide() == 2; }));
        // The slide counter only says that the page's script has moved on. The picture follows
        // separately, so the paint is awaited before the grab.
        ASSERT_TRUE(waitForPaintedPage(view->webView()->widget()));
        ASSERT_TRUE(frame.grab().save(testsupport::screenshotPath(shot.name)));
        // Only the 900-pixel shots also show the history; the 460-pixel ones stop after the deck
        // view.
        if (shot.width > 600) {
            // The history over the same window.
            auto showing
                = DeckVersionHistorySheet::show(DioClient::instance(), deck, bar, QString("Spring pitch"), &panel);
            // The top modal is looked up afresh on each try. While there is none, or it is not a
            // history sheet, the condition is simply false and the wait goes on.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                ModalOverlay *top = ModalHost::instance().topModal();
                auto *sheet = top ? qobject_cast<DeckVersionHistorySheet *>(top->panel()) : nullptr;
                return sheet && sheet->loadState() == DeckVersionHistorySheet::LoadState::Loaded;
            }));
            // Lets the layout and paint events that the loaded list has posted run before the
            // picture is taken.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            ASSERT_TRUE(frame.grab().save(
                testsupport::screenshotPath(shot.dark ? "deck_history_dark_wide" : "deck_history_light_wide")));
            // Finishing the modal is what completes the pending show(). It is awaited here, while
            // the frame and the bar it was opened from still exist.
            ModalHost::instance().topModal()->finish();
            testsupport::await(std::move(showing));
        }
        ModalHost::instance().setWindow(nullptr);
    }
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

TEST_F(DeckScreenshot, DeckEditorLightDarkCompactWide)
{
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    struct Shot
    {
        bool dark;
        int width;
        const char *name;
    };
    for (const Shot &shot :
        { Shot { false, 720, "deck_editor_light_compact" }, Shot { true, 720, "deck_editor_dark_compact" },
            Shot { false, 1200, "deck_editor_light_wide" }, Shot { true, 1200, "deck_editor_dark_wide" } }) {
        controller.apply(shot.dark);
        // Each shot gets a new page, built after the theme was applied and destroyed at the end of
        // the round.
        DeckEditorPage page(deck, DioClient::instance());
        page.resize(shot.width, 680);
        page.show();
        // The session may not exist yet, so it is tested before use. Its baseline shows that the
        // document has been read from the page, not just that the page has loaded.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                return page.state() == DeckEditorPage::State::Editing && page.session() && page.session()->baseline();
            },
            std::chrono::seconds(60)));
        ASSERT_TRUE(waitForPaintedPage(page.webView()->widget()));
        ASSERT_TRUE(page.grab().save(testsupport::screenshotPath(shot.name)));
    }
    // Theme and animations go back to light and on, so later tests do not inherit the dark look of
    // the last shot.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
