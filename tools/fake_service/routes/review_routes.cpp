/*
 * Keeps the fake server's list of actions awaiting a decision in memory and serves the requests
 * that list, approve, reject and redraft them. Handlers share the single ReviewStore: they fetch a
 * copy of a record, change it and put it back under the same id. Approvals and rejections, single
 * or bulk, end in decide(), which moves a record out of PENDING once. Approving a whole recipient
 * list also needs the hash given out by recipients-summary, so that summary has to be read first.
 * The store can also be told to make the next plain approve fail.
 */
#include "review_routes.h"

#include "fake_service.h"
#include "review_kind_records.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <utility>

namespace fake {

namespace {

// Gives the UTC time that many minutes before the call, so at(0) is now and at(1500) is 25 hours
// ago.
QString at(qint64 minutesAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODate);
}

// The channel is counted by recipients-summary, and all three fields enter recipientsHash(), so
// changing even a name here changes the hash.
QJsonObject recipient(const char *id, const char *name, const char *channel)
{
    return { { QStringLiteral("id"), QString::fromLatin1(id) }, { QStringLiteral("name"), QString::fromLatin1(name) },
        { QStringLiteral("channel"), QString::fromLatin1(channel) } };
}

// Reads the message text as UTF-8 but the direction as Latin-1, which is enough for the fixed
// words INBOUND and OUTBOUND.
QJsonObject chatLine(const char *text, const char *direction, qint64 minutesAgo)
{
    return { { QStringLiteral("text"), QString::fromUtf8(text) },
        { QStringLiteral("direction"), QString::fromLatin1(direction) }, { QStringLiteral("at"), at(minutesAgo) } };
}

// Builds the list anew on each call, so its times count from the construction or reset that asked
// for it. pa-send-1 is the one record here with recipients, so the recipient routes have something
// to count there. pa-dm-blank-1 and pa-comment-blank-1 carry no draftText until regenerate-draft
// adds one. pa-post-1 has no payload and keeps its text under a top-level content object.
QList<QJsonObject> demoRecords()
{
    return {
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-demo-1") },
            { QStringLiteral("actionType"), QStringLiteral("DM_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") },
            { QStringLiteral("platform"), QStringLiteral("whatsapp") }, { QStringLiteral("createdAt"), at(3) },
            { QStringLiteral("payload"),
                QJsonObject {
                    { QStringLiteral("draftText"), QStringLiteral("Yes! I've held a table for four at 7pm.") },
                    { QStringLiteral("contactDisplay"), QStringLiteral("Mira Okafor") },
                    { QStringLiteral("platform"), QStringLiteral("whatsapp") },
                    { QStringLiteral("messageMode"), QStringLiteral("freeform") },
                    { QStringLiteral("criticality"), QStringLiteral("CRITICAL") },
                    { QStringLiteral("criticalityReason"), QStringLiteral("She is deciding on a venue tonight.") },
                    { QStringLiteral("conversationWindow"),
                        QJsonArray { chatLine("Hi! Do you have a table for four at 7?", "INBOUND", 5),
                            chatLine("Let me check for you.", "OUTBOUND", 4) } } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-dm-template-1") },
            { QStringLiteral("actionType"), QStringLiteral("DM_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(1500) },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("draftText"), QStringLiteral("Your order is ready for pickup.") },
                    { QStringLiteral("contactDisplay"), QStringLiteral("Tomas Lind") },
                    { QStringLiteral("platform"), QStringLiteral("WhatsApp") },
                    { QStringLiteral("messageMode"), QStringLiteral("template-required") },
                    { QStringLiteral("inboundPreview"), QStringLiteral("Is my order ready?") } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-dm-blank-1") },
            { QStringLiteral("actionType"), QStringLiteral("DM_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(8) },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("contactDisplay"), QStringLiteral("Jun Ito") },
                    { QStringLiteral("platform"), QStringLiteral("instagram") },
                    { QStringLiteral("inboundPreview"), QStringLiteral("Are you open on Sunday?") } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-comment-1") },
            { QStringLiteral("actionType"), QStringLiteral("COMMENT_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(12) },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("platform"), QStringLiteral("linkedin") },
                    { QStringLiteral("commentText"), QStringLiteral("Do you cater for office lunches?") },
                    { QStringLiteral("commentAuthorName"), QStringLiteral("Priya Nair") },
                    { QStringLiteral("commentAuthorHandle"), QStringLiteral("priyanair") },
                    { QStringLiteral("commentAuthorHeadline"), QStringLiteral("Office manager") },
                    { QStringLiteral("parentPostUrl"), QStringLiteral("https://example.org/posts/42") },
                    { QStringLiteral("draftText"), QStringLiteral("We do! Send us a message with your date.") } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-comment-blank-1") },
            { QStringLiteral("actionType"), QStringLiteral("COMMENT_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(14) },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("platform"), QStringLiteral("facebook") },
                    { QStringLiteral("commentText"), QStringLiteral("Great food!") },
                    { QStringLiteral("commentAuthorName"), QStringLiteral("Sam Hale") } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-review-1") },
            { QStringLiteral("actionType"), QStringLiteral("REVIEW_REPLY") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(60) },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("provider"), QStringLiteral("app_store_connect") },
                    { QStringLiteral("subjectName"), QStringLiteral("Corner Bistro") }, { QStringLiteral("rating"), 4 },
                    { QStringLiteral("authorName"), QStringLiteral("lena_k") },
                    { QStringLiteral("surface"), QStringLiteral("IOS") },
                    { QStringLiteral("territory"), QStringLiteral("gb") },
                    { QStringLiteral("reviewCreatedAt"), at(3 * 24 * 60) },
                    { QStringLiteral("body"), QStringLiteral("Booking was easy, but the app logged me out twice.") },
                    { QStringLiteral("draftReplyText"),
                        QStringLiteral("Thank you, Lena! We fixed the sign-out problem in the latest update.") } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-generic-1") },
            { QStringLiteral("actionType"), QStringLiteral("GENERIC") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(30) },
            { QStringLiteral("reason"), QStringLiteral("Three regulars have not visited in a month.") },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("channel"), QStringLiteral("sms") }, { QStringLiteral("count"), 3 },
                    { QStringLiteral("discount"), 19.99 } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-post-1") },
            { QStringLiteral("actionType"), QStringLiteral("BROADCAST_POST") },
            { QStringLiteral("status"), QStringLiteral("PENDING") },
            { QStringLiteral("platform"), QStringLiteral("linkedin") },
            { QStringLiteral("leaderName"), QStringLiteral("Dana Reyes") }, { QStringLiteral("createdAt"), at(20) },
            { QStringLiteral("content"),
                QJsonObject { { QStringLiteral("text"), QStringLiteral("Our spring menu is here.") } } },
            { QStringLiteral("platformConfig"),
                QJsonObject { { QStringLiteral("supportsApiPosting"), true },
                    { QStringLiteral("platformName"), QStringLiteral("LinkedIn") } } } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("pa-send-1") },
            { QStringLiteral("actionType"), QStringLiteral("DECISION_DRAFT") },
            { QStringLiteral("status"), QStringLiteral("PENDING") }, { QStringLiteral("createdAt"), at(45) },
            { QStringLiteral("strategyId"), QStringLiteral("strat-1") },
            { QStringLiteral("payload"),
                QJsonObject { { QStringLiteral("recipients"),
                    QJsonArray { recipient("r1", "Ada Moss", "whatsapp"), recipient("r2", "Ben Oduya", "email"),
                        recipient("r3", "Cleo Park", "whatsapp") } } } } },
    };
}

// Wraps a result in the envelope that the handlers in this file use for their positive replies,
// with the result itself under data.
QJsonObject success(const QJsonValue &data = {})
{
    QJsonObject reply { { QStringLiteral("status"), QStringLiteral("success") } };
    if (!data.isUndefined())
        reply.insert(QStringLiteral("data"), data);
    return reply;
}

// The counterpart of success() for refusals: the body holds just the text, and the HTTP status
// carries the kind of refusal.
Response message(const QString &text, int status)
{
    return Response::json(QJsonObject { { QStringLiteral("message"), text } }, status);
}

} // namespace

// The order here is the order in which GET /pending-actions lists the records, since put() keeps a
// replaced record in its place.
ReviewStore::ReviewStore()
    : m_records(demoRecords() + reviewKindRecords())
{ }

// Created on the first call and alive until the program ends. The handlers below rely on that when
// they hold a reference to it.
ReviewStore &ReviewStore::instance()
{
    static ReviewStore store;
    return store;
}

// Rebuilds the records, which also renews their relative times and undoes earlier decisions.
// Clearing the armed failure as well keeps it from hitting an approve made after the reset. Both
// happen under one lock, so no other call sees new records with an old failure.
void ReviewStore::reset()
{
    QMutexLocker lock(&m_mutex);
    m_records = demoRecords() + reviewKindRecords();
    m_nextApproveStatus.reset();
}

// Replaces the record with the same id, or appends when there is none. The whole object is
// swapped, not merged, so a caller must start from a full copy or lose the fields it leaves out.
void ReviewStore::put(const QJsonObject &record)
{
    QMutexLocker lock(&m_mutex);
    const QString id = record.value(QStringLiteral("id")).toString();
    // Stops at the first match and writes in place, so a decided record keeps its position in the
    // list.
    for (QJsonObject &r : m_records) {
        if (r.value(QStringLiteral("id")).toString() == id) {
            r = record;
            return;
        }
    }
    m_records.append(record);
}

// Returns a copy, or nullopt for an unknown id. The lock covers the lookup only; changes to the
// copy reach the store through put().
std::optional<QJsonObject> ReviewStore::record(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    for (const QJsonObject &r : m_records) {
        if (r.value(QStringLiteral("id")).toString() == id)
            return r;
    }
    return std::nullopt;
}

// Hands out a copy of the list, so a caller can loop over it without holding the lock, and later
// changes to the store don't affect that loop.
QList<QJsonObject> ReviewStore::records() const
{
    QMutexLocker lock(&m_mutex);
    return m_records;
}

// Swaps the recipient list and leaves the rest of the payload alone; an unknown id is ignored. A
// different list gives a different hash, so an approve-all sent with the earlier hash is answered
// with 409.
void ReviewStore::setRecipients(const QString &id, const QJsonArray &recipients)
{
    // No lock is taken here because record() and put() each take it themselves; holding it around
    // them would lock the same mutex twice.
    std::optional<QJsonObject> r = record(id);
    if (!r)
        return;
    QJsonObject payload = r->value(QStringLiteral("payload")).toObject();
    payload.insert(QStringLiteral("recipients"), recipients);
    r->insert(QStringLiteral("payload"), payload);
    put(*r);
}

// Fingerprints the recipient list as it stands now. An unknown id gives a null string, while a
// record without recipients gives the hash of an empty array, which is still 16 characters long.
// The order of the recipients counts, so the same people in another order give another hash.
QString ReviewStore::recipientsHash(const QString &id) const
{
    const std::optional<QJsonObject> r = record(id);
    if (!r)
        return {};
    // Compact output has no optional whitespace, and QJsonObject keeps its keys sorted, so equal
    // lists serialise to equal bytes however their objects were put together.
    const QByteArray list
        = QJsonDocument(r->value(QStringLiteral("payload")).toObject().value(QStringLiteral("recipients")).toArray())
              .toJson(QJsonDocument::Compact);
    // Keeps the first 16 of the 64 hex digits, which is 8 of the 32 bytes of the digest.
    return QString::fromLatin1(QCryptographicHash::hash(list, QCryptographicHash::Sha256).toHex().left(16));
}

// Arms a single failure with the given HTTP status. A second call before an approve replaces the
// first, as there is one slot and no queue.
void ReviewStore::failNextApprove(int status)
{
    QMutexLocker lock(&m_mutex);
    m_nextApproveStatus = status;
}

// Reads and clears the slot in one step under the lock, so when two approvals arrive together just
// one of them gets the failure. Returns nullopt when nothing is armed.
std::optional<int> ReviewStore::takeApproveFailure()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_nextApproveStatus, std::nullopt);
}

namespace {

// Moves a pending record to its decided status; 409 when it was decided
// already, 404 for an unknown id.
Response decide(const QString &id, const QString &next)
{
    ReviewStore &store = ReviewStore::instance();
    std::optional<QJsonObject> r = store.record(id);
    if (!r)
        return message(QStringLiteral("Not found"), 404);
    // Checked before anything is written, so a repeated or late request can't turn APPROVED into
    // REJECTED or renew updatedAt. A record with no status at all would also be answered with 409.
    if (r->value(QStringLiteral("status")).toString() != QLatin1String("PENDING"))
        return message(QStringLiteral("This action was already handled."), 409);
    r->insert(QStringLiteral("status"), next);
    r->insert(QStringLiteral("updatedAt"), at(0));
    store.put(*r);
    // The bulk routes count a record as done when this reply has status 200, so a different
    // success status here would move every id to their skipped list.
    return Response::json(success());
}

} // namespace

// Registers the handlers on the service. They capture the store by reference, which works because
// the store is a static that outlives this call.
void installReviewRoutes(FakeService &service)
{
    ReviewStore &store = ReviewStore::instance();
    installReviewKindRoutes(service);
    // Copied into the approve handlers of both path families, which therefore draw on the same
    // single failure: whichever approve comes first uses it up.
    const auto approveFailure = [&store]() { return store.takeApproveFailure(); };

    // Lists the records whatever their status, so decided ones stay in the reply with their new
    // status.
    service.route(Host::Api, "GET", QStringLiteral("/pending-actions"), [&store](const Request &) {
        QJsonArray items;
        for (const QJsonObject &r : store.records())
            items.append(r);
        return Response::json(success(QJsonObject { { QStringLiteral("items"), items } }));
    });
    // Looks in the same store as the other routes, so it finds a record of any type, not just
    // posts.
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/pending-actions/:id"), [&store](const Request &request) {
        const std::optional<QJsonObject> r = store.record(request.params.value(QStringLiteral("id")));
        if (!r)
            return message(QStringLiteral("Not found"), 404);
        return Response::json(success(*r));
    });
    // Both families get the same handlers and differ only in their path. The trailing slash
    // matters, because the verb is appended directly to the prefix.
    for (const char *family : { "/pending-actions/:id/", "/broadcast/pending-actions/:id/" }) {
        const QString base = QString::fromLatin1(family);
        service.route(Host::Api, "POST", base + QStringLiteral("approve"), [approveFailure](const Request &request) {
            // Taken before decide(), so a failed approve leaves the record PENDING and a second
            // try can succeed. The failure is used up even when the id is unknown.
            if (const std::optional<int> status = approveFailure())
                return message(
                    status == 501 ? QStringLiteral("Not supported yet") : QStringLiteral("Try again"), *status);
            return decide(request.params.value(QStringLiteral("id")), QStringLiteral("APPROVED"));
        });
        // Doesn't look at the armed failure, so a reject in between leaves it waiting for the next
        // approve.
        service.route(Host::Api, "POST", base + QStringLiteral("reject"), [](const Request &request) {
            return decide(request.params.value(QStringLiteral("id")), QStringLiteral("REJECTED"));
        });
    }
    service.route(
        Host::Api, "POST", QStringLiteral("/pending-actions/:id/regenerate-draft"), [&store](const Request &request) {
            std::optional<QJsonObject> r = store.record(request.params.value(QStringLiteral("id")));
            if (!r)
                return message(QStringLiteral("Not found"), 404);
            QJsonObject payload = r->value(QStringLiteral("payload")).toObject();
            const QString guidance = request.json().toObject().value(QStringLiteral("guidance")).toString();
            // Replaces draftText, or adds it where the record had none. The guidance "shorter"
            // gives "Rewritten as asked (shorter).", and missing or empty guidance gives the fixed
            // sentence.
            payload.insert(QStringLiteral("draftText"),
                guidance.isEmpty() ? QStringLiteral("Here is a fresh take on the reply.")
                                   : QStringLiteral("Rewritten as asked (%1).").arg(guidance));
            r->insert(QStringLiteral("payload"), payload);
            r->insert(QStringLiteral("updatedAt"), at(0));
            store.put(*r);
            // Sends the whole updated record, so the caller sees the new draft and updatedAt
            // without a second request.
            return Response::json(success(*r));
        });
    service.route(
        Host::Api, "GET", QStringLiteral("/pending-actions/:id/recipients-summary"), [&store](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            const std::optional<QJsonObject> r = store.record(id);
            if (!r)
                return message(QStringLiteral("Not found"), 404);
            // A record without recipients yields an empty array here, so the reply has a count of
            // 0 and an empty mix instead of an error.
            const QJsonArray list
                = r->value(QStringLiteral("payload")).toObject().value(QStringLiteral("recipients")).toArray();
            QJsonObject mix;
            for (const QJsonValue &item : list) {
                const QString channel = item.toObject().value(QStringLiteral("channel")).toString().toUpper();
                // A channel not seen yet has no value, which toInt() reads as 0, so its first
                // recipient makes it 1. For pa-send-1 the result is WHATSAPP 2 and EMAIL 1, with a
                // total of 3. Upper-casing first puts "email" and "Email" under one key.
                mix.insert(channel, mix.value(channel).toInt() + 1);
            }
            return Response::json(success(QJsonObject { { QStringLiteral("recipientsHash"), store.recipientsHash(id) },
                { QStringLiteral("channelMix"), mix }, { QStringLiteral("totalCount"), list.size() } }));
        });
    service.route(
        Host::Api, "POST", QStringLiteral("/pending-actions/:id/approve-all"), [&store](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            // Tested before the hash so that an unknown id is answered with 404; its hash would be
            // empty, and the comparison below would report changed recipients instead.
            if (!store.record(id))
                return message(QStringLiteral("Not found"), 404);
            const QString hash = request.json().toObject().value(QStringLiteral("recipientsHash")).toString();
            // The caller must send back the hash it got from recipients-summary. If
            // setRecipients() changed the list since then, the hashes differ and nothing is
            // approved. A body without the hash reads as an empty string and is refused in the
            // same way.
            if (hash != store.recipientsHash(id))
                return message(QStringLiteral("Recipients changed"), 409);
            return decide(id, QStringLiteral("APPROVED"));
        });
    service.route(
        Host::Api, "POST", QStringLiteral("/pending-actions/:id/approve-recipients"), [](const Request &request) {
            // Comes before the record is looked up, so an empty or missing list gives 400 even for
            // an unknown id.
            if (request.json().toObject().value(QStringLiteral("recipientIds")).toArray().isEmpty())
                return message(QStringLiteral("No recipients"), 400);
            // The decision applies to the record as a whole: its status becomes APPROVED, and its
            // recipients list stays as it was.
            return decide(request.params.value(QStringLiteral("id")), QStringLiteral("APPROVED"));
        });
    // Both bulk routes share one handler body; each tuple gives the path, the status to set and
    // the reply key for the ids that were changed.
    for (const auto &[path, next, key] :
        { std::tuple { "/pending-actions/bulk-approve", "APPROVED", "approvedActionIds" },
            std::tuple { "/pending-actions/bulk-reject", "REJECTED", "rejectedActionIds" } }) {
        // Made into strings that the handler captures by value, because it runs long after this
        // loop and its variables are gone.
        const QString status = QString::fromLatin1(next);
        const QString doneKey = QString::fromLatin1(key);
        service.route(Host::Api, "POST", QString::fromLatin1(path), [status, doneKey](const Request &request) {
            QJsonArray done, skipped;
            for (const QJsonValue &id : request.json().toObject().value(QStringLiteral("pendingActionIds")).toArray()) {
                // Each id is decided on its own, so one refusal doesn't stop the rest. Unknown and
                // already decided ids go to the skipped list. If pa-demo-1 is sent twice while
                // pending, the first pass changes it and the second gets 409, so the id appears in
                // both lists.
                const Response one = decide(id.toString(), status);
                (one.status == 200 ? done : skipped).append(id);
            }
            // The reply reports success even when every id was skipped, so a caller has to read
            // the lists. The last two are always empty here.
            return Response::json(
                success(QJsonObject { { doneKey, done }, { QStringLiteral("skippedActionIds"), skipped },
                    { QStringLiteral("permissionDeniedIds"), QJsonArray {} },
                    { QStringLiteral("failedActionIds"), QJsonArray {} } }));
        });
    }
}

} // namespace fake
