#include "demo_routes.h"

#include "fake_service.h"
#include "routes/chat_routes.h"
#include "routes/session_routes.h"
#include "routes/upload_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {
QJsonObject demoUser()
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("user-demo-1")},
                       {QStringLiteral("email"), QStringLiteral("owner@example.com")},
                       {QStringLiteral("name"), QStringLiteral("Ada Demo")}};
}
} // namespace

void installDemoRoutes(FakeService &service)
{
    installSessionRoutes(service);
    installUploadRoutes(service);
    installChatRoutes(service);
    service.route(Host::Auth, "POST", QStringLiteral("/auth/login"), [](const Request &request) {
        const QJsonObject body = request.json().toObject();
        if (body.value(QStringLiteral("password")).toString().isEmpty())
            return Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid email or password")}}, 401);
        return Response::json(QJsonObject{{QStringLiteral("user"), demoUser()},
                                          {QStringLiteral("access_token"), QStringLiteral("demo-access")},
                                          {QStringLiteral("refresh_token"), QStringLiteral("demo-refresh")},
                                          {QStringLiteral("expires_in"), 3600}});
    });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/refresh"), [](const Request &) {
        return Response::json(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("demo-access")},
                                          {QStringLiteral("refresh_token"), QStringLiteral("demo-refresh")},
                                          {QStringLiteral("expires_in"), 3600}});
    });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/logout"), [](const Request &) {
        return Response::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}});
    });
    service.route(Host::Api, "GET", QStringLiteral("/auth/me"), [](const Request &) {
        const QJsonObject context{{QStringLiteral("userId"), QStringLiteral("user-demo-1")},
                                  {QStringLiteral("email"), QStringLiteral("owner@example.com")},
                                  {QStringLiteral("hasOwnWorkspace"), true},
                                  {QStringLiteral("teamMemberships"), QJsonArray{}}};
        return Response::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                                          {QStringLiteral("data"), context}});
    });
    service.route(Host::Api, "GET", QStringLiteral("/user/profile"), [](const Request &) {
        return Response::json(QJsonObject{{QStringLiteral("user"), demoUser()}});
    });
}

} // namespace fake
