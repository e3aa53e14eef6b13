#include "routes/auth_routes.h"

#include "fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <memory>

namespace fake {

namespace {
constexpr auto kPassword = "demo-password";
// Wrong passwords in a row for one address before the service slows it down.
constexpr int kAttemptsBeforeLimit = 5;

struct DemoAccount
{
    const char *key; // also the suffix of its tokens
    const char *email;
    const char *name;
};

const DemoAccount kAccounts[] = {
    { "owner", "owner@example.com", "Ada Owner" },
    { "member", "member@example.com", "Ben Member" },
    { "supporter", "supporter@example.com", "Cleo Supporter" },
    { "newcomer", "new@example.com", "Dan Newcomer" },
};

QJsonObject userJson(const DemoAccount &account)
{
    return QJsonObject { { "id", QStringLiteral("user-%1").arg(QLatin1String(account.key)) },
        { "email", QLatin1String(account.email) }, { "name", QLatin1String(account.name) } };
}

const DemoAccount *accountByEmail(const QString &email)
{
    for (const DemoAccount &account : kAccounts) {
        if (email.compare(QLatin1String(account.email), Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

// Tokens are "demo-access-<key>"; the bearer names the account.
const DemoAccount *accountByBearer(const Request &request)
{
    const QByteArray header = request.header("Authorization");
    for (const DemoAccount &account : kAccounts) {
        if (header == QByteArray("Bearer demo-access-") + account.key)
            return &account;
    }
    return nullptr;
}

QJsonObject tokens(const DemoAccount &account)
{
    return QJsonObject { { "access_token", QStringLiteral("demo-access-%1").arg(QLatin1String(account.key)) },
        { "refresh_token", QStringLiteral("demo-refresh-%1").arg(QLatin1String(account.key)) },
        { "expires_in", 3600 } };
}

QJsonObject leaderTeam()
{
    return QJsonObject { { "operatorId", "op-leader-1" }, { "leaderId", "leader-1" }, { "leaderName", "Lena Leader" },
        { "leaderEmail", "lena@example.com" }, { "role", "MEMBER" }, { "isPrimary", true },
        { "permissions",
            QJsonObject { { "ai_chat", true }, { "task_view", true }, { "calendar_view", true }, { "team_view", true },
                { "content_management", false } } },
        { "joinedAt", "2026-01-10T09:00:00.000Z" } };
}

QJsonObject sessionFor(const DemoAccount &account)
{
    const QString key = QLatin1String(account.key);
    QJsonObject context { { "userId", QStringLiteral("user-") + key } };
    if (key == QLatin1String("owner")) {
        context["hasOwnWorkspace"] = true;
        context["ownWorkspace"] = QJsonObject { { "onboardingComplete", true } };
        context["teamMemberships"] = QJsonArray {};
    } else if (key == QLatin1String("member")) {
        context["hasOwnWorkspace"] = false;
        context["teamMemberships"] = QJsonArray { leaderTeam() };
    } else if (key == QLatin1String("supporter")) {
        context["hasOwnWorkspace"] = false;
        context["supporterOf"] = QJsonArray { QJsonObject { { "operatorId", "op-leader-1" } } };
    } else {
        context["hasOwnWorkspace"] = true;
        context["ownWorkspace"] = QJsonObject { { "onboardingComplete", false }, { "onboardingStep", "persona" } };
    }
    return context;
}

Response ok()
{
    return Response::json(QJsonObject { { "status", "success" } });
}
} // namespace

void installAuthRoutes(FakeService &service)
{
    auto failures = std::make_shared<QHash<QString, int>>();
    service.route(Host::Auth, "POST", QStringLiteral("/auth/login"), [failures](const Request &request) {
        const QJsonObject body = request.json().toObject();
        const QString email = body.value("email").toString();
        if (email.compare(QLatin1String("other-edition@example.com"), Qt::CaseInsensitive) == 0) {
            return Response::json(
                QJsonObject { { "error", "brand_mismatch" },
                    { "message", "This account is registered on the other app." }, { "registrationBrand", "dunmir" } },
                403);
        }
        const QString key = email.toLower();
        if (failures->value(key) >= kAttemptsBeforeLimit)
            return Response::json(QJsonObject { { "message", "Too many login attempts" } }, 429);
        const DemoAccount *account = accountByEmail(email);
        if (!account || body.value("password").toString() != QLatin1String(kPassword)) {
            (*failures)[key] += 1;
            return Response::json(QJsonObject { { "message", "Invalid email or password" } }, 401);
        }
        failures->remove(key);
        QJsonObject reply = tokens(*account);
        reply["user"] = userJson(*account);
        return Response::json(reply);
    });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/refresh"), [](const Request &request) {
        const QString refresh = request.json().toObject().value("refresh_token").toString();
        for (const DemoAccount &account : kAccounts) {
            if (refresh == QStringLiteral("demo-refresh-%1").arg(QLatin1String(account.key)))
                return Response::json(tokens(account));
        }
        return Response::json(QJsonObject { { "error", "invalid_refresh_token" } }, 401);
    });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/logout"), [](const Request &) { return ok(); });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/reset-password/request"), [](const Request &) {
        return Response::json(QJsonObject { { "message", "A reset code is on its way." } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/reset-password/verify"), [](const Request &request) {
        if (request.json().toObject().value("token").toString() != QLatin1String("123456"))
            return Response::json(QJsonObject { { "message", "Invalid or expired code" } }, 400);
        return Response::json(QJsonObject { { "message", "Password updated" } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/update-password"), [](const Request &request) {
        if (!accountByBearer(request))
            return Response::json(QJsonObject { { "message", "Unauthorized" } }, 401);
        return ok();
    });
    service.route(
        Host::Auth, "POST", QStringLiteral("/auth/delete-account/request"), [](const Request &) { return ok(); });
    service.route(Host::Auth, "POST", QStringLiteral("/auth/delete-account/confirm"), [](const Request &request) {
        if (request.json().toObject().value("token").toString() != QLatin1String("123456"))
            return Response::json(QJsonObject { { "message", "Invalid code" } }, 400);
        return ok();
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/apple/revoke"), [](const Request &) { return ok(); });
    // The providers' sign-in pages answer at once: X with a temporary account
    // that gives no e-mail address, Microsoft with the member's tokens.
    service.route(Host::Auth, "GET", QStringLiteral("/oauth/:provider"), [](const Request &request) {
        const QString back = request.query.queryItemValue(QStringLiteral("successPath"), QUrl::FullyDecoded);
        const QString state = request.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        QString query = QStringLiteral("state=") + QString::fromLatin1(QUrl::toPercentEncoding(state));
        if (request.params.value(QStringLiteral("provider")) == QLatin1String("twitter"))
            query += QStringLiteral("&isTemporary=true");
        else
            query += QStringLiteral("&access_token=demo-access-member&refresh_token=demo-refresh-member");
        Response response = Response::empty(302);
        response.headers.append(qMakePair(QByteArray("Location"), (back + u'?' + query).toUtf8()));
        return response;
    });
    // A temporary provider account finished by e-mailed code "123456".
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/verify-email"), [](const Request &) {
        return Response::json(
            QJsonObject { { "verificationKey", "verify-demo" }, { "message", "We sent you a code." } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/verify-otp"), [](const Request &request) {
        const QJsonObject body = request.json().toObject();
        if (body.value("otp").toString() != QLatin1String("123456"))
            return Response::json(QJsonObject { { "message", "Invalid code" } }, 400);
        QJsonObject reply = tokens(kAccounts[3]);
        reply["user"] = userJson(kAccounts[3]);
        return Response::json(reply);
    });

    service.route(Host::Api, "GET", QStringLiteral("/auth/me"), [](const Request &request) {
        const DemoAccount *account = accountByBearer(request);
        if (!account)
            return Response::json(QJsonObject { { "message", "Unauthorized" } }, 401);
        return Response::json(QJsonObject { { "status", "success" }, { "data", sessionFor(*account) } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/user/profile"), [](const Request &request) {
        const DemoAccount *account = accountByBearer(request);
        if (!account)
            return Response::json(QJsonObject { { "message", "Unauthorized" } }, 401);
        return Response::json(QJsonObject { { "user", userJson(*account) } });
    });
    // Members are keyed by "userId", as the team service and the task pages read them.
    service.route(Host::Api, "GET", QStringLiteral("/teams/members"), [](const Request &) {
        const QJsonArray members {
            QJsonObject { { "userId", "user-member" }, { "email", "member@example.com" }, { "name", "Ben Member" },
                { "role", "MEMBER" } },
            QJsonObject { { "userId", "user-viewer" }, { "email", "viewer@example.com" }, { "name", "Vera Viewer" },
                { "role", "VIEWER" } },
        };
        return Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items", members },
                    { "pagination",
                        QJsonObject { { "page", 1 }, { "limit", 20 }, { "total", 2 }, { "totalPages", 1 } } } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/user/operates-subjects"), [](const Request &) {
        // The sales subject is the one the pipeline reads its deals for.
        return Response::json(QJsonObject { { "data",
            QJsonArray {
                QJsonObject { { "id", "subject-1" }, { "name", "Harbour district" }, { "category", "district" } },
                QJsonObject { { "id", "subject-sales" }, { "name", "Catering sales" }, { "category", "OTHER" },
                    { "metadata", QJsonObject { { "sector", "sales" } } } } } } });
    });
    service.route(
        Host::Api, "PUT", QStringLiteral("/push-notification/read-all"), [](const Request &) { return ok(); });
    service.route(
        Host::Api, "PUT", QStringLiteral("/push-notification/:id/read"), [](const Request &) { return ok(); });
    service.route(
        Host::Api, "POST", QStringLiteral("/push-notification/send-test"), [](const Request &) { return ok(); });
    service.route(Host::Api, "POST", QStringLiteral("/push-notification/verify-credentials"),
        [](const Request &) { return ok(); });
}

} // namespace fake
