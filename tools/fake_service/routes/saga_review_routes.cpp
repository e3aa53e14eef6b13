/*
 * Serves the review of a broadcast saga and the actions on it (release, cancel, regenerate, edit a
 * post) from a store that the installer seeds and returns. The caller and the handlers share that
 * store, so failure switches set on it take effect at the next request, and the calls recorded in
 * it can be read back. Actions change the posts' statuses in place, and the next review read
 * counts and shows the result.
 */
#include "saga_review_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <optional>

namespace fake {

namespace {

// Seeding cycles through these seven names by index, so the list must not be empty.
const QStringList kNames { QStringLiteral("Ann Okafor"), QStringLiteral("Ben Ruiz"), QStringLiteral("Cruz Delgado"),
    QStringLiteral("Dee Park"), QStringLiteral("Eli Novak"), QStringLiteral("Fay Lindqvist"),
    QStringLiteral("Gus Amari") };

// The JSON for one post in a review. Stored flags are plain messages, and each goes out with the
// same code, "check".
QJsonObject rowJson(const SagaReviewStore::Post &post)
{
    QJsonArray flags;
    for (const QString &flag : post.flags)
        flags.append(
            QJsonObject { { QStringLiteral("code"), QStringLiteral("check") }, { QStringLiteral("message"), flag } });
    return QJsonObject { { QStringLiteral("postId"), post.postId },
        { QStringLiteral("target"),
            QJsonObject { { QStringLiteral("name"), post.name }, { QStringLiteral("handle"), post.handle } } },
        { QStringLiteral("variables"), post.variables },
        { QStringLiteral("content"), QJsonObject { { QStringLiteral("text"), post.text } } },
        { QStringLiteral("flags"), flags }, { QStringLiteral("status"), post.status } };
}

// Builds one window of the review, grouped by channel. Offset and limit count posts across the
// whole saga, not within a channel. For 8 whatsapp posts followed by 4 voice posts, offset 8 and
// limit 4 give a whatsapp section with no rows and a voice section with all 4.
QJsonObject reviewJson(const QString &id, const SagaReviewStore::Saga &saga, int offset, int limit)
{
    // Collected over all posts, in order of first appearance, so a channel keeps its section even
    // when the window holds none of its rows. The hash of rows below has no dependable order, so
    // this list sets the order of the sections.
    QStringList channels;
    for (const SagaReviewStore::Post &post : saga.posts) {
        if (!channels.contains(post.channel))
            channels.append(post.channel);
    }
    QJsonArray sections;
    int released = 0;
    int index = 0;
    QHash<QString, QJsonArray> rows;
    for (const SagaReviewStore::Post &post : saga.posts) {
        // Counted before the window test, so the number covers the whole saga and is the same on
        // every page.
        if (post.status == QLatin1String("EXECUTING") || post.status == QLatin1String("COMPLETED"))
            ++released;
        if (index >= offset && index < offset + limit)
            rows[post.channel].append(rowJson(post));
        ++index;
    }
    for (const QString &channel : channels) {
        QJsonObject header;
        if (channel == QLatin1String("voice"))
            header.insert(QStringLiteral("brief"),
                QJsonObject { { QStringLiteral("persona"), QStringLiteral("Warm, brief, never pushy") },
                    { QStringLiteral("goal"), QStringLiteral("Invite them to the spring drive") } });
        else
            header.insert(QStringLiteral("script"),
                QStringLiteral("Hi {{ first_name }}, the spring drive is on {{event.date}}. Can we count on you?"));
        // Looking up a channel that has no rows in this window yields an empty array, so "rows" is
        // present in every section.
        sections.append(QJsonObject { { QStringLiteral("channel"), channel },
            { QStringLiteral("mode"), QStringLiteral("personalised") }, { QStringLiteral("header"), header },
            { QStringLiteral("rows"), rows.value(channel) } });
    }
    return QJsonObject { { QStringLiteral("saga"),
                             QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("status"), saga.status },
                                 { QStringLiteral("totalPosts"), saga.posts.size() },
                                 { QStringLiteral("releasedCount"), released } } },
        { QStringLiteral("sections"), sections },
        { QStringLiteral("page"),
            QJsonObject { { QStringLiteral("offset"), offset }, { QStringLiteral("limit"), limit },
                { QStringLiteral("total"), saga.posts.size() } } } };
}

QJsonObject failure(const QString &text)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("error") }, { QStringLiteral("message"), text } };
}

} // namespace

// Appends posts to a saga, creating it on first use. Further calls with the same id add to it,
// which is how one saga gets several channels.
void SagaReviewStore::seed(const QString &id, const QString &channel, int count)
{
    Saga &saga = sagas[id];
    for (int i = 0; i < count; ++i) {
        Post post;
        // Numbered from the saga's current size, not from i, so ids stay unique across calls:
        // after 8 posts, the next call starts at "-p9". Names and handles do restart with i.
        post.postId = id + QStringLiteral("-p") + QString::number(saga.posts.size() + 1);
        post.channel = channel;
        post.name = kNames.at(i % kNames.size());
        post.handle = QStringLiteral("@") + post.name.section(QLatin1Char(' '), 0, 0).toLower() + QString::number(i);
        post.variables = QJsonObject { { QStringLiteral("first_name"), post.name.section(QLatin1Char(' '), 0, 0) },
            { QStringLiteral("event.date"), QStringLiteral("Saturday 12 April") } };
        post.text = QStringLiteral("Hi %1, the spring drive is on Saturday 12 April. Can we count on you?")
                        .arg(post.name.section(QLatin1Char(' '), 0, 0));
        // Flags every seventh post of a call (i = 6, 13, 20...), which gives the release action
        // something to hold back. A call with a count below 7 adds no flags.
        if (i % 7 == 6)
            post.flags.append(QStringLiteral("No consent on file for this channel"));
        saga.posts.append(post);
    }
}

// Adds a message to a post, after which a release passes it over. An unknown post id changes
// nothing, while an unknown saga id creates an empty saga through the subscript.
void SagaReviewStore::flag(const QString &sagaId, const QString &postId, const QString &message)
{
    for (Post &post : sagas[sagaId].posts) {
        if (post.postId == postId)
            post.flags.append(message);
    }
}

std::shared_ptr<SagaReviewStore> installSagaReviewRoutes(FakeService &service)
{
    auto store = std::make_shared<SagaReviewStore>();
    store->seed(QStringLiteral("saga-spring-drive"), QStringLiteral("whatsapp"), 8);
    store->seed(QStringLiteral("saga-spring-drive"), QStringLiteral("voice"), 4);
    store->seed(QStringLiteral("saga-big"), QStringLiteral("email"), 1000);

    // The failure switches answer before anything is looked at or changed.
    auto failing = [store]() -> std::optional<Response> {
        // Tested first, so it wins when both switches are set. It sends an error body without
        // passing an error status, whereas failWith also sets the status.
        if (store->malformed)
            return Response::json(failure(QStringLiteral("The review is being rebuilt.")));
        if (store->failWith != 0)
            return Response::json(failure(QStringLiteral("Not now.")), store->failWith);
        return std::nullopt;
    };

    service.route(
        Host::Api, "GET", QStringLiteral("/broadcast/saga/:id/review"), [store, failing](const Request &request) {
            // Counted before the failure check, so reads that fail or find no saga are included.
            ++store->reviewReads;
            if (std::optional<Response> fail = failing())
                return *fail;
            const QString id = request.params.value(QStringLiteral("id"));
            if (!store->sagas.contains(id))
                return Response::json(failure(QStringLiteral("No such broadcast.")), 404);
            const int offset = request.query.queryItemValue(QStringLiteral("offset")).toInt();
            // A missing limit converts to 0 and is raised to 1, so a client that leaves it out
            // gets a single row. The upper bound equals the size of "saga-big", which can
            // therefore be read in one request.
            const int limit = qBound(1, request.query.queryItemValue(QStringLiteral("limit")).toInt(), 1000);
            return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") },
                { QStringLiteral("data"), reviewJson(id, store->sagas.value(id), offset, limit) } });
        });

    // Records the action, then applies it to the stored saga.
    auto action = [store, failing](const QString &what) {
        return [store, failing, what](const Request &request) {
            // Recorded before any check, so calls that end in a failure or a 404 can be inspected
            // as well.
            store->calls.append({ request.method, request.path, request.json().toObject() });
            if (std::optional<Response> fail = failing())
                return *fail;
            const QString id = request.params.value(QStringLiteral("id"));
            if (!store->sagas.contains(id))
                return Response::json(failure(QStringLiteral("No such broadcast.")), 404);
            // A reference, so that the changes below reach the store. The check above keeps the
            // subscript from creating a saga.
            SagaReviewStore::Saga &saga = store->sagas[id];
            const QJsonObject body = request.json().toObject();
            if (what == QLatin1String("release")) {
                const QStringList ids = body.value(QStringLiteral("postIds")).toVariant().toStringList();
                const QString scope = body.value(QStringLiteral("scope")).toString();
                // The most posts this release may start: canaryCount if sent, otherwise the whole
                // saga.
                int budget = body.contains(QStringLiteral("canaryCount"))
                    ? body.value(QStringLiteral("canaryCount")).toInt()
                    : int(saga.posts.size());
                for (SagaReviewStore::Post &post : saga.posts) {
                    const bool ready = post.status == QLatin1String("PENDING") && post.flags.isEmpty();
                    const bool chosen = scope == QLatin1String("selected") ? ids.contains(post.postId) : true;
                    // Only a post that is really released uses up the budget. With eight PENDING
                    // posts, the seventh flagged and a canaryCount of 7, posts 1 to 6 and 8 are
                    // released. Picking a flagged post by id doesn't release it either.
                    if (ready && chosen && budget > 0) {
                        post.status = QStringLiteral("EXECUTING");
                        --budget;
                    }
                }
            } else if (what == QLatin1String("cancel")) {
                // Posts already released keep their status, so the released count survives a
                // cancel.
                for (SagaReviewStore::Post &post : saga.posts) {
                    if (post.status == QLatin1String("PENDING"))
                        post.status = QStringLiteral("EXPIRED");
                }
                saga.status = QStringLiteral("ABANDONED");
            } else if (what == QLatin1String("patch")) {
                const QString postId = request.params.value(QStringLiteral("postId"));
                for (SagaReviewStore::Post &post : saga.posts) {
                    if (post.postId != postId)
                        continue;
                    if (body.value(QStringLiteral("skip")).toBool())
                        post.status = QStringLiteral("EXPIRED");
                    // Replaces all the variables instead of merging them, so the client has to
                    // send the full set. The post's text isn't rebuilt from them.
                    if (body.value(QStringLiteral("fields")).isObject())
                        post.variables = body.value(QStringLiteral("fields")).toObject();
                }
            }
            return Response::json(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") } });
        };
    };
    service.route(Host::Api, "POST", QStringLiteral("/broadcast/saga/:id/release"), action(QStringLiteral("release")));
    service.route(Host::Api, "POST", QStringLiteral("/broadcast/saga/:id/cancel"), action(QStringLiteral("cancel")));
    // No branch in the handler matches this name, so the call is recorded and acknowledged while
    // the posts stay as they are.
    service.route(
        Host::Api, "POST", QStringLiteral("/broadcast/saga/:id/regenerate"), action(QStringLiteral("regenerate")));
    service.route(
        Host::Api, "PATCH", QStringLiteral("/broadcast/saga/:id/posts/:postId"), action(QStringLiteral("patch")));
    return store;
}

} // namespace fake
