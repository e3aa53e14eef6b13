// Writes small and rich tiles in light and dark, compact and wide, for a
// person to look at: build/screenshots/dashboard_tiles_*.png.
#include "screenshots.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "tile_test_support.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

using tiletest::cardFrom;
using tiletest::json;

// Three rows with three trailing kinds (delta, time, status), and two lines of very different
// size: 1200 to 1700 against 8000 to 12400. The action queue has no items, just the text for an
// empty one.
const char *const kTrend = R"({
  "previewItems": [
    {"id": "p1", "title": "Spring launch reel", "subtitle": "Instagram · 12.4K views", "meta": {"platform": "instagram"},
     "trailing": {"kind": "delta", "value": "+18%", "tone": "success"}},
    {"id": "p2", "title": "Team call", "meta": {"eventType": "MEETING"}, "trailing": {"kind": "time", "value": "2026-03-05T10:00:00Z"}},
    {"id": "p3", "title": "Q1 report.pdf", "meta": {"processed": true}, "trailing": {"kind": "status", "value": "Ready", "tone": "info"}}
  ],
  "previewVisual": {"kind": "multiLine", "xAxisLabels": ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"],
    "multiSeries": [{"label": "twitter", "points": [1200, 1240, 1300, 1280, 1500, 1620, 1700]},
                    {"label": "instagram", "points": [8000, 8100, 9400, 9900, 9700, 11000, 12400]}]},
  "analysis": {"headline": "Instagram is carrying the week", "bullets": ["Reels doubled their reach", "X is steady"]},
  "actionQueue": {"items": [], "synthesisOnEmpty": "Nothing waiting on you"}
})";

// The stats mix numbers and strings as values, and the third has neither delta nor tone. The
// second suggestion has just a title and a route, so the picture also shows a tile with optional
// parts left out.
const char *const kStats = R"({
  "previewVisual": {"kind": "statGrid", "stats": [
    {"label": "Orders today", "value": 42, "delta": "+6", "tone": "success"},
    {"label": "Returns", "value": 3, "delta": "+2", "tone": "critical"},
    {"label": "Average basket", "value": "38.20"}]},
  "suggestedActions": [{"title": "Restock the blue mugs", "description": "Four left", "tone": "warning", "actionLabel": "Order", "route": "/stock"},
                       {"title": "Thank the top buyer", "route": "/contacts"}]
})";

void shoot(ThemeController &controller, bool dark, int width, const QString &name)
{
    controller.apply(dark);
    // Declared before the window and so destroyed after it: the tiles are children of the window
    // and were handed a pointer to this store.
    TileStateStore store;
    QWidget window;
    window.resize(width, 1300);
    window.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    const WidgetTileServices services { &store, nullptr, nullptr };
    const auto add = [&](const HomeWidget &widget, WidgetTileSize size, bool sectioned = false) {
        auto *tile = new WidgetTile(services, &window);
        WidgetTileOptions options;
        options.size = size;
        options.sectioned = sectioned;
        // Empty callbacks are enough, because the tile offers a menu entry when its callback is
        // set, whatever the callback does.
        options.onDismiss = [](bool) {};
        options.onRefresh = [] {};
        options.onSizeChanged = [](WidgetTileSize) {};
        tile->setWidget(widget, options);
        column->addWidget(tile);
    };
    HomeWidget pulse = cardFrom(QStringLiteral("pulse"), json(tiletest::kSmallPulse), QStringLiteral("Shop pulse"));
    pulse.subtitle = QStringLiteral("All quiet since this morning");
    add(pulse, WidgetTileSize::small);
    add(cardFrom(QStringLiteral("inbox"), json(tiletest::kRichInbox)), WidgetTileSize::medium);
    HomeWidget social = cardFrom(QStringLiteral("social"), json(kTrend), QStringLiteral("Social reach"));
    social.color = 0xFFD97548;
    add(social, WidgetTileSize::large);
    HomeWidget sales = cardFrom(QStringLiteral("sales"), json(kStats), QStringLiteral("Sales today"));
    sales.color = 0xFF2D8B3D;
    add(sales, WidgetTileSize::medium, true);
    // The stretch takes the spare height of the window, which would otherwise be shared out among
    // the tiles.
    column->addStretch(1);
    window.show();
    QCoreApplication::processEvents();
    window.adjustSize();
    // adjustSize may have changed the width, so it is set back here while the height follows the
    // content: a hint of 1500 gives 1500, a hint of 400 gives 600.
    window.resize(width, std::max(window.sizeHint().height(), 600));
    QCoreApplication::processEvents();
    // A fatal assertion leaves just this function, so after a failed save the test still goes on
    // to the other pictures and to the clean-up at its end.
    ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name)));
}

TEST(DashboardTilesScreenshot, SmallAndRichTilesLightDarkCompactWide)
{
    // The setting is static and outlives the test, so it is turned on again at the end. With
    // animations on, a grab could catch a tile in the middle of a move.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    shoot(controller, false, 380, QStringLiteral("dashboard_tiles_light_compact"));
    shoot(controller, true, 380, QStringLiteral("dashboard_tiles_dark_compact"));
    shoot(controller, false, 640, QStringLiteral("dashboard_tiles_light_wide"));
    shoot(controller, true, 640, QStringLiteral("dashboard_tiles_dark_wide"));
    // Light goes back on while the provider and controller still exist.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
