/*
 * Answers the broadcast routes from fixed demo data that is rebuilt on each request, so nothing is
 * stored between calls. The activity list and the single-broadcast route read the same set of
 * sagas: the list filters, drops the posts and cuts a page, while the detail route returns the
 * whole record. Pending requests work alike, with a list and a lookup by id that approve and
 * reject also use. An unknown request id is passed on instead of refused, whereas an unknown
 * broadcast gets a 404.
 */
#include "routes/broadcast_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace fake {

namespace {

// The envelope of the reading routes: "status": "success" beside "data". The approve and reject
// answers do not use it.
QJsonObject broadcastSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// Users appear as an object with a name, both as the invoking user of a broadcast and as the
// author of a post.
QJsonObject person(const char *name)
{
    return QJsonObject { { QStringLiteral("name"), QString::fromUtf8(name) } };
}

// Builds the fields the demo posts share. Extras such as postUrl, error or media are added by the
// caller, because they depend on how the post turned out.
QJsonObject post(const char *platform, const char *action, const char *status, const char *author, const char *text)
{
    return QJsonObject { { "platform", platform }, { "action", action }, { "status", status },
        { "user", person(author) }, { "content", QJsonObject { { "text", text } } } };
}

// The headline broadcasts first, then older ones, so the list pages.
QJsonArray sagas()
{
    // The counters agree with the four posts attached below: completed counts successes and
    // failures together, so 3 successful and 1 failed make 4 completed. Change them together with
    // the posts.
    QJsonObject rally { { "sagaId", "s1" }, { "conversationTitle", "Rally invite — Friday at Harbour Square" },
        { "invokingUser", person("Dana Reyes") }, { "status", "COMPLETED" }, { "createdAt", "2026-12-11T17:30:00Z" },
        { "completedAt", "2026-12-11T18:05:00Z" }, { "conversationId", "c9" }, { "totalPosts", 4 },
        { "completedPosts", 4 }, { "successfulPosts", 3 }, { "failedPosts", 1 }, { "title", "Rally invite" },
        { "platform", "multi" }, { "actionsCount", 4 } };
    QJsonObject first = post(
        "instagram", "post", "SUCCESS", "Dana Reyes", "Join us Friday at 6 pm in Harbour Square — bring a friend!");
    // Reading a nested object out of a QJsonObject gives a copy, so the content is taken out,
    // extended and inserted again; changing only the copy would leave the post without its media.
    QJsonObject firstContent = first.value("content").toObject();
    firstContent.insert("media", QJsonArray { QJsonObject { { "url", "https://media.example.org/rally.jpg" } } });
    first.insert("content", firstContent);
    first.insert("postUrl", "https://www.instagram.com/p/rally-friday/");
    QJsonObject second = post("facebook", "share", "SUCCESS", "Ari Patel", "Sharing Dana's rally invite.");
    second.insert("postUrl", "https://www.facebook.com/events/harbour-rally");
    QJsonObject third = post("twitter", "post", "FAILED", "Sam Ortiz", "Friday 6 pm, Harbour Square. See you there.");
    // The failed post carries an error text and no postUrl.
    third.insert("error", "The X account's access expired. Reconnect it and try again.");
    QJsonObject fourth = post("youtube", "post", "SUCCESS", "Dana Reyes", "Rally trailer");
    // Replaces the content that post() made, so the text is repeated here. This media entry names
    // its type as video, while the image of the first post has no type at all.
    fourth.insert("content",
        QJsonObject { { "text", "Rally trailer" },
            { "media",
                QJsonArray {
                    QJsonObject { { "url", "https://media.example.org/trailer.mp4" }, { "type", "video" } } } } });
    // The array stores copies of the posts, so it has to be built after the last change to each of
    // them.
    rally.insert("posts", QJsonArray { first, second, third, fourth });

    // A broadcast still under way: it has no completedAt, and its counters (12 of 47 done, 5
    // awaiting approval) describe far more posts than the two samples attached.
    QJsonObject townHall { { "sagaId", "s2" }, { "conversationTitle", "Town hall reminder for volunteers" },
        { "invokingUser", person("Ari Patel") }, { "status", "IN_PROGRESS" }, { "createdAt", "2026-12-18T05:10:00Z" },
        { "conversationId", "c2" }, { "totalPosts", 47 }, { "completedPosts", 12 }, { "successfulPosts", 12 },
        { "pendingApprovalPosts", 5 } };
    townHall.insert("posts",
        QJsonArray { post("whatsapp", "message", "EXECUTING", "Ari Patel", "Town hall is Tuesday at 7 pm."),
            post("linkedin", "post", "PENDING_APPROVAL", "Ari Patel", "Volunteers: the town hall is on Tuesday.") });

    // The third record has no posts key and leaves out several counters, so a reader of the detail
    // answer has to cope with their absence.
    QJsonArray all { rally, townHall,
        QJsonObject { { "sagaId", "s3" }, { "conversationTitle", "Policy statement on transit" },
            { "invokingUser", person("Dana Reyes") }, { "status", "FAILED" }, { "createdAt", "2026-12-17T09:00:00Z" },
            { "totalPosts", 3 }, { "failedPosts", 3 } } };
    const QStringList topics { "Weekly newsletter", "Donation drive update", "Canvassing shifts", "Thank-you note",
        "Debate watch party", "Early voting hours" };
    // Adds s10 to s29, clear of the ids s1 to s3 above, for 23 broadcasts in all. The day runs
    // back from 28 to 9 and is padded to two digits: i = 19 gives 2026-11-09. Raising the count
    // past 28 would produce day 0.
    for (int i = 0; i < 20; ++i) {
        const QString day = QStringLiteral("2026-11-%1T10:00:00Z").arg(28 - i, 2, 10, QLatin1Char('0'));
        all.append(QJsonObject { { "sagaId", QStringLiteral("s%1").arg(10 + i) },
            { "conversationTitle", topics.at(i % topics.size()) + QStringLiteral(" #%1").arg(i + 1) },
            { "invokingUser", person(i % 2 ? "Ari Patel" : "Dana Reyes") },
            { "status", i % 5 == 4 ? "FAILED" : "COMPLETED" }, { "createdAt", day }, { "totalPosts", 10 + i },
            { "completedPosts", 10 + i } });
    }
    return all;
}

// The samples differ on purpose-relevant fields: the Instagram one keeps its words under "caption"
// instead of "text", and the Facebook one has no campaignName.
QJsonArray requests()
{
    return QJsonArray {
        QJsonObject { { "id", "pa-bc-retweet" }, { "actionType", "BROADCAST_POST" }, { "status", "PENDING" },
            { "platform", "twitter" }, { "action", "share" }, { "campaignName", "Transit for All" },
            { "leaderName", "Mara Quint" }, { "createdAt", "2026-12-18T06:20:00Z" },
            { "content", QJsonObject { { "text", "Retweet: our plan puts a bus within 10 minutes of every home." } } },
            { "platformConfig", QJsonObject { { "supportsApiPosting", true }, { "platformName", "Twitter/X" } } } },
        QJsonObject { { "id", "pa-bc-rally" }, { "actionType", "BROADCAST_POST" }, { "status", "PENDING" },
            { "platform", "instagram" }, { "action", "post" }, { "campaignName", "Harbour Rally" },
            { "leaderName", "Dana Reyes" }, { "createdAt", "2026-12-17T15:00:00Z" },
            { "content", QJsonObject { { "caption", "See you Friday at Harbour Square! #HarbourRally" } } },
            { "platformConfig", QJsonObject { { "supportsApiPosting", true }, { "platformName", "Instagram" } } } },
        QJsonObject { { "id", "pa-bc-update" }, { "actionType", "BROADCAST_POST" }, { "status", "PENDING" },
            { "platform", "facebook" }, { "action", "post" }, { "leaderName", "Ivo Brandt" },
            { "createdAt", "2026-12-09T12:00:00Z" },
            { "content", QJsonObject { { "text", "A short update from the council on the park renovation." } } },
            { "platformConfig", QJsonObject { { "supportsApiPosting", true }, { "platformName", "Facebook" } } } },
    };
}

// An empty optional means the id is not one of these requests, which callers turn into a pass
// rather than an error.
std::optional<QJsonObject> requestById(const QString &id)
{
    for (const QJsonValue &value : requests())
        if (value.toObject().value(QStringLiteral("id")).toString() == id)
            return value.toObject();
    return std::nullopt;
}

} // namespace

void installBroadcastRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/activity"), [](const Request &request) {
        const QString status = request.query.queryItemValue(QStringLiteral("status"));
        // A missing or non-numeric page parses as 0 and becomes page 1.
        const int page = std::max(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
        // The same parse gives 0 for a missing limit, which is raised to 1, so a caller that wants
        // longer pages has to send one. The lower bound also keeps the division below away from
        // zero.
        const int limit = std::clamp(request.query.queryItemValue(QStringLiteral("limit")).toInt(), 1, 100);
        QJsonArray kept;
        for (const QJsonValue &saga : sagas()) {
            QJsonObject item = saga.toObject();
            // Compared exactly, case included; an empty status keeps all rows.
            if (!status.isEmpty() && item.value(QStringLiteral("status")).toString() != status)
                continue;
            // List rows leave out the posts; the detail route is where they are read. Only the
            // local copy of the record is changed.
            item.remove(QStringLiteral("posts"));
            kept.append(item);
        }
        QJsonArray items;
        // With 23 rows and limit 10, page 3 takes indexes 20 to 22. A page past the end starts
        // beyond the last row and gives an empty list, not an error.
        for (int i = (page - 1) * limit; i < std::min<int>(int(kept.size()), page * limit); ++i)
            items.append(kept.at(i));
        // Rounds up, so 23 rows at 10 per page give (23 + 9) / 10 = 3. An empty result still
        // reports one page.
        const int pages = std::max(1, int((kept.size() + limit - 1) / limit));
        return Response::json(broadcastSuccess(QJsonObject { { "items", items },
            { "pagination", QJsonObject { { "page", page }, { "totalPages", pages }, { "total", kept.size() } } } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/pending-actions"),
        [](const Request &) { return Response::json(broadcastSuccess(requests())); });
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/saga/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // A special id for the case of a successful answer whose data is null, as distinct from
        // the 404 for an unknown broadcast.
        if (id == QLatin1String("s-empty"))
            return Response::json(broadcastSuccess(QJsonValue::Null));
        for (const QJsonValue &saga : sagas())
            if (saga.toObject().value(QStringLiteral("sagaId")).toString() == id)
                return Response::json(broadcastSuccess(saga));
        return Response::json(QJsonObject { { "status", "error" }, { "message", "Broadcast not found" } }, 404);
    });
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/pending-actions/:id"), [](const Request &request) {
        const std::optional<QJsonObject> found = requestById(request.params.value(QStringLiteral("id")));
        return found ? Response::json(broadcastSuccess(*found)) : Response::pass();
    });
    // Registers one route for each decision with the same handler. The answer does not depend on
    // the decision and nothing is recorded, so the request is still PENDING in the next read.
    for (const char *decision : { "approve", "reject" })
        service.route(Host::Api, "POST", QStringLiteral("/broadcast/pending-actions/:id/") + QLatin1String(decision),
            [](const Request &request) {
                return requestById(request.params.value(QStringLiteral("id")))
                    ? Response::json(QJsonObject { { "success", true } })
                    : Response::pass();
            });
}

} // namespace fake
