// Writes a read-only workbook sheet in light and dark, compact and wide, for
// a person to look at: build/screenshots/viewers_xlsx_*.png.
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "widgets/artifact_panel/viewers/xlsx_viewer.h"
#include "workbook_fixture.h"

#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The suffix completes the file name, so two entries with the same suffix would overwrite each
// other's picture.
struct Shot
{
    bool dark;
    int width;
    const char *suffix;
};
constexpr Shot kShots[] = { { false, 480, "light_compact" }, { true, 480, "dark_compact" },
    { false, 1000, "light_wide" }, { true, 1000, "dark_wide" } };

TEST(XlsxScreenshot, ReadOnlySheetLightDarkCompactWide)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    QList<QStringList> budget { { "Line", "Q1", "Q2", "Q3", "Owner" } };
    const char *lines[] = { "Venue hire", "Printing", "Travel", "Catering", "Adverts", "Staff", "Software", "Post" };
    // The second row, i = 1, comes out as Printing, 1510, 1020, 1410, Priya; the bound of 8 must
    // match the number of names in lines.
    for (int i = 0; i < 8; ++i)
        budget.append({ lines[i], QString::number(1200 + i * 310), QString::number(900 + i * 120),
            QString::number(1500 - i * 90), i % 2 ? "Priya" : "Tom" });
    for (const Shot &shot : kShots) {
        // Applied before the viewer exists, so the viewer is built under the theme it is pictured
        // in.
        controller.apply(shot.dark);
        auto workbook = workbookOf({ { "Budget", budget }, { "Notes", { { "Note" }, { "Figures in pounds" } } } });
        ASSERT_TRUE(workbook);
        // The viewer gets a plain pointer; declaring it after workbook means it is destroyed
        // first.
        XlsxViewer viewer(workbook.get());
        viewer.resize(shot.width, 520);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        if (viewer.grid())
            viewer.grid()->setCurrentIndex(viewer.grid()->model()->index(2, 1));
        // Lets pending layout and paint events run before the grab.
        QCoreApplication::processEvents();
        ASSERT_TRUE(viewer.grab().save(testsupport::screenshotPath(QStringLiteral("viewers_xlsx_") + shot.suffix)));
    }
}

} // namespace
