/*
 * Serves a team roster from a list of JSON records that lives in memory as long as the installed
 * routes do. The handlers share that list, so edits and removals show in later reads.
 * Single-member reads and edits go through one lookup that points straight into the list, which
 * lets an edit change the record in place. The listing and the removal walk the list by index
 * instead.
 */
#include "routes/team_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <memory>

namespace fake {

namespace {

// Keys in the first list become true and those in the second false. A key in neither is absent,
// which a reader can tell apart from a plain refusal. A key in both ends up false, because the
// second loop writes last.
QJsonObject grants(std::initializer_list<const char *> on, std::initializer_list<const char *> off = {})
{
    QJsonObject out;
    for (const char *key : on)
        out.insert(QLatin1String(key), true);
    for (const char *key : off)
        out.insert(QLatin1String(key), false);
    return out;
}

// The id is written under both "userId" and "id"; lookups here compare "userId". An empty
// introduction leaves the key out, so pass "" and not a null pointer, since the text is read to
// decide that.
QJsonObject member(const char *id, const char *name, const char *email, const char *role, const char *joined,
    const char *introduction, QJsonObject permissions, QJsonObject tasks, bool primary = false)
{
    QJsonObject out { { "userId", id }, { "id", id }, { "name", name }, { "email", email }, { "role", role },
        { "status", "ACTIVE" }, { "isPrimary", primary }, { "joinedAt", joined }, { "permissions", permissions },
        { "tasksByStatus", tasks } };
    if (*introduction)
        out.insert(QStringLiteral("introduction"), QLatin1String(introduction));
    return out;
}

// The total is worked out from the three parts so it can't disagree with them: counts(2, 3, 14)
// gives 19.
QJsonObject counts(int pending, int inProgress, int completed)
{
    return { { "total", pending + inProgress + completed }, { "pending", pending }, { "inProgress", inProgress },
        { "completed", completed } };
}

// The order here is the order in which the roster is paged.
QList<QJsonObject> seedMembers()
{
    return {
        member("user-admin", "Amara Okafor", "amara@harbourcafe.example", "ADMIN", "2024-03-05T10:00:00Z",
            "Runs the kitchen and the weekly plan.",
            grants({ "task_view", "task_management", "team_view", "team_management", "calendar_view",
                "calendar_management", "notes_view", "notes_management", "contacts_view", "analytics_access" }),
            counts(2, 3, 14), true),
        member("user-member", "Ben Member", "member@example.com", "MEMBER", "2024-09-12T09:30:00Z",
            "Handles the socials and the newsletter.",
            // "brand_kit_view" is kept by the service beyond what the
            // editor shows; a save must leave it granted.
            grants({ "task_view", "calendar_view", "notes_view", "notes_management", "social_media_view", "ai_chat",
                       "brand_kit_view" },
                { "task_management", "team_management" }),
            counts(4, 1, 6)),
        member("user-viewer", "Vera Viewer", "viewer@example.com", "VIEWER", "2025-01-20T14:00:00Z", "",
            grants({ "task_view", "calendar_view", "team_view" }), counts(0, 0, 2)),
        member("user-chef", "Luis Ortega", "luis@harbourcafe.example", "MEMBER", "2025-04-02T08:00:00Z",
            "Sous-chef; owns the specials board.", grants({ "task_view", "notes_view", "files_view" }),
            counts(3, 2, 9)),
    };
}

QJsonObject success(const QJsonValue &data)
{
    return { { "status", "success" }, { "data", data } };
}

Response notFound()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Team member not found" } }, 404);
}

QJsonObject bodyOf(const Request &request)
{
    return request.json().toObject();
}

} // namespace

void installTeamRoutes(FakeService &service)
{
    // A fresh copy of the seed for each install, owned jointly by the handlers that capture it.
    auto members = std::make_shared<QList<QJsonObject>>(seedMembers());
    // Returns a pointer into the shared list, or nullptr when no member has the id. Adding or
    // removing members can make that pointer invalid, so use it within the same request and never
    // keep it.
    const auto find = [members](const QString &id) -> QJsonObject * {
        for (QJsonObject &entry : *members)
            if (entry.value(QStringLiteral("userId")).toString() == id)
                return &entry;
        return nullptr;
    };

    service.route(Host::Api, "GET", QStringLiteral("/teams/members"), [members](const Request &r) {
        // A missing or unreadable page parses as 0 and is raised to 1.
        const int page = qMax(1, r.query.queryItemValue(QStringLiteral("page")).toInt());
        const int asked = r.query.queryItemValue(QStringLiteral("limit")).toInt();
        const int limit = asked > 0 ? asked : 20;
        QJsonArray items;
        // The start is computed in qsizetype, so a large page number doesn't overflow int. With
        // four members and a limit of 3, page 2 starts at index 3 and holds one member; a page
        // past the end comes back empty, not as an error.
        for (qsizetype i = qsizetype(page - 1) * limit; i < members->size() && items.size() < limit; ++i)
            items.append(members->at(i));
        const int total = int(members->size());
        // Rounds up: four members at 3 a page give (4 + 2) / 3 = 2 pages. An empty roster still
        // reports one page.
        const int pages = qMax(1, (total + limit - 1) / limit);
        return Response::json(success(QJsonObject { { "items", items },
            { "pagination",
                QJsonObject { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", pages },
                    { "hasNext", page < pages }, { "hasPrev", page > 1 } } } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/teams/members/:id"), [find](const Request &r) {
        const QJsonObject *entry = find(r.params.value(QStringLiteral("id")));
        return entry ? Response::json(success(*entry)) : notFound();
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/teams/members/:id"), [find](const Request &r) {
        QJsonObject *entry = find(r.params.value(QStringLiteral("id")));
        if (!entry)
            return notFound();
        const QJsonObject body = bodyOf(r);
        // Only these two fields can be changed here, and only by a string; other keys or types are
        // skipped without an error. An empty string counts, so it can blank the introduction.
        for (const char *key : { "role", "introduction" })
            if (body.value(QLatin1String(key)).isString())
                entry->insert(QLatin1String(key), body.value(QLatin1String(key)));
        return Response::json(success(*entry));
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/teams/members/:id/permissions"), [find](const Request &r) {
        QJsonObject *entry = find(r.params.value(QStringLiteral("id")));
        if (!entry)
            return notFound();
        const QJsonValue sent = bodyOf(r).value(QStringLiteral("permissions"));
        // Checked before anything is written, so a missing or wrongly typed map leaves the grants
        // as they were.
        if (!sent.isObject())
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "permissions must be a map" } }, 400);
        // Merged: a key the request leaves out keeps what it had.
        QJsonObject kept = entry->value(QStringLiteral("permissions")).toObject();
        // For "user-member", sending only "ai_chat" as false turns that off and leaves
        // "brand_kit_view" true. The merge runs on a copy, which is why the result is inserted
        // into the record afterwards, and the answer carries the full merged map.
        const QJsonObject changes = sent.toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            kept.insert(it.key(), it.value());
        entry->insert(QStringLiteral("permissions"), kept);
        return Response::json(success(kept));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/teams/members/:id"), [members](const Request &r) {
        const QString id = r.params.value(QStringLiteral("id"));
        // Walks by index because removeAt needs a position. Returning right after the removal
        // means the shifted indexes are never used.
        for (qsizetype i = 0; i < members->size(); ++i) {
            if (members->at(i).value(QStringLiteral("userId")).toString() == id) {
                members->removeAt(i);
                return Response::json(QJsonObject { { "status", "success" } });
            }
        }
        return notFound();
    });
}

} // namespace fake
