/*
 * Imitates a camera metrics server with two routes over one small shared state. The switch route
 * stores a mode, and each metrics read looks at it first, so a chosen failure lasts until another
 * mode is posted.
 */
#include "routes/demo_floor_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonObject>
#include <memory>

namespace fake {

void installDemoFloorRoutes(FakeService &service)
{
    struct State
    {
        // Counts only the good replies, so a spell of failures does not shift the sequence of
        // numbers.
        int reads = 0;
        QString mode = QStringLiteral("ok");
    };
    auto state = std::make_shared<State>();
    service.route(Host::Sm, "GET", QStringLiteral("/api/metrics"), [state](const Request &) {
        if (state->mode == QLatin1String("fail"))
            return Response::json(QJsonObject { { "error", "camera pipeline down" } }, 500);
        if (state->mode == QLatin1String("malformed")) {
            // Starting from a normal JSON reply and replacing just the body leaves the rest of the
            // response as for a good one.
            Response response = Response::json(QJsonObject {});
            response.body = "{\"metrics\": [1, 2";
            return response;
        }
        if (state->mode == QLatin1String("empty"))
            return Response::json(
                QJsonObject { { "last_updated", QDateTime::currentDateTimeUtc().toString(Qt::ISODate) } });
        // The first read has n = 0: 7 people, score 72.6, no alert. The fourth has n = 3: 7 people
        // again, score 69.6 and one alert.
        const int n = state->reads++;
        return Response::json(
            QJsonObject { { "metrics",
                              QJsonObject { { "total_humans", 7 + n % 3 }, { "avg_human_activity_score", 72.6 - n % 5 },
                                  { "alert_count", n % 4 == 3 ? 1 : 0 } } },
                { "zone_occupancy",
                    QJsonObject { { "Seating Zone", 4 }, { "Service Zone", 2 + n % 2 }, { "Lounge Zone", 0 },
                        { "Entry Zone", 1 }, { "Kitchen", 3 } } },
                { "last_updated", QDateTime::currentDateTimeUtc().addSecs(-12).toString(Qt::ISODate) } });
    });
    service.route(Host::Sm, "POST", QStringLiteral("/api/metrics/switch"), [state](const Request &request) {
        const QString mode = request.json().toObject().value(QStringLiteral("mode")).toString();
        // A missing mode reads as an empty string and is refused too; the current mode then stays.
        if (mode != QLatin1String("ok") && mode != QLatin1String("fail") && mode != QLatin1String("malformed")
            && mode != QLatin1String("empty"))
            return Response::json(QJsonObject { { "error", "unknown mode" } }, 400);
        state->mode = mode;
        return Response::json(QJsonObject { { "mode", mode } });
    });
}

} // namespace fake
