// The shell's zoom of the main pane, its keys and its View menu, on a shell
// in a window with a page of kit and stock text.
#include "installed_artifact_panel.h"
#include "platform/ui/platform_menu_bar.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "shell/artifact_panel_slot.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "state/floating_composer_session.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/elegant_label.h"
#include "theme/zoom_provider.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shell in a real window is driven by key presses and menu items, and the effects are read back
// from label heights, the composer reserve, the zoom provider, the panel's visibility and a theme
// that stays Light and counts its cycles. The tests hold the same zoom provider as the shell, so
// they can zoom through keys or directly. Labels in the rail and the top bar serve as controls:
// their height must stay put while the page's grows. Key presses rely on the focus that the
// fixture gives to the page's field.
class CountingTheme : public ThemeControl
{
public:
    int cycles = 0;
    Mode mode() const override { return Mode::Light; }
    void cycle() override { ++cycles; }
};

// Without wrapping the text stays on one line, so the height of the size hint follows the font and
// can stand for the zoom.
ElegantLabel *kitLabel(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setWordWrap(false);
    return label;
}

// A shell in a window, on a page with a kit label, a stock label and a
// field; kit labels sit in the rail and the top bar too, outside the pane.
class ShellViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the zoom provider and the shell are built, so neither can start from a
        // preference left by an earlier test.
        PreferenceStore::instance().clear();
        PageTransitions::setAnimationsEnabled(false);
        zoom = std::make_unique<ZoomProvider>();
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        shell = new DesktopShell(AuthService::instance(), DioClient::instance(), &theme, zoom.get(), &window);
        layout->addWidget(shell);
        // The shell gets pointers to members of the fixture, which have to outlive it.
        shell->installArtifactPanel(&panel, &composer);

        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        pageText = kitLabel(QStringLiteral("Quarterly goals"), page);
        column->addWidget(pageText);
        stockText = new QLabel(QStringLiteral("Due this week"), page);
        column->addWidget(stockText);
        field = new QLineEdit(page);
        column->addWidget(field);
        shell->shellHost()->showPage(page, PageTransition::Standard);
        railText = kitLabel(QStringLiteral("Rail"), shell->rail());
        topBarText = kitLabel(QStringLiteral("Top bar"), shell->topBar());

        window.resize(1280, 800);
        shell->setLocation(QStringLiteral("/tasks"));
        window.show();
        // Focus needs an active window; without this wait the field might not have it when the
        // first key is pressed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    void TearDown() override
    {
        // The animation switch is static and outlives the fixture, so it is put back for the tests
        // that follow.
        PageTransitions::setAnimationsEnabled(true);
        PreferenceStore::instance().clear();
    }

    // The key goes to the focused widget, normally the line edit, so it has to get past a text
    // field before the shell can act on it. Something must have focus, or there is no widget to
    // send to.
    void press(QKeyCombination keys)
    {
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    }

    CountingTheme theme;
    InstalledArtifactPanel panel;
    FloatingComposerSession composer;
    std::unique_ptr<ZoomProvider> zoom;
    // Last, so the shell goes before what it was handed.
    QWidget window;
    // The window owns the shell as its child; these pointers are for looking things up and delete
    // nothing.
    DesktopShell *shell = nullptr;
    ElegantLabel *pageText = nullptr;
    QLabel *stockText = nullptr;
    QLineEdit *field = nullptr;
    ElegantLabel *railText = nullptr;
    ElegantLabel *topBarText = nullptr;
};

TEST_F(ShellViewTest, ZoomKeysGrowThePageAndItsComposerReserveButNotTheFrame)
{
    // Heights are measured before any zoom rather than written as numbers, since fonts differ
    // between platforms.
    const int pageHeight = pageText->sizeHint().height();
    const int stockPixels = stockText->fontInfo().pixelSize();
    const int railHeight = railText->sizeHint().height();
    const int topBarHeight = topBarText->sizeHint().height();
    ASSERT_EQ(shell->mainPane()->reserve(), MainPane::kComposerReserve);

    press(Qt::CTRL | Qt::Key_Equal);
    press(Qt::CTRL | Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(zoom->zoom(), 1.2) << "one step a press";
    EXPECT_GT(pageText->sizeHint().height(), pageHeight);
    EXPECT_GT(stockText->fontInfo().pixelSize(), stockPixels) << "stock widgets follow the pane's font";
    // The reserve is a whole number of pixels, so the scaled value is rounded the same way here.
    EXPECT_EQ(shell->mainPane()->reserve(), qRound(MainPane::kComposerReserve * 1.2));
    EXPECT_EQ(railText->sizeHint().height(), railHeight);
    EXPECT_EQ(topBarText->sizeHint().height(), topBarHeight);

    // One press undoes both steps, and the sizes must return exactly to the measured ones, with no
    // rounding left over.
    press(Qt::CTRL | Qt::Key_0);
    EXPECT_DOUBLE_EQ(zoom->zoom(), 1.0);
    EXPECT_EQ(pageText->sizeHint().height(), pageHeight);
    EXPECT_EQ(stockText->fontInfo().pixelSize(), stockPixels);
    EXPECT_EQ(shell->mainPane()->reserve(), MainPane::kComposerReserve);
}

TEST_F(ShellViewTest, OnlyTheWideFrameZooms)
{
    const int natural = pageText->sizeHint().height();
    // The one zoom step of this test; from here on only the width and the location change, so any
    // change in height comes from the frame.
    zoom->zoomIn();
    const int zoomed = pageText->sizeHint().height();
    ASSERT_GT(zoomed, natural);
    struct Case
    {
        int width;
        const char *path;
        bool zooms;
    } cases[] = {
        { 700, "/tasks", false },
        { 1280, "/onboarding/welcome", false },
        { 1280, "/tasks", true },
    };
    // Either a narrow window or an onboarding path is enough to hold the zoom back. The last case
    // returns to a wide "/tasks" and must find the zoomed height again, which shows that the zoom
    // was withheld and not reset.
    for (const Case &c : cases) {
        window.resize(c.width, 800);
        shell->setLocation(QString::fromLatin1(c.path));
        EXPECT_EQ(pageText->sizeHint().height(), c.zooms ? zoomed : natural) << c.width << " " << c.path;
    }
}

// The menu lists the keys it shares with the shell's shortcuts and the
// zoom's key filter; a bar the platform shows counts as on screen, and its
// items must not take those keys a second time.
TEST_F(ShellViewTest, EachKeyActsOnceWithTheMenuBarHiddenOrShown)
{
    struct Case
    {
        QKeyCombination keys;
        const char *what;
    } cases[] = {
        { Qt::CTRL | Qt::Key_Period, "document panel" },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_D, "theme" },
        { Qt::CTRL | Qt::Key_Equal, "zoom" },
    };
    // State carries over from the hidden pass to the shown one: the zoom goes 1.0 to 1.1 to 1.2,
    // the theme count 0 to 1 to 2, and the panel opens and then closes.
    for (bool barShown : { false, true }) {
        if (barShown) {
            QMenuBar *bar = shell->menuBar()->menuBar();
            // setParent() hides a widget, so the bar has to be shown again after the move.
            bar->setParent(&window);
            bar->show();
            ASSERT_TRUE(bar->isVisible());
            // The keys must start from the field in both passes, so that the bar's visibility is
            // the one difference.
            field->setFocus();
        }
        for (const Case &c : cases) {
            // Each key is compared with the state just before it, and all three effects are
            // checked for every key. A toggle that ran twice would look unchanged, and a key that
            // reached the wrong action would show in another column.
            const bool visible = panel.isVisible();
            const int cycles = theme.cycles;
            const double before = zoom->zoom();
            press(c.keys);
            const QString what = QString::fromLatin1(c.what);
            EXPECT_EQ(panel.isVisible(), what == "document panel" ? !visible : visible) << c.what << barShown;
            EXPECT_EQ(theme.cycles, cycles + (what == "theme" ? 1 : 0)) << c.what << barShown;
            EXPECT_DOUBLE_EQ(zoom->zoom(), what == "zoom" ? before + 0.1 : before) << c.what << barShown;
        }
    }
}

TEST_F(ShellViewTest, ViewMenuListsFiveItemsThatActOnce)
{
    QMenuBar *bar = shell->menuBar()->menuBar();
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu *view = bar->actions().constFirst()->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), "View");
    // A native bar lives outside the window; any other must exist without being visible, so that
    // its actions work and the layout gains no row.
    if (!shell->menuBar()->isNative()) {
        for (const QMenuBar *inWindow : window.findChildren<QMenuBar *>())
            EXPECT_FALSE(inWindow->isVisible()) << "the window keeps its look";
    }

    // Attached after the shell is built, so it counts only the changes made by the items below.
    QSignalSpy zoomed(zoom.get(), &ZoomProvider::changed);
    struct Case
    {
        const char *text;
        const char *keys;
        double zoomAfter;
        int cyclesAfter;
        bool panelAfter;
    } cases[] = {
        { "Toggle Dark Mode", "Ctrl+Shift+D", 1.0, 1, false },
        { "Toggle Document Panel", "Ctrl+.", 1.0, 1, true },
        { "Zoom In", "Ctrl+=", 1.1, 1, true },
        { "Zoom In", "Ctrl+=", 1.2, 1, true },
        { "Zoom Out", "Ctrl+-", 1.1, 1, true },
        { "Actual Size", "Ctrl+0", 1.0, 1, true },
    };
    QList<QAction *> items;
    // Separators are actions too and would spoil the count of five.
    for (QAction *action : view->actions()) {
        if (!action->isSeparator())
            items.append(action);
    }
    ASSERT_EQ(items.size(), 5);
    // The rows are cumulative and their order matters: each expects the state left by the rows
    // above. Zoom In appears twice, so six rows exercise five items, and the zoom runs 1.1, 1.2,
    // 1.1, 1.0.
    for (const Case &c : cases) {
        auto it = std::find_if(items.cbegin(), items.cend(), [&](QAction *a) { return a->text() == c.text; });
        ASSERT_NE(it, items.cend()) << c.text;
        // The portable form spells the modifiers alike on every platform, so the expected strings
        // hold everywhere.
        EXPECT_EQ((*it)->shortcut().toString(QKeySequence::PortableText), c.keys) << c.text;
        (*it)->trigger();
        EXPECT_DOUBLE_EQ(zoom->zoom(), c.zoomAfter) << c.text;
        EXPECT_EQ(theme.cycles, c.cyclesAfter) << c.text;
        EXPECT_EQ(panel.isVisible(), c.panelAfter) << c.text;
    }
    // Four of the six rows touch the zoom; the theme and panel rows must not emit a change.
    EXPECT_EQ(zoomed.count(), 4) << "one change a zoom item";
}

} // namespace
