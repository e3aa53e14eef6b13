#include "routes/notes_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

QJsonObject notesSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

Response notesNotFound()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Note not found" } }, 404);
}

QJsonArray demoNotes()
{
    return QJsonArray {
        QJsonObject { { "id", "note-voice" }, { "title", "Brand voice" },
            { "content", "Warm, plain and brief. We greet regulars by name and never use exclamation marks." },
            { "ownerId", "user-demo" }, { "userId", "user-demo" }, { "tags", QJsonArray { "playbook:brandVoice" } },
            { "isPrivate", false }, { "isPlaybook", true }, { "createdAt", "2026-01-12T09:15:00.000Z" },
            { "updatedAt", "2026-02-03T16:40:00.000Z" },
            { "playbookTags", QJsonArray { "restaurant", "instagram", "x" } } },
        QJsonObject { { "id", "note-spring" }, { "title", "Spring menu launch" },
            { "content", "Mention the spring menu in every post until the end of April." }, { "ownerId", "user-demo" },
            { "userId", "user-demo" }, { "tags", QJsonArray { "playbook:temporary" } }, { "isPrivate", false },
            { "subjectId", "subject-harbour" }, { "createdAt", "2026-03-01T08:00:00.000Z" },
            { "updatedAt", "2026-03-01T08:00:00.000Z" }, { "playbookTags", QJsonArray { "growth", "facebook" } },
            { "metadata",
                QJsonObject { { "subjectName", "Harbour Street" },
                    { "validity",
                        QJsonObject {
                            { "from", "2026-03-01T00:00:00.000Z" }, { "until", "2026-04-30T23:59:59.000Z" } } } } } },
        QJsonObject { { "id", "note-supplier" }, { "title", "Supplier call" },
            { "content", "Fresh Fields can deliver on Tuesdays from May; confirm the price list." },
            { "ownerId", "user-demo" }, { "userId", "user-demo" }, { "tags", QJsonArray { "suppliers" } },
            { "isPrivate", true }, { "createdAt", "2026-03-04T11:20:00.000Z" },
            { "updatedAt", "2026-03-04T11:20:00.000Z" }, { "playbookTags", QJsonArray {} } },
    };
}

QJsonArray demoLibrary()
{
    return QJsonArray {
        QJsonObject { { "tag", "restaurant-reviews" }, { "title", "Answering reviews" },
            { "summary", "Thank every reviewer, own mistakes and invite them back." }, { "vertical", "restaurant" },
            { "imported", false } },
        QJsonObject { { "tag", "retail-returns" }, { "title", "Returns and exchanges" },
            { "summary", "A friendly, firm way to explain the returns window." }, { "vertical", "retail" },
            { "imported", true } },
        QJsonObject { { "tag", "growth-weekly" }, { "title", "Weekly growth review" },
            { "summary", "Every Monday, compare last week's numbers with the goal." }, { "vertical", "growth" },
            { "imported", false } },
    };
}

} // namespace

void installNotesRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/notes"), [](const Request &request) {
        const QJsonArray items = demoNotes();
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        return Response::json(notesSuccess(QJsonObject { { "items", items },
            { "pagination",
                QJsonObject { { "page", 1 }, { "limit", limit > 0 ? limit : 20 }, { "total", items.size() },
                    { "totalPages", 1 }, { "hasNext", false }, { "hasPrevious", false } } } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (const QJsonValue &note : demoNotes())
            if (note.toObject().value(QStringLiteral("id")).toString() == id)
                return Response::json(notesSuccess(note));
        // The chat's entity cards link "demo" notes; they keep answering.
        if (id == QLatin1String("demo") || id.startsWith(QLatin1String("demo-")))
            return Response::json(notesSuccess(QJsonObject { { "id", id }, { "title", "" },
                { "content", "\n\nGreet regulars by name and offer the usual." },
                { "tags", QJsonArray { "playbook:service" } }, { "createdAt", "2026-02-01T09:00:00.000Z" },
                { "updatedAt", "2026-02-01T09:00:00.000Z" } }));
        return notesNotFound();
    });
    service.route(Host::Api, "PUT", QStringLiteral("/notes/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QJsonObject changes = request.json().toObject();
        for (const QJsonValue &value : demoNotes()) {
            QJsonObject note = value.toObject();
            if (note.value(QStringLiteral("id")).toString() != id)
                continue;
            for (const char *key : { "title", "content", "tags", "isPrivate" })
                if (changes.contains(QLatin1String(key)))
                    note.insert(QLatin1String(key), changes.value(QLatin1String(key)));
            note.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
            return Response::json(notesSuccess(note));
        }
        return notesNotFound();
    });
    // Registered after "/notes/:id", so these win for their paths.
    service.route(Host::Api, "GET", QStringLiteral("/notes/library"), [](const Request &) {
        return Response::json(notesSuccess(QJsonObject { { "items", demoLibrary() } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/library/:tag"), [](const Request &request) {
        const QString tag = request.params.value(QStringLiteral("tag"));
        for (const QJsonValue &entry : demoLibrary()) {
            const QJsonObject item = entry.toObject();
            if (item.value(QStringLiteral("tag")).toString() == tag)
                return Response::json(
                    notesSuccess(QJsonObject { { "tag", tag }, { "title", item.value(QStringLiteral("title")) },
                        { "content",
                            item.value(QStringLiteral("summary")).toString()
                                + QStringLiteral("\n\nKeep replies under three sentences and sign with the team's "
                                                 "name.") } }));
        }
        return notesNotFound();
    });
    service.route(Host::Api, "POST", QStringLiteral("/notes"), [](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        if (sent.value(QStringLiteral("title")).toString().isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "title is required" } }, 400);
        QJsonObject note = sent;
        note.insert(QStringLiteral("id"), QStringLiteral("note-new"));
        note.insert(QStringLiteral("ownerId"), QStringLiteral("user-demo"));
        note.insert(QStringLiteral("userId"), QStringLiteral("user-demo"));
        note.insert(QStringLiteral("createdAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
        note.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
        note.insert(QStringLiteral("playbookTags"), QJsonArray {});
        return Response::json(notesSuccess(note), 201);
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/notes/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (const QJsonValue &note : demoNotes())
            if (note.toObject().value(QStringLiteral("id")).toString() == id)
                return Response::json(QJsonObject { { "status", "success" }, { "message", "Note deleted" } });
        return notesNotFound();
    });
    service.route(Host::Api, "POST", QStringLiteral("/notes/bulk"), [](const Request &request) {
        const QJsonArray ids = request.json().toObject().value(QStringLiteral("noteIds")).toArray();
        return Response::json(
            QJsonObject { { "status", "success" }, { "message", QStringLiteral("%1 notes deleted").arg(ids.size()) },
                { "data", QJsonObject { { "count", ids.size() } } } });
    });
    service.route(Host::Api, "POST", QStringLiteral("/notes/library/:tag/import"), [](const Request &request) {
        const QString tag = request.params.value(QStringLiteral("tag"));
        for (const QJsonValue &entry : demoLibrary())
            if (entry.toObject().value(QStringLiteral("tag")).toString() == tag)
                return Response::json(notesSuccess(QJsonObject { { "noteId", "note-" + tag }, { "created", true } }));
        return notesNotFound();
    });
}

} // namespace fake
