#include "routes/settings_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace fake {

namespace {

QJsonObject settingsStream(const char *id, const char *kind, const char *provider, const char *source,
    const QJsonArray &surfaces, bool messaging = false)
{
    return QJsonObject { { "id", id }, { "kind", kind }, { "provider", provider }, { "source", source },
        { "schemaTag", QStringLiteral("%1.v1").arg(QLatin1String(source)) }, { "webhookMode", "AGGREGATED" },
        { "aggregationWindowMinutes", 15 }, { "cadenceMinutes", 60 }, { "status", "ACTIVE" },
        { "watchedSurfaces", surfaces }, { "messagingBehavior", messaging },
        { "boundDecisions",
            QJsonArray { QJsonObject { { "id", "dec-reply-hours" }, { "summary", "Reply to reviews within four hours" },
                { "scope", "stream" } } } } };
}

// A stream that stopped syncing: its access was withdrawn at the provider.
QJsonObject failedStream(QJsonObject stream)
{
    stream.insert(QStringLiteral("status"), QStringLiteral("FAILED"));
    return stream;
}

struct SettingsState
{
    // connection id -> stream
    QHash<QString, QJsonObject> streams {
        { "conn-fb-1", settingsStream("is-fb-1", "WEBHOOK", "facebook", "meta_pages", { "comments", "mentions" }) },
        { "conn-fb-2", failedStream(settingsStream("is-fb-2", "WEBHOOK", "facebook", "meta_pages", { "comments" })) },
        { "conn-ig-1", settingsStream("is-ig-1", "WEBHOOK", "instagram", "instagram_dm", { "direct" }, true) },
        { "conn-gg-1", settingsStream("is-gg-1", "POLL", "google", "google_business", { "reviews" }) },
        // The connectors the set-up wizards and the web sign-in bring in.
        { "conn-rzp-1", settingsStream("is-rzp-1", "POLL", "razorpay", "razorpay_payments", { "payments" }) },
        { "conn-zoho-1", settingsStream("is-zoho-1", "WEBHOOK", "zoho", "zoho_books", { "invoices", "bills" }) },
        { "conn-tg-1", settingsStream("is-tg-1", "WEBHOOK", "telegram", "telegram_bot", { "messages" }, true) },
        { "conn-mg-1", settingsStream("is-mg-1", "WEBHOOK", "mailgun", "mailgun_inbound", { "inbound" }) },
        { "conn-hs-1", settingsStream("is-hs-1", "WEBHOOK", "hubspot", "hubspot_crm", { "contacts", "deals" }) },
    };
    int syncs = 0;
    QJsonObject prefs { { "version", 1 },
        { "categories",
            QJsonObject { { "reviews", QJsonObject { { "push", true }, { "email", true }, { "inApp", true } } } } },
        { "quietHours",
            QJsonObject { { "enabled", true }, { "startMinutes", 1320 }, { "endMinutes", 420 },
                { "suppressedChannels", QJsonArray { "push" } } } },
        { "digest",
            QJsonObject {
                { "emailEnabled", true }, { "morningHour", 8 }, { "middayHour", 13 }, { "eveningHour", 19 } } } };
};

QJsonArray notificationCatalog()
{
    return QJsonArray {
        QJsonObject { { "key", "reviews" }, { "label", "New reviews" },
            { "description", "A customer left a review on one of your pages." },
            { "defaultChannels", QJsonObject { { "push", true }, { "email", false }, { "inApp", true } } } },
        QJsonObject { { "key", "mentions" }, { "label", "Press mentions" },
            { "description", "Your business was named in the news or on social media." },
            { "defaultChannels", QJsonObject { { "push", false }, { "email", true }, { "inApp", true } } },
            { "defaultMinRelevance", 60 }, { "breachesQuietHours", false } },
    };
}

Response settingsNotFound()
{
    return Response::json(QJsonObject { { "message", "No input stream for this connection" } }, 404);
}

} // namespace

void installSettingsRoutes(FakeService &service)
{
    auto state = std::make_shared<SettingsState>();

    service.route(Host::Api, "GET", QStringLiteral("/bios/connections/health-issues"), [](const Request &) {
        return Response::json(QJsonObject { { "issues",
            QJsonArray {
                QJsonObject { { "connectionId", "conn-li-1" }, { "provider", "linkedin" }, { "action", "reconnect" } },
                QJsonObject { { "connectionId", "conn-gg-2" }, { "provider", "google" }, { "productKey", "google_ads" },
                    { "action", "check" } } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/bios/input-streams/by-connection"), [state](const Request &r) {
        const QString id = r.query.queryItemValue(QStringLiteral("connectionId"), QUrl::FullyDecoded);
        return state->streams.contains(id) ? Response::json(state->streams.value(id)) : settingsNotFound();
    });
    service.route(Host::Api, "GET", QStringLiteral("/bios/input-streams/by-product"), [state](const Request &r) {
        const QString provider = r.query.queryItemValue(QStringLiteral("provider"), QUrl::FullyDecoded);
        for (const QJsonObject &stream : std::as_const(state->streams)) {
            if (stream.value(QStringLiteral("provider")).toString() == provider)
                return Response::json(stream);
        }
        return settingsNotFound();
    });
    service.route(Host::Api, "POST", QStringLiteral("/bios/input-streams/:id/attach-widget"), [](const Request &r) {
        const QString subject = r.json().toObject().value(QStringLiteral("subjectName")).toString();
        return Response::json(QJsonObject { { "outcome", "created" }, { "subjectId", "subj-" + subject.toLower() },
            { "subjectName", subject }, { "widgetInstanceId", "wi-" + r.params.value(QStringLiteral("id")) },
            { "shapeId", "stream_activity" }, { "subjectCreated", true } });
    });

    // Saves the watch settings into the stream and answers the whole stream.
    service.route(Host::Api, "PATCH", QStringLiteral("/bios/input-streams/:id"), [state](const Request &r) {
        const QString id = r.params.value(QStringLiteral("id"));
        for (auto it = state->streams.begin(); it != state->streams.end(); ++it) {
            if (it->value(QStringLiteral("id")).toString() != id)
                continue;
            const QJsonObject fields = r.json().toObject();
            for (auto f = fields.begin(); f != fields.end(); ++f)
                it->insert(f.key(), f.value());
            return Response::json(*it);
        }
        // Another page's stream (the watch list's sources): the routes that
        // hold it answer.
        return Response::pass();
    });
    service.route(Host::Api, "POST", QStringLiteral("/connections/:id/sync-now"), [state](const Request &r) {
        if (!state->streams.contains(r.params.value(QStringLiteral("id"))))
            return Response::json(QJsonObject { { "message", "Unknown connection" } }, 404);
        ++state->syncs;
        return Response::json(QJsonObject { { "status", "queued" } });
    });

    service.route(Host::Api, "GET", QStringLiteral("/user/notification-preferences"), [state](const Request &) {
        return Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "prefs", state->prefs }, { "catalog", notificationCatalog() } } } });
    });
    service.route(Host::Api, "PUT", QStringLiteral("/user/notification-preferences"), [state](const Request &r) {
        const QJsonObject changes = r.json().toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            state->prefs.insert(it.key(), it.value());
        return Response::json(
            QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "prefs", state->prefs } } } });
    });
}

} // namespace fake
