#include "messaging_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>

namespace fake {

namespace {

struct DraftStore
{
    QMutex mutex;
    QHash<QString, QString> statusById { { QStringLiteral("pa-demo-1"), QStringLiteral("PENDING") } };
};

DraftStore &drafts()
{
    static DraftStore store;
    return store;
}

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
    service.route(Host::Api, "GET", QStringLiteral("/pending-actions"), [](const Request &) {
        QMutexLocker lock(&drafts().mutex);
        QJsonArray items;
        for (auto it = drafts().statusById.cbegin(); it != drafts().statusById.cend(); ++it)
            items.append(QJsonObject { { QStringLiteral("id"), it.key() }, { QStringLiteral("status"), it.value() },
                { QStringLiteral("createdAt"), at(3) },
                { QStringLiteral("payload"),
                    QJsonObject {
                        { QStringLiteral("draftText"), QStringLiteral("Yes! I've held a table for four at 7pm.") },
                        { QStringLiteral("contactDisplay"), QStringLiteral("Mira Okafor") } } } });
        return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
            { QStringLiteral("data"), QJsonObject { { QStringLiteral("items"), items } } } });
    });
    for (const auto &[route, status] : { std::pair { "approve", "APPROVED" }, std::pair { "reject", "REJECTED" } }) {
        const QString next = QString::fromLatin1(status);
        service.route(Host::Api, "POST", QStringLiteral("/pending-actions/:id/") + QString::fromLatin1(route),
            [next](const Request &request) {
                QMutexLocker lock(&drafts().mutex);
                const QString id = request.params.value(QStringLiteral("id"));
                if (!drafts().statusById.contains(id))
                    return Response::json(
                        QJsonObject { { QStringLiteral("message"), QStringLiteral("Not found") } }, 404);
                drafts().statusById[id] = next;
                return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") } });
            });
    }
}

} // namespace fake
