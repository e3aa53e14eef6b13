/*
 * Serves canned direct-message data for WhatsApp, Messenger and Instagram: an inbox of
 * conversations, and the messages of one conversation. The handlers read at most an account id
 * from the query and hand it to thread() or inbox(), which build the JSON afresh for that request.
 * No state is kept between requests. Times are counted back from the current moment, so a
 * conversation looks equally recent however long the service has been running. The account id
 * comes back as the business's own id, which lets a client tell its side from the customer's.
 */
#include "messaging_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// UTC with whole seconds: at(30) called at 12:00:00Z gives 11:30:00Z of the same day.
QString at(qint64 minutesAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODate);
}

// Newest first, as the messaging services send a thread.
QJsonObject thread(const QString &businessId)
{
    const QJsonObject customer { { QStringLiteral("id"), QStringLiteral("cust-1") },
        { QStringLiteral("name"), QStringLiteral("Mira Okafor") } };
    const QJsonObject business { { QStringLiteral("id"), businessId },
        { QStringLiteral("name"), QStringLiteral("Lantern Bistro") } };
    // m2 has no "message" key, so a client also meets an entry without text. The ages 4, 30 and
    // 8640 minutes (six days) have to grow down the array to keep the newest first.
    const QJsonArray messages {
        QJsonObject { { QStringLiteral("id"), QStringLiteral("m3") },
            { QStringLiteral("message"), QStringLiteral("Do you have a table for four at 7?") },
            { QStringLiteral("created_time"), at(4) }, { QStringLiteral("from"), customer } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("m2") }, { QStringLiteral("created_time"), at(30) },
            { QStringLiteral("from"), customer } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("m1") },
            { QStringLiteral("message"), QStringLiteral("Thanks for visiting last week!") },
            { QStringLiteral("created_time"), at(60 * 24 * 6) }, { QStringLiteral("from"), business } },
    };
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
        { QStringLiteral("data"), QJsonObject { { QStringLiteral("data"), messages } } } };
}

// The name is read as UTF-8 because "Léa Martin" holds a letter outside ASCII.
QJsonObject participant(const QString &id, const char *name)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), QString::fromUtf8(name) } };
}

// `own` and `other` only set the order of the participants. t-sam passes them the other way round,
// so a client has to find itself by id and not by position. The message count of 3 matches what
// thread() returns.
QJsonObject inboxThread(const char *id, const char *snippet, qint64 minutesAgo, int unread, const QJsonObject &own,
    const QJsonObject &other)
{
    return QJsonObject { { QStringLiteral("id"), QString::fromLatin1(id) },
        { QStringLiteral("snippet"), QString::fromUtf8(snippet) }, { QStringLiteral("updated_time"), at(minutesAgo) },
        { QStringLiteral("unread_count"), unread }, { QStringLiteral("message_count"), 3 },
        { QStringLiteral("participants"), QJsonObject { { QStringLiteral("data"), QJsonArray { own, other } } } } };
}

// The inbox of one page (or an Instagram account's linked page), in the
// platforms' own shape inside the service's envelope. Each platform's
// threads are `later` minutes older than WhatsApp's, so the merged inbox has
// one order however far apart the requests were answered.
QJsonObject inbox(const QString &ownId, qint64 later)
{
    const QJsonObject own = participant(ownId, "Lantern Bistro");
    // With `later` at 0, 2 and 4, Mira's threads are 4, 6 and 8 minutes old and Sam's 95, 97 and
    // 99. The gaps between these base ages must stay larger than the biggest `later`, or the
    // customers would interleave.
    const QJsonArray threads {
        inboxThread(
            "t-mira", "Do you have a table for four at 7?", 4 + later, 1, own, participant("cust-1", "Mira Okafor")),
        inboxThread("t-sam", "Is the terrace open on Sundays?", 95 + later, 0, participant("cust-2", "Sam Patel"), own),
        inboxThread("t-lea", "Loved the tasting menu!", 60 * 26 + later, 0, own, participant("cust-3", "Léa Martin")),
    };
    // A default QJsonValue is written as null, so there is no cursor to a further page.
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
        { QStringLiteral("data"),
            QJsonObject { { QStringLiteral("data"), threads },
                { QStringLiteral("paging"),
                    QJsonObject { { QStringLiteral("cursors"),
                        QJsonObject { { QStringLiteral("after"), QJsonValue() } } } } } } } };
}

} // namespace

void installMessagingRoutes(FakeService &service)
{
    // The ":id" is not read: any conversation opens with the same three messages.
    service.route(
        Host::Api, "GET", QStringLiteral("/social-messaging/conversations/:id/messages"), [](const Request &request) {
            return Response::json(thread(request.query.queryItemValue(QStringLiteral("pageId"))));
        });
    service.route(Host::Api, "GET", QStringLiteral("/whatsapp/messaging/conversations/:id/messages"),
        [](const Request &) { return Response::json(thread(QStringLiteral("self"))); });
    // "igAccountId" decides first, even when "pageId" is sent too. With neither, the page inbox is
    // returned with an empty own id.
    service.route(Host::Api, "GET", QStringLiteral("/social-messaging/conversations"), [](const Request &request) {
        const QString igAccount = request.query.queryItemValue(QStringLiteral("igAccountId"));
        return Response::json(igAccount.isEmpty() ? inbox(request.query.queryItemValue(QStringLiteral("pageId")), 2)
                                                  : inbox(igAccount, 4));
    });
    // "self" has to match the id used by the WhatsApp messages route above, so that the business
    // is the same participant in both answers.
    service.route(Host::Api, "GET", QStringLiteral("/whatsapp/messaging/conversations"),
        [](const Request &) { return Response::json(inbox(QStringLiteral("self"), 0)); });
    // The reply drafts themselves are pending actions: see review_routes.
}

} // namespace fake
