/*
 * Answers requests for reply drafts, composed messages, setup sessions, conversation artifacts and
 * sent replies with ready-made JSON. No handler stores what it receives, so a later request can't
 * see an earlier one. All that carries over between calls is a counter that gives new drafts,
 * sessions and messages their ids.
 */
#include "conversation_services_routes.h"

#include "fake_service.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

QJsonObject success(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// All prefixes draw on one counter, so numbers don't repeat even across kinds. The old value comes
// back from the add, hence the + 1 that makes the first id end in 1. The add is atomic, so two
// threads can't get the same number.
QString nextId(const char *prefix)
{
    static QAtomicInt counter;
    return QString::fromLatin1(prefix) + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

// Guidance is added word for word after the greeting: "Open till 8" gives "Thanks for your
// message! Open till 8". Without it a stock sentence is used. The time is the moment of the call,
// so it differs between otherwise equal requests.
QJsonObject draft(const QString &id, const QString &platform, const QString &guidance)
{
    const QString text = guidance.isEmpty() ? QStringLiteral("Thanks for your message! We'd be glad to help.")
                                            : QStringLiteral("Thanks for your message! ") + guidance;
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("status"), QStringLiteral("PENDING") },
        { QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate) },
        { QStringLiteral("payload"),
            QJsonObject { { QStringLiteral("draftText"), text }, { QStringLiteral("platform"), platform },
                { QStringLiteral("contactDisplay"), QStringLiteral("Mira Okafor") } } } };
}

} // namespace

void installConversationServicesRoutes(FakeService &service)
{
    service.route(
        Host::Api, "POST", QStringLiteral("/pending-actions/threads/:threadId/draft"), [](const Request &request) {
            const QJsonObject body = request.json().toObject();
            // A platform missing from the body comes back as an empty string.
            return Response::json(success(draft(nextId("pa-draft-"), body.value(QStringLiteral("platform")).toString(),
                body.value(QStringLiteral("guidance")).toString())));
        });
    service.route(
        Host::Api, "POST", QStringLiteral("/pending-actions/:id/regenerate-draft"), [](const Request &request) {
            const QJsonObject body = request.json().toObject();
            // Keeps the id from the path, so the new text stands for the same draft. The platform
            // is fixed here and not read from the body.
            return Response::json(success(draft(request.params.value(QStringLiteral("id")), QStringLiteral("WHATSAPP"),
                body.value(QStringLiteral("guidance")).toString())));
        });
    service.route(Host::Api, "POST", QStringLiteral("/pending-actions/:id/compose"), [](const Request &request) {
        const QString channel = request.json().toObject().value(QStringLiteral("channel")).toString();
        // Only the channel follows the request.
        const QJsonObject payload { { QStringLiteral("channel"), channel },
            { QStringLiteral("draftText"), QStringLiteral("Hi! A quick reminder about tomorrow's tasting at 6pm.") } };
        return Response::json(success(QJsonObject { { QStringLiteral("payload"), payload } }));
    });
    service.route(Host::Api, "POST", QStringLiteral("/setup/sessions"), [](const Request &) {
        // Takes two numbers in a row: as the first call it gives conv-setup-1 and draft-2.
        return Response::json(success(QJsonObject { { QStringLiteral("conversationId"), nextId("conv-setup-") },
            { QStringLiteral("draftEntityId"), nextId("draft-") } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/conversations/:id/artifacts"), [](const Request &) {
        const QJsonArray artifacts { QJsonObject { { QStringLiteral("artifactId"), QStringLiteral("art-1") },
            { QStringLiteral("kind"), QStringLiteral("markdown") },
            { QStringLiteral("fileName"), QStringLiteral("Spring menu plan.md") },
            { QStringLiteral("role"), QStringLiteral("CREATED") } } };
        // Sent without the success envelope the other routes use, and the same for every
        // conversation id.
        return Response::json(QJsonObject { { QStringLiteral("artifacts"), artifacts } });
    });
    // Both reply paths behave alike and return only a fresh message id.
    for (const char *path :
        { "/social-messaging/conversations/:id/reply", "/whatsapp/messaging/conversations/:id/reply" }) {
        service.route(Host::Api, "POST", QString::fromLatin1(path), [](const Request &) {
            return Response::json(success(QJsonObject { { QStringLiteral("messageId"), nextId("msg-") } }));
        });
    }
}

} // namespace fake
