/*
 * Serves the notification feed and the list of pending actions, both with filters. The feed is
 * rebuilt from constants on each request, with times counted back from the current moment. Pending
 * actions live in the shared ReviewStore: installation adds this inbox's drafts to it, and the
 * list handler reads the store again for each request, so it shows the records as they stand then.
 * That list is filtered first, then sorted, then cut into pages, and its counts rely on this
 * order.
 */
#include "notification_inbox_routes.h"

#include "fake_service.h"
#include "review_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace fake {

namespace {

// Every time made here is UTC in one fixed format, which lets the pending actions be sorted by
// comparing their strings.
QString minutesBack(qint64 minutesAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODate);
}

QJsonObject notification(
    const char *id, const char *title, const char *body, qint64 minutesAgo, bool read, QJsonObject data)
{
    return { { QStringLiteral("id"), QString::fromLatin1(id) }, { QStringLiteral("title"), QString::fromUtf8(title) },
        { QStringLiteral("body"), QString::fromUtf8(body) }, { QStringLiteral("timestamp"), minutesBack(minutesAgo) },
        { QStringLiteral("read"), read }, { QStringLiteral("data"), data } };
}

// Some entries point at data served elsewhere: n-approval names the pending action pa-email-1, and
// n-dm names the conversation t-mira with the same text and age as in the WhatsApp inbox. Change
// these together. n-post carries its type under "type" instead of "notificationType", which
// exercises the fallback in the feed handler.
QJsonArray feed()
{
    return {
        notification("n-approval", "Approval requested for the Tuesday newsletter",
            "The spring menu newsletter is ready to go to 412 subscribers.", 6, false,
            { { "notificationType", "PENDING_APPROVAL" }, { "pendingActionId", "pa-email-1" } }),
        notification("n-dm", "New message from Mira Okafor", "Do you have a table for four at 7?", 4, false,
            { { "notificationType", "INCOMING_DM" }, { "conversationId", "t-mira" }, { "platform", "whatsapp" } }),
        notification("n-mention", "A reporter mentioned you on X",
            "@cityfood: Lantern Bistro's tasting menu is the best new thing on Harbour Street.", 75, false,
            { { "notificationType", "ENGAGEMENT_ALERT" }, { "platform", "twitter" } }),
        notification("n-digest", "Your morning digest is ready", "Five stories about Harbour Street today.", 60 * 9,
            true, { { "notificationType", "CONTENT_READY" } }),
        notification("n-post", "New Instagram post", "Your reel of the new terrace went live.", 60 * 26, true,
            { { "type", "NEW_INSTAGRAM_POST" } }),
        notification("n-birthday", "Dana Reyes has a birthday tomorrow", "Send a note or a voucher?", 60 * 30, true,
            { { "notificationType", "CONTACT_SPECIAL_DAY" }, { "contactId", "contact-dana" } }),
    };
}

// The creation times are fixed when the records are built at installation, so unlike the feed's
// entries these grow older while the service runs. pa-dm-sam holds its platform and thread both at
// the top and in the payload, while pa-calendar-1 has no platform at all.
QList<QJsonObject> inboxRecords()
{
    return {
        QJsonObject { { "id", "pa-email-1" }, { "actionType", "EMAIL_REPLY" }, { "status", "PENDING" },
            { "platform", "email" }, { "createdAt", minutesBack(6) },
            { "payload",
                QJsonObject { { "contactDisplay", "Priya Nair" }, { "subject", "Office lunch for 20 on Friday" },
                    { "inboundPreview", "Could you cater for twenty people this Friday at noon?" },
                    { "draftText", "Hi Priya, yes we can. I've attached our lunch menu; shall I hold Friday?" } } } },
        QJsonObject { { "id", "pa-sequence-1" }, { "actionType", "SEQUENCE_STEP" }, { "status", "PENDING" },
            { "platform", "email" }, { "createdAt", minutesBack(40) },
            { "payload",
                QJsonObject { { "contactDisplay", "Ben Oduya" }, { "subject", "We miss you at Lantern Bistro" },
                    { "draftText", "Hi Ben, it's been a while. Your next dessert is on us this month." } } } },
        QJsonObject { { "id", "pa-calendar-1" }, { "actionType", "CALENDAR_RSVP" }, { "status", "PENDING" },
            { "createdAt", minutesBack(90) },
            { "payload",
                QJsonObject { { "title", "Harbour Street traders' meeting" }, { "contactDisplay", "Street council" },
                    { "draftText", "Accept: Thursday 18:00 at the town hall." } } } },
        QJsonObject { { "id", "pa-dm-sam" }, { "actionType", "DM_REPLY" }, { "status", "PENDING" },
            { "platform", "WHATSAPP" }, { "threadId", "t-sam" }, { "createdAt", minutesBack(90) },
            { "payload",
                QJsonObject { { "contactDisplay", "Sam Patel" }, { "platform", "whatsapp" }, { "threadId", "t-sam" },
                    { "inboundPreview", "Is the terrace open on Sundays?" },
                    { "draftText", "It is! The terrace opens at noon on Sundays; shall I keep you a table?" } } } },
    };
}

// Records may keep a value at the top level or inside "payload". The top level wins, and a key
// found in neither gives an empty string.
QString field(const QJsonObject &record, const char *key)
{
    const QString top = record.value(QLatin1String(key)).toString();
    return top.isEmpty() ? record.value(QStringLiteral("payload")).toObject().value(QLatin1String(key)).toString()
                         : top;
}

// A comma-separated filter: empty passes everything, else the value must be
// one of the listed words (compared without case).
bool listed(const QString &filter, const QString &value)
{
    if (filter.isEmpty())
        return true;
    // Empty parts are dropped, so "PENDING,," is one word. A filter of commas alone has no words
    // left and matches nothing, unlike an empty filter, which passes everything.
    const QStringList words = filter.split(u',', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(),
        [&value](const QString &word) { return word.trimmed().compare(value, Qt::CaseInsensitive) == 0; });
}

} // namespace

void installNotificationInboxRoutes(FakeService &service)
{
    // The list handler captures this reference and uses it after the function has returned, so the
    // store has to outlive the service's routes.
    ReviewStore &store = ReviewStore::instance();
    // A record whose id is already in the store is left as it is, so installing doesn't overwrite
    // its present state.
    for (const QJsonObject &record : inboxRecords())
        if (!store.record(record.value(QStringLiteral("id")).toString()))
            store.put(record);

    // A review's reply draft is decided straight on its pending action; the
    // other pending actions are the review store's.
    for (const char *verb : { "approve", "reject", "regenerate-draft" }) {
        // Registers one route for each verb, for example "/pending-actions/:id/approve".
        service.route(Host::Api, "POST", QStringLiteral("/pending-actions/:id/") + QLatin1String(verb),
            [](const Request &request) {
                // Other ids are passed on and not answered with success, because a success here
                // would hide the decision from the review store.
                if (!request.params.value(QStringLiteral("id")).startsWith(QLatin1String("pa-review-")))
                    return Response::pass();
                return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") } });
            });
    }

    service.route(Host::Api, "GET", QStringLiteral("/push-notification"), [](const Request &request) {
        // Fully decoded, so a comma sent as "%2C" also separates two types.
        const QString types = request.query.queryItemValue(QStringLiteral("types"), QUrl::FullyDecoded);
        QJsonArray shown;
        for (const QJsonValue &item : feed()) {
            const QJsonObject data = item.toObject().value(QStringLiteral("data")).toObject();
            // "notificationType" is preferred when the key is present, and "type" is read only in
            // its absence.
            const QString type = data.contains(QStringLiteral("notificationType"))
                ? data.value(QStringLiteral("notificationType")).toString()
                : data.value(QStringLiteral("type")).toString();
            if (listed(types, type))
                shown.append(item);
        }
        return Response::json(shown);
    });

    service.route(Host::Api, "GET", QStringLiteral("/pending-actions"), [&store](const Request &request) {
        const QUrlQuery &q = request.query;
        QList<QJsonObject> matched;
        for (const QJsonObject &record : store.records()) {
            // "status" and "actionType" accept comma-separated lists, while the thread and
            // platform below are compared as one value. A record has to pass all four filters to
            // be listed.
            if (!listed(q.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded), field(record, "status"))
                || !listed(
                    q.queryItemValue(QStringLiteral("actionType"), QUrl::FullyDecoded), field(record, "actionType")))
                continue;
            const QString thread = q.queryItemValue(QStringLiteral("threadId"), QUrl::FullyDecoded);
            // Thread ids must match exactly, including case.
            if (!thread.isEmpty() && field(record, "threadId") != thread)
                continue;
            const QString platform = q.queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded);
            // Case is ignored because records differ in it: "whatsapp" has to find pa-dm-sam,
            // whose top-level platform is "WHATSAPP". A record without a platform fails any
            // platform filter.
            if (!platform.isEmpty() && field(record, "platform").compare(platform, Qt::CaseInsensitive) != 0)
                continue;
            matched.append(record);
        }
        // Newest first. Comparing text gives the order in time only while the dates share one
        // format and time zone. A record without "createdAt" sorts last, and records with equal
        // times may come in any order.
        std::sort(matched.begin(), matched.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("createdAt")).toString() > b.value(QStringLiteral("createdAt")).toString();
        });
        // A missing, non-numeric, zero or negative limit becomes 50.
        const int limit = std::max(1,
            q.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded).toInt() > 0
                ? q.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded).toInt()
                : 50);
        const int page = std::max(1, q.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded).toInt());
        // The number of pages, rounded up: 51 records at 50 a page give (51 + 49) / 50 = 2. No
        // records still count as one page.
        const int total = std::max(1, static_cast<int>((matched.size() + limit - 1) / limit));
        QJsonArray items;
        // The bounds are computed as qsizetype, so on 64-bit builds a large page times a large
        // limit doesn't overflow int. A page past the end yields no items.
        for (qsizetype i = qsizetype(page - 1) * limit; i < matched.size() && i < qsizetype(page) * limit; ++i)
            items.append(matched.at(i));
        // "total" is the number of matching records over all pages; the local variable `total`
        // goes into "totalPages".
        return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
            { QStringLiteral("data"),
                QJsonObject { { QStringLiteral("items"), items },
                    { QStringLiteral("pagination"),
                        QJsonObject { { QStringLiteral("page"), page }, { QStringLiteral("limit"), limit },
                            { QStringLiteral("total"), matched.size() },
                            { QStringLiteral("totalPages"), total } } } } } });
    });
}

} // namespace fake
