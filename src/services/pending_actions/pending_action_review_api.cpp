/*
 * Sends the user's decisions on pending actions to the service and reports each as a
 * ReviewCallResult. Every public call describes its request as a Call and passes it to run, which
 * checks the id, sends, reads the reply and turns an HttpError into an outcome; the bulk calls
 * clean their id list first. Input that must not be sent ends as Refused before any request is
 * made. For a POST, Unknown means that the service may have acted, so the caller has to look at
 * the record again before repeating it.
 */
#include "services/pending_actions/pending_action_review_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "services/pending_actions/pending_action_record.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>

namespace {

using Outcome = ReviewCallResult::Outcome;

enum class Method { Get, Post };

// The calls below fill this by position, so moving a field or adding one in the middle changes
// what their values mean. The two flags come last, and a call that leaves out needsObjectData gets
// false.
struct Call
{
    Method method = Method::Post;
    QString family; // "/pending-actions/", or the whole path when there is no id
    std::optional<QString> id; // one encoded segment after the family
    QString action; // "/approve", ...; empty for the record itself
    std::optional<QJsonObject> body; // none: no body at all
    // When false, the reply is not parsed: a call that ends without an HttpError is Done whatever
    // its body says, and the result's data and body are left unset.
    bool readsData = false;
    // A `data` that is not an object fails the call: a record read from
    // null would be drawn as an actionable post.
    bool needsObjectData = false;
};

bool usable(const QString &id)
{
    return ConversationService::isUsableId(id);
}

QString seg(const QString &id)
{
    return ConversationService::segment(id);
}

// Stands in for a result when nothing was sent. It carries no status, and the cause goes only to
// the log, not to the caller.
ReviewCallResult refused(const QString &what)
{
    qWarning().noquote() << "[PendingActions] Not sent:" << what;
    return { Outcome::Refused, std::nullopt, std::nullopt, {} };
}

Outcome outcomeOf(const HttpError &error, Method method)
{
    // An answer with a status is judged by that status alone, before the kind of error is looked
    // at. A 500 is therefore Failed even for a POST, while a POST whose 200 reply broke off is
    // Unknown.
    if (const std::optional<int> status = error.statusCode()) {
        if (*status == 501)
            return Outcome::NotReady;
        if (*status == 409)
            return Outcome::Conflict;
        // A success status whose reply broke off: the call went through.
        if (*status >= 200 && *status < 300)
            return method == Method::Post ? Outcome::Unknown : Outcome::Failed;
        return Outcome::Failed;
    }
    switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::BadCertificate:
    case HttpError::Kind::Cancel:
        return Outcome::Failed; // the request never reached the service
    default:
        // Maybe sent, no answer (a time-out, a dropped or reset connection):
        // a POST may have been carried out, so the page reloads the record
        // rather than offering a blind retry.
        return method == Method::Post ? Outcome::Unknown : Outcome::Failed;
    }
}

// Either mark is enough: {"status": "success"} or {"success": true}. Both are strict about type,
// so the text "true" under `success` does not count.
bool successEnvelope(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("status")).toString() == QLatin1String("success")
        || reply.value(QStringLiteral("success")).toBool(false);
}

// The call is taken by value so that it lives in the coroutine's own frame while the request is
// awaited; a reference could outlast the caller's local. The client is only pointed to and has to
// exist until the task ends.
QCoro::Task<ReviewCallResult> run(DioClient *http, Call call)
{
    // "." and ".." would be read as steps of the path, even encoded.
    if (call.id && !usable(*call.id))
        co_return refused(QStringLiteral("%1 of an unusable id").arg(call.family + call.action));
    // With an id the path is family, encoded id and action, as in "/pending-actions/" + "a1" +
    // "/approve". Without one, the family is the whole path and the action is ignored.
    const QString path = call.id ? call.family + seg(*call.id) + call.action : call.family;
    RequestOptions options;
    options.suppressErrorToast = true;
    const QString url = DioClient::url(path);
    ReviewCallResult result;
    try {
        HttpResponse response;
        if (call.method == Method::Get) {
            response = co_await http->get(url, {}, options);
        } else {
            // A decision is sent once: Qt's own repeat after a dropped
            // connection could carry it out twice.
            RequestBody body = (call.body ? RequestBody::json(*call.body) : RequestBody()).sentOnce();
            response = co_await http->post(url, std::move(body), options);
        }
        // The status is stored before the body is judged, so a result can be Failed and still
        // carry a success status.
        result.status = response.statusCode;
        result.outcome = Outcome::Done;
        if (call.readsData) {
            const QJsonValue reply = response.json();
            // toObject gives an empty object for a reply of another type, so this line can run
            // before the check that the reply is an object at all.
            const bool objectData = reply.toObject().value(QStringLiteral("data")).isObject();
            if (!reply.isObject() || !successEnvelope(reply.toObject()) || (call.needsObjectData && !objectData)) {
                qWarning().noquote() << "[PendingActions] Unexpected reply from" << path;
                result.outcome = Outcome::Failed;
            } else {
                // Where object data is not required, a missing or null `data` gives an empty
                // object here and the call is still Done.
                result.data = reply.toObject().value(QStringLiteral("data")).toObject();
                result.body = response.body;
            }
        }
    } catch (const HttpError &error) {
        // Only HttpError becomes a result; any other exception leaves the coroutine and reaches
        // whoever awaits it.
        result.outcome = outcomeOf(error, call.method);
        result.status = error.statusCode();
        result.serverMessage = pendingaction::serverMessage(error);
        result.body = error.body();
        qWarning().noquote() << "[PendingActions]" << path << "failed:" << error.what();
    }
    co_return result;
}

// A blank value leaves the key out instead of sending an empty text: "  " gives {} and " Hi "
// gives the key with "Hi". The empty object is still sent as a JSON body, which is not the same as
// sending none.
QJsonObject optionalText(const QString &key, const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QJsonObject {} : QJsonObject { { key, trimmed } };
}

// Chooses the family of paths for the row calls. Only an empty type or exactly "BROADCAST_POST" is
// a post; an unknown type goes to the general family.
bool isPost(const QString &actionTypeUpper)
{
    return actionTypeUpper.isEmpty() || actionTypeUpper == QLatin1String("BROADCAST_POST");
}

} // namespace

// Success requires `data` to be an object, so a caller that sees Done has a record object to read,
// though its keys may still be missing.
QCoro::Task<ReviewCallResult> PendingActionReviewApi::load(QString id) const
{
    Call call { Method::Get, QStringLiteral("/broadcast/pending-actions/"), id, QString(), std::nullopt, true, true };
    co_return co_await run(m_http, std::move(call));
}

// No draft and a blank draft send the same empty object, so a draft the user cleared is not passed
// on as an empty text.
QCoro::Task<ReviewCallResult> PendingActionReviewApi::approve(QString id, std::optional<QString> draftText) const
{
    const QJsonObject body = draftText ? optionalText(QStringLiteral("draftText"), *draftText) : QJsonObject {};
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/approve"), body, false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::approveWithChannel(
    QString id, std::optional<QString> chosenChannel) const
{
    const QJsonObject body
        = chosenChannel ? optionalText(QStringLiteral("chosenChannel"), *chosenChannel) : QJsonObject {};
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/approve"), body, false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::reject(QString id, QString reason) const
{
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/reject"),
        optionalText(QStringLiteral("reason"), reason), false };
    co_return co_await run(m_http, std::move(call));
}

// Unlike the other draft decisions this one needs an answer to show: a success reply whose `data`
// is not an object counts as Failed.
QCoro::Task<ReviewCallResult> PendingActionReviewApi::regenerateDraft(QString id, QString guidance) const
{
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/regenerate-draft"),
        optionalText(QStringLiteral("guidance"), guidance), true, true };
    co_return co_await run(m_http, std::move(call));
}

// Uses the same path as markAsPosted. The missing body is all that tells the two requests apart,
// so adding one here needs care.
QCoro::Task<ReviewCallResult> PendingActionReviewApi::postNow(QString id) const
{
    Call call { Method::Post, QStringLiteral("/broadcast/pending-actions/"), id, QStringLiteral("/approve"),
        std::nullopt, false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::markAsPosted(QString id, QString postedAtLocalIso) const
{
    // The flag marks the post as already published by hand. The time is sent exactly as given;
    // localIsoNow produces a text for it.
    const QJsonObject body { { QStringLiteral("manuallyPosted"), true },
        { QStringLiteral("postedAt"), postedAtLocalIso } };
    Call call { Method::Post, QStringLiteral("/broadcast/pending-actions/"), id, QStringLiteral("/approve"), body,
        false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::rejectPost(QString id, QString reason) const
{
    Call call { Method::Post, QStringLiteral("/broadcast/pending-actions/"), id, QStringLiteral("/reject"),
        optionalText(QStringLiteral("reason"), reason), false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::approveRecipients(QString id, QStringList recipientIds) const
{
    // An empty choice is stopped here, before the id is even checked. The recipient ids travel in
    // the body, not the path, so they are sent as given, without the usable-id check.
    if (recipientIds.isEmpty())
        co_return refused(QStringLiteral("recipients approve with nobody ticked"));
    const QJsonObject body { { QStringLiteral("recipientIds"), QJsonArray::fromStringList(recipientIds) } };
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/approve-recipients"), body,
        false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::recipientsSummary(QString id) const
{
    Call call { Method::Get, QStringLiteral("/pending-actions/"), id, QStringLiteral("/recipients-summary"),
        std::nullopt, true, true };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::approveAll(QString id, QString recipientsHash) const
{
    // The hash binds the approval to the list the user reviewed; without it
    // the service would send to whoever is on the list now.
    if (recipientsHash.trimmed().isEmpty())
        co_return refused(QStringLiteral("approve-all without the reviewed list's hash"));
    // The blank check above trims only a copy; the hash itself is sent unchanged, with any spaces
    // it came with.
    const QJsonObject body { { QStringLiteral("recipientsHash"), recipientsHash } };
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/approve-all"), body, false };
    co_return co_await run(m_http, std::move(call));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::compose(QString id, QString channel) const
{
    // Object data is not demanded here, so Done can come with an empty `data`; the caller has to
    // check for the keys it needs.
    Call call { Method::Post, QStringLiteral("/pending-actions/"), id, QStringLiteral("/compose"),
        QJsonObject { { QStringLiteral("channel"), channel } }, true };
    co_return co_await run(m_http, std::move(call));
}

// Lets a list approve any row without knowing its family of paths. The type must already be
// upper-case: "broadcast_post" would be sent to the general family.
QCoro::Task<ReviewCallResult> PendingActionReviewApi::approveRow(QString id, QString actionTypeUpper) const
{
    const QString family
        = isPost(actionTypeUpper) ? QStringLiteral("/broadcast/pending-actions/") : QStringLiteral("/pending-actions/");
    Call call { Method::Post, family, id, QStringLiteral("/approve"), std::nullopt, false };
    co_return co_await run(m_http, std::move(call));
}

// Picks the family like approveRow and sends no body at all, whereas reject without a reason sends
// an empty object.
QCoro::Task<ReviewCallResult> PendingActionReviewApi::rejectRow(QString id, QString actionTypeUpper) const
{
    const QString family
        = isPost(actionTypeUpper) ? QStringLiteral("/broadcast/pending-actions/") : QStringLiteral("/pending-actions/");
    Call call { Method::Post, family, id, QStringLiteral("/reject"), std::nullopt, false };
    co_return co_await run(m_http, std::move(call));
}

namespace {
// Drops unusable and repeated ids and keeps the order of first appearance: "a", "b", "a" is sent
// as "a", "b". The caller is not told what was dropped; only a list with nothing left is refused.
QCoro::Task<ReviewCallResult> bulk(DioClient *http, QString path, QStringList ids)
{
    QStringList usableIds;
    for (const QString &id : std::as_const(ids)) {
        if (ConversationService::isUsableId(id) && !usableIds.contains(id))
            usableIds.append(id);
    }
    if (usableIds.isEmpty())
        co_return refused(QStringLiteral("bulk action without usable ids"));
    const QJsonObject body { { QStringLiteral("pendingActionIds"), QJsonArray::fromStringList(usableIds) } };
    // The call has no id of its own, so run takes the path as it is and skips its id check; the
    // loop above is the only one these ids get.
    Call call { Method::Post, path, std::nullopt, QString(), body, true };
    co_return co_await run(http, std::move(call));
}
} // namespace

QCoro::Task<ReviewCallResult> PendingActionReviewApi::bulkApprove(QStringList ids) const
{
    QString path = QStringLiteral("/pending-actions/bulk-approve");
    co_return co_await bulk(m_http, std::move(path), std::move(ids));
}

QCoro::Task<ReviewCallResult> PendingActionReviewApi::bulkReject(QStringList ids) const
{
    QString path = QStringLiteral("/pending-actions/bulk-reject");
    co_return co_await bulk(m_http, std::move(path), std::move(ids));
}

// Gives the device's wall-clock time to the second, with no offset or "Z", so the text alone does
// not tell which time zone it belongs to.
QString PendingActionReviewApi::localIsoNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}
