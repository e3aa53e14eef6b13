// The connected accounts over loopback against the stand-in: every account
// of the demo owner as a card that opens its account's page, the platform
// chips narrowing the cards without asking again, a failed load an error
// with Retry rather than "No connected accounts", one bad account left out,
// and an id that cannot be one path segment opening nothing.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "messages_fixture.h"
#include "pages/messages/your_activity_page.h"
#include "recording_ui_seams.h"
#include "routes/social_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "shown_labels.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/card_grid.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/popup_layer.h"
#include "utils/resource.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class YourActivityPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installSocialRoutes(*service);
        // Without animations the polls wait for data and layout, not for transitions to play out.
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        // The window is shown first because a child of a hidden window stays hidden even after its
        // own show().
        window.show();
    }

    // Returns as soon as the page is shown, with its load possibly still running, so callers wait
    // before they look at it. The window owns the page. No layout manages it, so it is sized by
    // hand, and a child added to a window already on screen needs its own show().
    YourActivityPage *open()
    {
        auto *page = new YourActivityPage(context, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // True for a failed load as well as a good one, so that a failure ends the wait at once and
    // not by timeout. A test that needs data must still check the state or the item count
    // afterwards.
    static bool settled(YourActivityPage *page)
    {
        const ResourceState state = page->resource()->state();
        return state == ResourceState::Ready || state == ResourceState::Error;
    }

    // Answers the account list with the given entries, wrapped in the status and data envelope,
    // whatever user id is asked for. It has to be called before open(), whose load reads this
    // route. The handler keeps its own copy of the array, so a temporary may be passed.
    void serveAccounts(const QJsonArray &accounts)
    {
        service->route(
            fake::Host::Api, "GET", QStringLiteral("/sm-accounts/:userId"), [accounts](const fake::Request &) {
                return fake::Response::json(
                    QJsonObject { { "status", "success" }, { "data", QJsonObject { { "accounts", accounts } } } });
            });
    }

    // The rows on screen, by account id (rows taken out may wait for their
    // deletion, hidden).
    static QStringList shown(YourActivityPage *page)
    {
        QStringList ids;
        // The id is what follows the eight characters of "listRow:", so "listRow:sm-ig-1" gives
        // "sm-ig-1".
        for (QWidget *row : page->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(QLatin1String("listRow:")) && row->isVisibleTo(page))
                ids.append(row->objectName().mid(8));
        }
        // Sorted so that comparisons don't depend on the order of the widget tree. Expected lists
        // must therefore be in alphabetical order too.
        ids.sort();
        return ids;
    }

    // A missing row fails the test, but the assertion returns from this helper alone and the
    // caller carries on.
    void click(YourActivityPage *page, const QString &id)
    {
        auto *row = page->findChild<QWidget *>(QStringLiteral("listRow:") + id);
        ASSERT_TRUE(row) << id.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    // After the context: the auth service made for it installs itself as
    // the session when it is the first one made.
    DemoOwner owner;
    QWidget window;
};

} // namespace

TEST_F(YourActivityPageTest, ShowsTheOwnersAccountsNarrowedByPlatformAndOpensOne)
{
    YourActivityPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    // An assertion, not an expectation, because settled() also accepts a failed load and the steps
    // below need the three accounts.
    ASSERT_EQ(page->items().size(), 3);
    const fake::Request read = service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).last();
    EXPECT_EQ(read.query.queryItemValue("category"), "SOCIAL");
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("accountCard")).size(), 3);

    // The Facebook account's platform user id arrives under its other key.
    click(page, QStringLiteral("sm-fb-1"));
    ASSERT_EQ(navigator.pushed.size(), 1);
    // The path is built from the lower-case platform and the platform's user id, fb-10442, not
    // from the account id sm-fb-1 that names the row.
    EXPECT_EQ(navigator.pushed.last(), "/your-activity/facebook/fb-10442");

    // A baseline taken after the load, so the check at the end measures the filter changes alone.
    const qsizetype reads = service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).size();
    page->toggleFilter(QStringLiteral("INSTAGRAM"));
    // Picks add up: an account is shown when its platform is any of those picked.
    page->toggleFilter(QStringLiteral("LINKEDIN"));
    ASSERT_TRUE(waitUntil([page] {
        return shown(page) == QStringList { "sm-ig-1", "sm-li-1" };
    })) << shown(page).join(',').toStdString();
    // A platform without accounts leaves the list empty, not "no accounts".
    page->toggleFilter(QStringLiteral("INSTAGRAM"));
    // A second toggle takes a pick back, which leaves YouTube as the sole pick after the next
    // line.
    page->toggleFilter(QStringLiteral("LINKEDIN"));
    page->toggleFilter(QStringLiteral("YOUTUBE"));
    ASSERT_TRUE(waitUntil([page] { return shown(page).isEmpty(); })) << shown(page).join(',').toStdString();
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).size(), reads);
}

TEST_F(YourActivityPageTest, AFailedLoadIsAnErrorWithRetryNeverNoAccounts)
{
    // Set before the page opens, so that the first load meets it. Nothing clears it later, so the
    // test relies on that load using it up: the reload below has to succeed.
    service->fault(fake::Host::Api, "GET", "/sm-accounts/:userId", fake::Fault { .status = 500 });
    YourActivityPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->resource()->state(), ResourceState::Error);
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().message, "Failed to load accounts");
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("accountsSubtitle"))->isVisibleTo(page));
    EXPECT_TRUE(page->findChildren<QWidget *>(QStringLiteral("accountCard")).isEmpty());

    page->reload();
    // settled() would not do here. It accepts Error, the state the page is already in, and could
    // end the wait before the reload has finished.
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    EXPECT_EQ(page->items().size(), 3);
}

TEST_F(YourActivityPageTest, OneBadAccountIsLeftOutAndAnUnusableIdOpensNothing)
{
    // Seven entries, of which five become items: the one with a numeric id and the bare string are
    // dropped. The "." id and the empty platform still get a row, and it is opening them that must
    // be refused.
    serveAccounts(QJsonArray {
        QJsonObject { { "id", 7 }, { "platform", "FACEBOOK" } },
        "not an account",
        QJsonObject { { "id", "sm-a" }, { "platform", "Facebook" } },
        QJsonObject { { "id", "sm-b" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig/1?x" } },
        QJsonObject { { "id", "sm-c" }, { "platform", "INSTAGRAM" }, { "platformUserId", ".." } },
        QJsonObject { { "id", "." }, { "platform", "LINKEDIN" } },
        QJsonObject { { "id", "sm-d" }, { "platform", "" }, { "platformUserId", "x-1" } },
    });
    YourActivityPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    ASSERT_EQ(page->resource()->state(), ResourceState::Ready);
    ASSERT_EQ(page->items().size(), 5);

    // A row to click and the path it must push, with no value when the click must push nothing.
    struct Case
    {
        const char *id;
        std::optional<QString> opens;
    };
    // "." and ".." are refused because, as whole segments, they mean a step within the path and
    // not a name. An empty platform would leave its own segment empty, as in
    // "/your-activity//x-1".
    const Case cases[] = {
        // No platform user id: the id; the platform in lower case.
        { "sm-a", QStringLiteral("/your-activity/facebook/sm-a") },
        // A "/" or "?" stays inside its one segment.
        { "sm-b", QStringLiteral("/your-activity/instagram/ig%2F1%3Fx") },
        { "sm-c", std::nullopt },
        { ".", std::nullopt },
        { "sm-d", std::nullopt },
    };
    for (const Case &c : cases) {
        // Cleared for each case, or the path pushed for sm-b would still be there when sm-c
        // expects nothing.
        navigator.pushed.clear();
        click(page, QString::fromLatin1(c.id));
        if (c.opens)
            EXPECT_EQ(navigator.pushed, QStringList { *c.opens }) << c.id;
        else
            EXPECT_TRUE(navigator.pushed.isEmpty()) << c.id;
    }
}

// The platform pill, driven through its menu: the user's own platforms come
// first, each pick narrows the grid and renames the pill and the count
// line, and the grid takes three, two or one columns by its width.
TEST_F(YourActivityPageTest, ThePlatformPillNarrowsTheGridWhichFollowsTheWidth)
{
    YourActivityPage *page = open();
    // Waits for rows as well as for the load, since the checks below read what is on screen.
    ASSERT_TRUE(waitUntil([page] { return settled(page) && !shown(page).isEmpty(); }));
    auto *subtitle = page->findChild<ElegantLabel *>(QStringLiteral("accountsSubtitle"));
    ASSERT_TRUE(subtitle);
    EXPECT_TRUE(subtitle->isVisibleTo(page));
    EXPECT_EQ(subtitle->text(), "3 connected accounts");
    ASSERT_EQ(page->filterControls()->filterPills().size(), 1);
    ElegantDropdownButton *pill = page->filterControls()->filterPills().first();
    EXPECT_EQ(pill->label(), "All platforms");

    // Clicks the pill and returns the menu it opened, or null if that menu is already dismissed.
    // The pill is looked up afresh on each call, so a pick may replace the button. The menu lives
    // in its popup layer, so each dismiss() below is followed by a new openMenu() before a menu is
    // used again.
    auto openMenu = [&]() -> ElegantPopupMenu * {
        QTest::mouseClick(page->filterControls()->filterPills().first(), Qt::LeftButton);
        const ElegantPopupHandle menu = page->filterControls()->lastMenu();
        return menu.isDismissed() ? nullptr : menu.layer()->findChild<ElegantPopupMenu *>();
    };
    ElegantPopupMenu *menu = openMenu();
    ASSERT_TRUE(menu);
    QStringList labels;
    for (int row = 0; row < menu->rowCount(); ++row)
        labels.append(menu->rowLabel(row));
    EXPECT_EQ(labels, QStringList({ "Facebook", "Instagram", "LinkedIn", "YouTube", "Twitter / X" }));
    const qsizetype reads = service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).size();
    // Rows are picked by the order just checked: 0 is Facebook, 1 Instagram and 3 YouTube.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center());
    ASSERT_TRUE(waitUntil([page] { return shown(page) == QStringList { "sm-ig-1" }; }))
        << shown(page).join(',').toStdString();
    EXPECT_EQ(page->filterControls()->filterPills().first()->label(), "Instagram");
    EXPECT_EQ(subtitle->text(), "1 Instagram accounts");
    page->filterControls()->lastMenu().dismiss();
    menu = openMenu();
    ASSERT_TRUE(menu);
    // Row 0 is still Facebook although Instagram is now picked: a pick does not reorder the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center());
    ASSERT_TRUE(waitUntil([page] {
        return shown(page) == QStringList({ "sm-fb-1", "sm-ig-1" });
    })) << shown(page).join(',').toStdString();
    // With several picks the pill counts platforms while the line counts accounts. Both happen to
    // be 2 here.
    EXPECT_EQ(page->filterControls()->filterPills().first()->label(), "2 platforms");
    EXPECT_EQ(subtitle->text(), "2 accounts");
    page->filterControls()->lastMenu().dismiss();
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).size(), reads)
        << "a pick asks nothing";
    // Taking back both picks leaves none, and no pick means every account is shown.
    page->toggleFilter(QStringLiteral("FACEBOOK"));
    page->toggleFilter(QStringLiteral("INSTAGRAM"));
    ASSERT_TRUE(waitUntil([page] { return shown(page).size() == 3; }));

    // A platform the owner has no account on says so, not that none is
    // connected.
    menu = openMenu();
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(3).center());
    ASSERT_TRUE(waitUntil([page] { return testsupport::showsLabel(page, "No accounts on these platforms"); }));
    EXPECT_TRUE(shown(page).isEmpty());
    EXPECT_FALSE(testsupport::showsLabel(page, "No connected accounts"));
    page->filterControls()->lastMenu().dismiss();
    page->toggleFilter(QStringLiteral("YOUTUBE"));
    ASSERT_TRUE(waitUntil([page] { return shown(page).size() == 3; }));

    struct Case
    {
        int width;
        int columns;
    };
    for (const Case c : { Case { 1280, 3 }, Case { 760, 2 }, Case { 420, 1 } }) {
        // The page doesn't follow its window by itself, so both are resized.
        window.resize(c.width, 860);
        page->resize(window.size());
        auto visibleGrid = [page]() -> CardGrid * {
            for (CardGrid *grid : page->findChildren<CardGrid *>())
                if (grid->isVisibleTo(page))
                    return grid;
            return nullptr;
        };
        // The grid is looked up again on each poll, and hidden ones are skipped, so the check
        // holds even if the page replaces its grid while it lays out.
        ASSERT_TRUE(waitUntil([&] { return visibleGrid() && visibleGrid()->columns() == c.columns; }))
            << c.width << " px: " << (visibleGrid() ? visibleGrid()->width() : -1) << " wide, "
            << (visibleGrid() ? visibleGrid()->columns() : -1) << " columns";
        // The cards' rows once the grid has laid them out again.
        auto rowsOfCards = [&] {
            // Cards in one row share a top edge, so the number of distinct tops is the number of
            // rows. Sorting comes first because std::unique removes adjacent duplicates only.
            QList<int> tops;
            for (QWidget *card : visibleGrid()->findChildren<QWidget *>(QStringLiteral("accountCard")))
                tops.append(card->mapTo(page, QPoint(0, 0)).y());
            std::sort(tops.begin(), tops.end());
            tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
            return tops.size();
        };
        // Three cards divided by the columns, rounded up: 5 / 3 gives 1 row, 4 / 2 gives 2 and 3 /
        // 1 gives 3.
        EXPECT_TRUE(waitUntil([&] { return rowsOfCards() == (3 + c.columns - 1) / c.columns; }))
            << c.width << " px: " << rowsOfCards() << " rows of cards";
    }
}

// These rules are static or free functions, so no page, window or service is needed.
TEST(YourActivityRules, OwnPlatformsComeFirstAndTheLineCountsWhatIsShown)
{
    auto on = [](const char *platform) {
        SMAccount account;
        account.platform = QString::fromLatin1(platform);
        return account;
    };
    EXPECT_EQ(YourActivityPage::platformOptions({ on("Instagram") }),
        QStringList({ "INSTAGRAM", "FACEBOOK", "LINKEDIN", "YOUTUBE", "TWITTER" }));
    // The owner's platforms keep the fixed order among themselves, not the order of the accounts:
    // twitter is passed first, yet YOUTUBE leads. Case does not matter in the match.
    EXPECT_EQ(YourActivityPage::platformOptions({ on("twitter"), on("YOUTUBE") }),
        QStringList({ "YOUTUBE", "TWITTER", "FACEBOOK", "INSTAGRAM", "LINKEDIN" }));
    EXPECT_EQ(YourActivityPage::platformOptions({}),
        QStringList({ "FACEBOOK", "INSTAGRAM", "LINKEDIN", "YOUTUBE", "TWITTER" }));

    struct Case
    {
        qsizetype shown;
        QStringList picked;
        const char *line;
    };
    // No pick gives the "connected" wording, one pick names its platform by label, and two or more
    // give a bare count, even when it is 0.
    const Case cases[] = {
        { 3, {}, "3 connected accounts" },
        { 2, { "TWITTER" }, "2 Twitter / X accounts" },
        { 0, { "YOUTUBE", "LINKEDIN" }, "0 accounts" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(YourActivityPage::subtitle(c.shown, c.picked), c.line);
    // A card names a listed platform in any case by its label, any other as received.
    for (const auto &[platform, label] : { std::pair { "twitter", "Twitter / X" }, std::pair { "Facebook", "Facebook" },
             std::pair { "TikTok", "TikTok" }, std::pair { "", "" } })
        EXPECT_EQ(YourActivityPage::accountLabel(QString::fromLatin1(platform)), label) << platform;
    EXPECT_EQ(platformPillLabel({}), "All platforms");
    // Takes labels as shown to the user, not the upper-case codes that subtitle() is given.
    EXPECT_EQ(platformPillLabel({ "Instagram" }), "Instagram");
    EXPECT_EQ(platformPillLabel({ "Facebook", "Instagram" }), "2 platforms");
}
