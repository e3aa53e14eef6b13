#include "routes/playbook_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace fake {

namespace {
namespace playbook_stand_in {

QJsonObject success(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

Response notFound(const char *what)
{
    return Response::json(
        QJsonObject { { "status", "error" }, { "message", QString::fromLatin1(what) + QStringLiteral(" not found") } },
        404);
}

QJsonObject playbookNote(const char *id, const char *title, const QString &content, QJsonArray tags,
    QJsonArray playbookTags, const char *updatedAt)
{
    return QJsonObject { { "id", id }, { "title", title }, { "content", content }, { "ownerId", "user-demo" },
        { "userId", "user-demo" }, { "tags", tags }, { "isPrivate", false }, { "isPlaybook", true },
        { "createdAt", "2026-01-05T09:00:00.000Z" }, { "updatedAt", updatedAt }, { "playbookTags", playbookTags } };
}

// What a restaurant owner has told me over a few weeks, by line of work.
QJsonArray demoPlaybookNotes()
{
    QJsonObject spring = playbookNote("pb-spring", "Spring menu push",
        QStringLiteral("Mention the spring menu in every post until the end of April."),
        QJsonArray { "playbook:temporary" }, QJsonArray { "growth", "instagram", "facebook" },
        "2026-03-02T08:00:00.000Z");
    spring.insert("subjectId", "subject-1");
    spring.insert("metadata",
        QJsonObject { { "subjectName", "Harbour district" },
            { "validity",
                QJsonObject { { "from", "2026-03-01T00:00:00.000Z" }, { "until", "2026-04-30T23:59:59.000Z" } } } });
    QJsonObject catering = playbookNote("pb-catering", "Catering quotes",
        QStringLiteral("Quote catering per head, never per tray, and always add the 10% service line."),
        QJsonArray { "playbook:pricing" }, QJsonArray { "restaurant" }, "2026-02-20T10:30:00.000Z");
    catering.insert("subjectId", "subject-sales");
    return QJsonArray {
        playbookNote("pb-voice", "Brand voice",
            QStringLiteral("# Brand voice\n\nHow we sound everywhere we write.\n\n## Tone\nWarm, plain and brief. "
                           "Greet regulars by name.\n\n## Words we avoid\nNo exclamation marks, no \"foodie\", "
                           "no \"to die for\".\n\n## Sign-off\nSign replies with the team's name, never a single "
                           "person's."),
            QJsonArray { "playbook:brandVoice" }, QJsonArray { "restaurant", "instagram", "x", "twitter" },
            "2026-03-04T16:40:00.000Z"),
        playbookNote("pb-meetings", "No early meetings",
            QStringLiteral("Never schedule meetings before 10 AM; the morning is for the bake."),
            QJsonArray { "playbook:calendar" }, QJsonArray {}, "2026-03-03T07:15:00.000Z"),
        playbookNote("pb-email", "Email first",
            QStringLiteral("I prefer email over WhatsApp for anything with a price in it."),
            QJsonArray { "playbook:channels" }, QJsonArray { "whatsapp" }, "2026-02-11T12:00:00.000Z"),
        spring,
        catering,
        playbookNote("pb-reviews", "Review replies",
            QStringLiteral("Answer every review within a day. Own the mistake first, then invite them back."),
            QJsonArray { "playbook:reviews" }, QJsonArray { "growth" }, "2026-02-27T18:05:00.000Z"),
        playbookNote("pb-suppliers", "Supplier orders",
            QStringLiteral("Never reorder from a supplier who delivered late twice in a month without asking me."),
            QJsonArray { "playbook:suppliers" }, QJsonArray { "retail" }, "2026-01-30T09:45:00.000Z"),
    };
}

QJsonObject libraryEntry(const char *tag, const char *title, const char *summary, const char *vertical)
{
    return QJsonObject { { "tag", tag }, { "title", title }, { "summary", summary }, { "vertical", vertical },
        { "imported", false } };
}

QJsonArray demoLibrary()
{
    QJsonObject returns = libraryEntry(
        "retail-returns", "Returns and exchanges", "A friendly, firm way to explain the returns window.", "retail");
    returns.insert("imported", true);
    return QJsonArray {
        libraryEntry("restaurant-reviews", "Answering reviews",
            "Thank every reviewer, own mistakes and invite them back.", "restaurant"),
        libraryEntry("restaurant-footfall", "Restaurant footfall", "Watch the quiet hours and fill them with offers.",
            "restaurant"),
        returns,
        libraryEntry(
            "growth-weekly", "Weekly growth review", "Every Monday, compare last week with the goal.", "growth"),
        libraryEntry(
            "real-estate-viewings", "Booking viewings", "Confirm viewings the day before, twice.", "real-estate"),
        libraryEntry(
            "poultry-yield", "Egg yield watch", "Flag a shed whose yield drops three days running.", "poultry"),
        libraryEntry("general-inbox", "Inbox zero on Fridays", "Clear and file the inbox every Friday afternoon.", ""),
    };
}

QString libraryContent(const QJsonObject &entry)
{
    return QStringLiteral("# %1\n\n%2\n\n## When I use it\nWhenever we talk about this part of your work, "
                          "in chat and in the drafts I write.\n\n## What I do\n- Check the numbers first.\n"
                          "- Suggest one concrete next step.\n- Keep it short.\n\n## What I never do\nI never "
                          "send anything on your behalf without asking.")
        .arg(entry.value("title").toString(), entry.value("summary").toString());
}

} // namespace playbook_stand_in
} // namespace

using namespace playbook_stand_in;

void installPlaybookNoteRoutes(FakeService &service)
{
    auto notes = std::make_shared<QJsonArray>(demoPlaybookNotes());
    auto library = std::make_shared<QJsonArray>(demoLibrary());
    // The playbooks page reads the first 200 notes in one page; the notes
    // pages' smaller pages go on to the notes routes.
    service.route(Host::Api, "GET", QStringLiteral("/notes"), [notes](const Request &request) {
        if (request.query.queryItemValue(QStringLiteral("limit")).toInt() < 200)
            return Response::pass();
        QJsonArray items = *notes;
        items.append(QJsonObject { { "id", "note-errand" }, { "title", "Errand" },
            { "content", "Pick up the new menus from the printer." }, { "ownerId", "user-demo" },
            { "userId", "user-demo" }, { "tags", QJsonArray { "errands" } }, { "isPrivate", false },
            { "createdAt", "2026-03-01T08:00:00.000Z" }, { "updatedAt", "2026-03-01T08:00:00.000Z" } });
        return Response::json(success(QJsonObject { { "items", items },
            { "pagination",
                QJsonObject { { "page", 1 }, { "limit", 200 }, { "total", items.size() }, { "totalPages", 1 },
                    { "hasNext", false }, { "hasPrevious", false } } } }));
    });
    service.route(Host::Api, "PUT", QStringLiteral("/notes/:id"), [notes](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QJsonObject changes = request.json().toObject();
        for (qsizetype i = 0; i < notes->size(); ++i) {
            QJsonObject note = notes->at(i).toObject();
            if (note.value("id").toString() != id)
                continue;
            for (const char *key : { "title", "content", "tags", "isPrivate" })
                if (changes.contains(QLatin1String(key)))
                    note.insert(QLatin1String(key), changes.value(QLatin1String(key)));
            note.insert("updatedAt", "2026-03-05T10:00:00.000Z");
            notes->replace(i, note);
            return Response::json(success(note));
        }
        return Response::pass();
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/notes/:id"), [notes](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (qsizetype i = 0; i < notes->size(); ++i)
            if (notes->at(i).toObject().value("id").toString() == id) {
                notes->removeAt(i);
                return Response::json(QJsonObject { { "status", "success" }, { "message", "Note deleted" } });
            }
        return Response::pass();
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/library"), [library](const Request &) {
        return Response::json(success(QJsonObject { { "items", *library } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/library/:tag"), [library](const Request &request) {
        const QString tag = request.params.value(QStringLiteral("tag"));
        for (const QJsonValue &value : *library) {
            const QJsonObject entry = value.toObject();
            if (entry.value("tag").toString() == tag)
                return Response::json(success(QJsonObject {
                    { "tag", tag }, { "title", entry.value("title") }, { "content", libraryContent(entry) } }));
        }
        return notFound("Playbook");
    });
    // An import marks the entry, so the library shows it added from then on.
    service.route(
        Host::Api, "POST", QStringLiteral("/notes/library/:tag/import"), [library, notes](const Request &request) {
            const QString tag = request.params.value(QStringLiteral("tag"));
            for (qsizetype i = 0; i < library->size(); ++i) {
                QJsonObject entry = library->at(i).toObject();
                if (entry.value("tag").toString() != tag)
                    continue;
                const bool created = !entry.value("imported").toBool();
                entry.insert("imported", true);
                library->replace(i, entry);
                const QString noteId = QStringLiteral("pb-lib-") + tag;
                if (created) {
                    QJsonObject note = playbookNote("", "", libraryContent(entry), QJsonArray { "playbook:library" },
                        QJsonArray { entry.value("vertical").toString() }, "2026-03-05T10:00:00.000Z");
                    note.insert("id", noteId);
                    note.insert("title", entry.value("title"));
                    notes->prepend(note);
                }
                return Response::json(success(QJsonObject { { "noteId", noteId }, { "created", created } }));
            }
            return notFound("Playbook");
        });
}

void installPlaybookRoutes(FakeService &service)
{
    installPlaybookNoteRoutes(service);
}

} // namespace fake
