// The main window opens fitted to the screen's free area, centred in it.
#include "app/main_window.h"
#include "app/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// The opening geometry is checked first as arithmetic on given screen areas, then on a real main
// window against the primary screen. Both tests go through the same two functions, one for the
// opening rectangle and one for the minimum size, so the second shows that the window applies what
// the first has worked out.
TEST(WindowGeometry, FitsTheAvailableAreaAndCentresInIt)
{
    struct Case
    {
        const char *name;
        QRect available;
        QRect expected;
    };
    // A 1440x860 area less 16 a side gives 1408x828. At 1920x1040 the size stops at 1600x1000,
    // centred at (160, 20). At 500x380 the margins would leave 468x348, so 480x360 is kept,
    // centred at (10, 10).
    const Case cases[] = {
        { "1440x900 laptop, task bar below", { 0, 0, 1440, 860 }, { 16, 16, 1408, 828 } },
        { "1920x1080, task bar below", { 0, 0, 1920, 1040 }, { 160, 20, 1600, 1000 } },
        { "large screen right of the primary", { 1920, 0, 2560, 1400 }, { 2400, 200, 1600, 1000 } },
        { "task bar on the left", { 48, 0, 1232, 720 }, { 64, 16, 1200, 688 } },
        { "just above the minimum", { 0, 0, 500, 380 }, { 10, 10, 480, 360 } },
        { "smaller than the minimum", { 0, 0, 400, 300 }, { 0, 0, 400, 300 } },
        { "no screen known", {}, { 0, 0, 1600, 1000 } },
    };
    for (const Case &c : cases) {
        const QRect geometry = WindowGeometry::initial(c.available);
        EXPECT_EQ(geometry, c.expected) << c.name;
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(geometry)) << c.name << ": never beyond the area";
            // boundedTo() takes the smaller width and height, so getting the minimum back means
            // that the geometry is at least that large both ways.
            EXPECT_EQ(
                geometry.size().boundedTo(WindowGeometry::minimum(c.available)), WindowGeometry::minimum(c.available))
                << c.name << ": the minimum still fits";
        }
    }
}

TEST(WindowGeometry, MainWindowOpensOnThePrimaryScreensFreeArea)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    MainWindow window;
    EXPECT_EQ(window.geometry(), WindowGeometry::initial(available));
    EXPECT_EQ(window.minimumSize(), WindowGeometry::minimum(available));
}

} // namespace
