#include "messaging_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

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

} // namespace

void installMessagingRoutes(FakeService &service)
{
    service.route(
        Host::Api, "GET", QStringLiteral("/social-messaging/conversations/:id/messages"), [](const Request &request) {
            return Response::json(thread(request.query.queryItemValue(QStringLiteral("pageId"))));
        });
    service.route(Host::Api, "GET", QStringLiteral("/whatsapp/messaging/conversations/:id/messages"),
        [](const Request &) { return Response::json(thread(QStringLiteral("wa-business"))); });
    // The reply drafts themselves are pending actions: see review_routes.
}

} // namespace fake
