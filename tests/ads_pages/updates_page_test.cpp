// The latest-updates feed: pages from the feed's page 0 without repeating
// one, a tab or a day asks again from the start, a failure is an error
// with Retry rather than no updates, and a bad item costs only itself.
#include "pages/updates/updates_page.h"
#include "routes/social_routes.h"
#include "shown_labels.h"
#include "state/active_screen_context.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/page_frame.h"
#include "updates_test_fixture.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class UpdatesPageTest : public updatestest::UpdatesFixture
{
protected:
    // show() deletes the page shown before, so a pointer from an earlier open() is dead once this
    // is called again.
    UpdatesPage *open() { return show(new UpdatesPage(*context)); }

    static QJsonObject item(const QString &id)
    {
        // There is no "platform" key, so these items fall back to the content type, "TEXT", where
        // a platform is reported.
        return QJsonObject { { "id", id }, { "title", "Harbour market opens" }, { "content", "Stalls on the quay." },
            { "published_at", "2025-03-05T09:07:00Z" }, { "source", "Quay Times" } };
    }
};

TEST_F(UpdatesPageTest, TheFeedPagesFromItsFirstPageAndACardHandsItsItemOver)
{
    fake::installSocialRoutes(*service);
    UpdatesPage *feed = open();
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 20; }));
    ASSERT_EQ(feedReads().size(), 1);
    EXPECT_EQ(feedReads().first().path, "/content/all");
    // Pages count from 0, so the first request must not ask for page 1, which would skip the 20
    // newest rows of the reply.
    EXPECT_EQ(feedReads().first().query.toString(), "page=0&limit=20");
    EXPECT_EQ(feed->summary(), "20 All updates");

    feed->resource()->loadMore();
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 40; }));
    EXPECT_EQ(feedReads().last().query.toString(), "page=1&limit=20");
    feed->resource()->loadMore();
    // The third page brings 5 items, fewer than the limit of 20, which is how the end is
    // recognised: 20 + 20 + 5 = 45.
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 45; }));
    EXPECT_FALSE(feed->resource()->hasMore()) << "a short page is the feed's end";
    // A set drops duplicates, so a page served twice would leave fewer ids than the 45 items.
    QSet<QString> ids;
    for (const SocialUpdate &update : feed->items())
        ids.insert(update.id);
    EXPECT_EQ(ids.size(), 45) << "no page repeats another";

    // Copied, so the comparisons after the click do not depend on the page's own list.
    const SocialUpdate first = feed->items().first();
    // The row widget can appear later than the item it shows, so the click waits for it by object
    // name.
    ASSERT_TRUE(waitUntil([feed, &first] { return feed->findChild<QWidget *>("listRow:" + first.id); }));
    QTest::mouseClick(feed->findChild<QWidget *>("listRow:" + first.id), Qt::LeftButton);
    ASSERT_EQ(navigator.pushed, QStringList { "/updates/cu-3000?platform=news" });
    // The location alone carries just the id and platform; the whole update travels beside it as
    // the extra value.
    ASSERT_TRUE(navigator.extras.first().canConvert<SocialUpdate>());
    EXPECT_EQ(navigator.extras.first().value<SocialUpdate>().title, first.title);
}

TEST_F(UpdatesPageTest, ATabOrADayAsksAgainFromTheStartAndSaysWhatIsMissing)
{
    // Each tab gets an empty list, so the wording on screen depends on the tab and the day alone.
    service->route(fake::Host::Api, "GET", "/content/:kind", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonArray {} } });
    });
    struct Case
    {
        const char *tab;
        std::optional<QDate> day;
        const char *query;
        const char *title;
        const char *message;
    };
    // A day outranks the tab in the wording: "reddit" with 5 March says "No updates for
    // 05/03/2025" and does not name Reddit. The same day is written day first on screen and as
    // 2025-03-05 in the query.
    const Case cases[] = {
        { "all", std::nullopt, "page=0&limit=20", "No updates available",
            "Your latest updates will appear here when available" },
        { "news", std::nullopt, "page=0&limit=20", "No News updates available",
            "News updates will appear here when available" },
        { "reddit", QDate(2025, 3, 5), "page=0&limit=20&date=2025-03-05", "No updates for 05/03/2025",
            "Try selecting a different date or clear the date filter" },
        { "all", QDate(2025, 12, 31), "page=0&limit=20&date=2025-12-31", "No updates for 31/12/2025",
            "Try selecting a different date or clear the date filter" },
    };
    for (const Case &c : cases) {
        UpdatesPage *feed = open();
        // A new page already shows "all", so that case needs no toggle.
        if (QLatin1String(c.tab) != QLatin1String("all"))
            feed->toggleFilter(QString::fromLatin1(c.tab));
        if (c.day)
            feed->setDateFilter(c.day);
        ASSERT_TRUE(waitUntil([&] { return showsLabel(feed, QString::fromUtf8(c.title)); })) << c.title;
        EXPECT_TRUE(showsLabel(feed, QString::fromUtf8(c.message))) << c.title;
        // A tab and then a day are two reads in flight on two connections, so
        // they can reach the stand-in in either order: the page must have
        // asked with the day, and shown the answer to that read.
        const auto reads = feedReads();
        EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [&](const auto &read) {
            return read.path == QStringLiteral("/content/") + c.tab && read.query.toString() == c.query;
        })) << c.title;
        EXPECT_EQ(feed->dateAction()->toolTip(), c.day ? c.day->toString("dd/MM/yyyy") : QString("All Dates"));
        auto *clear = feed->findChild<QWidget *>("clearDateButton");
        // The clear button belongs to the empty state of a chosen day; without a day there must be
        // none.
        EXPECT_EQ(clear != nullptr, c.day.has_value()) << c.title;
        if (clear) {
            // Clearing the day asks for the first page again, without it.
            const qsizetype before = feedReads().size();
            QTest::mouseClick(clear, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return feedReads().size() > before; }));
            EXPECT_EQ(feedReads().last().query.toString(), "page=0&limit=20");
            EXPECT_FALSE(feed->dateFilter());
        }
        // Without this the search through the reads could be satisfied by a request of an earlier
        // case.
        service->clearRequests();
    }
}

TEST_F(UpdatesPageTest, AFailedPageIsAnErrorWithRetryAndABadItemCostsOnlyItself)
{
    service->fault(fake::Host::Api, "GET", "/content/:kind", fake::Fault { 500, R"({"message":"resting"})" });
    UpdatesPage *feed = open();
    ASSERT_TRUE(waitUntil([feed] { return feed->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(feed->items().isEmpty());
    // The list is empty here too, so item count alone cannot tell a failure from an empty feed;
    // the wording has to.
    EXPECT_FALSE(showsLabel(feed, "No updates available")) << "a failed read is never no updates";

    // Two of the four entries are usable: 42 is not an object, and "u-bad" has text where its
    // engagement should be. The good ones keep their order around them.
    const QJsonArray reply { item("u-1"), 42, QJsonObject { { "id", "u-bad" }, { "engagement", "lots" } },
        item("u-2") };
    service->route(fake::Host::Api, "GET", "/content/:kind", [reply](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", reply } });
    });
    QTest::mouseClick(feed->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 2; }));
    EXPECT_EQ(feed->items()[0].id, "u-1");
    EXPECT_EQ(feed->items()[1].id, "u-2");
    // Four entries are under the page limit of 20, so dropping the bad ones does not make the page
    // ask for more.
    EXPECT_FALSE(feed->resource()->hasMore());
    EXPECT_EQ(feed->summary(), "2 All updates");
}

} // namespace

// The assistant is told the items loaded, on the feed's own route: each
// with what it needs to name it, "source" and "relevance" only when known.
TEST_F(UpdatesPageTest, TheAssistantIsToldTheLoadedUpdates)
{
    // Counts the replies: the first read gets an empty list and later ones get two items, so one
    // page goes through both states.
    int call = 0;
    service->route(fake::Host::Api, "GET", "/content/:kind", [&call](const fake::Request &) {
        QJsonObject rated = item("u-1");
        rated.insert("relevanceScore", 7.5);
        QJsonObject bare = item("u-2");
        bare.remove("source");
        // The list comes bare here and under "data" in the tests above, so both shapes have to be
        // read.
        return fake::Response::json(++call == 1 ? QJsonArray {} : QJsonArray { rated, bare });
    });
    ActiveScreenContext holder;
    // Set before the page is built, so the page has the holder from its first report on.
    context->screenContext = &holder;
    UpdatesPage *feed = open();
    // Both are needed: the snapshot could exist while the read is still running and would then
    // describe a loading feed.
    ASSERT_TRUE(waitUntil([feed, &holder] {
        return feed->resource()->state() != ResourceState::Loading && holder.snapshotForRoute("/updates").has_value();
    }));
    // value(0) gives a default module when the list is empty, so a missing module fails the checks
    // below instead of reading past the end.
    ScreenSnapshotModule module = holder.snapshotForRoute("/updates")->modules.value(0);
    EXPECT_EQ(module.moduleId, "updates.list");
    EXPECT_EQ(module.title, "Latest updates");
    EXPECT_EQ(module.summary, "No updates in this window.");
    // An empty feed still reports a module with a summary; only its data is left out.
    EXPECT_TRUE(module.envelope.isEmpty());

    feed->reload();
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 2; }));
    // Taken afresh, because the module held here is a copy of the empty state.
    module = holder.snapshotForRoute("/updates")->modules.value(0);
    EXPECT_EQ(module.itemCount, 2);
    EXPECT_EQ(module.summary, "2 All updates");
    const QJsonArray shown = module.envelope.value("updates").toArray();
    ASSERT_EQ(shown.size(), 2);
    // The whole object is compared, so an extra key fails as well as a missing one. The date is
    // taken from the update itself, which keeps its wording out of this test.
    EXPECT_EQ(shown.at(0).toObject(),
        (QJsonObject { { "id", "u-1" }, { "title", "Harbour market opens" }, { "platform", "TEXT" },
            { "source", "Quay Times" }, { "date", feed->items().first().formattedDate() }, { "relevance", 7.5 } }));
    EXPECT_FALSE(shown.at(1).toObject().contains("source"));
    EXPECT_FALSE(shown.at(1).toObject().contains("relevance"));
    EXPECT_FALSE(holder.snapshotForRoute("/updates/u-1")) << "only for the feed's route";
}

// The platform menu behind the filter button, picked with the mouse: one
// entry per tab with the shown one marked, another tab asks again from the
// start and the same one asks nothing. A day set shows the dot and the pill
// bar, whose close clears it; the next page waits for the last 200 px.
TEST_F(UpdatesPageTest, ThePlatformMenuTheDayPillAndTheNextPageNearTheEnd)
{
    fake::installSocialRoutes(*service);
    // Compact: the page's own bar carries the buttons.
    window.resize(600, 900);
    UpdatesPage *feed = open();
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 20; }));
    // The pills still exist as objects; isVisibleTo() asks whether they would show within the
    // page.
    for (QuestionPill *chip : feed->filterPills())
        EXPECT_FALSE(chip->isVisibleTo(feed)) << "no strip of tabs";
    // The bar's buttons are built again with its actions: found each time.
    auto filterButton = [feed]() -> QToolButton * {
        for (QToolButton *button : feed->findChildren<QToolButton *>())
            if (button->defaultAction() == feed->platformAction() && button->isVisibleTo(feed))
                return button;
        return nullptr;
    };
    ASSERT_TRUE(filterButton());
    EXPECT_EQ(filterButton()->toolTip(), "Filter by platform");
    // Gives null when the button or a visible menu is missing, so the caller's assertion reports
    // it. The menu is looked for under the window, not under the page.
    auto openMenu = [&]() -> ElegantPopupMenu * {
        QToolButton *filter = filterButton();
        if (!filter)
            return nullptr;
        QTest::mouseClick(filter, Qt::LeftButton);
        for (auto *menu : window.findChildren<ElegantPopupMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    };
    ElegantPopupMenu *menu = openMenu();
    ASSERT_TRUE(menu);
    QStringList labels;
    for (int row = 0; row < menu->rowCount(); ++row)
        labels.append(menu->rowLabel(row));
    EXPECT_EQ(labels, QStringList({ "All", "News", "Twitter", "YouTube", "Instagram", "Reddit", "Facebook" }));
    EXPECT_TRUE(menu->isRowSelected(0));
    // Rows count from 0 in the order above, so row 5 is Reddit. The click goes to the middle of
    // the row's rectangle because the rows are not separate widgets to click.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(5).center());
    ASSERT_TRUE(waitUntil([this] { return feedReads().last().path == "/content/reddit"; }));
    // The read has to be finished before the count is taken, or its end could blur the check that
    // nothing more is asked.
    ASSERT_TRUE(waitUntil([feed] { return feed->resource()->state() != ResourceState::Loading; }));
    const qsizetype reads = feedReads().size();
    menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isRowSelected(5));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(5).center());
    // Lets queued work run first, so a read started by the click has a chance to show up in the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(feedReads().size(), reads) << "the tab shown asks nothing";

    auto *bar = feed->findChild<QWidget *>("updatesDayBar");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisibleTo(feed));
    EXPECT_FALSE(feed->dateAction()->property("dotted").toBool());
    feed->setDateFilter(QDate(2025, 3, 5));
    EXPECT_TRUE(bar->isVisibleTo(feed));
    EXPECT_TRUE(feed->dateAction()->property("dotted").toBool());
    EXPECT_EQ(feed->findChild<ElegantLabel *>("updatesDayText")->text(), "05/03/2025");
    QTest::mouseClick(feed->findChild<QToolButton *>("updatesDayClear"), Qt::LeftButton);
    EXPECT_FALSE(feed->dateFilter());
    EXPECT_FALSE(bar->isVisibleTo(feed));
    ASSERT_TRUE(waitUntil([this] { return !feedReads().last().query.hasQueryItem("date"); }));

    // Back on All: 20 cards; a short window makes a long list of them.
    menu = openMenu();
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center());
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 20; }));
    window.resize(1280, 300);
    // The page sits in the window without a layout, so resizing the window does not resize the
    // page.
    feed->resize(window.size());
    auto *area = feed->frame()->scaffold()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    QScrollBar *scroll = area->verticalScrollBar();
    // A large range shows that the cards have been laid out; until then a distance from the end
    // would mean little.
    ASSERT_TRUE(waitUntil([scroll] { return scroll->maximum() > 1700; })) << scroll->maximum();
    const qsizetype before = feedReads().size();
    // 260 px from the end is outside the 200 px zone and must ask nothing; 150 px, below, is
    // inside it and brings items 21 to 40.
    scroll->setValue(scroll->maximum() - 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(feedReads().size(), before);
    scroll->setValue(scroll->maximum() - 150);
    ASSERT_TRUE(waitUntil([feed] { return feed->items().size() == 40; }));
    EXPECT_EQ(feedReads().last().query.toString(), "page=1&limit=20");
}
