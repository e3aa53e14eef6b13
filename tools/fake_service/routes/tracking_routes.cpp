/*
 * Answers the tracking and input-stream routes with fixed demo data and keeps no state: adding,
 * removing or changing a tracker is acknowledged, but later lists stay the same. What a request
 * gets depends on its own text, since ids, names and addresses with certain prefixes bring on a
 * chosen failure, a broken body or a slow answer. Handlers ask trackingFailureFor first and build
 * their normal success only when it returns nothing.
 */
#include "routes/tracking_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace fake {

namespace {

// Null or undefined data leaves the "data" key out altogether, so a bare acknowledgement is just
// the status.
QJsonObject trackingSuccess(const QJsonValue &data = QJsonValue())
{
    QJsonObject body { { QStringLiteral("status"), QStringLiteral("success") } };
    if (!data.isUndefined() && !data.isNull())
        body.insert(QStringLiteral("data"), data);
    return body;
}

} // namespace

// Picks a special answer from the start of an id, or std::nullopt for the normal path. Only the
// prefix counts, so "fail-409-news" gives a 409 and tests can use many distinct ids for one
// outcome. It sits outside the unnamed namespaces, so it can be linked from other source files.
std::optional<Response> trackingFailureFor(const QString &id)
{
    for (const int status : { 404, 409, 500 })
        if (id.startsWith(QStringLiteral("fail-%1").arg(status)))
            return Response::json(QJsonObject { { "status", "error" },
                                      { "message",
                                          status == 404       ? "Input stream not found"
                                              : status == 409 ? "This tracker was already changed"
                                                              : "Something went wrong" } },
                status);
    // Status 200 with JSON cut off in the middle: the request itself succeeds and the caller's
    // parser is what fails.
    if (id.startsWith(QLatin1String("malformed-")))
        return Response::text("{\"status\":\"success\",", 200, "application/json");
    // Not a failure but a late success. Callers return it in place of their own answer, so the
    // body is just this id even on routes that normally send more.
    if (id.startsWith(QLatin1String("slow-"))) {
        Response slow = Response::json(trackingSuccess(QJsonObject { { "id", id } }));
        slow.delayMs = 2500;
        return slow;
    }
    return std::nullopt;
}

namespace {

// The fields differ by platform on purpose of the data: news has a name and url, YouTube a title
// and channel id, Instagram a username. A type without a branch of its own, such as "twitter" or
// "reddit", falls through to the general pair at the end, with ids like "reddit-competitor".
QJsonArray demoTracked(const QString &type)
{
    if (type == QLatin1String("news"))
        return QJsonArray {
            QJsonObject { { "id", "feed-harbour-gazette" }, { "name", "Harbour Gazette" },
                { "url", "https://harbour-gazette.example/rss" }, { "status", "ACTIVE" } },
            QJsonObject { { "id", "feed-food-trade" }, { "name", "Food Trade Weekly" },
                { "url", "https://foodtrade.example/feed" }, { "status", "ACTIVE" } },
        };
    if (type == QLatin1String("youtube"))
        return QJsonArray { QJsonObject {
            { "id", "yt-coastal-kitchen" }, { "title", "Coastal Kitchen" }, { "channelId", "UC-coastal" } } };
    if (type == QLatin1String("facebook"))
        return QJsonArray {
            // The two Facebook entries differ in shape: this one has "url", likes and a
            // description, while the next has "pageUrl" and a follower count only. A reader of the
            // list has to cope with both.
            QJsonObject { { "id", "fb-northside" }, { "name", "Northside Oyster Bar" },
                { "url", "https://facebook.example/northside" }, { "followerCount", 12345 }, { "likeCount", 11800 },
                { "description", "Oysters, natural wine and a terrace over the marina. Open Tuesday to Sunday." } },
            QJsonObject { { "id", "fb-freshfields" }, { "name", "Freshfields Market" },
                { "pageUrl", "https://facebook.example/freshfields" }, { "followerCount", 4200 } },
        };
    if (type == QLatin1String("instagram"))
        return QJsonArray {
            QJsonObject { { "id", "ig-northside" }, { "username", "northside.oysters" }, { "name", "Northside" },
                { "followerCount", 8900 }, { "postCount", 412 }, { "bio", "Shucked daily on the quay." } },
        };
    // Several name fields are filled at once here, as this pair serves more than one platform. The
    // second entry has no description or subscriber count.
    return QJsonArray { QJsonObject { { "id", type + "-competitor" }, { "handle", "@northside." + type },
                            { "name", "Northside Oyster Bar" }, { "screen_name", "northside" },
                            { "title", "Northside" }, { "subscriberCount", 2100 },
                            { "description", "Oysters and wine on the quay." } },
        QJsonObject { { "id", type + "-supplier" }, { "handle", "@freshfields." + type }, { "name", "Freshfields" },
            { "screen_name", "freshfields" }, { "title", "Freshfields" } } };
}

// Sends the whole list as a single page. The page and limit asked for are echoed, raised to at
// least 1 when missing or unreadable, and do not cut the list.
Response trackedPage(const Request &request, const QString &type)
{
    const QJsonArray items = demoTracked(type);
    const int page = qMax(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
    const int limit = qMax(1, request.query.queryItemValue(QStringLiteral("limit")).toInt());
    return Response::json(trackingSuccess(QJsonObject { { "items", items },
        { "pagination",
            QJsonObject { { "page", page }, { "limit", limit }, { "total", items.size() }, { "totalPages", 1 },
                { "hasNext", false }, { "hasPrevious", page > 1 } } } }));
}

} // namespace

void installTrackingRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/tracking/news/feeds"),
        [](const Request &request) { return trackedPage(request, QStringLiteral("news")); });
    service.route(Host::Api, "DELETE", QStringLiteral("/tracking/news/feeds"), [](const Request &request) {
        // News feeds are removed by an id in the JSON body, unlike the platform routes below,
        // which take it from the path. That is why an empty id has to be turned away here.
        const QString id = request.json().toObject().value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "id is required" } }, 400);
        if (const std::optional<Response> failure = trackingFailureFor(id))
            return *failure;
        return Response::json(trackingSuccess());
    });
    for (const char *type : { "twitter", "youtube", "facebook", "instagram", "reddit" }) {
        // Turned into a QString and captured by value, because the handler runs long after this
        // loop has ended.
        const QString name = QString::fromLatin1(type);
        service.route(Host::Api, "GET", QStringLiteral("/tracking/") + name,
            [name](const Request &request) { return trackedPage(request, name); });
        service.route(Host::Api, "DELETE", QStringLiteral("/tracking/") + name + QStringLiteral("/:id"),
            [](const Request &request) {
                // The id is only tested for the special prefixes. Any other id is acknowledged,
                // whether or not it is in the demo list.
                if (const std::optional<Response> failure = trackingFailureFor(request.params.value("id")))
                    return *failure;
                return Response::json(trackingSuccess());
            });
    }
    // Adding: news takes a name and an address, each platform its address
    // under its own key; a name starting "fail-500" and the like fails.
    const auto added = [](const Request &request, const char *key) {
        // Shared by the news and platform routes, which differ only in the key that holds the
        // address. The address is checked first, so a request without one answers 400 even when
        // its name asks for another failure.
        const QJsonObject body = request.json().toObject();
        const QString address = body.value(QLatin1String(key)).toString();
        if (address.isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "url is required" } }, 400);
        if (const std::optional<Response> failure = trackingFailureFor(body.value("name").toString()))
            return *failure;
        // Platforms may send no name, so the last part of the address can choose the outcome too:
        // one ending in "/slow-1" is tested as "slow-1". A plain username has no slash and is
        // tested whole. An address that ends in a slash gives an empty part and matches nothing.
        if (const std::optional<Response> failure = trackingFailureFor(address.section(u'/', -1)))
            return *failure;
        // The same id comes back for each tracker added.
        return Response::json(trackingSuccess(QJsonObject { { "id", "added-tracker" } }), 201);
    };
    service.route(Host::Api, "POST", QStringLiteral("/tracking/news/feeds"),
        [added](const Request &request) { return added(request, "url"); });
    // Pairs each platform with the body key its address is read from. These keys are part of the
    // contract with the caller: a YouTube request that sends "pageUrl" is answered with a 400.
    for (const auto &[type, key] : { std::pair { "twitter", "username" }, std::pair { "youtube", "channelUrl" },
             std::pair { "facebook", "pageUrl" }, std::pair { "instagram", "username" },
             std::pair { "reddit", "communityUrl" } }) {
        // The key is captured through a new variable because plain capture of a structured binding
        // is not allowed before C++20. It points to a string literal, so it stays valid after the
        // loop.
        service.route(Host::Api, "POST", QStringLiteral("/tracking/") + QLatin1String(type),
            [added, key = key](const Request &request) { return added(request, key); });
    }
    service.route(Host::Api, "PATCH", QStringLiteral("/bios/input-streams/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // Tested before the body is read, so "fail-404" answers 404 even when the status is
        // missing.
        if (const std::optional<Response> failure = trackingFailureFor(id))
            return *failure;
        const QString status = request.json().toObject().value(QStringLiteral("status")).toString();
        if (status.isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "status is required" } }, 400);
        // Echoes the status as sent; any non-empty text is accepted.
        return Response::json(trackingSuccess(QJsonObject { { "id", id }, { "status", status } }));
    });
    service.route(
        Host::Api, "POST", QStringLiteral("/bios/input-streams/:id/report-broken"), [](const Request &request) {
            const QString id = request.params.value(QStringLiteral("id"));
            // The body is not looked at here, so the id alone decides the answer.
            if (const std::optional<Response> failure = trackingFailureFor(id))
                return *failure;
            return Response::json(trackingSuccess(QJsonObject { { "id", id }, { "reported", true } }));
        });
}

} // namespace fake
