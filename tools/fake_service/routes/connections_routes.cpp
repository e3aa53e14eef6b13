#include "routes/connections_routes.h"

#include "fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace fake {

namespace {
const QStringList kProviders { "twitter", "google", "facebook", "linkedin", "linkedinCommunity", "whatsapp", "tiktok",
    "snapchat", "reddit", "zoho", "microsoft", "google_workspace", "google_business_profile", "hubspot", "mailchimp",
    "salesforce", "slack", "razorpay", "telegram", "twilio", "mailgun", "jira", "telegram_user", "alohaa",
    "alohaa_stream", "bolna", "gnani", "azure_openai", "openai", "heygen", "app_store_connect", "google_play_console" };

// The products the product list reports, connected or not.
const QStringList kProducts { "meta_whatsapp", "meta_facebook", "meta_instagram", "google_youtube", "google_ads",
    "meta_ads", "zoho_books", "zoho_crm", "microsoft_outlook", "google_workspace_gmail", "google_business_profile",
    "app_store_connect", "google_play_console" };

bool hasPages(const QString &provider)
{
    return provider == QLatin1String("linkedin") || provider == QLatin1String("linkedinCommunity")
        || provider == QLatin1String("facebook");
}

struct Page
{
    const char *id;
    const char *name;
};

QList<Page> pagesOf(const QString &provider)
{
    if (provider == QLatin1String("facebook"))
        return { { "fb-101", "Harbour Bakery" }, { "fb-102", "Harbour Bakery Events" },
            { "fb-103", "Night Market Friends" } };
    return { { "li-201", "Northwind Studio" }, { "li-202", "Northwind Careers" },
        { "li-203", "Design Guild Harbour" } };
}

struct ConnectionsState
{
    QSet<QString> connected;
    QSet<QString> pending; // connected, pages not chosen yet
    QHash<QString, QSet<QString>> attached;
    QSet<QString> products;
    QHash<QString, QString> sessions; // session word → connection token
    int counter = 0;
};

QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

// The callback scheme of the edition named in the sign-in page's query.
QString callbackScheme(const Request &request)
{
    QString brand = request.query.queryItemValue(QStringLiteral("brand"));
    static const QRegularExpression word(QStringLiteral("^[a-z]{1,32}$"));
    if (!word.match(brand).hasMatch())
        brand = QStringLiteral("velmorin");
    return brand + QStringLiteral("-auth");
}

Response redirectTo(const QString &location)
{
    Response response = Response::text(QByteArray(), 302);
    response.headers.append({ "Location", location.toUtf8() });
    return response;
}

QString displayName(const QString &provider)
{
    if (provider == QLatin1String("linkedinCommunity"))
        return QStringLiteral("LinkedIn Community");
    if (provider == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn");
    if (provider == QLatin1String("twitter"))
        return QStringLiteral("X");
    return provider.left(1).toUpper() + provider.mid(1);
}
QString trimmed(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

Response refused(const char *code, int status = 400)
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", code } }, status);
}

// The set-up wizards' checks: each accepts the credentials of the demo
// owner's vendor accounts and stores the connection; a few recognisable
// values are refused with the vendor's code, as the service does.
void installConnectorSetupRoutes(FakeService &service, const std::shared_ptr<ConnectionsState> &state)
{
    auto connectProvider = [state](const QString &provider) { state->connected.insert(provider); };

    service.route(Host::Api, "POST", QStringLiteral("/user-connections"), [connectProvider](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const QString key = body.value("credentials").toObject().value("apiKey").toString();
        if (body.value("authType").toString() != QLatin1String("API_KEY") || key.isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "missing_api_key" } }, 400);
        if (key == QLatin1String("bad-key"))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "That key was not accepted." } });
        connectProvider(body.value("provider").toString());
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/razorpay/byok"), [connectProvider](const Request &r) {
        const QJsonObject body = r.json().toObject();
        if (trimmed(body, "keyId").isEmpty() || trimmed(body, "keySecret").isEmpty())
            return refused("missing_credentials");
        if (trimmed(body, "keySecret").startsWith(QLatin1String("wrong")))
            return refused("razorpay_invalid_keys");
        connectProvider(QStringLiteral("razorpay"));
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/jira-key-setup"), [connectProvider](const Request &r) {
        if (trimmed(r.json().toObject(), "apiToken").startsWith(QLatin1String("wrong")))
            return refused("jira_invalid_credentials");
        connectProvider(QStringLiteral("jira"));
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/mailgun-key-setup"), [connectProvider](const Request &r) {
        if (trimmed(r.json().toObject(), "apiKey").startsWith(QLatin1String("wrong")))
            return refused("mailgun_invalid_credentials");
        connectProvider(QStringLiteral("mailgun"));
        return Response::json(QJsonObject { { "status", "success" }, { "webhookRegistered", true } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/telegram-key-setup"), [connectProvider](const Request &r) {
        if (!trimmed(r.json().toObject(), "botToken").contains(u':'))
            return refused("telegram_invalid_token");
        connectProvider(QStringLiteral("telegram"));
        return Response::json(QJsonObject { { "status", "success" }, { "webhookRegistered", true } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/twilio-key-setup"), [connectProvider](const Request &r) {
        if (!trimmed(r.json().toObject(), "accountSid").startsWith(QLatin1String("AC")))
            return refused("twilio_invalid_credentials");
        connectProvider(QStringLiteral("twilio"));
        return Response::json(QJsonObject {
            { "status", "success" }, { "webhookUrl", "https://hooks.velmorin.app/twilio/inbound/tn-4821" } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/telegram-user/send-code"), [](const Request &r) {
        if (trimmed(r.json().toObject(), "phone").isEmpty())
            return refused("telegram_user_phone_invalid");
        return Response::json(QJsonObject { { "status", "success" }, { "loginToken", "lt-demo-1" } });
    });
    service.route(
        Host::Auth, "POST", QStringLiteral("/oauth/telegram-user/sign-in"), [connectProvider](const Request &r) {
            const QJsonObject body = r.json().toObject();
            if (trimmed(body, "loginToken") != QLatin1String("lt-demo-1"))
                return refused("invalid_login_token");
            if (trimmed(body, "code") == QLatin1String("00000"))
                return refused("telegram_user_code_invalid");
            if (trimmed(body, "code") == QLatin1String("22222"))
                return Response::json(QJsonObject { { "status", "password_needed" } });
            connectProvider(QStringLiteral("telegram_user"));
            return Response::json(QJsonObject { { "status", "success" } });
        });
    service.route(
        Host::Auth, "POST", QStringLiteral("/oauth/telegram-user/verify-password"), [connectProvider](const Request &) {
            connectProvider(QStringLiteral("telegram_user"));
            return Response::json(QJsonObject { { "status", "success" } });
        });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/asc-key-setup"), [](const Request &r) {
        const QJsonObject body = r.json().toObject();
        if (!trimmed(body, "privateKeyPem").contains(QLatin1String("-----BEGIN PRIVATE KEY-----")))
            return Response::json(QJsonObject { { "ok", false }, { "error", "The key is not a PKCS #8 key." } });
        if (trimmed(body, "keyId") == QLatin1String("REVOKED000"))
            return Response::json(QJsonObject { { "ok", false }, { "error", "Apple refused the key (revoked)." } });
        QJsonArray apps;
        const char *const names[][3] = { { "1457712001", "Harbour Bakery", "app.harbourbakery.ios" },
            { "1457712002", "Harbour Rewards", "app.harbourbakery.rewards" },
            { "1457712003", "Night Market Guide", "app.nightmarket.guide" } };
        for (const auto &app : names)
            apps.append(QJsonObject { { "id", app[0] }, { "name", app[1] }, { "bundleId", app[2] } });
        return Response::json(QJsonObject { { "ok", true }, { "connectionId", "conn-asc-1" }, { "apps", apps } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/asc-provision"), [state](const Request &r) {
        if (r.json().toObject().value("appIds").toArray().isEmpty())
            return refused("no_apps_selected");
        state->connected.insert(QStringLiteral("app_store_connect"));
        state->products.insert(QStringLiteral("app_store_connect"));
        return Response::json(QJsonObject { { "ok", true } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/play-key-setup"), [](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const QString package = trimmed(body, "packageName");
        if (package.endsWith(QLatin1String(".denied")))
            return Response::json(QJsonObject { { "ok", false }, { "error", "permission_denied" } }, 403);
        return Response::json(QJsonObject { { "ok", true }, { "connectionId", "conn-play-1" },
            { "app", QJsonObject { { "name", " Harbour Bakery " } } } });
    });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/play-provision"), [state](const Request &) {
        state->connected.insert(QStringLiteral("google_play_console"));
        state->products.insert(QStringLiteral("google_play_console"));
        return Response::json(QJsonObject { { "ok", true } });
    });
}

} // namespace

void installConnectionsRoutes(FakeService &service)
{
    auto state = std::make_shared<ConnectionsState>();

    service.route(Host::Auth, "GET", QStringLiteral("/oauth/connections"), [state](const Request &) {
        QJsonArray items;
        for (const QString &provider : kProviders) {
            if (!state->connected.contains(provider))
                continue;
            items.append(QJsonObject { { "provider", provider }, { "connected", true },
                { "pendingSelection", state->pending.contains(provider) },
                { "assetCount", int(state->attached.value(provider).size()) } });
        }
        return Response::json(QJsonObject { { "status", "success" }, { "data", items } });
    });

    service.route(Host::Auth, "GET", QStringLiteral("/oauth/product-connections"), [state](const Request &) {
        QJsonArray items;
        for (const QString &product : kProducts) {
            const bool on = state->products.contains(product);
            QJsonArray accounts;
            if (on && product == QLatin1String("meta_facebook")) {
                // Three Pages: one watched, one whose stream stopped, one
                // without a name or a stream.
                accounts = QJsonArray {
                    QJsonObject { { "id", "conn-fb-1" }, { "providerAccountId", "fb-101" },
                        { "accountLabel", "Harbour Bakery" } },
                    QJsonObject { { "id", "conn-fb-2" }, { "providerAccountId", "fb-102" },
                        { "accountLabel", "Harbour Bakery Events" } },
                    QJsonObject { { "id", "conn-fb-3" }, { "providerAccountId", "fb-103" } },
                };
            } else if (on) {
                accounts = QJsonArray { QJsonObject { { "id", "conn-" + product },
                    { "providerAccountId", "acct-" + product }, { "accountLabel", "Main account" } } };
            }
            QJsonObject item { { "product", product }, { "connected", on }, { "accountCount", accounts.size() } };
            if (on)
                item.insert("connections", accounts);
            items.append(item);
        }
        return Response::json(QJsonObject { { "status", "success" }, { "data", items } });
    });

    service.route(Host::Auth, "POST", QStringLiteral("/oauth/initiate-connection"), [state](const Request &request) {
        const QJsonObject body = request.json().toObject();
        const QString provider = body.value(QStringLiteral("provider")).toString();
        if (!kProviders.contains(provider))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Unknown provider" } }, 400);
        ++state->counter;
        const QString session = QStringLiteral("s%1").arg(state->counter);
        const QString token = QStringLiteral("ct-%1-%2").arg(provider).arg(state->counter);
        state->sessions.insert(session, token);
        QString path = QStringLiteral("/oauth/connect/") + provider + QStringLiteral("/authorize?session=") + session;
        const QString product = body.value(QStringLiteral("product")).toString();
        if (!product.isEmpty())
            path += QStringLiteral("&product=") + QString::fromLatin1(QUrl::toPercentEncoding(product));
        return Response::json(QJsonObject { { "connectionToken", token }, { "redirectUrl", path } });
    });

    // The provider's consent page, as the sign-in window shows it.
    service.route(Host::Auth, "GET", QStringLiteral("/oauth/connect/:provider/authorize"), [](const Request &request) {
        const QString provider = request.params.value(QStringLiteral("provider"));
        QUrlQuery carry;
        for (const char *key : { "session", "product", "brand" })
            carry.addQueryItem(QLatin1String(key), request.query.queryItemValue(QLatin1String(key)));
        const QString query = htmlEscape(carry.toString(QUrl::FullyEncoded));
        const QString name = htmlEscape(displayName(provider));
        const QString base = QStringLiteral("/oauth/connect/") + htmlEscape(provider);
        const QString html = QStringLiteral(
            "<!doctype html><html><head><meta charset='utf-8'><title>Connect %1</title><style>"
            "body{font-family:sans-serif;background:#f5f1e8;display:flex;align-items:center;justify-content:center;"
            "height:100vh;margin:0}"
            ".card{background:#fff;border-radius:12px;padding:32px;max-width:380px;box-shadow:0 4px 24px "
            "rgba(0,0,0,.08)}"
            "a{display:inline-block;margin-right:12px;padding:10px 18px;border-radius:8px;text-decoration:none}"
            ".allow{background:#3d4a94;color:#fff}.deny{color:#555b64}</style></head><body><div class='card'>"
            "<h2>Connect %1</h2><p>The assistant asks to read from and post to your %1 account.</p>"
            "<a class='allow' href='%2/approve?%3'>Allow</a><a class='deny' href='%2/decline?%3'>Decline</a>"
            "</div></body></html>")
                                 .arg(name, base, query);
        return Response::text(html.toUtf8(), 200, "text/html; charset=utf-8");
    });

    service.route(
        Host::Auth, "GET", QStringLiteral("/oauth/connect/:provider/approve"), [state](const Request &request) {
            const QString provider = request.params.value(QStringLiteral("provider"));
            const QString token = state->sessions.take(request.query.queryItemValue(QStringLiteral("session")));
            QUrlQuery back;
            if (token.isEmpty() || !kProviders.contains(provider)) {
                back.addQueryItem(QStringLiteral("status"), QStringLiteral("error"));
                back.addQueryItem(QStringLiteral("message"), QStringLiteral("That connection request has expired."));
                return redirectTo(
                    callbackScheme(request) + QStringLiteral("://callback?") + back.toString(QUrl::FullyEncoded));
            }
            state->connected.insert(provider);
            const QString product = request.query.queryItemValue(QStringLiteral("product"));
            if (!product.isEmpty())
                state->products.insert(product);
            // A Meta sign-in for the Facebook product brings in the
            // Instagram account linked to the Page as well.
            if (product == QLatin1String("meta_facebook"))
                state->products.insert(QStringLiteral("meta_instagram"));
            back.addQueryItem(QStringLiteral("status"), QStringLiteral("success"));
            back.addQueryItem(QStringLiteral("provider"), provider);
            back.addQueryItem(QStringLiteral("connectionToken"), token);
            if (hasPages(provider) && product.isEmpty()) {
                state->pending.insert(provider);
                back.addQueryItem(QStringLiteral("pendingSelection"), QStringLiteral("true"));
            }
            return redirectTo(
                callbackScheme(request) + QStringLiteral("://callback?") + back.toString(QUrl::FullyEncoded));
        });

    service.route(
        Host::Auth, "GET", QStringLiteral("/oauth/connect/:provider/decline"), [state](const Request &request) {
            state->sessions.remove(request.query.queryItemValue(QStringLiteral("session")));
            QUrlQuery back;
            back.addQueryItem(QStringLiteral("status"), QStringLiteral("error"));
            back.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
            back.addQueryItem(QStringLiteral("provider"), request.params.value(QStringLiteral("provider")));
            back.addQueryItem(QStringLiteral("message"), QStringLiteral("You declined the connection."));
            return redirectTo(
                callbackScheme(request) + QStringLiteral("://callback?") + back.toString(QUrl::FullyEncoded));
        });

    service.route(Host::Auth, "GET", QStringLiteral("/oauth/connections/:provider/available-assets"),
        [state](const Request &request) {
            const QString provider = request.params.value(QStringLiteral("provider"));
            if (!state->connected.contains(provider) || !hasPages(provider))
                return Response::json(QJsonObject { { "status", "error" }, { "message", "Not connected" } }, 404);
            QJsonArray assets;
            for (const Page &page : pagesOf(provider))
                assets.append(QJsonObject { { "id", page.id }, { "name", page.name },
                    { "attached", state->attached.value(provider).contains(page.id) } });
            return Response::json(QJsonObject { { "provider", provider }, { "source", "api" }, { "assets", assets } });
        });

    service.route(Host::Auth, "POST", QStringLiteral("/oauth/connections/:provider/attach-assets"),
        [state](const Request &request) {
            const QString provider = request.params.value(QStringLiteral("provider"));
            if (!state->connected.contains(provider))
                return Response::json(QJsonObject { { "status", "error" }, { "message", "Not connected" } }, 404);
            int added = 0;
            for (const QJsonValue &id : request.json().toObject().value(QStringLiteral("assetIds")).toArray()) {
                QSet<QString> &pages = state->attached[provider];
                if (!pages.contains(id.toString())) {
                    pages.insert(id.toString());
                    ++added;
                }
            }
            state->pending.remove(provider);
            return Response::json(
                QJsonObject { { "provider", provider }, { "attached", added }, { "attachedWithoutToken", 0 },
                    { "total", int(state->attached.value(provider).size()) }, { "message", "Pages added" } });
        });

    service.route(Host::Auth, "POST", QStringLiteral("/oauth/disconnect/:provider"), [state](const Request &request) {
        const QString provider = request.params.value(QStringLiteral("provider"));
        state->connected.remove(provider);
        state->pending.remove(provider);
        state->attached.remove(provider);
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(
        Host::Auth, "POST", QStringLiteral("/oauth/disconnect-product/:product"), [state](const Request &request) {
            state->products.remove(request.params.value(QStringLiteral("product")));
            return Response::json(QJsonObject { { "status", "success" } });
        });
    service.route(Host::Auth, "POST", QStringLiteral("/oauth/disconnect-connection/:id"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" } });
    });
    installConnectorSetupRoutes(service, state);
}

} // namespace fake
