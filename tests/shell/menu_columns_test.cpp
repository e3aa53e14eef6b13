// The shell's menu columns: the menu data as each role sees it, selection by
// location, the provider entries of the setup menu, the scope column's
// grouping, and screenshots of the shell with a menu column open.
#include "async_wait.h"
#include "pages/fallback/placeholder_page.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/menu_counts_bus.h"
#include "shell/desktop_shell.h"
#include "shell/menu_columns.h"
#include "shell_screenshot_support.h"
#include "state/auth_state.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/chrome/shell_look.h"
#include "utils/permission_utils.h"
#include "view_models/scope_context_view_model.h"
#include "view_models/team_context_view_model.h"

#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
// A team membership granting every permission except `refused`.
SessionTeamMembership memberWithout(const QStringList &refused)
{
    // The default permissions are written out as JSON just to get the full set of keys, so a
    // permission added later is granted here without a change to this helper.
    QJsonObject flags = TeamMemberPermissions().toJson();
    for (auto it = flags.begin(); it != flags.end(); ++it)
        it.value() = !refused.contains(it.key());
    SessionTeamMembership membership;
    membership.leaderId = QStringLiteral("L1");
    membership.operatorId = QStringLiteral("L1");
    membership.leaderName = QStringLiteral("Lea");
    membership.permissions = TeamMemberPermissions::fromJson(flags);
    return membership;
}

QStringList labelsOf(const QList<MenuItem> &items)
{
    QStringList out;
    for (const MenuItem &item : items)
        out.append(item.label);
    return out;
}

const MenuSection *section(const QList<MenuSection> &sections, const QString &label)
{
    // The result points into the caller's list, so it is good for as long as that list lives
    // unchanged. The first section with the label wins, and nullptr means there is none.
    for (const MenuSection &s : sections) {
        if (s.label == label)
            return &s;
    }
    return nullptr;
}

Subject subject(const QString &id, const QString &name, const QString &category)
{
    Subject s;
    s.id = id;
    s.name = name;
    s.category = category;
    return s;
}

MenuCounts countsWithStreams(QList<QPair<QString, int>> streams)
{
    MenuCounts counts;
    // The pairs keep the order they are given in, which lets a test hand in a scrambled list and
    // check the order of the menu.
    counts.inputStreamsByProvider = std::move(streams);
    return counts;
}

} // namespace

TEST(MenuColumns, CommandCenterItemsFollowTheTeamRole)
{
    struct Case
    {
        const char *name;
        std::optional<QStringList> refused; // none: the own workspace
        QStringList reportsOn;
        QStringList analytics;
        bool digests;
    };
    const QStringList allReports { "Subjects I'm Tracking", "Goals we are pursuing", "Your digital Mentions",
        "Your Social Media", "Mentions of you" };
    const QStringList allAnalytics { "My Broadcasts", "Your SM Analytics", "Campaigns", "SM Audit" };
    // Nullopt and an empty list differ: the first sets no team at all, the second joins a team
    // that refuses nothing. Both must see the same menu. Without analytics_access the five reports
    // shrink to two and the four analytics entries to one, while the digests stay.
    const Case cases[] = {
        { "own workspace", std::nullopt, allReports, allAnalytics, true },
        { "member with every permission", QStringList {}, allReports, allAnalytics, true },
        { "member without analytics_access", QStringList { "analytics_access" },
            { "Subjects I'm Tracking", "Goals we are pursuing" }, { "My Broadcasts" }, true },
        { "member without digest_view", QStringList { "digest_view" }, allReports, allAnalytics, false },
    };
    for (const Case &c : cases) {
        TeamContextViewModel team { AuthService::instance() };
        if (c.refused)
            await(team.setCurrentTeam("L1", memberWithout(*c.refused)));
        // The filter takes a plain predicate. This one asks the real permission check with the
        // team of the current case, so the cases cover the menu's permission names as well as the
        // filtering.
        const auto allowed = [&team](const QString &p) {
            return PermissionUtils::hasPermission(RouteContext { &team, 0, {} }, p);
        };
        const QList<MenuSection> shown = MenuData::filterByPermission(MenuData::commandCenterSections(), allowed);
        // Asserted because the next line dereferences the section; a missing one should end the
        // test with the case's name, not crash it.
        ASSERT_NE(section(shown, "REPORTS ON"), nullptr) << c.name;
        EXPECT_EQ(labelsOf(section(shown, "REPORTS ON")->items), c.reportsOn) << c.name;
        EXPECT_EQ(labelsOf(section(shown, "ANALYTICS")->items), c.analytics) << c.name;
        // Refusing digest_view must remove the section itself, heading included, not leave an
        // empty one behind.
        EXPECT_EQ(section(shown, "DIGESTS") != nullptr, c.digests) << c.name;
        // The inbox has no permission at all: always there (the command
        // center, the notifications and the broadcast requests).
        EXPECT_EQ(section(shown, "INBOX")->items.size(), 3) << c.name;
    }
}

TEST(MenuColumns, UploadLogsOnlyForAdministrators)
{
    struct Case
    {
        std::optional<QString> role;
        bool listed;
    };
    // Both ADMIN and the lower-case debug role list the entry. A missing role is treated like an
    // ordinary member.
    const Case cases[] = { { QString("ADMIN"), true }, { QString("debug"), true }, { QString("MEMBER"), false },
        { std::nullopt, false } };
    for (const Case &c : cases) {
        int taps = 0;
        const QList<MenuSection> sections = MenuData::settingsMenuSections(c.role, [&taps](QWidget *) { ++taps; });
        // A reference into sections, which lives to the end of the loop body; the tile below is
        // built from it.
        const QList<MenuItem> &diagnostics = section(sections, "DIAGNOSTICS")->items;
        // One comparison covers both directions: "Upload Logs" must come first for the roles that
        // get it, and something else must come first for the others.
        EXPECT_EQ(diagnostics.first().label == "Upload Logs", c.listed) << c.role.value_or("none").toStdString();
        EXPECT_EQ(diagnostics.last().label, "Copy IDs");
        // The push page is looked up by its route anywhere in the section, so its position is not
        // fixed by this test.
        const bool pushListed = std::any_of(
            diagnostics.begin(), diagnostics.end(), [](const MenuItem &entry) { return entry.route == "/debug/fcm"; });
        EXPECT_EQ(pushListed, c.listed) << c.role.value_or("none").toStdString();
        if (c.listed) {
            // The tap runs the upload instead of navigating.
            MenuItemTile tile(diagnostics.first(), false, 0);
            tile.activate();
            EXPECT_EQ(taps, 1);
        }
    }
}

TEST(MenuColumns, EveryRoleReachesTheDiagnosticsPageFromTheSettingsMenu)
{
    const std::optional<QString> roles[] = { QString("ADMIN"), QString("MEMBER"), std::nullopt };
    for (const std::optional<QString> &role : roles) {
        const std::string name = role.value_or("none").toStdString();
        // The section list is a temporary that lives until the end of this statement. The items
        // are therefore copied out, since a pointer or reference to them would dangle on the next
        // line.
        const QList<MenuItem> diagnostics
            = section(MenuData::settingsMenuSections(role, [](QWidget *) {}), "DIAGNOSTICS")->items;
        const QStringList labels = labelsOf(diagnostics);
        // The order check below needs this first. For a missing label indexOf() gives -1, and -1 +
        // 1 = 0 would match a "Copy IDs" standing at the front.
        ASSERT_TRUE(labels.contains("Diagnostics")) << name;
        EXPECT_EQ(labels.indexOf("Diagnostics") + 1, labels.indexOf("Copy IDs")) << name;
        // A new navigator for each role, so the comparison with a one-element list also shows that
        // one tap navigates once.
        RecordingNavigator navigator;
        MenuItemTile tile(diagnostics.at(labels.indexOf("Diagnostics")), false, 0);
        tile.activate();
        EXPECT_EQ(navigator.locations, QStringList { "/settings/diagnostics" }) << name;
    }
}

TEST(MenuColumns, SelectionByLocation)
{
    struct Case
    {
        const char *route;
        const char *location;
        bool selected;
    };
    // A path matches itself and what lies below it, but at a segment boundary: "/tasks" does not
    // cover "/tasks-old". A query in the entry's route must be met by the location, where extra
    // parameters do no harm and escapes are decoded first, so "meta%5Fads" equals "meta_ads". An
    // entry without a query ignores the location's.
    const Case cases[] = {
        { "/analytics", "/analytics/campaigns", true },
        { "/analytics/campaigns", "/analytics/campaigns", true },
        { "/tasks", "/tasks-old", false },
        { "/tasks", "/tasks?filter=x", true },
        { "/input-streams?provider=youtube", "/input-streams?provider=youtube&x=1", true },
        { "/input-streams?provider=youtube", "/input-streams", false },
        { "/input-streams?provider=youtube", "/input-streams?provider=twitter", false },
        { "/input-streams?provider=meta_ads", "/input-streams?provider=meta%5Fads", true },
        { "/profile/instructions/x", "/profile", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuData::isSelected(c.route, c.location), c.selected) << c.route << " at " << c.location;
}

TEST(MenuColumns, ProviderEntriesOfTheSetupMenu)
{
    struct Case
    {
        const char *name;
        bool loaded;
        MenuCounts counts;
        QStringList labels;
    };
    // In the scrambled case five providers go in and three entries come out. Twitter drops out for
    // its count of 0 and "tiktok" because the menu has no entry for it, and the rest follow the
    // menu's own order, not the order of the counts. Before the counts have loaded even a count of
    // 2 shows nothing.
    const Case cases[] = {
        { "before the counts loaded", false, countsWithStreams({ { "youtube", 2 } }), {} },
        { "scrambled, zero and unknown", true,
            countsWithStreams(
                { { "webhook_generic", 1 }, { "tiktok", 5 }, { "youtube", 2 }, { "twitter", 0 }, { "meta_ads", 3 } }),
            { "YouTube", "Meta Ads", "Webhook" } },
        { "nothing watched", true, MenuCounts(), {} },
    };
    for (const Case &c : cases) {
        const QList<MenuItem> items = MenuData::dynamicItems(c.loaded, c.counts);
        EXPECT_EQ(labelsOf(items), c.labels) << c.name;
        for (const MenuItem &item : items) {
            EXPECT_TRUE(item.route.startsWith("/input-streams?provider=")) << c.name;
            // The has_value() test comes first so that an entry without a count fails the check
            // instead of dereferencing an empty optional.
            EXPECT_TRUE(item.trailingCount.has_value() && *item.trailingCount > 0) << c.name;
            EXPECT_FALSE(item.permission.has_value()) << c.name;
        }
    }
    // They land at the end of "WHAT I AM TRACKING".
    const QList<MenuItem> items = MenuData::dynamicItems(true, countsWithStreams({ { "news", 4 } }));
    // The provider entries are handed in ready-made, and the setup menu appends them after its
    // four fixed ones.
    const QList<MenuSection> setup = MenuData::shellSetupMenuSections(items);
    EXPECT_EQ(labelsOf(section(setup, "WHAT I AM TRACKING")->items),
        (QStringList { "What you run", "Competitors", "Things I'm watching", "Sources I'm watching", "News" }));
    EXPECT_EQ(items.first().route, "/input-streams?provider=news");
}

TEST(MenuColumns, TilesShowCountsAboveZeroAndMarkTheLocation)
{
    MenuListColumn column([] { return MenuData::commandCenterSections(); }, {});
    column.setLocation("/analytics/campaigns");
    QStringList selected;
    for (MenuItemTile *tile : column.tiles()) {
        if (tile->isSelected())
            selected.append(tile->item().label);
        // Nothing has loaded: every count is 0, so no chip.
        EXPECT_EQ(tile->chipCount(), 0) << tile->item().label.toStdString();
    }
    // Two entries are marked on purpose: "/analytics/campaigns" is the page of "Campaigns" and
    // also lies below the route of "Your SM Analytics".
    EXPECT_EQ(selected, (QStringList { "Your SM Analytics", "Campaigns" }));
    EXPECT_EQ(column.sectionLabels().size(), 7);
}

namespace {
// A navigator that tells the column where it went, at once, as the shell
// does: the column rebuilds inside the click that navigated.
class ColumnNavigator : public RecordingNavigator
{
public:
    void go(const QString &location, const QVariant &extra = {}) override
    {
        // Recorded before the column is told. The column may replace its tiles in setLocation(),
        // including the one whose click led here, so nothing after that call should rely on the
        // tile.
        RecordingNavigator::go(location, extra);
        if (column)
            column->setLocation(location);
    }
    // Not owned, and null until ShownColumn has finished building its column; until then a
    // navigation is just recorded.
    MenuListColumn *column = nullptr;
};

// The command-center column, 300 px high (so it scrolls) in a shown window.
struct ShownColumn
{
    explicit ShownColumn(MenuListColumn::SectionSource sections = [] { return MenuData::commandCenterSections(); })
        : column(new MenuListColumn(std::move(sections), {}, &window))
    {
        window.resize(280, 300);
        column->setFixedHeight(300);
        window.show();
        // An expectation, since the fatal ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        navigator.column = column;
    }

    QScrollBar *bar() const { return column->findChild<QScrollArea *>()->verticalScrollBar(); }

    // The tile whose row holds the point (in the window), none when hidden.
    MenuItemTile *tileAt(const QPoint &inWindow) const
    {
        // mapTo() takes the scroll position into account, because scrolling moves the tiles. A
        // tile scrolled out of view still counts as visible to Qt, but its rectangle then lies
        // elsewhere in the window.
        for (MenuItemTile *tile : column->tiles())
            if (tile->isVisible() && QRect(tile->mapTo(&window, QPoint(0, 0)), tile->size()).contains(inWindow))
                return tile;
        return nullptr;
    }

    // The order of these members matters. The window stands before the column because the column
    // is created with it as parent, and its destruction deletes the column. The navigator comes
    // first and so is destroyed last, after the column and its tiles.
    ColumnNavigator navigator;
    QWidget window;
    MenuListColumn *column;
};

enum class Drop { First, Last };

// The command-center sections, less the first or the last section once
// `drop` is set.
MenuListColumn::SectionSource commandCenterDropping(const bool &drop, Drop which)
{
    // The flag is captured by reference, so flipping the caller's bool changes what the next call
    // returns. That bool must outlive the column, which is why the tests declare it before their
    // ShownColumn. The choice of section is copied.
    return [&drop, which] {
        QList<MenuSection> sections = MenuData::commandCenterSections();
        if (drop && which == Drop::First)
            sections.removeFirst();
        else if (drop)
            sections.removeLast();
        return sections;
    };
}
} // namespace

// A click on an entry navigates, which rebuilds the column under the
// pointer: the click opens that one entry, and the column stays where the
// user had scrolled it.
TEST(MenuColumns, AClickOpensItsEntryOnceAndKeepsTheColumnScrolled)
{
    ShownColumn shown;
    // The scroll range has to reach beyond 200, or setValue() would clamp and the later checks for
    // 200 would fail for the wrong reason.
    ASSERT_GT(shown.bar()->maximum(), 200);
    shown.bar()->setValue(200);
    const QPoint point(140, 150); // the middle of the viewport
    // The first click selects an entry; the next two hit the same entry when it is already
    // selected. Each of them must again navigate once and leave the scroll position alone.
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        // Looked up anew in each round, since the click before may have replaced the tiles.
        MenuItemTile *tile = shown.tileAt(point);
        ASSERT_NE(tile, nullptr);
        // Copied before the click, because the tile may not survive it.
        const QString route = tile->item().route;
        const QPoint inTile = tile->mapFrom(&shown.window, point);
        // Cleared each round so the comparison below sees the navigations of this click alone.
        shown.navigator.locations.clear();
        QTest::mousePress(tile, Qt::LeftButton, {}, inTile);
        QTest::mouseRelease(tile, Qt::LeftButton, {}, inTile);
        // Work posted by the click gets its turn before the checks, so a late scroll jump or a
        // second navigation would show.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.navigator.locations, QStringList { route });
        EXPECT_EQ(shown.bar()->value(), 200);
        ASSERT_NE(shown.tileAt(point), nullptr);
        EXPECT_TRUE(shown.tileAt(point)->isSelected());
        EXPECT_EQ(shown.tileAt(point)->item().route, route);
    }
}

// The column rebuilt between the press and the release (the counts came in)
// with another entry under the pointer: that entry never takes the release.
TEST(MenuColumns, ARebuildBetweenPressAndReleaseOpensNoOtherEntry)
{
    bool shifted = false;
    ShownColumn shown(commandCenterDropping(shifted, Drop::First));
    const QPoint point(140, 150);
    MenuItemTile *pressed = shown.tileAt(point);
    ASSERT_NE(pressed, nullptr);
    // Kept as a copy: after the rebuild the pressed tile may be gone and must not be touched.
    const QString pressedRoute = pressed->item().route;
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFrom(&shown.window, point));
    shifted = true;
    // The first section is dropped now, so the remaining entries move up and the same point falls
    // on a different one.
    shown.column->rebuild();
    // The new rows are not hit-tested until they are shown and laid out, which may take some turns
    // of the event loop.
    ASSERT_TRUE(testsupport::waitUntil([&shown, &point] { return shown.tileAt(point) != nullptr; }));
    MenuItemTile *under = shown.tileAt(point);
    const QString underRoute = under->item().route;
    // Checks the setup itself. If the same entry were still under the pointer, the release would
    // prove nothing about a wrong one opening.
    ASSERT_NE(underRoute, pressedRoute);
    QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(&shown.window, point));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.navigator.locations.contains(underRoute)) << shown.navigator.locations.join(' ').toStdString();
    // Whether the pressed entry still opens is left open: none or one navigation is accepted, as
    // long as it is not the entry that slid under the pointer.
    EXPECT_LE(shown.navigator.locations.size(), 1);
}

// Going to another page moves the selection over the rows that are there;
// only a change in what the rows show (here a section gone) builds them
// again.
TEST(MenuColumns, ANewLocationMovesTheSelectionAndKeepsTheRows)
{
    bool shortened = false;
    ShownColumn shown(commandCenterDropping(shortened, Drop::Last));
    const QList<MenuItemTile *> before = shown.column->tiles();
    // Guarded pointers beside the raw ones: comparing addresses alone could be fooled by a new
    // tile placed where a deleted one was.
    QList<QPointer<MenuItemTile>> watched;
    for (MenuItemTile *tile : before)
        watched.append(tile);
    MenuItemTile *target = shown.tileAt(QPoint(140, 150));
    ASSERT_NE(target, nullptr);
    // The target must start unselected, or its being selected after the click would not show that
    // the selection moved.
    ASSERT_FALSE(target->isSelected());
    const QString route = target->item().route;

    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    // Tiles discarded with deleteLater() are really destroyed here, so a column that rebuilt its
    // rows would leave null pointers in watched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.navigator.locations, QStringList { route });
    EXPECT_EQ(shown.column->tiles(), before);
    for (const QPointer<MenuItemTile> &tile : watched) {
        ASSERT_FALSE(tile.isNull());
        // Each tile is held to the same rule the menu uses, which also catches a tile that kept an
        // old mark.
        EXPECT_EQ(tile->isSelected(), MenuData::isSelected(tile->item(), route)) << tile->item().label.toStdString();
    }
    EXPECT_TRUE(target->isSelected());

    const QStringList sectionsBefore = shown.column->sectionLabels();
    // The source now yields one section less, but rebuild() is not called: setLocation() has to
    // notice by itself that the rows no longer match.
    shortened = true;
    shown.column->setLocation(QStringLiteral("/tasks"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.column->sectionLabels().size(), sectionsBefore.size() - 1);
    EXPECT_NE(shown.column->tiles(), before);
}

TEST(MenuColumns, TheSettingsMenuMarksOneEntryForADiagnosticsPage)
{
    struct Case
    {
        const char *location;
        QStringList selected;
    };
    // "/settings/diagnostics" is also the start of the copy and upload locations, yet
    // "Diagnostics" must not be marked there. This menu expects one mark for each of these pages,
    // unlike the command center, where a parent and its child are marked together.
    const Case cases[] = {
        { "/settings/diagnostics/copy", { "Copy IDs" } },
        { "/settings/diagnostics", { "Diagnostics" } },
        { "/settings/diagnostics/upload-logs", { "Upload Logs" } },
        { "/settings/privacy", { "Update Password" } },
    };
    // The ADMIN role is needed for "Upload Logs" to be in the list. The tap handler can be empty
    // because no tile is activated here.
    MenuListColumn column([] { return MenuData::settingsMenuSections(QStringLiteral("ADMIN"), {}); }, {});
    for (const Case &c : cases) {
        // The one column goes through the cases in turn, so each step also checks that the mark of
        // the location before it is taken away.
        column.setLocation(QString::fromLatin1(c.location));
        QStringList selected;
        for (MenuItemTile *tile : column.tiles())
            if (tile->isSelected())
                selected.append(tile->item().label);
        EXPECT_EQ(selected, c.selected) << c.location;
    }
}

TEST(MenuColumns, ScopeHeaderAndGroups)
{
    struct Case
    {
        const char *name;
        QList<Subject> subjects;
        QString header;
        QStringList headings;
        QStringList rows;
    };
    // Names sort without regard to case, so "Alpha" comes before "beta". With one category the
    // header names it ("Pick a farm") and there are no headings; with two the header turns general
    // and each group gets a heading. A category the menu does not know, such as STORE, reads as
    // "place", while "place" in lower case is recognised and reads as "site".
    const Case cases[] = {
        { "none", {}, "What you run", {}, { "Everything you run" } },
        { "farms only",
            { subject("f2", "beta", "FARM"), subject("f1", "Alpha", "FARM"), subject("f3", "gamma", "FARM") },
            "Pick a farm", {}, { "Everything you run", "Alpha", "beta", "gamma", "+ Add another farm" } },
        { "regions and organizations",
            { subject("o1", "Zeta branch", "ORGANIZATION"), subject("r1", "North", "REGION"),
                subject("o2", "alpha branch", "ORGANIZATION") },
            "Pick a place you run", { "Branchs", "Constituencys" },
            { "Everything you run", "alpha branch", "Zeta branch", "+ Add another branch", "North",
                "+ Add another constituency" } },
        { "unknown category", { subject("s1", "Corner", "STORE") }, "Pick a place", {},
            { "Everything you run", "Corner", "+ Add another place" } },
        { "site, lower case", { subject("p1", "Yard", "place") }, "Pick a site", {},
            { "Everything you run", "Yard", "+ Add another site" } },
    };
    for (const Case &c : cases) {
        // Sorting comes before grouping, so the members of each group are expected to stay in name
        // order without a second sort.
        const auto groups = ScopeMenu::groupByCategory(ScopeMenu::alphabetical(c.subjects));
        EXPECT_EQ(ScopeMenu::headerLabel(groups), c.header) << c.name;
        QStringList headings;
        // The rows are put together here from the ScopeMenu helpers. The "Everything you run" row
        // stands first even without subjects, and each group closes with its own row for adding
        // another.
        QStringList rows { "Everything you run" };
        for (const auto &[category, members] : groups) {
            if (groups.size() >= 2)
                headings.append(ScopeMenu::groupHeading(category));
            for (const Subject &s : members)
                rows.append(s.name);
            rows.append("+ Add another " + ScopeMenu::categorySingular(category));
        }
        EXPECT_EQ(headings, c.headings) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(MenuColumns, ScopeColumnFollowsTheHolder)
{
    ScopeContextViewModel scope { DioClient::instance() };
    ScopeMenuColumn column(&scope);
    EXPECT_EQ(column.headerText(), "What you run");
    // No subjects have been loaded, so "f1" belongs to nothing the column knows. The choice must
    // be accepted without a row being made up for it.
    await(scope.setCurrent(QString("f1")));
    // setCurrent notifies: the column rebuilt, still without subjects.
    EXPECT_EQ(column.rowTexts(), QStringList { "Everything you run" });
    await(scope.setCurrent(std::nullopt));
}

TEST(MenuColumns, ShellScreenshotsWithMenuColumns)
{
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);

    for (bool dark : { false, true }) {
        // The theme is applied before the window is built, and each round builds a window of its
        // own, so no widget carries over from the light round into the dark one.
        controller.apply(dark);
        // The test supplies its own page for "/goals", a plain placeholder, so the setup menu can
        // be shown beside it.
        RouteDef goals;
        goals.pattern = QStringLiteral("/goals");
        goals.page = [](const RouteState &) -> QWidget * {
            return new PlaceholderPage(QStringLiteral("Goals"), ShellLook::Glyph::EmptyList);
        };
        std::vector<RouteDef> extra;
        extra.push_back(std::move(goals));
        shellshots::ShellWindow s(std::move(extra));
        QWidget &window = s.window;
        AppRouter &router = *s.router;
        s.auth.setAuthenticated(true);
        ASSERT_TRUE(s.showAt(1280, QStringLiteral("/automation")));
        const QString suffix = dark ? "dark" : "light";
        DesktopShell *shell = s.shell();
        ASSERT_NE(shell, nullptr);
        // The cast gives null for a column of another kind as well as for no column, so the
        // assertion below covers both.
        auto *menu = qobject_cast<MenuListColumn *>(shell->middleColumn());
        ASSERT_NE(menu, nullptr);
        // The check is that the picture could be written; it is not compared with an earlier one.
        EXPECT_TRUE(window.grab().save(shellshots::shotPath("shell_menu_command_center_" + suffix)));

        router.go("/goals");
        // The middle column is read after the navigation has settled, so it is the one for the new
        // location and not the one being replaced.
        s.settle();
        EXPECT_NE(qobject_cast<SetupMenuColumn *>(shell->middleColumn()), nullptr);
        EXPECT_TRUE(window.grab().save(shellshots::shotPath("shell_menu_setup_" + suffix)));

        // The dashboard has no middle column.
        router.go("/dashboard");
        s.settle();
        EXPECT_EQ(shell->middleColumn(), nullptr);
    }
    // The switch is shared by the whole process, so it is put back for the tests that run after
    // this one.
    PageTransitions::setAnimationsEnabled(true);
}
