// The approval list's bulk decisions over loopback, without widgets: only
// what the list showed is approved.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/review_routes.h"
#include "services/http/dio_client.h"
#include "services/notice_sink.h"
#include "services/pending_actions/review_list_controller.h"
#include "services/storage/memory_secure_store.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

// Stands in for the app's notice sink and keeps each toast in arrival order, so a test can check
// both how many appeared and what they said. The constructor makes this object the installed sink
// and the destructor clears that slot to null, so two instances must not overlap: the first to go
// would clear the slot for the other.
class Toasts : public NoticeSink
{
public:
    Toasts() { NoticeSink::install(this); }
    ~Toasts() override { NoticeSink::install(nullptr); }
    void showToast(const Toast &toast) override { shown.append(toast); }
    void showBrandMismatchDialog(const BrandMismatchNotice &) override { }
    QList<Toast> shown;
};

// Builds a pending record without a payload. Both the id and the reason depend on n, so generic(3)
// is "g-3" with "Task 3", and a test can alter one record's reason without touching the others.
QJsonObject generic(int n)
{
    return { { QStringLiteral("id"), QStringLiteral("g-%1").arg(n) },
        { QStringLiteral("actionType"), QStringLiteral("GENERIC") },
        { QStringLiteral("status"), QStringLiteral("PENDING") },
        { QStringLiteral("reason"), QStringLiteral("Task %1").arg(n) } };
}

class ReviewListControllerTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
        fake::installReviewRoutes(*service);
        // Refreshing is replaced by a counter, so nothing is reloaded and a test has to call
        // setItems itself to change the list.
        controller.setOnRefresh([this]() -> QCoro::Task<void> { return countRefresh(); });
    }

    QCoro::Task<void> countRefresh()
    {
        ++refreshes;
        co_return;
    }

    // Puts the same records in the fake service's store and in the controller, so both sides agree
    // at the start. To act out a change on the service, a test writes to the store afterwards and
    // leaves the controller alone.
    void show(const QList<QJsonObject> &items, bool hasMore = false)
    {
        for (const QJsonObject &r : items)
            fake::ReviewStore::instance().put(r);
        controller.setItems(items, hasMore);
    }

    // Collects the ids from the bodies of the logged bulk approvals, in the order sent. Several
    // bulk requests run together into one list, so a test with more than one phase calls
    // clearRequests between them.
    QStringList sentIds() const
    {
        QStringList ids;
        for (const fake::Request &r : service->requests()) {
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/bulk-approve"))) {
                for (const QJsonValue &id : r.json().toObject().value(QStringLiteral("pendingActionIds")).toArray())
                    ids.append(id.toString());
            }
        }
        return ids;
    }

    // Reads the status the service holds, not the controller's copy. The record is dereferenced
    // unchecked, so the id must have been put in the store first.
    static QString statusOf(const QString &id)
    {
        return fake::ReviewStore::instance().record(id)->value(QStringLiteral("status")).toString();
    }

    // Declared before the controller because members are destroyed in reverse order: the sink is
    // still installed while the controller goes away.
    Toasts toasts;
    ReviewListController controller { DioClient::instance() };
    int refreshes = 0;
};

} // namespace

TEST_F(ReviewListControllerTest, ABulkApproveHoldsBackWhatChangedSinceItWasShown)
{
    show({ generic(1), generic(2), generic(3), generic(4), generic(5) });
    controller.toggleSelectionMode();
    for (const char *id : { "g-1", "g-3", "g-4" })
        controller.toggleSelected(QString::fromLatin1(id));

    // The rule re-ran on the service: g-3 now proposes something else.
    QJsonObject changed = *fake::ReviewStore::instance().record(QStringLiteral("g-3"));
    changed.insert(QStringLiteral("reason"), QStringLiteral("Five regulars now, with a bigger discount."));
    // Only the store gets the new reason. The controller still holds the record it showed, and
    // that difference is what must keep g-3 out of the request.
    fake::ReviewStore::instance().put(changed);

    await(controller.approveSelected());
    EXPECT_EQ(sentIds(), (QStringList { "g-1", "g-4" }));
    EXPECT_EQ(statusOf(QStringLiteral("g-1")), QStringLiteral("APPROVED"));
    EXPECT_EQ(statusOf(QStringLiteral("g-3")), QStringLiteral("PENDING"));
    ASSERT_EQ(toasts.shown.size(), 1);
    // Three were selected and two went out, so the held-back item is counted as one that could not
    // be sent.
    EXPECT_EQ(toasts.shown.first().title, QStringLiteral("2 items sent, 1 could not be sent"));
    EXPECT_EQ(toasts.shown.first().message,
        QStringLiteral("1 changed since you looked, so I didn't send it. Open it to review the new version."));
    EXPECT_EQ(toasts.shown.first().variant, ToastVariant::Warning);
    // Selection mode ends and the selection empties even though g-3 was held back, and the list is
    // refreshed once for the whole batch.
    EXPECT_FALSE(controller.selectionMode());
    EXPECT_TRUE(controller.selectedIds().isEmpty());
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(controller.bulkBusy());
}

TEST_F(ReviewListControllerTest, TheRowsOfARunningBulkRequestAreInFlight)
{
    show({ generic(1), generic(2) });
    fake::Fault slow;
    // The delay keeps the bulk request open while the two row calls below are made.
    slow.delayMs = 300;
    service->fault(fake::Host::Api, "POST", "/pending-actions/bulk-approve", slow);
    controller.toggleSelectionMode();
    controller.toggleSelected(QStringLiteral("g-1"));
    // A QCoro task starts running when it is called, so the row is already marked as approving on
    // the next line, before anything is awaited.
    QCoro::Task<void> bulk = controller.approveSelected();
    EXPECT_EQ(controller.rowAction(QStringLiteral("g-1")), reviewlist::PendingActionRowAction::Approve);
    // Its own row cannot send the same item again while the bulk one runs;
    // another row still can.
    await(controller.respondToItem(QStringLiteral("g-1"), false, true));
    await(controller.respondToItem(QStringLiteral("g-2"), false, true));
    // The bulk task has to finish before the log and the row state are read. A task can only be
    // moved, hence the std::move.
    await(std::move(bulk));
    QStringList rowPaths;
    for (const fake::Request &r : service->requests()) {
        // The leading slash matters: "/bulk-approve" ends in "-approve", so the bulk request is
        // not counted as a row's own.
        if (r.method == "POST" && r.path.endsWith(QLatin1String("/approve")))
            rowPaths.append(r.path);
    }
    EXPECT_EQ(rowPaths, QStringList { QStringLiteral("/pending-actions/g-2/approve") });
    EXPECT_EQ(sentIds(), QStringList { QStringLiteral("g-1") });
    EXPECT_EQ(controller.rowAction(QStringLiteral("g-1")), reviewlist::PendingActionRowAction::None);
}

TEST_F(ReviewListControllerTest, SelectionAndApproveAllKeepToWhatIsShown)
{
    // A selected id that a reload no longer shows is neither counted nor sent.
    show({ generic(1), generic(2), generic(3) });
    controller.toggleSelectionMode();
    controller.toggleSelected(QStringLiteral("g-1"));
    controller.toggleSelected(QStringLiteral("g-2"));
    controller.setItems({ generic(2), generic(3) }, false);
    EXPECT_EQ(controller.selectedIds(), QStringList { QStringLiteral("g-2") });
    await(controller.approveSelected());
    EXPECT_EQ(sentIds(), QStringList { QStringLiteral("g-2") });
    EXPECT_EQ(statusOf(QStringLiteral("g-1")), QStringLiteral("PENDING"));

    // Above twenty it asks first; items added while the dialog is open are
    // not part of the answer.
    service->clearRequests();
    // Ids g-10 to g-30 make 21 records, one more than the list approves without asking.
    QList<QJsonObject> shown;
    for (int i = 10; i < 31; ++i)
        shown.append(generic(i));
    show(shown, true);
    QString asked;
    // The outer lambda is a plain function that does its work at once and returns the task of an
    // inner coroutine. The inner one captures nothing, so its frame does not depend on a lambda
    // object that is already gone.
    controller.setConfirm([&](ReviewListController::ConfirmRequest request) -> QCoro::Task<bool> {
        asked = request.title + QStringLiteral(" | ") + request.body;
        QList<QJsonObject> more = shown;
        more.append(generic(40));
        fake::ReviewStore::instance().put(generic(40));
        // The reload happens before the answer is given. g-40 is pending and in the store as well,
        // so only a set of ids fixed before the question keeps it out.
        controller.setItems(more, false);
        return []() -> QCoro::Task<bool> { co_return true; }();
    });
    await(controller.approveAllWithFriction());
    EXPECT_EQ(asked,
        QStringLiteral("Approve all loaded items? | This approves the 21 items currently loaded. Items on later pages "
                       "won't be included."));
    const QStringList sent = sentIds();
    EXPECT_EQ(sent.size(), 21);
    EXPECT_FALSE(sent.contains(QStringLiteral("g-40")));

    // Twenty go without asking; a refusal of the dialog sends nothing.
    service->clearRequests();
    show(shown.mid(0, 20));
    bool askedAgain = false;
    controller.setConfirm([&](ReviewListController::ConfirmRequest) -> QCoro::Task<bool> {
        askedAgain = true;
        return []() -> QCoro::Task<bool> { co_return false; }();
    });
    await(controller.approveAllWithFriction());
    EXPECT_FALSE(askedAgain);
    // Declining asks first even though the approval just before it did not.
    await(controller.declineAllWithConfirm());
    EXPECT_TRUE(askedAgain);
    for (const fake::Request &r : service->requests())
        EXPECT_FALSE(r.path.endsWith(QLatin1String("/bulk-reject")));
}

TEST_F(ReviewListControllerTest, RepliesWithoutADraftStayOutOfEveryApprove)
{
    // An empty draft leaves the draftText key out altogether. No platform is set either, which is
    // why the group key below starts with "::".
    const auto reply = [](const char *id, const char *draft) {
        QJsonObject payload { { QStringLiteral("parentPostId"), QStringLiteral("p1") } };
        if (*draft)
            payload.insert(QStringLiteral("draftText"), QString::fromLatin1(draft));
        return QJsonObject { { QStringLiteral("id"), QString::fromLatin1(id) },
            { QStringLiteral("actionType"), QStringLiteral("COMMENT_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("payload"), payload } };
    };
    // A decision draft still in its options phase is waiting for a choice, so approving all must
    // pass over it.
    QJsonObject options = generic(7);
    options.insert(QStringLiteral("actionType"), QStringLiteral("DECISION_DRAFT"));
    options.insert(QStringLiteral("payload"), QJsonObject { { QStringLiteral("phase"), QStringLiteral("options") } });
    show({ reply("c-1", "Yes!"), reply("c-2", ""), options, generic(8) });

    EXPECT_EQ(controller.groupApproveIds(QStringLiteral("::p1")), QStringList { QStringLiteral("c-1") });
    // The refusal comes before any request is made, so the log stays empty.
    await(controller.respondToItem(QStringLiteral("c-2"), false, true));
    EXPECT_TRUE(service->requests().isEmpty()) << "a reply nobody could read is not approved";
    await(controller.approveAllWithFriction());
    EXPECT_EQ(sentIds(), (QStringList { "c-1", "g-8" }));
    EXPECT_EQ(statusOf(QStringLiteral("c-2")), QStringLiteral("PENDING"));
    EXPECT_EQ(statusOf(QStringLiteral("g-7")), QStringLiteral("PENDING"));
}
