/*
 * Holds the loaded review items with their selection, expansion and in-flight marks, and carries
 * out approve and decline decisions on them. A single decision goes through respondToItem. The
 * bulk entry points fix a list of ids, ask where needed, and end in runBulk, which lets one batch
 * run at a time. Work is done in coroutines, so the item list may change, or the controller be
 * destroyed, at any suspension: ids are kept rather than pointers, and a QPointer is tested before
 * members are used again.
 */
#include "services/pending_actions/review_list_controller.h"

#include "services/notice_sink.h"
#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_action_review_api.h"
#include "services/pending_actions/review_notice_texts.h"
#include "utils/finished_task.h"

#include <QDebug>
#include <QPointer>
#include <vector>

using reviewlist::PendingActionRowAction;
using Outcome = ReviewCallResult::Outcome;

namespace {

// The inbox reloaded; a failed reload only writes `line` with its text.
QCoro::Task<void> reloadLogged(ReviewListController::Refresh refresh, const char *line)
{
    // Both the call and the wait sit inside the try, so an exception derived from std::exception
    // from either one ends here. The callers still have in-flight marks to clear after the reload,
    // and an escaping exception would skip that and leave rows stuck.
    try {
        QCoro::Task<void> reload = refresh();
        co_await reload;
    } catch (const std::exception &error) {
        qWarning().noquote() << line << error.what();
    }
}

// Above this many items a bulk approve asks first.
constexpr int kConfirmAbove = 20;

// Whether the service's copy of a record is still the one the row showed.
// The service stamps every change in `updatedAt`; without a stamp, what the
// row was drawn from (and the service would carry out) is compared, key by
// key as far as the list's copy carries it (a list may send less of a
// record than its own endpoint).
bool sameAsShown(const QJsonObject &shown, const QJsonObject &now)
{
    // Status is compared even when a stamp exists, so a record that went from pending to anything
    // else never counts as unchanged.
    if (shown.value(QStringLiteral("status")) != now.value(QStringLiteral("status")))
        return false;
    const QJsonValue stamp = shown.value(QStringLiteral("updatedAt"));
    // With a stamp on the shown copy the stamp alone decides: shown "A" against now "B" is a
    // change even if the content is identical, and a stamp missing from the fresh copy also counts
    // as one.
    if (!stamp.isUndefined() && !stamp.isNull())
        return stamp == now.value(QStringLiteral("updatedAt"));
    for (const char *key : { "actionType", "reason", "content", "payload" }) {
        const QJsonValue seen = shown.value(QLatin1String(key));
        // A key the list left out is skipped, but a key it showed and the fresh record lacks
        // compares unequal to undefined and reports a change.
        if (!seen.isUndefined() && seen != now.value(QLatin1String(key)))
            return false;
    }
    return true;
}

QString heldBackMessage(int count)
{
    return count == 1 ? QStringLiteral("1 changed since you looked, so I didn't send it. Open it to review the new "
                                       "version.")
                      : QStringLiteral("%1 changed since you looked, so I didn't send them. Open them to review the "
                                       "new versions.")
                            .arg(count);
}

} // namespace

ReviewListController::ReviewListController(DioClient &http, QObject *parent)
    : QObject(parent)
    , m_reviews(http)
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
{ }

// Replaces the whole list, so every pointer handed out by itemById earlier is invalid afterwards.
// The rows are rebuilt before the signal goes out, so listeners see items, rows and selection that
// agree. Expanded ids are left as they were.
void ReviewListController::setItems(QList<QJsonObject> items, bool hasMore)
{
    m_items = std::move(items);
    m_hasMore = hasMore;
    m_rows = reviewlist::buildRenderRows(m_items);
    // A selected id that is no longer on screen must not be sent by a
    // later "Approve selected", nor counted in its label.
    QStringList kept;
    for (const QString &id : std::as_const(m_selectedIds)) {
        const QJsonObject *item = itemById(id);
        if (item && reviewlist::approvableFromList(*item))
            kept.append(id);
    }
    m_selectedIds = kept;
    emit itemsChanged();
}

QStringList ReviewListController::loadedIds() const
{
    QStringList ids;
    for (const QJsonObject &item : m_items) {
        const QString id = reviewlist::idOf(item);
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

// The pointer leads into m_items and lasts only until the list is replaced. Use it before the next
// co_await, or look the id up again. When two items share an id, the first one wins.
const QJsonObject *ReviewListController::itemById(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const QJsonObject &item : m_items) {
        if (reviewlist::idOf(item) == id)
            return &item;
    }
    return nullptr;
}

// Keeps the given order and drops repeats: for a, b, a with b no longer loaded, the result is just
// a.
QStringList ReviewListController::stillLoaded(const QStringList &ids) const
{
    QStringList out;
    for (const QString &id : ids) {
        if (itemById(id) && !out.contains(id))
            out.append(id);
    }
    return out;
}

// A running bulk request takes precedence over a row's own mark. None means the row is idle, which
// respondToItem requires before it sends anything.
PendingActionRowAction ReviewListController::rowAction(const QString &id) const
{
    if (m_bulkIds.contains(id))
        return m_bulkAction;
    return m_rowActions.value(id, PendingActionRowAction::None);
}

// Returns the approvable items of the first group row with this key, in row order. An unknown key
// gives an empty list, which the caller treats as nothing to do.
QStringList ReviewListController::groupApproveIds(const QString &groupKey) const
{
    for (const reviewlist::ReviewRow &row : m_rows) {
        if (row.kind != reviewlist::ReviewRow::Kind::Group || row.group.key != groupKey)
            continue;
        QStringList ids;
        for (const QJsonObject &item : row.group.items) {
            if (reviewlist::approvableFromList(item))
                ids.append(reviewlist::idOf(item));
        }
        return ids;
    }
    return {};
}

void ReviewListController::toggleSelectionMode()
{
    m_selectionMode = !m_selectionMode;
    // Leaving the mode drops the selection, so ids picked earlier cannot come back unseen when it
    // is entered again.
    if (!m_selectionMode)
        m_selectedIds.clear();
    emit changed();
}

void ReviewListController::toggleSelected(const QString &id)
{
    const QJsonObject *item = itemById(id);
    // Only what "Approve selected" could send can be picked.
    if (!item || !reviewlist::approvableFromList(*item))
        return;
    if (!m_selectedIds.removeOne(id))
        m_selectedIds.append(id);
    emit changed();
}

void ReviewListController::toggleExpanded(const QString &id)
{
    if (id.isEmpty())
        return;
    // remove() reports whether the id was present, so one call both tests and collapses; only an
    // absent id is inserted.
    if (!m_expandedIds.remove(id))
        m_expandedIds.insert(id);
    emit changed();
}

// Decides one row. The mark is set before the request starts, so a second press while it is
// pending stops at the rowAction check, as does a press on a row inside a running batch. Each path
// that ends with the controller alive takes the mark off again.
QCoro::Task<void> ReviewListController::respondToItem(QString id, bool broadcast, bool approve)
{
    const QJsonObject *item = itemById(id);
    if (!item || rowAction(id) != PendingActionRowAction::None)
        co_return;
    // A reply with no draft yet would let the service send one nobody read.
    if (approve && !reviewlist::approvableFromList(*item))
        co_return;
    // Worked out before the first suspension, because the item pointer may no longer be valid
    // after it.
    const QString type = broadcast ? QStringLiteral("BROADCAST_POST") : reviewlist::actionTypeOf(*item);
    const QPointer<ReviewListController> self(this);
    m_rowActions.insert(id, approve ? PendingActionRowAction::Approve : PendingActionRowAction::Decline);
    emit changed();
    QCoro::Task<ReviewCallResult> call = approve ? m_reviews.approveRow(id, type) : m_reviews.rejectRow(id, type);
    const ReviewCallResult result = co_await call;
    if (!self)
        co_return;
    if (result.ok()) {
        NoticeSink::toast(ToastVariant::Success, approve ? QStringLiteral("Approved") : QStringLiteral("Declined"));
        if (m_onResolved)
            m_onResolved(id);
        // The callback is outside code and may have destroyed the controller, so the pointer is
        // tested a second time before the row's state is cleared.
        if (!self)
            co_return;
        m_rowActions.remove(id);
        m_expandedIds.remove(id);
        m_selectedIds.removeOne(id);
        emit changed();
        co_return;
    }
    if (result.outcome == Outcome::NotReady) {
        NoticeSink::toast(ToastVariant::Warning, reviewnotices::notReadyTitle, reviewnotices::notReadyMessage);
    } else {
        NoticeSink::toast(ToastVariant::Error,
            approve ? QStringLiteral("Couldn't approve this") : QStringLiteral("Couldn't decline this"),
            result.serverMessage.value_or(reviewnotices::tryAgain));
    }
    if (result.outcome == Outcome::Unknown && m_onRefresh) {
        // It may have gone through: the row stays in flight until the inbox
        // shows where it stands, rather than inviting a second send.
        co_await reloadLogged(m_onRefresh, "[PendingActions] Reload after an unconfirmed decision failed:");
        if (!self)
            co_return;
    }
    m_rowActions.remove(id);
    emit changed();
}

// Without a confirm handler the answer is no, so an action that needs agreement does not run
// unasked.
QCoro::Task<bool> ReviewListController::confirm(ConfirmRequest request)
{
    if (!m_confirm)
        co_return false;
    QCoro::Task<bool> asking = m_confirm(std::move(request));
    const bool answer = co_await asking;
    co_return answer;
}

// Without a request the batch starts directly. The ids are filtered again after the dialog, since
// the list may have been reloaded while it was open, and runBulk repeats the busy check for a
// batch started meanwhile.
QCoro::Task<void> ReviewListController::confirmThenRun(
    std::optional<ConfirmRequest> request, QStringList ids, Verb verb)
{
    const QPointer<ReviewListController> self(this);
    if (request) {
        QCoro::Task<bool> asking = confirm(std::move(*request));
        const bool confirmed = co_await asking;
        if (!self || !confirmed)
            co_return;
    }
    QCoro::Task<void> run = runBulk(stillLoaded(ids), verb);
    co_await run;
}

QCoro::Task<void> ReviewListController::approveAllWithFriction()
{
    const int count = int(m_items.size());
    if (m_bulkBusy || count == 0)
        return finishedTask();
    // What is on screen now is what the user agrees to: items the inbox
    // appends while the dialog is open are not part of it.
    QStringList ids;
    for (const QJsonObject &item : m_items) {
        if (reviewlist::approvableFromList(item))
            ids.append(reviewlist::idOf(item));
    }
    std::optional<ConfirmRequest> request;
    // The limit itself does not ask: 20 loaded items run straight away, 21 bring up the dialog.
    if (count > kConfirmAbove) {
        request = ConfirmRequest { QStringLiteral("Approve all loaded items?"),
            m_hasMore ? QStringLiteral("This approves the %1 items currently loaded. Items on later pages won't be "
                                       "included.")
                            .arg(count)
                      : QStringLiteral("This approves all %1 items waiting on you.").arg(count),
            QStringLiteral("Approve all") };
    }
    return confirmThenRun(std::move(request), std::move(ids), Verb::Approve);
}

QCoro::Task<void> ReviewListController::approveSelected()
{
    if (m_bulkBusy || m_selectedIds.isEmpty())
        return finishedTask();
    const qsizetype n = m_selectedIds.size();
    std::optional<ConfirmRequest> request;
    if (n > kConfirmAbove) {
        request = ConfirmRequest { QStringLiteral("Approve %1 items?").arg(n),
            QStringLiteral("This approves all %1 selected items.").arg(n), QStringLiteral("Approve selected") };
    }
    // The selection is passed by value, so toggling rows while the dialog is open does not alter
    // what was agreed to.
    return confirmThenRun(std::move(request), m_selectedIds, Verb::Approve);
}

// Asks whatever the count, unlike approving. The ids come from loadedIds, so items that could not
// be approved from the list are included and only those without an id are left out.
QCoro::Task<void> ReviewListController::declineAllWithConfirm()
{
    const int count = int(m_items.size());
    if (m_bulkBusy || count == 0)
        return finishedTask();
    ConfirmRequest request { QStringLiteral("Decline all loaded items?"),
        QStringLiteral("This declines the %1 items currently loaded. This can't be undone.").arg(count),
        QStringLiteral("Decline all") };
    return confirmThenRun(std::move(request), loadedIds(), Verb::Decline);
}

QCoro::Task<void> ReviewListController::approveGroupWithConfirm(QString groupKey)
{
    if (m_bulkBusy)
        co_return;
    const QStringList ids = groupApproveIds(groupKey);
    if (ids.isEmpty())
        co_return;
    const qsizetype n = ids.size();
    const QString word = n == 1 ? QStringLiteral("reply") : QStringLiteral("replies");
    const QPointer<ReviewListController> self(this);
    ConfirmRequest request { QStringLiteral("Approve all %1 %2 on this post?").arg(n).arg(word),
        QStringLiteral("This sends all %1 drafted %2 under this post.").arg(n).arg(word),
        QStringLiteral("Approve all") };
    QCoro::Task<bool> asking = confirm(std::move(request));
    const bool confirmed = co_await asking;
    // Another batch may have begun while the dialog was open. runBulk would refuse this one, so
    // stopping here keeps the group from being marked as approving.
    if (!self || !confirmed || m_bulkBusy)
        co_return;
    m_approvingGroupKey = groupKey;
    emit changed();
    QStringList loaded = stillLoaded(ids);
    QCoro::Task<void> run = runBulkApprove(std::move(loaded));
    co_await run;
    if (!self)
        co_return;
    // Cleared whether the batch succeeded or failed, since runBulk reports its own result and
    // returns nothing.
    m_approvingGroupKey.reset();
    emit changed();
}

QCoro::Task<void> ReviewListController::runBulkApprove(QStringList ids)
{
    QCoro::Task<void> run = runBulk(std::move(ids), Verb::Approve);
    co_await run;
}

QCoro::Task<void> ReviewListController::runBulkReject(QStringList ids)
{
    QCoro::Task<void> run = runBulk(std::move(ids), Verb::Decline);
    co_await run;
}

// Runs one batch in stages: mark the rows, re-read them when approving, send one request, report,
// reload, unmark. An empty list or a batch already running returns without any notice.
QCoro::Task<void> ReviewListController::runBulk(QStringList ids, Verb verb)
{
    if (ids.isEmpty() || m_bulkBusy)
        co_return;
    const bool approve = verb == Verb::Approve;
    const QString failedTitle
        = approve ? QStringLiteral("Could not approve those items") : QStringLiteral("Could not decline those items");
    const QPointer<ReviewListController> self(this);
    // Set with no suspension since the check above, so no other coroutine on this thread can slip
    // in between and start a second batch.
    m_bulkBusy = true;
    m_bulkIds = QSet<QString>(ids.cbegin(), ids.cend());
    m_bulkAction = approve ? PendingActionRowAction::Approve : PendingActionRowAction::Decline;
    emit changed();

    // The bulk request names ids only, so the service would carry out its
    // current version of each: read every record again first and hold back
    // any that is no longer what the row showed.
    QStringList send;
    int heldBack = 0;
    bool unreadable = false;
    if (approve) {
        // QCoro tasks start when they are called, so the reads are all under way before the first
        // is awaited. The loop then collects the results in the order of the ids.
        std::vector<QCoro::Task<ReviewCallResult>> reads;
        reads.reserve(size_t(ids.size()));
        for (const QString &id : std::as_const(ids))
            reads.push_back(m_reviews.load(id));
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QCoro::Task<ReviewCallResult> &read = reads[size_t(i)];
            const ReviewCallResult current = co_await read;
            if (!self)
                co_return;
            // Looked up again after the wait because the list may have been replaced; an id no
            // longer on screen is held back.
            const QJsonObject *shown = itemById(ids[i]);
            // Of five ids, three unchanged, one edited and one answering 404 give three to send
            // and two held back. If one still on screen fails to load in another way, the entire
            // batch is dropped below.
            if (current.ok() && shown && sameAsShown(*shown, current.data))
                send.append(ids[i]);
            else if (current.ok() || current.status == 404 || !shown)
                ++heldBack;
            else
                unreadable = true;
        }
    } else {
        // Declining skips the re-read, so nothing is held back and the ids go out as given.
        send = ids;
    }

    bool requestFailed = unreadable;
    bool unknown = false;
    QJsonObject data;
    // When every record was held back there is no request to make; the empty data still goes on to
    // the report, where the held-back message is shown.
    if (!requestFailed && !send.isEmpty()) {
        QCoro::Task<ReviewCallResult> call = approve ? m_reviews.bulkApprove(send) : m_reviews.bulkReject(send);
        const ReviewCallResult result = co_await call;
        if (!self)
            co_return;
        requestFailed = !result.ok();
        unknown = result.outcome == Outcome::Unknown;
        data = result.data;
    }

    if (requestFailed) {
        // Select mode and the selection stay for another try.
        NoticeSink::toast(ToastVariant::Error, failedTitle, reviewnotices::tryAgain);
        // Unknown is set only by the bulk request itself. A batch stopped by an unreadable record
        // sent nothing, so it needs no reload.
        if (unknown && m_onRefresh) {
            // It may have gone through: show where things stand before the
            // bar offers the same request again.
            co_await reloadLogged(m_onRefresh, "[PendingActions] Reload after an unconfirmed bulk request failed:");
            if (!self)
                co_return;
        }
        m_bulkBusy = false;
        m_bulkIds.clear();
        emit changed();
        co_return;
    }

    reviewlist::BulkOutcome outcome
        = reviewlist::bulkOutcome(data, approve ? QStringLiteral("sent") : QStringLiteral("declined"),
            approve ? QStringLiteral("approvedActionIds") : QStringLiteral("rejectedActionIds"), heldBack);
    // Replaces whatever message the outcome carried; its title and variant stay.
    if (heldBack > 0)
        outcome.message = heldBackMessage(heldBack);
    NoticeSink::toast(outcome.variant, outcome.title, outcome.message);
    m_selectionMode = false;
    m_selectedIds.clear();
    emit changed();

    if (m_onRefresh) {
        // The decisions went through and the toast said so; a failed
        // reload is the inbox's to show, not a failed approval.
        co_await reloadLogged(m_onRefresh, "[PendingActions] Reload after a bulk decision failed:");
        if (!self)
            co_return;
    }
    // Released only after the reload, so the decided rows stay in flight, and further batches stay
    // blocked, until the reload has finished or failed.
    m_bulkBusy = false;
    m_bulkIds.clear();
    emit changed();
}
