#pragma once

#include "models/dashboard/action_queue.h"
#include "services/dashboard/action_queue_api.h"
#include "services/messaging/decision_draft_action_api.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// The user's progress on the items of one dashboard action queue. The tile
// owns it, keyed by its widget's id, and hands it to every queue card it
// draws: the module's data is redrawn by the stream many times a minute,
// and a new item in the queue must not throw away a draft being edited or
// a send in flight.

enum class QueueItemPhase { idle, sending, sent };

// The last compose failure of an item.
struct ComposeIssue
{
    QString channel;
    QString message;
    bool retryable = true;
    std::optional<QString> fallbackChannel;
    bool operator==(const ComposeIssue &) const = default;
};

namespace action_queue {

// Equal for items whose shown content is equal; only meaningful within one
// running client.
QString contentHash(const ActionItem &item);
// The item's complete wire form as text.
QString rawHash(const ActionItem &item);
// "now", "<m>m ago", "<h>h ago", "<d>d ago"; a time in the future is "now".
QString relativeTime(const QDateTime &timestamp, const QDateTime &now);

// The queue's items with the local compositions put in their place. A
// composition made against a version of the item the service has since
// changed is stale: it is left out and named in staleIds for the owner to
// forget.
struct Reconciled
{
    QList<ActionItem> items;
    QStringList staleIds;
};
Reconciled reconcile(const QList<ActionItem> &queueItems, const QHash<QString, ActionItem> &composed,
    const QHash<QString, std::optional<QString>> &composedSourceHashes);
// Without the items retired at their current content and those whose
// conversation window closed.
QList<ActionItem> visibleItems(const QList<ActionItem> &effective, const QHash<QString, QString> &retired);

// The legacy items an operator approves. Items already sending or sent are
// left out, so a bulk approval never sends one a second time.
QList<ActionItem> pickForOperator(
    const BulkOperator &op, const QList<ActionItem> &items, const QHash<QString, QueueItemPhase> &phases);
// The confirmation's text: "<n> draft(s) ready to send.".
QString bulkConfirmText(int count);

struct BulkToast
{
    enum class Kind { none, success, warning, error };
    Kind kind = Kind::none;
    QString text;
};
BulkToast bulkToast(int sent, int failed);
// The ids of a bulk reply's data.approvedActionIds, as text.
QSet<QString> approvedIdsOf(const QJsonValue &replyBody);

// The item with what a compose reply gives; throws JsonShapeError when a
// value has the wrong type.
ActionItem applyComposePayload(const ActionItem &item, const QJsonObject &payload);
QString composeErrorMessage(const QString &code, const QString &reason);
bool isRetryableComposeError(const QString &code);
// The failed approval's "message" when the body holds a non-blank one.
QString legacyApproveErrorMessage(const QByteArray &replyBody);

} // namespace action_queue

class ActionQueueState : public QObject
{
    Q_OBJECT
public:
    // The approvals are sent over `http`.
    explicit ActionQueueState(DioClient &http, QObject *parent = nullptr);

    // The queue as the card last drew it; the fingerprints of retirements
    // and compositions are taken against it.
    void setQueueItems(const QList<ActionItem> &items);
    // Effective items in queue order; forgets stale compositions.
    QList<ActionItem> effectiveItems();
    QList<ActionItem> visibleItems();

    QueueItemPhase phase(const QString &id) const { return m_phases.value(id, QueueItemPhase::idle); }
    bool isExpanded(const QString &id) const { return m_expanded.contains(id); }
    bool isComposing(const QString &id) const { return m_composing.contains(id); }
    bool isEditing(const QString &id) const { return m_editing.contains(id); }
    std::optional<ComposeIssue> composeIssue(const QString &id) const;
    std::optional<QString> error(const QString &id) const;
    // The text of the item's open editor.
    QString draftEdit(const QString &id) const { return m_draftEdits.value(id); }
    bool isRetired(const QString &id) const { return m_retired.contains(id); }

    void toggleExpand(const QString &id);
    // Keeps what the user typed; draws nothing anew.
    void setDraftEdit(const QString &id, const QString &text);
    void toggleEdit(const ActionItem &item);

    void approveLegacy(const ActionItem &item);
    void bulkApprove(const QList<ActionItem> &items);
    void pickOption(const ActionItem &item, const ActionOption &option);
    void sendDrafted(const ActionItem &item);

    // How long a sent item stays on screen with its check mark.
    void setRetireDelays(int singleMs, int bulkMs);

signals:
    void changed();
    // kind is an action_queue::BulkToast::Kind.
    void toastRequested(int kind, const QString &title, const QString &message);

private:
    QCoro::Task<void> runLegacyApprove(ActionItem item);
    QCoro::Task<void> runBulkApprove(QList<ActionItem> items, QStringList ids);
    QCoro::Task<void> runCompose(ActionItem item, ActionOption option);
    QCoro::Task<void> runSendDrafted(ActionItem item, QString channel, std::optional<QString> edited);
    // An id with no fingerprint is retired at the queue's version when it fires.
    void retireLater(int delayMs, QHash<QString, std::optional<QString>> fingerprints, bool clearEverything);
    // One item's send has come back: its error shown, or the item marked sent
    // and retired after the usual pause.
    void settleSend(const QString &id, const std::optional<QString> &failure, std::optional<QString> fingerprint,
        bool clearEverything);
    std::optional<QString> rawSourceHash(const QString &id) const;
    void clearItemState(const QString &id);

    ActionQueueApi m_api;
    DecisionDraftActionApi m_decisions;
    QList<ActionItem> m_queueItems;
    QHash<QString, QString> m_retired;
    QHash<QString, QueueItemPhase> m_phases;
    QSet<QString> m_expanded;
    QHash<QString, ActionItem> m_composed;
    QHash<QString, std::optional<QString>> m_composedSourceHashes;
    QSet<QString> m_composing;
    QHash<QString, ComposeIssue> m_composeIssues;
    QSet<QString> m_editing;
    QHash<QString, QString> m_draftEdits;
    QHash<QString, QString> m_errors;
    int m_singleRetireMs = 900;
    int m_bulkRetireMs = 700;
};
