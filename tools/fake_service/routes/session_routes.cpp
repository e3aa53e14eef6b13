#include "routes/session_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

void installSessionRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/events"), [](const Request &) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        const auto event = [&now](const char *id, const char *title, const char *type, int inDays) {
            return QJsonObject { { QStringLiteral("id"), QLatin1String(id) },
                { QStringLiteral("userId"), QStringLiteral("user-demo-1") },
                { QStringLiteral("title"), QLatin1String(title) },
                { QStringLiteral("date"), QDateTime::currentDateTimeUtc().addDays(inDays).toString(Qt::ISODateWithMs) },
                { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("status"), QStringLiteral("ACTIVE") },
                { QStringLiteral("createdAt"), now }, { QStringLiteral("updatedAt"), now } };
        };
        const QJsonArray items { event("evt-1", "Quarterly review", "MEETING", 2),
            event("evt-2", "Spring launch", "MILESTONE", 9) };
        return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
            { QStringLiteral("data"), QJsonObject { { QStringLiteral("items"), items } } } });
    });
}

} // namespace fake
