/*
 * Keeps four lists of notes in memory and lets a client search, edit, delete and settle them. Each
 * installation creates its own set, which the handlers share, so an edit or removal shows in the
 * next listing. The changing routes first look up which list holds the id and pass the request on
 * when none does, which lets these paths be shared with other notes and pending actions.
 */
#include "routes/memory_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace fake {

namespace {

// The seeded state behind all the handlers. Ids must be unique across the four lists, because the
// lookup stops at the first match.
struct MemoryStand
{
    // The second note has a title of spaces only and a text of two lines; both are sent out
    // untrimmed.
    QJsonArray pendingReview {
        QJsonObject { { "id", "mem-caught-fish" }, { "title", "Fish supplier prices" },
            { "content", "Marlow Fish fixed their prices until the end of May." }, { "source", "chat" } },
        QJsonObject { { "id", "mem-caught-anna" }, { "title", "  " },
            { "content", "Anna prefers the early shift on Saturdays\nand never works Sundays." },
            { "source", "chat" } },
    };
    QJsonArray playbook {
        QJsonObject { { "id", "mem-rule-reviews" }, { "title", "Reply to reviews within a day" },
            { "content", "Thank the guest by name; offer a table, never a discount." } },
        QJsonObject { { "id", "mem-rule-mondays" }, { "title", "Closed on Mondays" },
            { "content", "Kitchen and bar both closed.\nCatering deliveries still go out." } },
        QJsonObject { { "id", "mem-rule-allergens" }, { "title", "Allergens on every menu post" },
            { "content", "Every dish posted lists its allergens in the caption." } },
    };
    QJsonArray topicBriefs {
        QJsonObject { { "id", "mem-topic-hygiene" }, { "title", "Food hygiene inspections" },
            { "content",
                "The city moved to unannounced inspections in March. Two places on the promenade were rated 3 "
                "this month; ours stays at 5." } },
    };
    QJsonArray dailyBriefs {
        QJsonObject { { "id", "mem-daily-bistro" }, { "title", "Harbour Bistro" },
            { "content", "Brunch launch on Saturday; mentions up 40% on the week, mostly about the new terrace." } },
        QJsonObject { { "id", "mem-daily-brasserie" }, { "title", "Hotel brasserie" },
            { "content", "Advertised a wedding package at 85 a head, 10 below ours." } },
    };

    // Returns a pointer to the member itself, not a copy, so callers can change the list in place
    // and compare addresses to learn which one it is. Gives null when no list has the id.
    QJsonArray *sectionHolding(const QString &id)
    {
        for (QJsonArray *section : { &pendingReview, &playbook, &topicBriefs, &dailyBriefs })
            for (const QJsonValue &note : *section)
                if (note.toObject().value("id").toString() == id)
                    return section;
        return nullptr;
    }
};

// An empty search keeps every note. Otherwise the title or the text must contain it, ignoring
// case, and "count" is the number of matches, not the list's full size: "mondays" gives 1 for the
// playbook and 0 for the other seeded lists.
QJsonObject memorySectionOf(const QJsonArray &notes, const QString &search)
{
    QJsonArray shown;
    for (const QJsonValue &note : notes) {
        const QJsonObject item = note.toObject();
        if (search.isEmpty() || item.value("title").toString().contains(search, Qt::CaseInsensitive)
            || item.value("content").toString().contains(search, Qt::CaseInsensitive))
            shown.append(item);
    }
    return QJsonObject { { "items", shown }, { "count", shown.size() } };
}

void removeNote(QJsonArray &section, const QString &id)
{
    for (qsizetype i = 0; i < section.size(); ++i)
        if (section.at(i).toObject().value("id").toString() == id) {
            section.removeAt(i);
            // Leaving at once matters, as the removal shifts the later entries down by one. An
            // unknown id leaves the list as it was.
            return;
        }
}

} // namespace

void installMemoryRoutes(FakeService &service)
{
    auto stand = std::make_shared<MemoryStand>();
    service.route(Host::Api, "GET", QStringLiteral("/notes/memory"), [stand](const Request &request) {
        const QString search = request.query.queryItemValue(QStringLiteral("search"));
        return Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "pendingReview", memorySectionOf(stand->pendingReview, search) },
                    { "playbook", memorySectionOf(stand->playbook, search) },
                    { "topicBriefs", memorySectionOf(stand->topicBriefs, search) },
                    { "dailyBriefs", memorySectionOf(stand->dailyBriefs, search) } } } });
    });
    service.route(Host::Api, "PUT", QStringLiteral("/notes/:id"), [stand](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        QJsonArray *section = stand->sectionHolding(id);
        if (!section)
            return Response::pass();
        const QJsonObject sent = request.json().toObject();
        for (qsizetype i = 0; i < section->size(); ++i) {
            QJsonObject note = section->at(i).toObject();
            if (note.value("id").toString() != id)
                continue;
            // Both fields are taken from the request, so it has to carry both: inserting the
            // undefined value of an absent field removes that key from the note. Other fields,
            // such as the id and the source, stay.
            note.insert("title", sent.value("title"));
            note.insert("content", sent.value("content"));
            // The object read from the array is a copy, so the edit is lost unless it is written
            // back.
            section->replace(i, note);
            return Response::json(QJsonObject { { "status", "success" }, { "data", note } });
        }
        return Response::pass();
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/notes/:id"), [stand](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        QJsonArray *section = stand->sectionHolding(id);
        if (!section)
            return Response::pass();
        removeNote(*section, id);
        return Response::json(QJsonObject { { "status", "success" }, { "message", "Note deleted" } });
    });
    // Both verbs do the same thing here: the note leaves the review list, and an approved one is
    // not added to the playbook.
    for (const char *verb : { "approve", "reject" }) {
        service.route(Host::Api, "POST", QStringLiteral("/pending-actions/:id/") + QLatin1String(verb),
            [stand](const Request &request) {
                const QString id = request.params.value(QStringLiteral("id"));
                // Covers two cases at once: an unknown id gives null, and a note in another list
                // gives another address. A note already settled is no longer found, so repeating
                // the request passes it on too.
                if (stand->sectionHolding(id) != &stand->pendingReview)
                    return Response::pass();
                removeNote(stand->pendingReview, id);
                return Response::json(QJsonObject { { "status", "success" } });
            });
    }
}

} // namespace fake
