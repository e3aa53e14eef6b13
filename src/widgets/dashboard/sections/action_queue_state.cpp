/*
 * Keeps what the user has done to queue items separately from the queue data, and sends approvals
 * and channel choices to the server. The free functions work only on their arguments: they lay
 * composed versions over queue items, drop retired ones, choose bulk targets and turn replies into
 * text. ActionQueueState holds the maps, keyed by item id, that these rules read. A send marks its
 * items as sending, emits changed() and starts a detached coroutine, which later records the
 * outcome and emits changed() again. A sent item stays in that phase until a timer retires it by
 * content fingerprint, so the same id with new content shows up again.
 */
#include "widgets/dashboard/sections/action_queue_state.h"

#include "services/dashboard/action_queue_api.h"
#include "services/http/http_types.h"
#include "services/messaging/decision_draft_action_api.h"
#include "services/messaging/pending_action_errors.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace action_queue {

namespace {

const QString kCouldNotSend = QStringLiteral("Could not send. Please try again.");

} // namespace

// Fingerprint used for retiring. Only the fields joined here count: a change to the options or the
// recipient, for example, does not bring a retired item back, while a new draft does.
QString contentHash(const ActionItem &item)
{
    const QString joined = item.draft.value_or(QString()) + item.context.value_or(QString())
        + debugName(item.contextStatus) + item.phase.value_or(QString()) + item.situation.value_or(QString())
        + (item.rung ? QString::number(*item.rung) : QString()) + item.chosenChannel.value_or(QString())
        + item.draftSubject.value_or(QString());
    return QString::number(qHash(joined));
}

// The whole serialized item rather than a digest, so a change in any serialized field counts. It
// is stricter than contentHash() because it decides whether a composed version still rests on the
// queue item it came from.
QString rawHash(const ActionItem &item)
{
    return QString::fromUtf8(ordered_json::writeOrderedJson(item.toJson()));
}

// Every division rounds down: 59 s gives "now", 3599 s gives "59m ago", and 90000 s is 25 hours
// and gives "1d ago". A timestamp later than now gives negative seconds and so also "now".
QString relativeTime(const QDateTime &timestamp, const QDateTime &now)
{
    const qint64 seconds = timestamp.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours > 23)
        return QStringLiteral("%1d ago").arg(hours / 24);
    return QStringLiteral("%1h ago").arg(hours);
}

// The queue decides which items exist and in what order; a composed version only replaces the
// queue item with the same id. The inputs are left untouched, and outdated ids are reported in
// staleIds for the caller to drop.
Reconciled reconcile(const QList<ActionItem> &queueItems, const QHash<QString, ActionItem> &composed,
    const QHash<QString, std::optional<QString>> &composedSourceHashes)
{
    Reconciled out;
    for (const ActionItem &item : queueItems) {
        const auto local = composed.constFind(item.id);
        if (local == composed.constEnd()) {
            out.items.append(item);
            continue;
        }
        const std::optional<QString> source = composedSourceHashes.value(item.id);
        // The queue item changed after the composition, so the server's version wins. With no
        // recorded source there is nothing to compare, and the composed version stays.
        if (source && *source != rawHash(item)) {
            out.items.append(item);
            if (!out.staleIds.contains(item.id))
                out.staleIds.append(item.id);
            continue;
        }
        out.items.append(*local);
    }
    return out;
}

QList<ActionItem> visibleItems(const QList<ActionItem> &effective, const QHash<QString, QString> &retired)
{
    QList<ActionItem> out;
    for (const ActionItem &item : effective) {
        const auto gone = retired.constFind(item.id);
        // Id and content must both match. If an item was retired with draft "A" and the queue now
        // carries draft "B" under the same id, it is shown as new work.
        if (gone != retired.constEnd() && *gone == contentHash(item))
            continue;
        if (item.messageMode() == QLatin1String("window-closed"))
            continue;
        out.append(item);
    }
    return out;
}

// Chooses what a bulk operator may send. Items with a compose phase are left out, as are those
// already sending or sent; an id without an entry in phases counts as idle.
QList<ActionItem> pickForOperator(
    const BulkOperator &op, const QList<ActionItem> &items, const QHash<QString, QueueItemPhase> &phases)
{
    QList<ActionItem> out;
    for (const ActionItem &item : items) {
        if (item.phase)
            continue;
        if (phases.value(item.id, QueueItemPhase::idle) != QueueItemPhase::idle)
            continue;
        if (op.appliesTo == BulkOperatorScope::sufficientContext) {
            const std::optional<QString> mode = item.messageMode();
            // An item without a message mode passes. One that names a mode passes only if it is
            // "freeform".
            if (item.contextStatus != ActionItemContextStatus::sufficient
                || (mode && *mode != QLatin1String("freeform")))
                continue;
        }
        out.append(item);
    }
    return out;
}

QString bulkConfirmText(int count)
{
    return QStringLiteral("%1 %2 ready to send.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("draft") : QStringLiteral("drafts"));
}

// Two sent and one failed gives a warning reading "2 replies sent, 1 could not be sent". None sent
// is an error, none failed a success, and zero for both returns a default toast with no text.
BulkToast bulkToast(int sent, int failed)
{
    QStringList parts;
    if (sent > 0)
        parts.append(QStringLiteral("%1 %2 sent").arg(sent).arg(sent == 1 ? "reply" : "replies"));
    if (failed > 0)
        parts.append(QStringLiteral("%1 could not be sent").arg(failed));
    if (parts.isEmpty())
        return {};
    const BulkToast::Kind kind = sent == 0 ? BulkToast::Kind::error
        : failed == 0                      ? BulkToast::Kind::success
                                           : BulkToast::Kind::warning;
    return { kind, parts.join(QStringLiteral(", ")) };
}

// A reply of an unexpected shape yields an empty set, which runBulkApprove() treats as no item
// approved. Ids are turned into text so that they compare with the string ids of the items.
QSet<QString> approvedIdsOf(const QJsonValue &replyBody)
{
    QSet<QString> out;
    const QJsonValue data = replyBody.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return out;
    const QJsonValue approved = data.toObject().value(QStringLiteral("approvedActionIds"));
    if (!approved.isArray())
        return out;
    for (const QJsonValue &id : approved.toArray())
        out.insert(json::textForm(id));
    return out;
}

// Builds the composed version of an item from the server's answer. The result is a new item; the
// one passed in is not modified.
ActionItem applyComposePayload(const ActionItem &item, const QJsonObject &payload)
{
    ActionItem::Changes changes;
    changes.chosenChannel = json::optString(payload, QStringLiteral("chosenChannel"));
    changes.draftSubject = json::optString(payload, QStringLiteral("draftSubject"));
    changes.draft = json::optString(payload, QStringLiteral("draftBody"));
    if (const QJsonValue options = payload.value(QStringLiteral("options")); options.isArray()) {
        QList<ActionOption> list;
        for (const QJsonValue &option : options.toArray())
            if (option.isObject())
                list.append(ActionOption::fromJson(option.toObject()));
        changes.options = list;
    }
    if (const QJsonValue hint = payload.value(QStringLiteral("connectHint")); hint.isObject())
        changes.connectHint = ActionConnectHint::fromJson(hint.toObject());
    // Other phase values are ignored and leave the change unset, so an unknown phase from the
    // server never reaches the item from here.
    if (const std::optional<QString> phase = json::optString(payload, QStringLiteral("phase"));
        phase && (*phase == QLatin1String("options") || *phase == QLatin1String("drafted")))
        changes.phase = phase;
    // Truncates toward zero: 2.9 becomes 2.
    if (const std::optional<double> rung = json::optNumber(payload, QStringLiteral("rung")))
        changes.rung = int(std::trunc(*rung));
    changes.situation = json::optString(payload, QStringLiteral("situation"));
    if (const std::optional<QJsonObject> recipient = json::optObject(payload, QStringLiteral("recipient"))) {
        changes.recipientName = json::optString(*recipient, QStringLiteral("name"));
        changes.recipientEmail = json::optString(*recipient, QStringLiteral("email"));
        changes.recipientPhone = json::optString(*recipient, QStringLiteral("phone"));
    }
    // Starts from the item's existing payload so that its other keys survive when messageMode is
    // added or replaced.
    QJsonObject itemPayload = item.payload.value_or(QJsonObject());
    if (const std::optional<QString> mode = json::optString(payload, QStringLiteral("messageMode")))
        itemPayload.insert(QStringLiteral("messageMode"), *mode);
    changes.payload = itemPayload;
    return item.copyWith(changes);
}

// A reason from the server takes precedence over the texts chosen by code; one made only of
// whitespace counts as absent.
QString composeErrorMessage(const QString &code, const QString &reason)
{
    if (!reason.trimmed().isEmpty())
        return reason.trimmed();
    if (code == QLatin1String("channel_not_offered") || code == QLatin1String("channel_not_supported"))
        return QStringLiteral("That option isn't available anymore. Pick another.");
    if (code == QLatin1String("invalid_phase"))
        return QStringLiteral("This is already being handled. Refresh to see the latest.");
    return QStringLiteral("Something went wrong. Try again.");
}

// Only the listed codes are final. An unknown or empty code counts as retryable.
bool isRetryableComposeError(const QString &code)
{
    static const QStringList kFinal { QStringLiteral("channel_not_offered"), QStringLiteral("channel_not_supported"),
        QStringLiteral("whatsapp_unavailable"), QStringLiteral("no_recipient_email"), QStringLiteral("invalid_phase") };
    return !kFinal.contains(code);
}

// A body that is not a JSON object parses to an empty object, so it ends in the general text just
// as a missing or blank message does.
QString legacyApproveErrorMessage(const QByteArray &replyBody)
{
    const QJsonValue message = QJsonDocument::fromJson(replyBody).object().value(QStringLiteral("message"));
    if (message.isString() && !message.toString().trimmed().isEmpty())
        return message.toString().trimmed();
    return kCouldNotSend;
}

} // namespace action_queue

using namespace action_queue;

ActionQueueState::ActionQueueState(DioClient &http, QObject *parent)
    : QObject(parent)
    , m_api(http)
    , m_decisions(http)
{ }

// Does not emit changed(), so the caller has to redraw. Local edits, phases and composed versions
// are kept; outdated compositions go at the next effectiveItems() call.
void ActionQueueState::setQueueItems(const QList<ActionItem> &items)
{
    m_queueItems = items;
}

// Not const, because reading also cleans up: compositions found stale are forgotten here. The
// removal waits until reconcile() has finished walking the same maps.
QList<ActionItem> ActionQueueState::effectiveItems()
{
    Reconciled reconciled = reconcile(m_queueItems, m_composed, m_composedSourceHashes);
    for (const QString &id : reconciled.staleIds) {
        m_composed.remove(id);
        m_composedSourceHashes.remove(id);
    }
    return reconciled.items;
}

QList<ActionItem> ActionQueueState::visibleItems()
{
    return action_queue::visibleItems(effectiveItems(), m_retired);
}

std::optional<ComposeIssue> ActionQueueState::composeIssue(const QString &id) const
{
    const auto it = m_composeIssues.constFind(id);
    return it == m_composeIssues.constEnd() ? std::nullopt : std::optional<ComposeIssue>(*it);
}

std::optional<QString> ActionQueueState::error(const QString &id) const
{
    const auto it = m_errors.constFind(id);
    return it == m_errors.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void ActionQueueState::toggleExpand(const QString &id)
{
    if (m_expanded.contains(id))
        m_expanded.remove(id);
    else
        m_expanded.insert(id);
    emit changed();
}

// Text for an item whose editor is closed is dropped. No changed() is emitted, so typing does not
// trigger a redraw from here.
void ActionQueueState::setDraftEdit(const QString &id, const QString &text)
{
    if (m_editing.contains(id))
        m_draftEdits.insert(id, text);
}

void ActionQueueState::toggleEdit(const ActionItem &item)
{
    // remove() is true only if the editor was open. Closing it discards the typed text; opening it
    // starts from the item's current draft.
    if (m_editing.remove(item.id)) {
        m_draftEdits.remove(item.id);
    } else {
        m_editing.insert(item.id);
        m_draftEdits.insert(item.id, item.draft.value_or(QString()));
    }
    emit changed();
}

void ActionQueueState::setRetireDelays(int singleMs, int bulkMs)
{
    m_singleRetireMs = singleMs;
    m_bulkRetireMs = bulkMs;
}

// Looks in the queue's own items, not the effective ones, since reconcile() later compares against
// the queue version. Empty when the id is no longer queued.
std::optional<QString> ActionQueueState::rawSourceHash(const QString &id) const
{
    for (const ActionItem &item : m_queueItems)
        if (item.id == id)
            return rawHash(item);
    return std::nullopt;
}

void ActionQueueState::clearItemState(const QString &id)
{
    m_phases.remove(id);
    m_expanded.remove(id);
    m_editing.remove(id);
    m_draftEdits.remove(id);
    m_composeIssues.remove(id);
    m_composed.remove(id);
    m_composedSourceHashes.remove(id);
}

// Hides sent items after a delay, during which they still show as sent. Each fingerprint names the
// content to hide; an empty one means the queue's version at the moment the timer fires, and if
// the item has left the queue by then, nothing is recorded.
void ActionQueueState::retireLater(
    int delayMs, QHash<QString, std::optional<QString>> fingerprints, bool clearEverything)
{
    // The timer is the state's child: it dies with the state, and the state
    // outlives the cards that show it.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, fingerprints, clearEverything] {
        timer->deleteLater();
        for (auto it = fingerprints.constBegin(); it != fingerprints.constEnd(); ++it) {
            const QString &id = it.key();
            if (it.value()) {
                m_retired.insert(id, *it.value());
            } else {
                // The queue's own version: the one the row would fall back to.
                for (const ActionItem &item : m_queueItems)
                    if (item.id == id) {
                        m_retired.insert(id, contentHash(item));
                        break;
                    }
            }
            // Runs after the retirement is recorded, so by the time changed() is emitted the item
            // is hidden rather than back to idle. If its content changed during the delay, it
            // reappears without the old phase.
            if (clearEverything) {
                clearItemState(id);
            } else {
                m_phases.remove(id);
                m_expanded.remove(id);
            }
        }
        emit changed();
    });
    timer->start(delayMs);
}

// Common end of both single-item sends. A failure removes the phase, which makes the item idle and
// sendable again, and keeps the message under its id. A success starts the retirement.
void ActionQueueState::settleSend(
    const QString &id, const std::optional<QString> &failure, std::optional<QString> fingerprint, bool clearEverything)
{
    if (failure) {
        m_phases.remove(id);
        m_errors.insert(id, *failure);
    } else {
        m_phases.insert(id, QueueItemPhase::sent);
        retireLater(m_singleRetireMs, { { id, std::move(fingerprint) } }, clearEverything);
    }
    emit changed();
}

void ActionQueueState::approveLegacy(const ActionItem &item)
{
    // The phase check stops a second click from sending twice, because the phase is set to sending
    // before the coroutine starts.
    if (item.id.isEmpty() || phase(item.id) != QueueItemPhase::idle)
        return;
    m_phases.insert(item.id, QueueItemPhase::sending);
    m_errors.remove(item.id);
    emit changed();
    detachTask(runLegacyApprove(item), this, "queue approve");
}

// The item is taken by value because the coroutine outlives the caller's reference.
QCoro::Task<void> ActionQueueState::runLegacyApprove(ActionItem item)
{
    QPointer<ActionQueueState> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> call = m_api.approve(item.id);
        co_await std::move(call);
    } catch (const HttpError &error) {
        failure = error.statusCode() == 501 ? QStringLiteral("Not ready to send yet. Your draft is saved.")
                                            : legacyApproveErrorMessage(error.body());
    } catch (...) {
        failure = QStringLiteral("Could not send. Please try again.");
    }
    // The state may have been destroyed during the await. Up to here only locals were written;
    // members may be touched only past this check.
    if (!self)
        co_return;
    // The fingerprint comes from the item as it was sent, so content that arrived during the call
    // is not hidden along with it.
    settleSend(item.id, failure, contentHash(item), false);
}

// Expects items already filtered by pickForOperator(), as phases are not checked here. Items
// without an id are skipped, and if none remain nothing is sent.
void ActionQueueState::bulkApprove(const QList<ActionItem> &items)
{
    QStringList ids;
    for (const ActionItem &item : items)
        if (!item.id.isEmpty())
            ids.append(item.id);
    if (ids.isEmpty())
        return;
    for (const QString &id : ids) {
        m_phases.insert(id, QueueItemPhase::sending);
        m_errors.remove(id);
    }
    emit changed();
    detachTask(runBulkApprove(items, ids), this, "queue bulk approve");
}

QCoro::Task<void> ActionQueueState::runBulkApprove(QList<ActionItem> items, QStringList ids)
{
    QPointer<ActionQueueState> self(this);
    std::optional<QJsonValue> reply;
    try {
        QCoro::Task<QJsonValue> call = m_api.bulkApprove(ids);
        reply = co_await std::move(call);
    } catch (...) { }
    if (!self)
        co_return;
    // An exception leaves reply empty, and the whole batch goes back to idle with an error on each
    // id.
    if (!reply) {
        for (const QString &id : ids) {
            m_phases.remove(id);
            m_errors.insert(id, QStringLiteral("Could not send. Please try again."));
        }
        emit changed();
        emit toastRequested(int(BulkToast::Kind::error), QStringLiteral("Could not send those replies"),
            QStringLiteral("Please try again."));
        co_return;
    }
    const QSet<QString> approved = approvedIdsOf(*reply);
    QHash<QString, std::optional<QString>> retiring;
    for (const ActionItem &item : items)
        if (approved.contains(item.id))
            retiring.insert(item.id, contentHash(item));
    // One reply can split the batch: approved ids become sent, and the rest return to idle with an
    // error so they can be tried again.
    for (const QString &id : ids) {
        if (approved.contains(id)) {
            m_phases.insert(id, QueueItemPhase::sent);
        } else {
            m_phases.remove(id);
            m_errors.insert(id, QStringLiteral("Could not send. Please try again."));
        }
    }
    emit changed();
    const BulkToast toast = bulkToast(int(approved.size()), int(ids.size()) - int(approved.size()));
    if (toast.kind != BulkToast::Kind::none)
        emit toastRequested(int(toast.kind), toast.text, QString());
    if (!retiring.isEmpty())
        retireLater(m_bulkRetireMs, retiring, false);
}

void ActionQueueState::pickOption(const ActionItem &item, const ActionOption &option)
{
    // One composition at a time per item; a second pick is ignored until runCompose() removes the
    // id again, on success or failure.
    if (m_composing.contains(item.id))
        return;
    m_composing.insert(item.id);
    m_composeIssues.remove(item.id);
    emit changed();
    detachTask(runCompose(item, option), this, "queue compose");
}

// Asks the server to compose for the chosen channel and stores either the composed item or an
// issue, which replaces the one pickOption() cleared.
QCoro::Task<void> ActionQueueState::runCompose(ActionItem item, ActionOption option)
{
    QPointer<ActionQueueState> self(this);
    std::optional<ActionItem> composed;
    std::optional<ComposeIssue> issue;
    try {
        QCoro::Task<QJsonObject> call = m_decisions.compose(item.id, option.channel);
        const QJsonObject payload = co_await std::move(call);
        composed = applyComposePayload(item, payload);
    } catch (const DecisionComposeError &error) {
        issue = ComposeIssue { option.channel, composeErrorMessage(error.error(), error.reason()),
            isRetryableComposeError(error.error()), error.fallbackChannel() };
    } catch (...) {
        issue = ComposeIssue { option.channel, QStringLiteral("Something went wrong. Try again."), true, {} };
    }
    if (!self)
        co_return;
    m_composing.remove(item.id);
    if (composed) {
        m_composed.insert(item.id, *composed);
        // Hashes the queue's version and not the item passed in, which may itself be a composed
        // one, for instance when an option is picked after an earlier composition. Such a hash
        // would not match the queue, and reconcile() would discard the result at once.
        m_composedSourceHashes.insert(item.id, rawSourceHash(item.id));
    } else if (issue) {
        m_composeIssues.insert(item.id, *issue);
    }
    emit changed();
}

void ActionQueueState::sendDrafted(const ActionItem &item)
{
    if (phase(item.id) != QueueItemPhase::idle)
        return;
    const QString channel = item.chosenChannel.value_or(QString());
    if (channel.isEmpty())
        return;
    std::optional<QString> edited;
    if (m_editing.contains(item.id) && m_draftEdits.contains(item.id)) {
        const QString text = m_draftEdits.value(item.id).trimmed();
        // An edit is passed on only if it says something new: a blank editor, or text differing
        // from the draft only in outer whitespace, sends no edited text.
        if (!text.isEmpty() && text != item.draft.value_or(QString()).trimmed())
            edited = text;
    }
    m_phases.insert(item.id, QueueItemPhase::sending);
    m_errors.remove(item.id);
    emit changed();
    detachTask(runSendDrafted(item, channel, edited), this, "queue send");
}

QCoro::Task<void> ActionQueueState::runSendDrafted(ActionItem item, QString channel, std::optional<QString> edited)
{
    QPointer<ActionQueueState> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> call = m_decisions.approve(item.id, channel, edited);
        co_await std::move(call);
    } catch (const DecisionApproveError &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Could not send. Please try again.");
    }
    if (!self)
        co_return;
    // The item may be a composed version that clearItemState() is about to remove, after which the
    // row would fall back to the queue's version. The empty fingerprint makes retireLater() hide
    // that version instead.
    settleSend(item.id, failure, std::nullopt, true);
}
