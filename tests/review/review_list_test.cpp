// The approval list over loopback: row and bulk decisions reach the stand-in
// service, and nothing is approved that the list did not show.
#include "review_fixture.h"
#include "screenshots.h"
#include "services/pending_actions/review_list_controller.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/modal_host.h"
#include "widgets/pending_action/pending_action_review_list.h"

#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

// Builds the least a record needs to count as pending. The age is taken off the current time, so
// the default of 5 gives a createdAt 300 seconds ago; 60LL keeps the product in 64 bits.
QJsonObject item(const QString &id, const QString &type, QJsonObject payload = {}, int minutesAgo = 5)
{
    QJsonObject r { { QStringLiteral("id"), id }, { QStringLiteral("status"), QStringLiteral("PENDING") },
        { QStringLiteral("createdAt"),
            QDateTime::currentDateTimeUtc().addSecs(-60LL * minutesAgo).toString(Qt::ISODate) },
        { QStringLiteral("payload"), payload } };
    // An empty type leaves the key out altogether instead of storing an empty string, so a test
    // can send in a record that names no kind.
    if (!type.isEmpty())
        r.insert(QStringLiteral("actionType"), type);
    return r;
}

// The one number sets id, reason and age together: generic(3) is "g-3" with the reason "Task 3",
// created three minutes ago, so higher numbers are older rows.
QJsonObject generic(int n)
{
    QJsonObject r = item(QStringLiteral("g-%1").arg(n), QStringLiteral("GENERIC"), {}, n);
    r.insert(QStringLiteral("reason"), QStringLiteral("Task %1").arg(n));
    return r;
}

// Replies share parent post "p1" unless told otherwise, so several of them in one list fall under
// the same post and can be approved as a group.
QJsonObject reply(const QString &id, const QString &draft, const QString &post = QStringLiteral("p1"))
{
    QJsonObject payload { { QStringLiteral("platform"), QStringLiteral("instagram") },
        { QStringLiteral("parentPostId"), post }, { QStringLiteral("parentPostText"), QStringLiteral("Spring menu") },
        { QStringLiteral("commentAuthorName"), QStringLiteral("Priya") },
        { QStringLiteral("commentText"), QStringLiteral("Vegan options?") } };
    // With an empty draft the payload has no draftText key at all, which stands for a reply still
    // being written.
    if (!draft.isEmpty())
        payload.insert(QStringLiteral("draftText"), draft);
    return item(id, QStringLiteral("COMMENT_REPLY"), payload);
}

// The inbox as the list sees it: its items come from the stand-in's store
// and a refresh reloads the ones still pending.
struct Inbox
{
    QList<QJsonObject> items;
    QStringList resolved;
    // Counts attempts, not successes, so a test can wait on it even when the reload is set to
    // fail.
    int refreshes = 0;
    int loadMores = 0;
    bool failRefresh = false;

    // Because this is a coroutine, the exception is kept in the task and comes out at the co_await
    // in refreshAndShow, not at the plain call.
    QCoro::Task<void> refresh()
    {
        ++refreshes;
        if (failRefresh)
            throw std::runtime_error("inbox reload failed");
        items.clear();
        // Only the status decides what comes back, so a record approved or declined in the store
        // drops out of the list at the next refresh.
        for (const QJsonObject &r : fake::ReviewStore::instance().records()) {
            if (r.value(QStringLiteral("status")).toString() == QLatin1String("PENDING"))
                items.append(r);
        }
        co_return;
    }
};

// Keeps three things in step for each test: the store the service answers from, the inbox that
// reloads from that store, and the list on screen. Tests change one of them on purpose to see how
// the list copes when they disagree.
class ReviewListTest : public ReviewTest
{
protected:
    void SetUp() override
    {
        ReviewTest::SetUp();
        // Records already in the store are marked approved, so that a refresh, which takes in
        // pending ones only, brings back nothing but the rows a test put there.
        for (const QJsonObject &r : fake::ReviewStore::instance().records()) {
            QJsonObject gone = r;
            gone.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
            fake::ReviewStore::instance().put(gone);
        }
    }

    void TearDown() override
    {
        // Dialogs are closed while the list that opened them still exists; the list goes next, and
        // the base fixture is torn down last.
        for (ModalOverlay *overlay : ModalHost::instance().openModals())
            closeModal(overlay->panel(), false);
        list.reset();
        ReviewTest::TearDown();
    }

    // The records go into the store as they are shown.
    PendingActionReviewList *open(const QList<QJsonObject> &records, bool hasMore = false)
    {
        // The store has to know each record before a button is pressed, since decisions are sent
        // by id. Putting a record again also resets it, so reopening with the same id makes it
        // PENDING once more.
        for (const QJsonObject &r : records)
            fake::ReviewStore::instance().put(r);
        inbox.items = records;
        PendingActionReviewList::Params params;
        params.items = records;
        params.hasMore = hasMore;
        // The list owns none of this state: it reaches the fixture through these callbacks, so the
        // fixture must outlive it.
        params.onRefresh = [this] { return refreshAndShow(); };
        params.onResolved = [this](const QString &id) { inbox.resolved.append(id); };
        params.onLoadMore = [this] { ++inbox.loadMores; };
        // A test may call open more than once. The new list is built first and the old one
        // destroyed by the assignment, so pointers to earlier rows or to the earlier controller
        // are dead after this.
        list = std::make_unique<PendingActionReviewList>(DioClient::instance(), std::move(params));
        list->resize(900, 1400);
        list->show();
        // Delivers the pending show and layout events, since row and visible find only widgets
        // that are really on screen.
        QCoreApplication::processEvents();
        return list.get();
    }

    // If the reload throws, setItems is not reached: the rows stay as they were and the exception
    // passes on to whoever awaits this task.
    QCoro::Task<void> refreshAndShow()
    {
        co_await inbox.refresh();
        list->setItems(inbox.items, false);
    }

    // The visible widget of a row, by its action id.
    QWidget *row(const QString &id) const
    {
        // The visibility check matters because findChildren returns hidden widgets too. The result
        // is null when no shown row has the id, so callers that use it unchecked rely on the row
        // being on screen.
        for (QWidget *w : list->findChildren<QWidget *>()) {
            if (w->isVisible() && w->property("actionId").toString() == id)
                return w;
        }
        return nullptr;
    }

    // Finds by type and object name together. A widget inside a hidden parent does not count, as
    // isVisible is false for it.
    template<typename T> T *visible(QWidget *in, const char *name) const
    {
        for (T *w : in->findChildren<T *>(QString::fromLatin1(name))) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    // Null means either that the row is not shown or that it has no such button; a button that is
    // drawn but disabled is still returned, so tests tell the two apart with isInert.
    CleanButton *rowButton(const QString &id, const char *name) const
    {
        QWidget *r = row(id);
        return r ? visible<CleanButton>(r, name) : nullptr;
    }

    // Answers the open confirmation and gives back what it asked.
    QString answer(bool yes)
    {
        // ASSERT_TRUE cannot be used here because it returns without a value, so the missing
        // dialog is recorded as a failure and then handled by the early return below.
        EXPECT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
        ModalOverlay *top = ModalHost::instance().topModal();
        if (!top)
            return {};
        // The text is read before the press, so it does not depend on the dialog still being there
        // afterwards. Title and body are joined with " | " to let a test check both in one
        // comparison.
        QString asked = top->findChild<ElegantLabel *>(QStringLiteral("dialogTitle"))->text() + QStringLiteral(" | ")
            + top->findChild<ElegantLabel *>(QStringLiteral("dialogBody"))->text();
        auto *button
            = top->findChild<KitButtonBase *>(yes ? QStringLiteral("dialogConfirm") : QStringLiteral("dialogCancel"));
        button->press();
        QCoreApplication::processEvents();
        return asked;
    }

    // Reads only the last matching request, so after several sends the earlier ones are not seen.
    // The order of the ids is kept, which makes comparisons against the result check order as
    // well.
    QStringList bulkIds(const char *which) const
    {
        QStringList ids;
        const QList<fake::Request> sent = requests("POST", QString::fromLatin1(which));
        if (sent.isEmpty())
            return ids;
        for (const QJsonValue &id : bodyOf(sent.last()).value(QStringLiteral("pendingActionIds")).toArray())
            ids.append(id.toString());
        return ids;
    }

    // Members are destroyed in reverse order, so the list, declared last, goes before the inbox
    // its callbacks write to.
    Inbox inbox;
    RecordingNavigator navigator;
    std::unique_ptr<PendingActionReviewList> list;
};

} // namespace

TEST_F(ReviewListTest, RowDecisionsGoOutWithoutABodyOnTheirKindsPath)
{
    struct Case
    {
        QJsonObject record;
        const char *button;
        const char *path;
        const char *toast;
    };
    // A record with no type and one typed broadcast_post both take the /broadcast path, while the
    // generic item and the comment reply take the plain one. Approve and decline are each covered
    // on the broadcast side.
    const Case cases[] = {
        { item(QStringLiteral("post-1"), QString()), "rowApprove", "/broadcast/pending-actions/post-1/approve",
            "Approved" },
        { item(QStringLiteral("post-2"), QStringLiteral("broadcast_post")), "rowDecline",
            "/broadcast/pending-actions/post-2/reject", "Declined" },
        { generic(1), "rowApprove", "/pending-actions/g-1/approve", "Approved" },
        { reply(QStringLiteral("c-1"), QStringLiteral("Yes, three!")), "rowApprove", "/pending-actions/c-1/approve",
            "Approved" },
    };
    for (const Case &c : cases) {
        const QString id = c.record.value(QStringLiteral("id")).toString();
        SCOPED_TRACE(id.toStdString());
        // All cases run inside one test, so what the previous one left must be cleared, or the
        // count of one POST below would fail from the second case on.
        service->clearRequests();
        notices.toasts.clear();
        inbox.resolved.clear();
        // The extra g-9 row is never pressed; it lets the resolved check show that a decision
        // touches its own row and no other.
        open({ c.record, generic(9) });
        CleanButton *button = rowButton(id, c.button);
        ASSERT_NE(button, nullptr);
        button->press();
        button->press(); // a double click sends once
        // The list reports the row as resolved once the decision is done, so by then the request
        // is on record and can be counted.
        ASSERT_TRUE(waitUntil([&] { return !inbox.resolved.isEmpty(); }));
        const QList<fake::Request> posts = requests("POST");
        // Two presses, one request. This stops the test on a mismatch because first() must not be
        // called on an empty list.
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts.first().path, QString::fromLatin1(c.path));
        EXPECT_TRUE(posts.first().body.isEmpty());
        EXPECT_EQ(inbox.resolved, QStringList { id });
        EXPECT_EQ(notices.titles(), QStringList { QString::fromLatin1(c.toast) });
    }
}

// Each case makes the approve fail in a different way and expects its own toast, no resolved
// callback, and a button that can be pressed again.
TEST_F(ReviewListTest, RowFailuresKeepTheRowUsable)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString title;
        QString message;
    };
    const Case cases[] = {
        { "not ready", [] { fake::ReviewStore::instance().failNextApprove(501); },
            QStringLiteral("Not ready to send yet"),
            QStringLiteral("We are still wiring this up. Your draft is saved.") },
        // Approved on its page meanwhile: the service refuses a second one.
        { "decided elsewhere",
            [] {
                // Takes a copy, changes the status and puts it back. The dereference relies on
                // open having stored g-1 beforehand.
                QJsonObject r = *fake::ReviewStore::instance().record(QStringLiteral("g-1"));
                r.insert(QStringLiteral("status"), QStringLiteral("APPROVED"));
                fake::ReviewStore::instance().put(r);
            },
            QStringLiteral("Couldn't approve this"), QStringLiteral("This action was already handled.") },
        { "a server error", [] { fake::ReviewStore::instance().failNextApprove(500); },
            QStringLiteral("Couldn't approve this"), QStringLiteral("Try again") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.toasts.clear();
        open({ generic(1) });
        // Must come after open, which puts g-1 back as PENDING. Run earlier, the "decided
        // elsewhere" case would have its APPROVED status overwritten and the approve would go
        // through.
        c.arrange();
        rowButton(QStringLiteral("g-1"), "rowApprove")->press();
        ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(notices.titles(), QStringList { c.title });
        EXPECT_EQ(notices.toasts.first().message, c.message);
        EXPECT_TRUE(inbox.resolved.isEmpty());
        // The button is looked up afresh on every poll instead of being held, since the row may be
        // rebuilt in between; the null test has to come before isInert.
        ASSERT_TRUE(waitUntil([&] {
            return rowButton(QStringLiteral("g-1"), "rowApprove") != nullptr
                && !rowButton(QStringLiteral("g-1"), "rowApprove")->isInert();
        }));
    }
}

TEST_F(ReviewListTest, NavigationUsesEncodedIdsAndNeverApprovesAnOptionsDraft)
{
    // The ids are picked to need encoding: the space in "d 1" becomes %20, and the slash in "s/1"
    // becomes %2F, where a bare slash would start a new path segment.
    QJsonObject options = item(QStringLiteral("d 1"), QStringLiteral("DECISION_DRAFT"),
        QJsonObject { { QStringLiteral("phase"), QStringLiteral("options") } });
    QJsonObject fromStrategy = generic(2);
    fromStrategy.insert(QStringLiteral("strategyId"), QStringLiteral("s/1"));
    open({ options, fromStrategy, generic(3) });

    // An options draft has no approve button at all, not a disabled one; choosing a reply leads to
    // its page instead.
    EXPECT_EQ(rowButton(QStringLiteral("d 1"), "rowApprove"), nullptr);
    rowButton(QStringLiteral("d 1"), "rowChooseReply")->press();
    EXPECT_EQ(navigator.pushed, QStringList { QStringLiteral("/pending-action/d%201") });

    visible<KitButtonBase>(row(QStringLiteral("g-2")), "strategyChip")->press();
    EXPECT_EQ(navigator.pushed.last(), QStringLiteral("/strategies/s%2F1"));

    QWidget *card = row(QStringLiteral("g-3"));
    // Outside select mode a click on the card itself opens the item's page. The same click in
    // select mode marks the row.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 24));
    EXPECT_EQ(navigator.pushed.last(), QStringLiteral("/pending-action/g-3"));

    // An id that would step out of its segment opens nothing.
    navigator.pushed.clear();
    // Percent-encoding leaves dots unchanged, so ".." would pass through it as it is and point to
    // the parent path. Such an id has to be refused, not merely encoded.
    open({ generic(4), item(QStringLiteral(".."), QStringLiteral("GENERIC")) });
    QWidget *dots = row(QStringLiteral(".."));
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(dots->width() / 2, 24));
    EXPECT_TRUE(navigator.pushed.isEmpty());
    EXPECT_TRUE(requests("POST").isEmpty());
}

TEST_F(ReviewListTest, AReplyWithoutItsDraftIsNeverApprovedFromTheList)
{
    open({ reply(QStringLiteral("c-1"), QStringLiteral("Yes, three!")), reply(QStringLiteral("c-2"), QString()),
        reply(QStringLiteral("c-3"), QStringLiteral("Thanks!")) });
    // Here the button is drawn but inert, unlike the options draft, whose row has none.
    EXPECT_TRUE(rowButton(QStringLiteral("c-2"), "rowApprove")->isInert());
    EXPECT_TRUE(visible<ElegantLabel>(row(QStringLiteral("c-2")), "draftLine")->text()
        == QStringLiteral("Still working on a reply for this one."));

    auto *approveAll = visible<CleanButton>(list.get(), "groupApproveAll");
    ASSERT_NE(approveAll, nullptr);
    // Three replies are on the post, yet the label says 2: the one without a draft is left out of
    // the count, and the dialog text and the ids sent must agree with that.
    EXPECT_EQ(approveAll->text(), QStringLiteral("Approve all (2)"));
    approveAll->press();
    EXPECT_EQ(answer(true),
        QStringLiteral("Approve all 2 replies on this post? | This sends all 2 drafted replies under this post."));
    // Not being busy is also true before the work starts, so the wait asks for the refresh as
    // well, which comes at the end.
    ASSERT_TRUE(waitUntil([&] { return !list->controller()->bulkBusy() && inbox.refreshes == 1; }));
    EXPECT_EQ(bulkIds("/bulk-approve"), (QStringList { "c-1", "c-3" }));
    EXPECT_EQ(statusOf(QStringLiteral("c-2")), QStringLiteral("PENDING"));

    // Select mode offers no mark for it either.
    list->controller()->toggleSelectionMode();
    // The toggle goes straight to the controller, past the row's widgets, so the refusal must sit
    // in the controller itself.
    list->controller()->toggleSelected(QStringLiteral("c-2"));
    EXPECT_TRUE(list->controller()->selectedIds().isEmpty());
}

TEST_F(ReviewListTest, ABulkApproveHoldsBackWhatChangedSinceItWasShown)
{
    open({ generic(1), generic(2), generic(3), generic(4), generic(5) });
    ReviewListController *c = list->controller();
    visible<KitButtonBase>(list.get(), "reviewSelectToggle")->press();
    for (const char *id : { "g-1", "g-3", "g-4" }) {
        QWidget *card = row(QString::fromLatin1(id));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 24));
    }
    EXPECT_EQ(c->selectedIds(), (QStringList { "g-1", "g-3", "g-4" }));
    EXPECT_EQ(visible<CleanButton>(list.get(), "bulkApproveSelected")->text(), QStringLiteral("Approve selected (3)"));

    // The rule re-ran on the service: g-3 now says something else.
    QJsonObject changed = *fake::ReviewStore::instance().record(QStringLiteral("g-3"));
    changed.insert(QStringLiteral("reason"), QStringLiteral("Five regulars now, with a bigger discount."));
    changed.insert(QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    fake::ReviewStore::instance().put(changed);

    visible<CleanButton>(list.get(), "bulkApproveSelected")->press();
    ASSERT_TRUE(waitUntil([&] { return !c->bulkBusy(); }));
    // Three were selected; g-3 no longer matches what was shown and is held back, which leaves g-1
    // and g-4 and gives the toast its "2 items sent, 1 could not be sent".
    EXPECT_EQ(bulkIds("/bulk-approve"), (QStringList { "g-1", "g-4" }));
    EXPECT_EQ(statusOf(QStringLiteral("g-3")), QStringLiteral("PENDING"));
    ASSERT_FALSE(notices.toasts.isEmpty());
    EXPECT_EQ(notices.toasts.last().title, QStringLiteral("2 items sent, 1 could not be sent"));
    EXPECT_EQ(notices.toasts.last().message,
        QStringLiteral("1 changed since you looked, so I didn't send it. Open it to review the new version."));
    EXPECT_EQ(notices.toasts.last().variant, ToastVariant::Warning);
    // A partly held-back send still counts as done: select mode ends and the list reloads once.
    // The total failure in the decline test keeps both mode and selection.
    EXPECT_FALSE(c->selectionMode());
    EXPECT_EQ(inbox.refreshes, 1);
    // The reload keeps pending records only, and g-3 was never approved, so it comes back with its
    // new text.
    EXPECT_NE(row(QStringLiteral("g-3")), nullptr) << "the changed one is still there to review";
}

TEST_F(ReviewListTest, SelectionHoldsOnlyRowsStillShown)
{
    open({ generic(1), generic(2), generic(3) });
    ReviewListController *c = list->controller();
    c->toggleSelectionMode();
    c->toggleSelected(QStringLiteral("g-1"));
    c->toggleSelected(QStringLiteral("g-2"));
    // A refresh brought back a first page without g-1.
    list->setItems({ generic(2), generic(3) }, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(c->selectedIds(), QStringList { QStringLiteral("g-2") });
    // The label counts the pruned selection: two were marked, one is still shown, so it says 1.
    EXPECT_EQ(visible<CleanButton>(list.get(), "bulkApproveSelected")->text(), QStringLiteral("Approve selected (1)"));
    visible<CleanButton>(list.get(), "bulkApproveSelected")->press();
    ASSERT_TRUE(waitUntil([&] { return !c->bulkBusy() && inbox.refreshes == 1; }));
    EXPECT_EQ(bulkIds("/bulk-approve"), QStringList { QStringLiteral("g-2") });
    EXPECT_EQ(statusOf(QStringLiteral("g-1")), QStringLiteral("PENDING"));
}

TEST_F(ReviewListTest, ApproveAllAsksAboveTwentyAndActsOnWhatWasShown)
{
    // Gives g-1 to g-n, so the number of loaded items can be set exactly on either side of the
    // limit.
    const auto many = [](int n) {
        QList<QJsonObject> out;
        for (int i = 1; i <= n; ++i)
            out.append(generic(i));
        return out;
    };
    // Twenty go at once.
    open(many(20));
    list->controller()->toggleSelectionMode();
    visible<CleanButton>(list.get(), "bulkApproveAll")->press();
    ASSERT_TRUE(waitUntil([&] { return inbox.refreshes == 1 && !list->controller()->bulkBusy(); }));
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr);
    EXPECT_EQ(bulkIds("/bulk-approve").size(), 20);

    // Twenty-five with more pages ask, and what the inbox appends while the
    // dialog is open is not part of the answer.
    fake::ReviewStore::instance().reset();
    service->clearRequests();
    QList<QJsonObject> shown = many(25);
    // A record without an id is shown and counted but cannot be decided, so the dialog speaks of
    // 26 items while only 25 ids are sent.
    QJsonObject noId = generic(26);
    noId.remove(QStringLiteral("id"));
    shown.append(noId);
    // Passing true for hasMore is what brings in the dialog's sentence about later pages.
    open(shown, true);
    list->controller()->toggleSelectionMode();
    visible<CleanButton>(list.get(), "bulkApproveAll")->press();
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    QList<QJsonObject> more = shown;
    for (int i = 30; i < 35; ++i) {
        more.append(generic(i));
        fake::ReviewStore::instance().put(generic(i));
    }
    // Now 31 rows are loaded and no further page is announced, yet the dialog must still say 26
    // and mention later pages, and the send must leave out g-30 to g-34.
    list->setItems(more, false);
    EXPECT_EQ(answer(true),
        QStringLiteral("Approve all loaded items? | This approves the 26 items currently loaded. Items on later "
                       "pages won't be included."));
    // The check for a POST keeps the wait from ending before the send has begun, when the
    // controller is not busy yet.
    ASSERT_TRUE(waitUntil([&] { return !list->controller()->bulkBusy() && !requests("POST").isEmpty(); }));
    const QStringList sent = bulkIds("/bulk-approve");
    EXPECT_EQ(sent.size(), 25);
    EXPECT_FALSE(sent.contains(QStringLiteral("g-30")));
}

TEST_F(ReviewListTest, DeclineAllAlwaysAsksAndFailuresKeepTheSelection)
{
    open({ generic(1) });
    ReviewListController *c = list->controller();
    c->toggleSelectionMode();
    c->toggleSelected(QStringLiteral("g-1"));
    // One loaded item is enough to bring up the question, whereas approving asks only above
    // twenty.
    visible<KitButtonBase>(list.get(), "bulkDeclineAll")->press();
    EXPECT_EQ(answer(false),
        QStringLiteral(
            "Decline all loaded items? | This declines the 1 items currently loaded. This can't be undone."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests("POST").isEmpty());

    fake::Fault down;
    down.status = 500;
    // The fault has to be used up by one request, because the later decline goes to the same path
    // and is expected to succeed.
    service->fault(fake::Host::Api, "POST", "/pending-actions/bulk-reject", down);
    visible<KitButtonBase>(list.get(), "bulkDeclineAll")->press();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return !notices.toasts.isEmpty() && !c->bulkBusy(); }));
    EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("Could not decline those items") });
    // After a failed send nothing is thrown away: the mode and the selection stay and no reload is
    // made, so the user can simply try again.
    EXPECT_TRUE(c->selectionMode());
    EXPECT_EQ(c->selectedIds(), QStringList { QStringLiteral("g-1") });
    EXPECT_EQ(inbox.refreshes, 0);

    // A reload that fails after the decisions went through does not claim
    // they failed, which would invite a second try.
    notices.toasts.clear();
    // From here refresh still counts its call and then throws, which is why the wait below can
    // look for refreshes reaching 1.
    inbox.failRefresh = true;
    visible<KitButtonBase>(list.get(), "bulkDeclineAll")->press();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return inbox.refreshes == 1 && !c->bulkBusy(); }));
    // Comparing the whole list of titles shows that the failed reload adds no second toast beside
    // the success.
    EXPECT_EQ(notices.titles(), QStringList { QStringLiteral("1 item declined") });
    EXPECT_EQ(statusOf(QStringLiteral("g-1")), QStringLiteral("REJECTED"));
}

TEST_F(ReviewListTest, TheEndRowAsksForOnePageAtATime)
{
    open({ generic(1), generic(2) }, true);
    // The first request for a page comes without any scrolling by the test, just from opening a
    // short list that has more.
    ASSERT_TRUE(waitUntil([&] { return inbox.loadMores == 1; }));
    // Redraws of the rows and a failed page (no new items) ask nothing more.
    for (int i = 0; i < 5; ++i) {
        list->controller()->toggleSelectionMode();
        list->update();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(inbox.loadMores, 1);
    // A new item is what allows the next request: g-3 arrives with hasMore still true, so the
    // count goes from 1 to 2.
    list->setItems({ generic(1), generic(2), generic(3) }, true);
    ASSERT_TRUE(waitUntil([&] { return inbox.loadMores == 2; }));
    list->setItems({ generic(1), generic(2), generic(3), generic(4) }, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(inbox.loadMores, 2);
    // Passes both when the end row has been removed and when it is merely hidden.
    for (QWidget *end : list->findChildren<QWidget *>(QStringLiteral("loadMoreRow")))
        EXPECT_FALSE(end->isVisible());
}

TEST_F(ReviewListTest, NothingToShowDrawsNothing)
{
    open({});
    // An empty size hint lets a surrounding layout give the list no room, so no blank gap is left
    // where it would be.
    EXPECT_EQ(list->sizeHint(), QSize(0, 0));
    EXPECT_EQ(visible<KitButtonBase>(list.get(), "reviewSelectToggle"), nullptr);
}

TEST_F(ReviewListTest, ThreadedRowsShowTheCardThroughThemOrAFaintTint)
{
    open({ reply(QStringLiteral("c-1"), QStringLiteral("We have three!")),
        reply(QStringLiteral("c-2"), QStringLiteral("And gluten-free bread.")) });
    // Checks the painted pixels, since a wrong background behind the row would not show up in any
    // property.
    const QImage frame = list->grab().toImage();
    QList<QWidget *> rows;
    for (QWidget *w : list->findChildren<QWidget *>(QStringLiteral("threadedRow"))) {
        if (w->isVisible())
            rows.append(w);
    }
    ASSERT_EQ(rows.size(), 2);
    for (QWidget *r : rows) {
        // A corner inside the row's margins, where only its background shows.
        const QPoint corner = r->mapTo(list.get(), QPoint(3, 3)) * frame.devicePixelRatio();
        // Lightness runs from 0 to 255, so anything above 200 is close to white, while a black
        // fill would give 0.
        EXPECT_GT(frame.pixelColor(corner).lightness(), 200) << r->property("actionId").toString().toStdString();
    }
}

// Draws one mixed set of records in two themes and two widths, each plain and in select mode,
// which makes eight images.
TEST_F(ReviewListTest, Screenshots)
{
    QJsonObject critical = generic(1);
    critical.insert(
        QStringLiteral("payload"), QJsonObject { { QStringLiteral("criticality"), QStringLiteral("CRITICAL") } });
    QJsonObject spend = item(QStringLiteral("ad-1"), QStringLiteral("AD_SPEND_CHANGE"),
        QJsonObject { { QStringLiteral("platform"), QStringLiteral("META") },
            { QStringLiteral("adAccountName"), QStringLiteral("Bistro") },
            { QStringLiteral("currentDailyBudget"), 19.99 }, { QStringLiteral("proposedDailyBudget"), 25 } },
        90);
    spend.insert(QStringLiteral("strategyId"), QStringLiteral("strat-1"));
    QJsonObject dm = item(QStringLiteral("dm-1"), QStringLiteral("DM_REPLY"),
        QJsonObject { { QStringLiteral("contactDisplay"), QStringLiteral("Mira Okafor") },
            { QStringLiteral("inboundPreview"), QStringLiteral("Table for four at 7?") },
            { QStringLiteral("draftText"), QStringLiteral("Yes! I've held a table for four at 7pm.") } },
        30);
    // The platform is set on the record itself here, while the comment replies carry theirs inside
    // the payload.
    dm.insert(QStringLiteral("platform"), QStringLiteral("whatsapp"));
    const QList<QJsonObject> records { critical, reply(QStringLiteral("c-1"), QStringLiteral("We have three!")),
        reply(QStringLiteral("c-2"), QString()), spend, dm };
    // Without animations each grab shows the settled state and not a frame halfway through a
    // change.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const QSize size : { QSize(420, 1100), QSize(900, 1100) }) {
            // A fresh list for each size starts with nothing expanded or selected, so the toggles
            // below always switch on and never off.
            open(records);
            list->resize(size);
            list->controller()->toggleExpanded(QStringLiteral("c-1"));
            QCoreApplication::processEvents();
            // The width picks the last word: 420 gives "compact" and 900 gives "wide", as in
            // review_list_dark_wide, with "_select" added for the second grab.
            const QString name = QStringLiteral("review_list_%1_%2")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("compact"));
            ASSERT_TRUE(list->grab().save(testsupport::screenshotPath(name)));
            list->controller()->toggleSelectionMode();
            list->controller()->toggleSelected(QStringLiteral("dm-1"));
            QCoreApplication::processEvents();
            ASSERT_TRUE(list->grab().save(testsupport::screenshotPath(name + QStringLiteral("_select"))));
        }
    }
    // Theme and animation switch are put back, as the animation setting is static and would carry
    // over into tests that run later in the same process.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}
