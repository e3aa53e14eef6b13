// The pages shown where no page is (a location the client does not know, a
// page still to come) take each theme's colours when the theme changes
// while they are on screen.
#include "pages/fallback/not_found_page.h"
#include "pages/fallback/placeholder_page.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/shell_look.h"

#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct FallbackCase
{
    const char *name;
    std::function<QWidget *()> make;
    const char *heading;
};

TEST(FallbackPages, TheirWordsTakeTheThemeChosenWhileTheyAreShown)
{
    const FallbackCase cases[] = {
        { "not found", [] { return new NotFoundPage(QStringLiteral("/nowhere"), {}); }, "notFoundHeading" },
        { "placeholder", [] { return new PlaceholderPage(QStringLiteral("Soon"), u'\uE8B8'); }, "placeholderTitle" },
    };
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const FallbackCase &c : cases) {
        SCOPED_TRACE(c.name);
        controller.apply(false);
        const std::unique_ptr<QWidget> page(c.make());
        page->resize(800, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        auto *heading = page->findChild<QLabel *>(QLatin1String(c.heading));
        ASSERT_TRUE(heading);
        const QColor light = ShellLook::txtPrimary();
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), light);
        controller.apply(true);
        EXPECT_NE(ShellLook::txtPrimary(), light);
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), ShellLook::txtPrimary()) << "on dark";
        controller.apply(false);
        EXPECT_EQ(heading->palette().color(QPalette::WindowText), light) << "back on light";
    }
}

} // namespace
