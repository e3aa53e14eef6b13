/*
 * Answers the menu counter request with one fixed set of numbers, whatever the request holds; no
 * state is kept, so calls to other routes never change these counts, and the input streams are
 * counted per provider in a nested object.
 */
#include "routes/home_routes.h"

#include "fake_service.h"

#include <QJsonObject>

namespace fake {

void installHomeRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/dashboard/menu-counts"), [](const Request &) {
        const QJsonObject data { { "tasks", 3 }, { "notes", 0 }, { "notificationsUnread", 2 },
            { "broadcastsPending", 1 }, { "documents", 12 }, { "team", 4 }, { "contacts", 28 }, { "goals", 5 },
            { "strategies", 2 }, { "mandates", 1 }, { "routines", 3 }, { "playbooks", 2 }, { "operatesSubjects", 1 },
            { "inputStreamsByProvider", QJsonObject { { "youtube", 2 }, { "twitter", 4 }, { "news", 1 } } } };
        return Response::json(QJsonObject { { "status", "ok" }, { "data", data } });
    });
}

} // namespace fake
