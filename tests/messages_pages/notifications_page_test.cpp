// The notification inbox over loopback against the stand-in: the approvals
// tab asks for the filter the route names and shows its cards, the page
// moves itself to the feed once when nothing waits, a failed load is an
// error with Retry and never "all caught up", one bad notification leaves
// the others on screen, and a tap marks read before opening.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "live_objects.h"
#include "pages/messages/notifications_page.h"
#include "recording_ui_seams.h"
#include "routes/notification_inbox_routes.h"
#include "routes/review_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/messaging/notification_inbox_service.h"
#include "services/pending_actions/review_list_controller.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/modal_host.h"
#include "widgets/pending_action/pending_action_review_list.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// GoogleTest builds a new fixture object for every test, so the recorded ids, counters and flags
// start empty. Members are destroyed in reverse order of declaration. The window therefore goes
// first and takes its child pages with it while the context, the navigator and the notices they
// work with still exist.
class NotificationsPageTest : public FakeServiceTest
{
protected:
    // The base set-up comes first because the route installers need the service it prepares. The
    // window is shown before a page is opened, since a child widget is visible on screen only when
    // its ancestors are.
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReviewRoutes(*service);
        fake::installNotificationInboxRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
    }

    // Builds a page as a child of the fixture's window, which owns it. A test may open several
    // pages in turn; they share one context and one request log, so counts taken from the log
    // cover them all. A missing tab or filter stands for a route that names none.
    NotificationsPage *open(std::optional<QString> tab, std::optional<QString> filter = std::nullopt)
    {
        NotificationsPage::Actions actions;
        // The id is recorded before the failure check, so a mark that fails still appears in the
        // list. The id is taken by value because a coroutine keeps its parameters in its own
        // frame, where a reference could outlive what it points to.
        actions.markRead = [this](QString id) -> QCoro::Task<void> {
            marked.append(id);
            if (failMark)
                throw std::runtime_error("mark failed");
            co_return;
        };
        actions.markAllRead = [this]() -> QCoro::Task<void> {
            ++markedAll;
            co_return;
        };
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        actions.open = [this](const QJsonObject &data) { opened.append(data); };
        auto *page = new NotificationsPage(context, std::move(actions), std::move(tab), std::move(filter), &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Narrows the log of one path to its GET requests and keeps the order of the log. The tests
    // depend on that order when they pick the first, the last or the n-th request.
    QList<fake::Request> gets(const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "GET")
                out.append(r);
        return out;
    }

    // True when neither tab is loading. That says nothing about success: a load that ended in an
    // error counts as loaded too, which the failure test uses.
    static bool loaded(NotificationsPage *page)
    {
        return !page->isLoadingApprovals() && !page->isLoadingNotifications();
    }

    // Presses and releases at the same point, 10 px in from the widget's top left corner, so that
    // the pair reads as a tap and not as a drag.
    static void tap(QWidget *widget)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(10, 10));
    }

    // Ids handed to the mark-read action, in call order, with failed attempts included.
    QStringList marked;
    int markedAll = 0;
    // Read at the moment of each call, so a test can switch failures on after the page is open.
    bool failMark = false;
    QList<QJsonObject> opened;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Holds the addresses of the navigator and the notice sink, which is why both are declared
    // before it. The last entry is the clock, here the real time in UTC.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    QWidget window;
};

} // namespace

TEST_F(NotificationsPageTest, TheRoutesFilterAsksForItsActionTypesAndShowsTheCards)
{
    NotificationsPage *page = open(QStringLiteral("approval"), QStringLiteral("EMAIL"));
    ASSERT_TRUE(waitUntil([page] { return loaded(page); }));
    const QList<fake::Request> asked = gets(QStringLiteral("/pending-actions"));
    // One request in total shows that the route's filter is already in the first load, and is not
    // applied by a second load after an unfiltered one.
    ASSERT_EQ(asked.size(), 1);
    // The whole query is compared, so the order of its parameters matters as well. Full decoding
    // turns a percent-encoded comma back into a plain one, and the check holds for either spelling
    // on the wire.
    EXPECT_EQ(asked.first().query.toString(QUrl::FullyDecoded),
        "status=PENDING&page=1&limit=50&actionType=EMAIL_REPLY,SEQUENCE_STEP");
    EXPECT_EQ(page->pendingFilter(), reviewlist::PendingActionsFilter::Email);
    ASSERT_EQ(page->pendingActions().size(), 2);
    ASSERT_TRUE(page->approvalList());
    EXPECT_EQ(page->approvalList()->controller()->items().size(), 2);
    EXPECT_EQ(page->currentTab(), NotificationsPage::Approvals) << "the route's tab holds";

    // Another filter starts from page 1 with a fresh list.
    PendingActionReviewList *emailList = page->approvalList();
    // The e-mail list is remembered just for its address, which is compared further down to show
    // that a new list was built. It is not used after this call, as the old widget may be gone by
    // then.
    page->setPendingFilter(reviewlist::PendingActionsFilter::Calendar);
    // The loading flag must be up as soon as the call returns. Otherwise the wait that follows
    // could pass at once on the e-mail filter's finished load.
    EXPECT_TRUE(page->isLoadingApprovals());
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingApprovals(); }));
    EXPECT_EQ(gets(QStringLiteral("/pending-actions"))
                  .last()
                  .query.queryItemValue(QStringLiteral("actionType"), QUrl::FullyDecoded),
        "CALENDAR_RSVP,CALENDAR_CONFLICT,CALENDAR_PROPOSE_NEW_TIME,CALENDAR_CREATE,CALENDAR_UPDATE,CALENDAR_DELETE");
    // Without this check the loop below would pass on an empty list, having compared nothing.
    ASSERT_FALSE(page->pendingActions().isEmpty());
    for (const QJsonObject &item : page->pendingActions())
        EXPECT_TRUE(item.value("actionType").toString().startsWith("CALENDAR_"));
    EXPECT_NE(page->approvalList(), emailList);

    // With nothing left under the filter, its own empty state shows.
    for (const QJsonObject &r : fake::ReviewStore::instance().records()) {
        // The record goes back under its own id with another status, so a query for PENDING no
        // longer finds it.
        QJsonObject done = r;
        done.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
        fake::ReviewStore::instance().put(done);
    }
    page->setPendingFilter(reviewlist::PendingActionsFilter::All);
    // The page is on Calendar already, so the detour through All makes this call a change of
    // filter that loads again. Two loads overlap for a moment, and the wait asks for an empty list
    // as well as an ended load so that it does not stop on the old items.
    page->setPendingFilter(reviewlist::PendingActionsFilter::Calendar);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingApprovals() && page->pendingActions().isEmpty(); }));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("approvalsEmpty")));
}

// Three ways to arrive with nothing to approve: no tab named, a tab named by the route, and a tab
// tapped while loading. The automatic move to the feed may happen in the first case alone.
TEST_F(NotificationsPageTest, OpensOnTheFeedOnceWhenNothingWaitsUnlessATabWasChosen)
{
    for (const QJsonObject &r : fake::ReviewStore::instance().records()) {
        QJsonObject done = r;
        done.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
        fake::ReviewStore::instance().put(done);
    }
    NotificationsPage *automatic = open(std::nullopt);
    // The page starts on the approvals and moves after their answer is in, because before that it
    // cannot know that nothing waits.
    EXPECT_EQ(automatic->currentTab(), NotificationsPage::Approvals);
    ASSERT_TRUE(waitUntil([automatic] { return loaded(automatic); }));
    EXPECT_EQ(automatic->currentTab(), NotificationsPage::Activity);
    // The first request in the log belongs to the page opened without a filter. An absent
    // parameter and an empty one both read as empty here.
    EXPECT_TRUE(gets(QStringLiteral("/pending-actions")).first().query.queryItemValue("actionType").isEmpty());

    NotificationsPage *pinned = open(QStringLiteral("approval"));
    ASSERT_TRUE(waitUntil([pinned] { return loaded(pinned); }));
    EXPECT_EQ(pinned->currentTab(), NotificationsPage::Approvals);
    EXPECT_TRUE(pinned->findChild<QWidget *>(QStringLiteral("approvalsEmpty")));
    EXPECT_FALSE(pinned->isMarkAllShown()) << "never on the approvals tab";

    NotificationsPage *activity = open(QStringLiteral("activity"));
    EXPECT_EQ(activity->currentTab(), NotificationsPage::Activity);

    // A tab tapped before the approvals arrive stays.
    service->fault(fake::Host::Api, "GET", "/pending-actions", fake::Fault { .delayMs = 300 });
    NotificationsPage *tapped = open(std::nullopt);
    // Going to the feed and back ends on the tab the page started with. The current tab alone thus
    // cannot tell this page from an untouched one; the page has to remember that the user picked.
    // Both calls run before the event loop turns, so ahead of the delayed answer.
    tapped->selectTab(NotificationsPage::Activity);
    tapped->selectTab(NotificationsPage::Approvals);
    ASSERT_TRUE(waitUntil([tapped] { return loaded(tapped); }));
    EXPECT_EQ(tapped->currentTab(), NotificationsPage::Approvals);
}

// The tab row as the user works it: a click or an arrow key on the bar in
// view before the approvals arrive is the user's pick, which the automatic
// move to the feed leaves alone; the introduction closed on one tab is
// closed on the other.
TEST_F(NotificationsPageTest, TheTabBarTakesClicksAndKeysAndItsPickHolds)
{
    // The closed introduction is written to a store of this test's own.
    QTemporaryDir prefs;
    ASSERT_TRUE(prefs.isValid());
    PreferenceStore::instance().setFileForTesting(prefs.filePath(QStringLiteral("prefs.ini")));
    // The guard also runs when a failed assertion leaves the test early. It is declared after the
    // temporary folder and so runs before that folder is deleted, which means the store lets go of
    // the file first.
    const auto restorePrefs = qScopeGuard([] { PreferenceStore::instance().setFileForTesting({}); });
    for (const QJsonObject &r : fake::ReviewStore::instance().records()) {
        QJsonObject done = r;
        done.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
        fake::ReviewStore::instance().put(done);
    }
    // The approvals answer is held back until the test releases it, so all the clicks and keys
    // below happen while the page is still loading.
    service->fault(fake::Host::Api, "GET", "/pending-actions", fake::Fault { .hold = true });
    NotificationsPage *page = open(std::nullopt);
    // Finds the widget of a type that the current tab shows. Both tabs have a bar of their own, so
    // a plain child search could return the hidden one. The null pointer passed in serves to name
    // the type and is never read. The result is null when no such widget is in view.
    const auto shown = [page]<typename W>(W *) -> W * {
        for (W *widget : page->findChildren<W *>())
            if (widget->isVisibleTo(page))
                return widget;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    auto *bar = shown(static_cast<ElegantTabStrip *>(nullptr));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->labels(), QStringList({ "Needs approval", "Activity" }));

    // The tab's enumerator doubles as its index in the bar, so the enum must follow the order of
    // the labels: 0 is \"Needs approval\", 1 is \"Activity\".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(NotificationsPage::Activity).center());
    EXPECT_EQ(page->currentTab(), NotificationsPage::Activity);
    EXPECT_TRUE(page->activity()->isVisibleTo(page));
    // The bar is looked up again after every switch, because the one used before now sits on the
    // hidden tab.
    bar = shown(static_cast<ElegantTabStrip *>(nullptr));
    ASSERT_TRUE(bar) << "the feed shows its own bar";
    EXPECT_EQ(bar->currentIndex(), NotificationsPage::Activity);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(page->currentTab(), NotificationsPage::Approvals);

    auto *intro = shown(static_cast<PageIntroCard *>(nullptr));
    ASSERT_TRUE(intro);
    QTest::mouseClick(intro->closeButton(), Qt::LeftButton, {}, intro->closeButton()->rect().center());
    QTest::keyClick(shown(static_cast<ElegantTabStrip *>(nullptr)), Qt::Key_Right);
    ASSERT_EQ(page->currentTab(), NotificationsPage::Activity);
    EXPECT_FALSE(shown(static_cast<PageIntroCard *>(nullptr))) << "closed on both tabs";
    // Home goes to the first tab. The user's last pick is therefore Approvals, the very tab that
    // the automatic move would leave.
    QTest::keyClick(shown(static_cast<ElegantTabStrip *>(nullptr)), Qt::Key_Home);

    // Nothing waits, yet the pick stays.
    ASSERT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([page] { return loaded(page); }));
    // An empty list proves that the condition for the automatic move was met, so staying on
    // Approvals below is due to the pick.
    EXPECT_TRUE(page->pendingActions().isEmpty());
    EXPECT_EQ(page->currentTab(), NotificationsPage::Approvals);
}

TEST_F(NotificationsPageTest, AFailedLoadIsAnErrorWithRetryNeverAnEmptyInbox)
{
    // A fault answers one request and is then used up: the retries further down succeed although
    // nothing clears it. Both loads are made to fail, as the page loads both tabs whichever one it
    // opens on.
    service->fault(fake::Host::Api, "GET", "/push-notification", fake::Fault { .status = 500 });
    service->fault(fake::Host::Api, "GET", "/pending-actions", fake::Fault { .status = 500 });
    NotificationsPage *page = open(QStringLiteral("activity"));
    ASSERT_TRUE(waitUntil([page] { return loaded(page); }));
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("activityEmpty")));
    // Looks at every child of the feed with the given name, not just the first, and asks whether
    // one of them is in view. Widgets that are hidden but not deleted would otherwise be taken for
    // shown ones.
    const auto feedShows = [page](const char *name) {
        const QList<QWidget *> all = page->activity()->findChildren<QWidget *>(QString::fromLatin1(name));
        return std::any_of(all.cbegin(), all.cend(), [page](QWidget *w) { return w->isVisibleTo(page); });
    };
    ASSERT_TRUE(waitUntil([&] { return feedShows("friendlyErrorTitle"); }));
    EXPECT_EQ(page->activity()->findChild<ElegantLabel *>(QStringLiteral("friendlyErrorTitle"))->text(),
        "I couldn't load your notifications.");
    auto *retry = page->activity()->findChild<PrimaryButton *>(QStringLiteral("friendlyErrorButton"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), "Retry");
    // The two tabs keep separate errors. This one lasts through the feed's retry and the group
    // filter below, until its own Retry is clicked.
    EXPECT_EQ(page->approvalsError(), "I couldn't load your approvals.");
    ASSERT_TRUE(page->findChild<CleanButton *>(QStringLiteral("approvalsRetry")));

    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingNotifications() && !page->notifications().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !feedShows("friendlyErrorTitle"); }));
    // A group ticked while the feed fails shows the failure, never the rows
    // loaded before as if they were its answer.
    ASSERT_TRUE(feedShows("notification:n-dm"));
    // The fault has to be in place before the toggle, since ticking a group sends the request
    // straight away.
    service->fault(fake::Host::Api, "GET", "/push-notification", fake::Fault { .status = 500 });
    page->toggleTypeGroup(QStringLiteral("messages"));
    ASSERT_TRUE(waitUntil([&] { return feedShows("friendlyErrorTitle"); }));
    EXPECT_FALSE(feedShows("notification:n-dm"));
    // The label follows the chosen group even though the load for it failed.
    EXPECT_EQ(page->typeFilterLabel(), "Messages");
    // The approvals tab is not the one in view. The click is delivered to the button directly, so
    // the tab need not be switched first.
    QTest::mouseClick(page->findChild<CleanButton *>(QStringLiteral("approvalsRetry")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingApprovals() && !page->pendingActions().isEmpty(); }));
    EXPECT_FALSE(page->approvalsError());
}

TEST_F(NotificationsPageTest, OneBadNotificationLeavesTheOthersAndGroupsNarrowTheFeed)
{
    QTemporaryDir documents;
    ASSERT_TRUE(documents.isValid());
    FileLogger::setDocumentsFolderForTesting(documents.path());
    // Puts the log folder back on every way out of the test, and does so before the temporary
    // folder is removed.
    const auto restoreLog = qScopeGuard([] { FileLogger::setDocumentsFolderForTesting({}); });
    // This handler ignores the query and returns the same three elements whatever types are asked
    // for. What the group filter removes below is therefore removed by the page itself. The second
    // element has a number for its timestamp and neither a read flag nor data.
    service->route(fake::Host::Api, "GET", "/push-notification", [](const fake::Request &) {
        return fake::Response::json(QJsonArray {
            QJsonObject { { "id", "ok-1" }, { "title", "Reel live" }, { "timestamp", "2026-03-05T10:00:00Z" },
                { "read", false }, { "data", QJsonObject { { "type", "NEW_REEL" } } } },
            QJsonObject { { "id", "bad" }, { "title", "Broken" }, { "timestamp", 12 } },
            QJsonObject { { "id", "ok-2" }, { "title", "Mira wrote" }, { "timestamp", "2026-03-05T09:00:00Z" },
                { "read", true }, { "data", QJsonObject { { "notificationType", "INCOMING_DM" } } } },
        });
    });
    NotificationsPage *page = open(QStringLiteral("activity"));
    ASSERT_TRUE(waitUntil([page] { return loaded(page); }));
    ASSERT_EQ(page->notifications().size(), 2);
    QFile log(FileLogger::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Places count from 0, so the second element of the answer is logged as notification 1.
    EXPECT_TRUE(log.readAll().contains("[NOTIFICATIONS_PAGE] Skipped notification 1: "))
        << "the element left out is logged by its place";
    EXPECT_TRUE(page->findChild<CleanNotificationListItem *>(QStringLiteral("notification:ok-1")));
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("activityEmpty")));
    // With no group ticked the parameter is left out altogether instead of being sent empty.
    EXPECT_FALSE(gets(QStringLiteral("/push-notification")).first().query.hasQueryItem(QStringLiteral("types")));

    page->toggleTypeGroup(QStringLiteral("messages"));
    page->toggleTypeGroup(QStringLiteral("content"));
    // One group shows its own name, several show their number: messages and content give \"2
    // types\", and taking content away again gives \"Messages\".
    EXPECT_EQ(page->typeFilterLabel(), "2 types");
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingNotifications(); }));
    EXPECT_EQ(gets(QStringLiteral("/push-notification"))
                  .last()
                  .query.queryItemValue(QStringLiteral("types"), QUrl::FullyDecoded),
        "INCOMING_DM,NEW_CONVERSATION,NEW_TWEET,NEW_NEWS,CONTENT_READY,NEW_REEL,NEW_YOUTUBE_VIDEO,"
        "NEW_FACEBOOK_POST,NEW_INSTAGRAM_POST,NEW_REDDIT_POST,NEW_LINKEDIN_POST,CONTENT_PROPOSAL_READY,"
        "BROADCAST_COMPLETE");
    // Both rows stay. The first carries NEW_REEL under \"type\", the second INCOMING_DM under
    // \"notificationType\", so the page has to read either key.
    EXPECT_EQ(page->filteredNotifications().size(), 2);
    page->toggleTypeGroup(QStringLiteral("content"));
    EXPECT_EQ(page->typeFilterLabel(), "Messages");
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingNotifications(); }));
    // The answer still holds both notifications, but NEW_REEL is not among the types of the
    // messages group, so ok-1 drops out here.
    ASSERT_EQ(page->filteredNotifications().size(), 1);
    EXPECT_EQ(page->filteredNotifications().first().id, "ok-2");
}

TEST_F(NotificationsPageTest, ATapMarksAnUnreadRowReadThenOpensIt)
{
    NotificationsPage *page = open(QStringLiteral("activity"));
    ASSERT_TRUE(waitUntil([page] { return loaded(page); }));
    EXPECT_TRUE(page->isMarkAllShown());
    page->selectTab(NotificationsPage::Approvals);
    EXPECT_FALSE(page->isMarkAllShown());
    page->selectTab(NotificationsPage::Activity);

    auto *unread = page->findChild<CleanNotificationListItem *>(QStringLiteral("notification:n-dm"));
    ASSERT_TRUE(unread);
    tap(unread);
    // The mark comes before the opening, so once the opening is recorded the id must be in the
    // list of marks and needs no wait of its own.
    ASSERT_TRUE(waitUntil([this] { return opened.size() == 1; }));
    EXPECT_EQ(marked, QStringList { "n-dm" });
    EXPECT_EQ(opened.first().value("conversationId").toString(), "t-mira");

    // A read row opens at once, with no mark sent.
    tap(page->findChild<CleanNotificationListItem *>(QStringLiteral("notification:n-digest")));
    ASSERT_TRUE(waitUntil([this] { return opened.size() == 2; }));
    // Still the one mark from the unread row: opening the read row added none.
    EXPECT_EQ(marked.size(), 1);

    // A failed mark takes the read mark back.
    failMark = true;
    tap(page->findChild<CleanNotificationListItem *>(QStringLiteral("notification:n-mention")));
    ASSERT_TRUE(waitUntil([page] {
        for (const NotificationModel &n : page->notifications())
            if (n.id == "n-mention")
                return !n.isRead;
        return false;
    }));
    // The failed attempt counts as the second mark, since the action records the id before it
    // throws.
    ASSERT_TRUE(waitUntil([this] { return marked.size() == 2; }));

    page->markAllAction()->trigger();
    // The row whose mark failed is unread again, so it is among those that this action has to
    // turn.
    ASSERT_TRUE(waitUntil([page] {
        for (const NotificationModel &n : page->notifications())
            if (!n.isRead)
                return false;
        return true;
    }));
    EXPECT_EQ(markedAll, 1);
    EXPECT_FALSE(page->isMarkAllShown()) << "nothing unread is left";
}

// Filter changes overlap: the reply of the filter left behind arrives last
// and must not put its items under the chosen chip.
TEST_F(NotificationsPageTest, OnlyTheNewestApprovalsLoadApplies)
{
    // The hold applies to the first request, the one for the e-mail filter. The calendar request
    // sent after it is answered normally and so overtakes it.
    service->fault(fake::Host::Api, "GET", "/pending-actions", fake::Fault { .hold = true });
    NotificationsPage *page = open(QStringLiteral("approval"), QStringLiteral("EMAIL"));
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    page->setPendingFilter(reviewlist::PendingActionsFilter::Calendar);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingApprovals(); }));
    // An empty list counts as a failure too. A late answer that merely cleared the list would be
    // caught as well.
    const auto allCalendar = [page] {
        for (const QJsonObject &item : page->pendingActions())
            if (!item.value("actionType").toString().startsWith("CALENDAR_"))
                return false;
        return !page->pendingActions().isEmpty();
    };
    ASSERT_TRUE(allCalendar());

    ASSERT_EQ(service->releaseHeld(), 1);
    // The calendar answer is the first reply and the released one the second. A reply that was
    // sent has not necessarily been read by the client yet.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/pending-actions") == 2; }));
    // One more round trip after the late answer went out: the client has
    // read that answer by the time this one is back.
    testsupport::await(
        notificationinbox::fetchApprovals(&DioClient::instance(), reviewlist::PendingActionsFilter::Calendar, 1));
    EXPECT_TRUE(allCalendar()) << "the e-mail filter's late reply is dropped";
    EXPECT_EQ(page->pendingFilter(), reviewlist::PendingActionsFilter::Calendar);
    EXPECT_FALSE(page->isLoadingApprovals());
}

// A failed next page keeps what was loaded and says so, and asks nothing
// more until the user pulls (a redraw at the list's end must not retry at
// once, over and over); the pull starts at page 1 and scrolling on asks for
// page 2 again, so none of its items are skipped.
TEST_F(NotificationsPageTest, AFailedNextPageKeepsTheListAndWaitsForAPull)
{
    // Fills the store with 60 waiting records, ten more than the 50 of one page, so a second page
    // exists. The store is shared by the whole process. The destructor therefore marks the records
    // approved, even after a failed assertion, and later tests do not find them waiting. Copying
    // is forbidden because a copy's destructor would do this too early.
    struct Bulk
    {
        Bulk()
        {
            for (int i = 0; i < 60; ++i)
                fake::ReviewStore::instance().put(record(i, "PENDING"));
        }
        ~Bulk()
        {
            for (int i = 0; i < 60; ++i)
                fake::ReviewStore::instance().put(record(i, "APPROVED"));
        }
        Bulk(const Bulk &) = delete;
        Bulk &operator=(const Bulk &) = delete;
        // The index becomes the minute, padded to two digits: 7 gives 00:07:00. Indexes 0 to 59
        // fill the hour exactly, and 60 would no longer be a valid time.
        static QJsonObject record(int i, const char *status)
        {
            return QJsonObject { { "id", QStringLiteral("pa-bulk-%1").arg(i) }, { "actionType", "COMMENT_REPLY" },
                { "status", status },
                { "createdAt", QStringLiteral("2025-01-01T00:%1:00Z").arg(i, 2, 10, QChar(u'0')) },
                { "payload", QJsonObject { { "draftText", QStringLiteral("Thanks, reply %1").arg(i) } } } };
        }
    } bulk;
    NotificationsPage *page = open(QStringLiteral("approval"), QStringLiteral("ENGAGEMENT"));
    ASSERT_TRUE(waitUntil([page] { return loaded(page); }));
    ASSERT_EQ(page->pendingFilter(), reviewlist::PendingActionsFilter::Engagement);
    ASSERT_EQ(page->pendingActions().size(), 50);
    // Fetches the scroll area anew on each call, because a reload may replace the list. The result
    // says whether there was an area to scroll, not whether anything was loaded. An approval list
    // must exist when this is called.
    const auto scrollToEnd = [page] {
        auto *area = page->approvalList()->findChild<QAbstractScrollArea *>();
        if (area)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        return area != nullptr;
    };

    // Set after the first page has arrived, so the failure hits the request for page 2.
    service->fault(fake::Host::Api, "GET", "/pending-actions", fake::Fault { .status = 500 });
    ASSERT_TRUE(scrollToEnd());
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Couldn't load more. Pull to retry."); }));
    ASSERT_EQ(notices.snackBars.size(), 1) << "a snack bar, not a toast";
    EXPECT_EQ(notices.snackBars.first().message, "Couldn't load more. Pull to retry.");
    EXPECT_EQ(notices.snackBars.first().options.duration, std::chrono::seconds(4));
    // One more round trip: a retry the redraw started would be out by now.
    testsupport::await(
        notificationinbox::fetchApprovals(&DioClient::instance(), reviewlist::PendingActionsFilter::Engagement, 1));
    QCoreApplication::processEvents();
    // The three are page 1, the failed page 2 and the request this test has just sent itself. A
    // fourth would be a retry nobody asked for.
    EXPECT_EQ(gets(QStringLiteral("/pending-actions")).size(), 3) << "the failed page is not asked again by itself";
    EXPECT_EQ(page->pendingActions().size(), 50) << "what was loaded stays";
    EXPECT_FALSE(page->approvalsError()) << "not the first page's error";
    for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("loadMoreRow")))
        EXPECT_FALSE(row->isVisibleTo(page)) << "no end row promising more";

    // The pull, as the toast says: page 1 again, then page 2 on scrolling.
    auto *list = page->approvalList()->findChild<LazyWidgetList *>(QStringLiteral("reviewListBody"));
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_F5);
    // The reload asks for page 1; the list it draws may go on to page 2 at once.
    ASSERT_TRUE(waitUntil([this] {
        const QList<fake::Request> asked = gets(QStringLiteral("/pending-actions"));
        // Counting from 0, entry 3 is the first request after the key press; entries 0 to 2 are
        // the three counted above.
        return asked.size() >= 4 && asked.at(3).query.queryItemValue("page") == "1";
    }));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingApprovals() && page->approvalList(); }));
    // Scrolls again on every try, since the new list may not have its full height at first. More
    // than 50 items can be there only once page 2 has been added.
    ASSERT_TRUE(waitUntil([&] { return scrollToEnd() && page->pendingActions().size() > 50; }));
    const QList<fake::Request> asked = gets(QStringLiteral("/pending-actions"));
    EXPECT_EQ(asked.at(1).query.queryItemValue("page"), "2");
    EXPECT_EQ(asked.last().query.queryItemValue("page"), "2") << "the failed page is asked for again";
    // Equal ids collapse in the set, so equal sizes mean that no item was added twice when the
    // pages were joined.
    QSet<QString> ids;
    for (const QJsonObject &item : page->pendingActions())
        ids.insert(item.value("id").toString());
    EXPECT_EQ(ids.size(), page->pendingActions().size()) << "nothing twice";
}

// Opening the inbox and leaving it again leaves nothing behind: once a visit
// has loaded both tabs, shown the feed and a filter's approvals, and the page
// has gone, every object the visit made has gone with it.
TEST_F(NotificationsPageTest, AVisitLeavesNoObjectsBehind)
{
    // One complete visit. The page is deleted by hand, because the window would otherwise keep it
    // until the test ends. A failed assertion in here leaves the lambda, not the test around it.
    const auto visit = [this] {
        NotificationsPage *page = open(QStringLiteral("approval"));
        ASSERT_TRUE(waitUntil([page] { return loaded(page) && page->approvalList(); }));
        page->selectTab(NotificationsPage::Activity);
        ASSERT_TRUE(waitUntil([page] { return !page->filteredNotifications().isEmpty(); }));
        page->setPendingFilter(reviewlist::PendingActionsFilter::Email);
        ASSERT_TRUE(waitUntil([page] { return !page->isLoadingApprovals(); }));
        delete page;
        testsupport::LiveObjects::settle();
    };
    // The first visit makes what the process keeps for every page after it.
    visit();
    testsupport::LiveObjects live;
    // Three rounds make a leak easy to recognise: an object left by every visit shows up three
    // times.
    for (int round = 0; round < 3; ++round)
        visit();
    // Some objects may go a little after their page, so the count is polled until it reaches zero.
    // On failure the message names the classes that remain.
    ASSERT_TRUE(waitUntil([&live] {
        testsupport::LiveObjects::settle();
        return live.count() == 0;
    })) << live.classes().join(QStringLiteral(", ")).toStdString();
}
