// Writes the form controls, tab strip, stat tiles and the overlays a page
// opens (side panel, snack bar, destructive confirm, time picker) in light
// and dark, for a person to look at:
// build/screenshots/kit_pieces_{panel,confirm,time}_{light,dark}.png.
#include "kit_test_support.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds the page behind the overlays, with its controls in fixed states so that pictures from two
// runs can be compared. The parent owns the page, and the callbacks do nothing because nobody
// operates it.
QWidget *gallery(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);
    auto *tabs = new ElegantTabStrip({ QStringLiteral("People"), QStringLiteral("Lists"), QStringLiteral("Members") });
    tabs->setCurrentIndex(1);
    column->addWidget(tabs);
    auto *switches = new QHBoxLayout;
    switches->setSpacing(12);
    // One switch on and one off, so both looks are in the picture; the label text is picked by the
    // same flag.
    for (const bool on : { true, false }) {
        switches->addWidget(new ElegantSwitch(on, [](bool) {}));
        auto *label = new ElegantLabel(on ? QStringLiteral("Web search") : QStringLiteral("Voice replies"), page);
        // A function and not a fixed colour, so the label can ask for the current theme's text
        // colour whenever it needs it.
        label->setColorFunction([] { return AppTheme::txtPrimary(); });
        switches->addWidget(label);
    }
    switches->addStretch(1);
    column->addLayout(switches);
    column->addWidget(new ElegantCheckBox(QStringLiteral("I own the rights to use this font"), true, [](bool) {}));
    column->addWidget(new ElegantCheckBox(QStringLiteral("Use it in every brand kit"), false, [](bool) {}));
    auto *slider = new ElegantSlider(1, 10, 7);
    column->addWidget(slider);
    auto *tiles = new ElegantStatsRow;
    auto *footfall = new ElegantStatTile(QStringLiteral("128"), QStringLiteral("Footfall"));
    // The three tiles differ on purpose: a delta with a tone, a tile with a tone and a plain
    // delta, and a value with its own colour.
    footfall->setDelta(QStringLiteral("+12%"), ElegantTone::Success);
    tiles->addChild(footfall);
    auto *alerts = new ElegantStatTile(QStringLiteral("3"), QStringLiteral("Active alerts"), ElegantTone::Critical);
    alerts->setDelta(QStringLiteral("-2 today"));
    tiles->addChild(alerts);
    auto *score = new ElegantStatTile(QStringLiteral("76"), QStringLiteral("Activity score"));
    score->setValueColor(QColor(0xFF7E57C2));
    tiles->addChild(score);
    column->addWidget(tiles);
    // Takes up the spare height, so the controls keep their natural size at the top of the page.
    column->addStretch(1);
    return page;
}

// Takes one picture in a fresh window. The theme is applied before any widget is built, so nothing
// carries over from the other mode. Any name other than "panel" or "confirm" opens the time
// picker. A failed save leaves this function early, not the test, so the remaining pictures are
// still taken.
void shoot(ThemeController &controller, bool dark, const QString &what)
{
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(1100, 720);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gallery(&window));
    window.show();
    QCoreApplication::processEvents();
    // Held open for the picture; the reset below answers it.
    std::optional<QCoro::Task<std::optional<QTime>>> held;
    if (what == QStringLiteral("panel")) {
        // The content has no parent when it is made; it is handed to the side panel below. The
        // snack bar opens in the same picture, so the two can be seen together.
        auto *content = new QWidget;
        auto *rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        auto *reach = new ElegantStatTile(QStringLiteral("4,210"), QStringLiteral("Reach"));
        reach->setDelta(QStringLiteral("+8%"), ElegantTone::Success);
        rows->addWidget(reach);
        rows->addWidget(new ElegantStatTile(QStringLiteral("312"), QStringLiteral("Reactions")));
        openElegantSidePanel(&window, content, { .title = QStringLiteral("Post insights") });
        showSnackBar(
            &window, QStringLiteral("Note deleted"), { .actionLabel = QStringLiteral("Undo"), .onAction = [] {} });
    } else if (what == QStringLiteral("confirm")) {
        openElegantConfirm(&window,
            { .title = QStringLiteral("Stop watching \u201cAcme Corp\u201d?"),
                .confirmLabel = QStringLiteral("Stop watching"),
                .body = QStringLiteral("I'll stop bringing this up in your briefs. You can always start watching again "
                                       "later."),
                .destructive = true });
    } else {
        // The task is kept in the outer variable because one local to this branch would be
        // destroyed before the picture is taken.
        held.emplace(showElegantTimePicker(&window, QTime(9, 30),
            { .title = QStringLiteral("Start time"), .helpText = QStringLiteral("Ads run from this time each day.") }));
    }
    // Lets the overlay be laid out before the window is grabbed; otherwise the picture could show
    // it unfinished or missing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(
        QStringLiteral("kit_pieces_%1_%2").arg(what, dark ? QStringLiteral("dark") : QStringLiteral("light")))));
    // Done while the held task still exists, so the picker is answered before the task and then
    // the window are destroyed at the end of the function.
    window.renewOverlays();
    QCoreApplication::processEvents();
}

TEST(KitPiecesGallery, ScreenshotsLightAndDark)
{
    // A grab catches a single moment, so the overlays must appear in their final state and not
    // part of the way through an animation.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes and three overlays make six files, for instance kit_pieces_panel_dark for the
    // first overlay in the second round.
    for (const bool dark : { false, true }) {
        for (const char *what : { "panel", "confirm", "time" })
            shoot(controller, dark, QLatin1String(what));
    }
    // The animation switch is shared by the whole process, so it is turned back on, after a return
    // to the light theme, for tests that run later.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
