// The page scaffold on both layouts, its centred column, and the compact
// navigation drawer's tiles, links and logout.
#include "async_wait.h"
#include "overlay_window.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "state/modal_presence.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/app_route_context.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"

#include <QCoroSignal>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {
// Lets a test choose whether there is a page to go back to. pop() only counts and leaves pops
// alone, so one back press that popped twice would show as 2.
class PoppableNavigator : public RecordingNavigator
{
public:
    bool pops = false;
    int popped = 0;
    bool canPop() const override { return pops; }
    void pop() override { ++popped; }
};

// A window holding one scaffold, at a width.
struct Frame
{
    // The layout set on the window takes the scaffold as its child, so the window owns it and,
    // through it, the child widgets named in the options. Destroying the Frame therefore takes the
    // page down as well, which the tests use to check what a page leaves behind.
    testsupport::OverlayWindow window;
    AppScaffold *scaffold = nullptr;

    // The layout has no margins, so the scaffold gets exactly the width passed in. That is what
    // lets tests compare against fixed numbers such as 1000 for a full-bleed child.
    Frame(AppScaffoldOptions options, int width)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scaffold = new AppScaffold(std::move(options));
        layout->addWidget(scaffold);
        window.resize(width, 800);
        window.show();
        settle();
    }
    // Handling one round of events can post more, for instance a layout request after a resize, so
    // three rounds are run. It is static because tests also call it after resizing the window or
    // changing the actions themselves.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// The default argument is evaluated at each call, so pages made without a child don't share a
// label. This matters because the scaffold keeps the widget it is given, and that widget goes away
// with its frame.
AppScaffoldOptions page(bool showBack, QWidget *child = new QLabel(QStringLiteral("content")))
{
    AppScaffoldOptions o;
    o.title = QStringLiteral("Reports");
    o.child = child;
    o.showBack = showBack;
    return o;
}

QStringList labels(const QList<AppDrawer::Tile> &tiles)
{
    QStringList out;
    for (const auto &t : tiles)
        out.append(t.label);
    return out;
}
} // namespace

// The gutters take 192 in total, and the cap applies to what is left: 1000 gives 808, while 1600
// leaves 1408 and is cut to 1280 unless the cap is infinite. At 192 or less the gutters are
// dropped and the column gets the whole width, so it never turns negative: 100 stays 100 and 0
// stays 0.
TEST(V2CenteredBody, ColumnKeepsGuttersAndItsCap)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        int available;
        double cap;
        int column;
    } cases[] = {
        { 1000, 1280, 808 },
        { 1600, 1280, 1280 },
        { 1600, inf, 1408 },
        { 400, 1280, 208 },
        { 192, 1280, 192 },
        { 100, 1280, 100 },
        { 0, 1280, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(V2CenteredBody::columnWidth(c.available, c.cap), c.column) << c.available << " " << c.cap;
}

// A body resized while it is covered (a page built behind the one on screen,
// or under a page transition) gets its own resize before its scroll area's:
// once shown, the column takes its width from the viewport as it is then,
// not from the viewport's old size.
TEST(V2CenteredBody, AColumnResizedWhileCoveredFollowsItsViewportOnceShown)
{
    // The body is shown once at 300 and then covered before the window grows to 1200. A column
    // still following the old viewport would be at most 108 wide (300 less 192).
    QStackedWidget window;
    auto *cover = new QLabel(QStringLiteral("on screen"));
    auto *body = new V2CenteredBody(new QLabel(QStringLiteral("content")), 1280, true);
    window.addWidget(body);
    window.addWidget(cover);
    window.resize(300, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setCurrentWidget(cover);
    window.resize(1200, 800);
    QCoreApplication::processEvents();
    window.setCurrentWidget(body);
    QCoreApplication::processEvents();
    // The expected width comes from the viewport as it is now, so a scroll bar that narrows it
    // does no harm. The check against 800 proves that the viewport itself has grown; without it, a
    // stale viewport and a stale column could agree with each other.
    const int expected = V2CenteredBody::columnWidth(body->scrollArea()->viewport()->width(), 1280);
    EXPECT_GT(expected, 800);
    EXPECT_EQ(body->column()->width(), expected);
}

TEST(AppScaffold, ExpandedPublishesChromeAndCentresTheContent)
{
    const struct
    {
        bool showBack;
        bool fullBleed;
        // A page without a back button publishes no value at all, not false, so the expected value
        // is an empty optional in those cases.
        std::optional<bool> publishedBack;
    } cases[] = { { true, false, true }, { false, false, std::nullopt }, { false, true, std::nullopt } };
    for (const auto &c : cases) {
        auto *child = new QLabel(QStringLiteral("content"));
        AppScaffoldOptions options = page(c.showBack, child);
        options.fullBleed = c.fullBleed;
        {
            // The frame has a block of its own so that it is destroyed before the registry's depth
            // is read below. Checked inside the block, the page would still count.
            Frame frame(std::move(options), 1000);
            ASSERT_TRUE(frame.scaffold->isExpandedLayout());
            EXPECT_EQ(frame.scaffold->appBar(), nullptr);
            const PageChrome &shown = PageChromeRegistry::instance().current();
            EXPECT_EQ(shown.title, "Reports");
            EXPECT_EQ(shown.showBack, c.publishedBack);
            EXPECT_FALSE(shown.hideShellToggles);
            // Full bleed skips the centred body, so the child gets all 1000 of the window.
            // Otherwise the child fills the column: 1000 less the 192 of gutters is 808.
            if (c.fullBleed) {
                EXPECT_EQ(frame.scaffold->centeredBody(), nullptr);
                EXPECT_EQ(child->width(), 1000);
            } else {
                ASSERT_NE(frame.scaffold->centeredBody(), nullptr);
                EXPECT_EQ(frame.scaffold->centeredBody()->column()->width(), 808);
                EXPECT_EQ(child->width(), 808);
            }
        }
        // The chrome goes with the page.
        EXPECT_EQ(PageChromeRegistry::instance().depth(), 0);
    }
}

TEST(AppScaffold, IntroCardStaysAboveAScrollingBody)
{
    auto *child = new QLabel(QStringLiteral("content"));
    auto *intro = new QLabel(QStringLiteral("intro"));
    AppScaffoldOptions options = page(true, child);
    options.introCard = intro;
    options.scrollable = true;
    // Both layouts must place the intro card outside the scroll area, so the same options run once
    // at 1000 (expanded) and once at 500 (compact).
    for (int width : { 1000, 500 }) {
        Frame frame(options, width);
        EXPECT_NE(frame.scaffold->isExpandedLayout(), width < 840);
        // Walks up the parents instead of asking for the direct one, because a scroll area puts
        // its content under a viewport and the layouts may nest further widgets between.
        auto insideScroll = [](QWidget *w) {
            for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
                if (qobject_cast<QScrollArea *>(up))
                    return true;
            return false;
        };
        EXPECT_TRUE(insideScroll(child)) << width;
        EXPECT_FALSE(insideScroll(intro)) << width;
        // Both points are mapped into the window's coordinates, since the two widgets have
        // different parents and their own y values can't be compared.
        EXPECT_LT(intro->mapTo(&frame.window, QPoint()).y(), child->mapTo(&frame.window, QPoint()).y());
        // Each frame owns fresh widgets: the scaffold keeps the ones it was given.
        child = new QLabel(QStringLiteral("content"));
        intro = new QLabel(QStringLiteral("intro"));
        options.child = child;
        options.introCard = intro;
    }
}

TEST(AppScaffold, CompactHasDrawerOrBackAndSwitchesWithTheWidth)
{
    // A compact page has either a drawer or a back button, never both: the drawer exists exactly
    // when showBack is false, and the leading button in the bar changes with it.
    for (bool showBack : { false, true }) {
        Frame frame(page(showBack), 500);
        ASSERT_FALSE(frame.scaffold->isExpandedLayout());
        ASSERT_NE(frame.scaffold->appBar(), nullptr);
        // Only the expanded form publishes chrome. The compact one draws its own bar, so the depth
        // goes 0, 1, 0 as the window grows and shrinks, and an entry left over from the expanded
        // form would show up in the last check.
        EXPECT_EQ(PageChromeRegistry::instance().depth(), 0);
        EXPECT_EQ(frame.scaffold->drawer() != nullptr, !showBack);
        const QString leading = showBack ? QStringLiteral("compactBack") : QStringLiteral("drawerMenu");
        EXPECT_NE(frame.scaffold->appBar()->findChild<ChromeIconButton *>(leading), nullptr);

        // Growing the window turns it into the expanded form and back.
        frame.window.resize(1200, 800);
        Frame::settle();
        EXPECT_TRUE(frame.scaffold->isExpandedLayout());
        EXPECT_EQ(frame.scaffold->appBar(), nullptr);
        EXPECT_EQ(frame.scaffold->drawer(), nullptr);
        EXPECT_EQ(PageChromeRegistry::instance().depth(), 1);
        frame.window.resize(500, 800);
        Frame::settle();
        EXPECT_FALSE(frame.scaffold->isExpandedLayout());
        EXPECT_EQ(PageChromeRegistry::instance().depth(), 0);
    }
}

TEST(AppScaffold, CompactBackRunsOnBackElsePopsElseGoesHome)
{
    // The view model is a local that is installed globally, so it has to be uninstalled at the end
    // of the test, before it goes out of scope. The team is set first because the last case
    // expects the home of someone inside a team.
    TeamContextViewModel team { AuthService::instance() };
    SessionTeamMembership membership;
    membership.leaderId = QStringLiteral("L1");
    membership.leaderName = QStringLiteral("Lena");
    testsupport::await(team.setCurrentTeam(QStringLiteral("L1"), membership));
    TeamContextViewModel::install(&team);
    // The cases show the order of preference. A custom handler wins even when there is something
    // to pop, popping comes next, and going home is the last resort and the one case that records
    // a location.
    const struct
    {
        bool hasOnBack;
        bool canPop;
        int pops;
        QStringList went;
    } cases[] = {
        { true, true, 0, {} },
        { false, true, 1, {} },
        // Inside a team with no cached session, home follows the width.
        { false, false, 0, { QStringLiteral("/unified-home") } },
    };
    for (const auto &c : cases) {
        // The navigator is declared before the frame and so outlives it. It isn't passed to the
        // page: the back button has to reach it without the test's help.
        PoppableNavigator navigator;
        navigator.pops = c.canPop;
        int custom = 0;
        AppScaffoldOptions options = page(true);
        if (c.hasOnBack)
            options.onBack = [&custom] { ++custom; };
        Frame frame(std::move(options), 500);
        frame.scaffold->appBar()->findChild<ChromeIconButton *>(QStringLiteral("compactBack"))->click();
        EXPECT_EQ(custom, c.hasOnBack ? 1 : 0);
        EXPECT_EQ(navigator.popped, c.pops);
        EXPECT_EQ(navigator.locations, c.went);
    }
    TeamContextViewModel::install(nullptr);
}

TEST(AppDrawer, NavigationTilesFollowAccess)
{
    // Home, Updates and Profile appear even with nothing allowed. Office, Goals and Content each
    // need their route to be allowed and keep their place in the order, so allowing only /goals
    // puts Goals between Updates and Profile.
    const struct
    {
        QStringList allowed;
        QStringList shown;
    } cases[] = {
        { { "/office", "/goals", "/content" }, { "Home", "Updates", "Office", "Goals", "Content", "Profile" } },
        { { "/goals" }, { "Home", "Updates", "Goals", "Profile" } },
        { {}, { "Home", "Updates", "Profile" } },
    };
    for (const auto &c : cases) {
        AppDrawer::Services services;
        services.canAccess = [&c](const QString &route) { return c.allowed.contains(route); };
        services.homeRoute = [] { return QStringLiteral("/unified-home"); };
        AppDrawer drawer(services, nullptr);
        const QList<AppDrawer::Tile> tiles = drawer.navigationTiles();
        EXPECT_EQ(labels(tiles), c.shown);
        // The first tile's route comes from the homeRoute service, so Home can lead to different
        // pages for different users.
        EXPECT_EQ(tiles.first().route, "/unified-home");
    }
}

TEST(AppDrawer, TileTapClosesThenNavigatesUnlessTheDrawerIsGone)
{
    // The delay is a setting shared by all drawers, not a member of one. It is shortened here to
    // keep the test quick and put back to 200 ms on the last line for the tests that follow.
    AppDrawer::setNavigateDelayForTesting(std::chrono::milliseconds(5));
    AppDrawer::Services services;
    services.canAccess = [](const QString &) { return true; };
    services.homeRoute = [] { return QStringLiteral("/dashboard"); };
    {
        RecordingNavigator navigator;
        AppDrawer drawer(services, nullptr);
        QSignalSpy closed(&drawer, &AppDrawer::closeRequested);
        drawer.tapTile(QStringLiteral("/goals"));
        // The close request goes out inside tapTile itself, while the navigation waits for the
        // delay. Checking both before the event loop runs proves the order.
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(navigator.locations.isEmpty()); // not at once
        ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
        EXPECT_EQ(navigator.locations, QStringList { QStringLiteral("/goals") });
    }
    {
        RecordingNavigator navigator;
        auto *drawer = new AppDrawer(services, nullptr);
        drawer->tapTile(QStringLiteral("/goals"));
        // The drawer is deleted while its navigation is still pending. Waiting out the full delay
        // afterwards is what gives the empty list a meaning, as a late navigation would have
        // arrived by then.
        delete drawer;
        testsupport::passDeadline(AppDrawer::navigateDelay());
        EXPECT_TRUE(navigator.locations.isEmpty());
    }
    AppDrawer::setNavigateDelayForTesting(std::chrono::milliseconds(200));
}

TEST(AppDrawer, ExternalLinksOpenOnTheWebsiteOrSayTheyCouldNot)
{
    testsupport::OverlayWindow window;
    window.resize(400, 800);
    window.show();
    const struct
    {
        bool opens;
        int toasts;
    } cases[] = { { true, 0 }, { false, 1 } };
    for (const auto &c : cases) {
        QList<QUrl> opened;
        AppDrawer::Services services;
        services.canAccess = [](QString) { return true; };
        services.homeRoute = [] { return QStringLiteral("/dashboard"); };
        // The return value tells the drawer whether the link could be opened; false is what makes
        // it show the toast. The URL is recorded in both cases, since the attempt must be made
        // before it can fail.
        services.openUrl = [&](const QUrl &url) {
            opened.append(url);
            return c.opens;
        };
        auto *drawer = new AppDrawer(services, &window);
        QSignalSpy closed(drawer, &AppDrawer::closeRequested);
        drawer->tapExternal(QStringLiteral("/privacy"));
        EXPECT_EQ(closed.count(), 1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), AppDrawer::websiteUrl(QStringLiteral("/privacy")));
        EXPECT_EQ(opened.first().path(), "/privacy");
        // The count covers all toasts the window holds, so the overlays are renewed after each
        // case to start the next one from zero.
        EXPECT_EQ(window.toasts().count(), c.toasts);
        if (c.toasts) {
            EXPECT_EQ(window.toasts().toasts().first()->toast().title, "Could not open link");
        }
        window.renewOverlays();
        delete drawer;
    }
}

TEST(AppDrawer, LogoutSignsOutBehindASpinnerThenGoesToLogin)
{
    testsupport::OverlayWindow window;
    window.resize(400, 800);
    window.show();
    for (bool fails : { false, true }) {
        RecordingNavigator navigator;
        QStringList reasons;
        bool spinnerWhileSigningOut = false;
        AppDrawer::Services services;
        services.canAccess = [](QString) { return true; };
        services.homeRoute = [] { return QStringLiteral("/dashboard"); };
        // There is no co_await here, so co_return is what makes this lambda a coroutine. An
        // exception thrown in it is kept in the task and comes out where the drawer awaits it,
        // just as a failing sign-out would.
        services.signOut = [&](QString reason) -> QCoro::Task<void> {
            reasons.append(reason);
            // The open modals are noted while the sign-out is running. By the time the test gets
            // control back the spinner may already be closed, so it can't be checked from outside.
            spinnerWhileSigningOut = !window.modals().openModals().isEmpty();
            if (fails)
                throw std::runtime_error("storage locked");
            co_return;
        };
        auto *drawer = new AppDrawer(services, &window);
        QSignalSpy finished(drawer, &AppDrawer::logoutFinished);
        // logout() returns a task that nobody awaits here, so detachTask takes it over and the
        // test follows it through the logoutFinished signal.
        detachTask(drawer->logout(), drawer, "signing out from the drawer");
        ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
        EXPECT_EQ(reasons, QStringList { QStringLiteral("user_manual_drawer") });
        EXPECT_TRUE(spinnerWhileSigningOut);
        // The signal's argument is true on success. A failure also emits it, so waiting for the
        // signal works in both runs.
        EXPECT_EQ(finished.first().first().toBool(), !fails);
        EXPECT_TRUE(testsupport::waitUntil([&] { return window.modals().openModals().isEmpty(); }));
        if (fails) {
            // Waits as long as a navigation could take before checking that none came. After a
            // failed sign-out the user must stay where they are and see why.
            testsupport::passDeadline(AppDrawer::navigateDelay());
            EXPECT_TRUE(navigator.locations.isEmpty());
            ASSERT_EQ(window.toasts().count(), 1);
            EXPECT_EQ(window.toasts().toasts().first()->toast().title, "Logout failed");
            EXPECT_EQ(window.toasts().toasts().first()->toast().message, "Please try again.");
        } else {
            ASSERT_TRUE(testsupport::waitUntil([&] { return !navigator.locations.isEmpty(); }));
            EXPECT_EQ(navigator.locations, QStringList { QStringLiteral("/login") });
            EXPECT_EQ(window.toasts().count(), 0);
        }
        delete drawer;
        window.renewOverlays();
    }
}

// New actions on a compact window change the bar only: the page keeps its
// widgets and where it was scrolled to, and an action whose click changes
// the actions finishes its click on a bar that is replaced under it.
TEST(AppScaffold, CompactActionsChangeTheBarOnlyEvenFromTheirOwnClick)
{
    auto *tall = new QWidget;
    // At 3000 tall in a window 800 high, the page can scroll by more than 2000. The 1200 set below
    // is therefore a position the scroll bar can hold, not one it would cut down.
    tall->setMinimumHeight(3000);
    AppScaffoldOptions options = page(true, tall);
    options.scrollable = true;
    Frame frame(std::move(options), 500);
    auto *scroll = frame.scaffold->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(1200);

    QAction edit(QStringLiteral("Edit"));
    QAction save(QStringLiteral("Save"));
    // Clicking Edit replaces the actions, and with them the bar that holds the clicked button,
    // while that click is still being handled. Deleting the old bar on the spot would pull the
    // button away from under its own event.
    QObject::connect(&edit, &QAction::triggered, frame.scaffold, [&] { frame.scaffold->setActions({ &save }); });
    frame.scaffold->setActions({ &edit });
    QWidget *firstBar = frame.scaffold->appBar();
    auto *button = firstBar->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisibleTo(&frame.window)) << "the new bar shows at once";

    QTest::mouseClick(button, Qt::LeftButton);
    Frame::settle();
    ASSERT_NE(frame.scaffold->appBar(), nullptr);
    const QList<QToolButton *> buttons = frame.scaffold->appBar()->findChildren<QToolButton *>();
    // Exactly one button means that Save took the place of Edit instead of being added beside it.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->defaultAction(), &save);
    EXPECT_EQ(frame.scaffold->findChild<QScrollArea *>(), scroll) << "the page's scroll area stays";
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 1200);
    // A scroll area keeps its content as a child of its viewport, so this shows that the page was
    // not taken out and put elsewhere while the bar was rebuilt.
    EXPECT_EQ(tall->parentWidget(), scroll->viewport());

    // The same actions again change nothing.
    QWidget *bar = frame.scaffold->appBar();
    frame.scaffold->setActions({ &save });
    // Comparing pointers shows that the bar was not rebuilt. An equal-looking new bar would fail
    // here.
    EXPECT_EQ(frame.scaffold->appBar(), bar);
}
