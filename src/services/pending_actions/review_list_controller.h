#pragma once

#include "services/pending_actions/pending_action_review_api.h"
#include "services/pending_actions/review_list_rows.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

// The state and flows of the approval list, without widgets: the rows it
// draws from the inbox's items, the selection, rows in flight, and the row
// and bulk decisions. The list widget draws what this holds and forwards
// presses; confirmations are asked through an injected dialog.
//
// What is approved is what the user could see: the selection only ever
// holds ids of rows on screen, "Approve all" acts on the items shown when it
// was pressed, rows whose draft is missing or whose reply is still to be
// chosen are never approved from here, and a bulk approve first reads each
// record again and holds back any that changed since the list showed it.
class ReviewListController : public QObject
{
    Q_OBJECT
public:
    struct ConfirmRequest
    {
        QString title;
        QString body;
        QString confirmLabel;
    };
    // True only for an explicit yes.
    using Confirm = std::function<QCoro::Task<bool>(ConfirmRequest)>;
    // Reloads the inbox from its first page; throws when that fails.
    using Refresh = std::function<QCoro::Task<void>()>;

    // The rows' and the bulk bar's requests go over `http`.
    explicit ReviewListController(DioClient &http, QObject *parent = nullptr);

    void setOnRefresh(Refresh onRefresh) { m_onRefresh = std::move(onRefresh); }
    void setOnResolved(std::function<void(const QString &)> onResolved) { m_onResolved = std::move(onResolved); }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now(); }

    // The inbox's items, in its order; the rows are sorted apart from them.
    void setItems(QList<QJsonObject> items, bool hasMore);
    const QList<QJsonObject> &items() const { return m_items; }
    bool hasMore() const { return m_hasMore; }
    const QList<reviewlist::ReviewRow> &rows() const { return m_rows; }
    // The ids of the loaded items, in item order, empty ones dropped.
    QStringList loadedIds() const;

    bool bulkBusy() const { return m_bulkBusy; }
    bool selectionMode() const { return m_selectionMode; }
    const QStringList &selectedIds() const { return m_selectedIds; }
    bool isSelected(const QString &id) const { return m_selectedIds.contains(id); }
    bool isExpanded(const QString &id) const { return m_expandedIds.contains(id); }
    reviewlist::PendingActionRowAction rowAction(const QString &id) const;
    const std::optional<QString> &approvingGroupKey() const { return m_approvingGroupKey; }
    // Approvable replies of a group (what its "Approve all" sends).
    QStringList groupApproveIds(const QString &groupKey) const;

    void toggleSelectionMode();
    void toggleSelected(const QString &id);
    void toggleExpanded(const QString &id);

    QCoro::Task<void> respondToItem(QString id, bool broadcast, bool approve);

    QCoro::Task<void> approveAllWithFriction();
    QCoro::Task<void> approveSelected();
    QCoro::Task<void> declineAllWithConfirm();
    QCoro::Task<void> approveGroupWithConfirm(QString groupKey);
    QCoro::Task<void> runBulkApprove(QStringList ids);
    QCoro::Task<void> runBulkReject(QStringList ids);

signals:
    // Flags, selection or rows in flight changed: redraw the rows.
    void changed();
    // New items: the rows themselves changed.
    void itemsChanged();

private:
    enum class Verb { Approve, Decline };
    QCoro::Task<void> runBulk(QStringList ids, Verb verb);
    QCoro::Task<bool> confirm(ConfirmRequest request);
    // Asks first when there is a request, then runs the verb over the ids
    // that are still loaded once the answer comes.
    QCoro::Task<void> confirmThenRun(std::optional<ConfirmRequest> request, QStringList ids, Verb verb);
    // The ids still among the loaded items, in the given order, once each.
    QStringList stillLoaded(const QStringList &ids) const;
    const QJsonObject *itemById(const QString &id) const;

    PendingActionReviewApi m_reviews;
    QList<QJsonObject> m_items;
    QList<reviewlist::ReviewRow> m_rows;
    bool m_hasMore = false;
    bool m_bulkBusy = false;
    bool m_selectionMode = false;
    QStringList m_selectedIds; // in the order they were picked
    QSet<QString> m_expandedIds;
    QHash<QString, reviewlist::PendingActionRowAction> m_rowActions;
    // The ids a running bulk request decides on, with its verb: their rows
    // count as in flight, so one item is never sent twice at once.
    QSet<QString> m_bulkIds;
    reviewlist::PendingActionRowAction m_bulkAction = reviewlist::PendingActionRowAction::None;
    std::optional<QString> m_approvingGroupKey;
    Refresh m_onRefresh;
    std::function<void(const QString &)> m_onResolved;
    Confirm m_confirm;
    std::function<QDateTime()> m_now;
};
