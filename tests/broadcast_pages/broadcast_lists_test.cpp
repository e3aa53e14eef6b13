// The two broadcast lists over loopback against the stand-in: what they ask
// for, the status filter, paging, what a card opens, and a failed load that
// shows the page's words with a way to try again.
#include "async_wait.h"
#include "broadcast_fixture.h"
#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/page_frame.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using testsupport::showsLabel;
using testsupport::waitUntil;

namespace {

using Query = QList<QPair<QString, QString>>;

// Finds the first widget with this object name that is not hidden within the page, or null if
// there is none. Hidden ones are skipped, so a null result means that nothing of the kind is on
// show, even if such a widget still exists.
QWidget *firstCard(QWidget *page, const char *name)
{
    const QList<QWidget *> cards = page->findChildren<QWidget *>(QString::fromLatin1(name));
    for (QWidget *card : cards)
        if (card->isVisibleTo(page))
            return card;
    return nullptr;
}

} // namespace

TEST_F(BroadcastPagesTest, ActivityAsksByStatusPagesOnAndOpensABroadcast)
{
    auto *page = show(new BroadcastActivityPage(context));
    // 20 is the limit the page asks for, so a full first page leaves room for a second.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 20; }));
    ASSERT_EQ(gets("/broadcast/activity").size(), 1);
    EXPECT_EQ(queryOf(gets("/broadcast/activity").first()), (Query { { "page", "1" }, { "limit", "20" } }));
    EXPECT_EQ(page->controls()->filterPills().first()->label(), "All statuses");

    // Scrolled to the end: the second page, with the same filter, appended.
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The second page brings 3 more, and 20 + 3 = 23 shows that they were added to the list and
    // did not replace it.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 23; }));
    EXPECT_EQ(queryOf(gets("/broadcast/activity").last()), (Query { { "page", "2" }, { "limit", "20" } }));

    page->setStatusFilter(QStringLiteral("FAILED"));
    EXPECT_EQ(page->controls()->filterPills().first()->label(), "Failed");
    // A new filter starts again at page 1: the 5 failed broadcasts replace the 23 items, and the
    // status joins the query.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 5; }));
    EXPECT_EQ(queryOf(gets("/broadcast/activity").last()),
        (Query { { "page", "1" }, { "limit", "20" }, { "status", "FAILED" } }));
    const qsizetype asked = gets("/broadcast/activity").size();
    page->setStatusFilter(QStringLiteral("FAILED"));
    // Gives a request that was merely queued the chance to go out before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(gets("/broadcast/activity").size(), asked) << "the filter already set asks nothing";

    QWidget *card = firstCard(page, "sagaCard");
    ASSERT_TRUE(card);
    EXPECT_TRUE(showsLabel(card, "Policy statement on transit"));
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, QStringList { "/broadcast/saga/s3" });
}

TEST_F(BroadcastPagesTest, AReplyThatIsNoSuccessShowsTheFailureAndTryingAgainLoads)
{
    // The HTTP status is 200 and the body even holds an item, so the page can only tell the
    // failure from the status field in the body.
    service->fault(fake::Host::Api, "GET", "/broadcast/activity",
        fake::Fault { .status = 200, .body = R"({"status":"error","data":{"items":[{"sagaId":"x"}]}})" });
    auto *page = show(new BroadcastActivityPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(showsLabel(page, "Failed to load broadcasts"));
    EXPECT_EQ(firstCard(page, "sagaCard"), nullptr) << "a refused reply shows none of its items";

    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    // The fault no longer applies by now, so the second attempt gets the usual first page.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 20; }));
    EXPECT_EQ(queryOf(gets("/broadcast/activity").last()), (Query { { "page", "1" }, { "limit", "20" } }));
}

// A further page that fails shows the page's failure in place of the list,
// as a failed first page does; "Try Again" starts over from page 1.
TEST_F(BroadcastPagesTest, AFailedFurtherPageShowsTheFailureAndTryAgainStartsOver)
{
    auto *page = show(new BroadcastActivityPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 20; }));
    // Set only after the first page has arrived, so that it hits the request for page 2.
    service->fault(fake::Host::Api, "GET", "/broadcast/activity", fake::Fault { .status = 500 });
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([page] { return firstCard(page, "listPageFailed") != nullptr; }));
    ASSERT_EQ(gets("/broadcast/activity").size(), 2);
    EXPECT_EQ(queryOf(gets("/broadcast/activity").last()), (Query { { "page", "2" }, { "limit", "20" } }));
    EXPECT_TRUE(showsLabel(page, "Failed to load broadcasts"));
    EXPECT_EQ(firstCard(page, "sagaCard"), nullptr) << "the failure stands in place of the list";
    // firstCard returns a plain widget, and the cast is not checked: it relies on the page giving
    // this name to its error view and to nothing else.
    auto *failed = static_cast<FriendlyErrorView *>(firstCard(page, "listPageFailed"));
    ASSERT_TRUE(failed->button());
    EXPECT_EQ(failed->button()->text(), "Try Again");

    QTest::mouseClick(failed->button(), Qt::LeftButton);
    // Waits for a card on show, not for the number of items, because the point is that the list is
    // visible again.
    ASSERT_TRUE(waitUntil([page] { return firstCard(page, "sagaCard") != nullptr; }));
    EXPECT_EQ(queryOf(gets("/broadcast/activity").last()), (Query { { "page", "1" }, { "limit", "20" } }));
    // Starting over leaves 20 items. Adding the reloaded page to the old ones would have made 40.
    EXPECT_EQ(page->items().size(), 20);
}

TEST_F(BroadcastPagesTest, RequestsAreOneBareListPageAndOpenTheApprovalPage)
{
    auto *page = show(new BroadcastRequestsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 3; }));
    EXPECT_EQ(queryOf(gets("/broadcast/pending-actions").first()), (Query { { "page", "1" }, { "limit", "20" } }));
    // The reply carries no paging details, so the page must take its 3 items as everything and not
    // ask for a second page.
    EXPECT_FALSE(page->resource()->hasMore()) << "a bare list is the whole list";

    QWidget *card = firstCard(page, "requestCard");
    ASSERT_TRUE(card);
    EXPECT_TRUE(showsLabel(card, "Twitter/X"));
    EXPECT_TRUE(showsLabel(card, "SHARE • Transit for All"));
    // The age and the state are drawn by a text widget of their own kind, so they are collected
    // separately from the labels.
    QStringList glyphTexts;
    for (const broadcastview::GlyphText *text : card->findChildren<broadcastview::GlyphText *>())
        glyphTexts.append(text->text());
    // The age is counted from the fixture's fixed time, so it reads the same whenever the test is
    // run.
    EXPECT_TRUE(glyphTexts.contains("40m ago")) << glyphTexts.join(", ").toStdString();
    EXPECT_TRUE(glyphTexts.contains("PENDING"));
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, QStringList { "/pending-action/pa-bc-retweet" });
}

TEST_F(BroadcastPagesTest, AFailedRequestsLoadSaysSoInsteadOfAnEmptyList)
{
    service->fault(fake::Host::Api, "GET", "/broadcast/pending-actions", fake::Fault { .status = 500 });
    auto *page = show(new BroadcastRequestsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(showsLabel(page, "Failed to load pending actions"));
    // An empty list would tell the user that nothing is waiting for approval, which a failed load
    // cannot know.
    EXPECT_FALSE(showsLabel(page, "No pending actions"));
}
