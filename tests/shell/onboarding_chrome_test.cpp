// The onboarding frame: its bar's actions and back behaviour, the wash per
// theme, and the ingestion strip moving between the column and its floating
// place as the window crosses 840 pixels, as the same widget.
#include "recording_ui_seams.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "widgets/debug_console.h" // debug_console_mount.h needs the full type
#include "widgets/debug_console_mount.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// The bar's action buttons' names, left to right.
QStringList actionNames(PageTopBar *bar)
{
    // findChildren searches nested widgets too and returns them in object tree order, so the back
    // button has to be taken out and the rest sorted by position before the list can be compared.
    QList<ChromeIconButton *> buttons = bar->findChildren<ChromeIconButton *>();
    buttons.removeAll(bar->backButton());
    // x() alone is relative to each button's own parent. Mapping to the bar gives positions that
    // compare even when buttons sit in different containers.
    std::sort(buttons.begin(), buttons.end(),
        [bar](QWidget *a, QWidget *b) { return a->mapTo(bar, QPoint()).x() < b->mapTo(bar, QPoint()).x(); });
    QStringList names;
    for (ChromeIconButton *button : buttons)
        names << button->objectName();
    return names;
}
} // namespace

TEST(OnboardingChrome, BarActionsAndBack)
{
    struct Case
    {
        bool showSkip;
        QStringList actions;
    };
    const Case cases[] = {
        { true, { "onboardingSkipAction", "themeToggleAction", "terminalToggleAction", "helpContactAction" } },
        { false, { "themeToggleAction", "terminalToggleAction", "helpContactAction" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.showSkip ? "with skip" : "without skip");
        OnboardingChromeParams params;
        params.showSkip = c.showSkip;
        OnboardingChromeShell shell(params);
        shell.resize(1000, 700);
        shell.show();
        // The names are sorted by x, so pending layout work has to run before the positions are
        // read.
        QApplication::processEvents();
        EXPECT_EQ(actionNames(shell.topBar()), c.actions);
        // Never a title, and no back button unless asked for.
        EXPECT_FALSE(shell.topBar()->titleLabel()->isVisible());
        EXPECT_FALSE(shell.topBar()->backButton()->isVisible());
    }

    // The shells are not handed this navigator, yet their back action is recorded in it, so it is
    // declared outside the block and outlives both shells below.
    RecordingNavigator navigator;
    {
        OnboardingChromeParams params;
        params.showBack = true;
        OnboardingChromeShell shell(params);
        // This shell is not shown, so isVisible() would be false for any child; isHidden() tells
        // whether the button itself was hidden.
        EXPECT_FALSE(shell.topBar()->backButton()->isHidden());
        shell.topBar()->triggerBack(); // nothing to pop back to
        EXPECT_EQ(navigator.locations, QStringList { "/dashboard" });
    }
    int backs = 0;
    OnboardingChromeParams params;
    params.showBack = true;
    params.onBack = [&] { ++backs; };
    OnboardingChromeShell shell(params);
    shell.topBar()->triggerBack();
    EXPECT_EQ(backs, 1);
    // Still the one entry from the block above: onBack replaces the fallback to /dashboard and
    // does not run in addition to it.
    EXPECT_EQ(navigator.locations.size(), 1);
}

TEST(OnboardingChrome, WashStopsPerTheme)
{
    struct Case
    {
        bool dark;
        qreal accentAlpha, blackAlpha;
    };
    const Case cases[] = { { false, 0.03, 0.02 }, { true, 0.05, 0.1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        const QGradientStops stops = OnboardingChromeShell::washStops(c.dark);
        ASSERT_EQ(stops.size(), 3);
        EXPECT_EQ(stops[0].first, 0.0);
        EXPECT_EQ(stops[1].first, 0.55);
        EXPECT_EQ(stops[2].first, 1.0);
        // rgb() drops the alpha, so this compares the colour alone and the opacity is checked
        // apart.
        EXPECT_EQ(stops[0].second.rgb(), QColor::fromRgba(AppTheme::accentRgb).rgb());
        // The tolerance leaves room for alpha kept in 8 bits: 0.03 * 255 = 7.65 is stored as 8,
        // which reads back as about 0.0314.
        EXPECT_NEAR(stops[0].second.alphaF(), c.accentAlpha, 0.003);
        EXPECT_EQ(stops[1].second.alpha(), 0);
        EXPECT_EQ(stops[2].second.rgb(), QColor(Qt::black).rgb());
        EXPECT_NEAR(stops[2].second.alphaF(), c.blackAlpha, 0.003);
    }
}

TEST(OnboardingChrome, TheIngestionStripMovesAcross840AsTheSameWidget)
{
    auto *strip = new QLabel(QStringLiteral("Reading your last 200 posts"));
    strip->setObjectName(QStringLiteral("ingestion"));
    auto *child = new QWidget;
    auto *progress = new QWidget;
    progress->setFixedHeight(40);
    OnboardingChromeParams params;
    params.child = child;
    params.progressStrip = progress;
    params.ingestionStrip = strip;
    OnboardingChromeShell shell(params);
    shell.show();

    struct Step
    {
        int width;
        bool floats;
    };
    // 839 and 840 pin the switch to the exact pixel. 840 to 1200 and 839 to 600 stay on one side
    // and must change nothing, while the other steps cross in both directions.
    const Step steps[]
        = { { 839, false }, { 840, true }, { 1200, true }, { 839, false }, { 600, false }, { 840, true } };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.width);
        shell.resize(step.width, 700);
        QApplication::processEvents();
        // Fatal on purpose: the checks below read through strip, which could dangle had the shell
        // replaced it.
        ASSERT_EQ(shell.ingestionStrip(), strip); // never rebuilt
        EXPECT_EQ(strip->parentWidget(), &shell);
        EXPECT_TRUE(strip->isVisible());
        EXPECT_EQ(shell.ingestionFloats(), step.floats);
        // indexOf gives -1 for a widget the layout does not manage, which is how a floating strip
        // shows here.
        const int inColumn = shell.layout()->indexOf(strip);
        if (step.floats) {
            EXPECT_EQ(inColumn, -1);
            EXPECT_EQ(strip->x(), 16);
            // QRect::bottom() is y + height - 1, hence the + 1: at height 700 the strip ends at
            // 684, so bottom() is 683.
            EXPECT_EQ(strip->geometry().bottom() + 1, shell.height() - 16);
        } else {
            // Under the bar and the progress strip, above the page.
            EXPECT_EQ(inColumn, shell.layout()->indexOf(progress) + 1);
            EXPECT_EQ(shell.layout()->indexOf(child), inColumn + 1);
            EXPECT_EQ(strip->width(), shell.width());
        }
        EXPECT_EQ(strip->text(), "Reading your last 200 posts");
    }
}
