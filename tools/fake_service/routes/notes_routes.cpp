/*
 * Answers the notes and playbook library requests from data held in memory. One JSON array of
 * notes is filled at installation and shared by the handlers that list, read, create, change and
 * delete, so a write shows up in the next read. Lookups scan that array from the front, and its
 * order is also the order of the list. The library is separate: it is rebuilt from constants for
 * each request and is not changed by an import. Successful reads and writes put their result under
 * "data" beside a "status", and an unknown id or tag gives a 404.
 */
#include "routes/notes_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <memory>

namespace fake {

namespace {

// The envelope for answers that carry data. The delete handlers build their own, since they also
// send a "message".
QJsonObject notesSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// Used for unknown library tags as well as unknown note ids, so both give the same text.
Response notesNotFound()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Note not found" } }, 404);
}

// Each of the three notes shows a different shape: a playbook flagged with "isPlaybook", a
// temporary one with a subject and a validity period under "metadata", and a private note with no
// playbook tags. Optional keys are left out where they don't apply, so a client has to cope with
// their absence.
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

// Everyday notes of a small restaurant's owner, newest first.
QJsonArray workNotes()
{
    // The columns are title, content and the note's single tag. The 25 rows join the three demo
    // notes to make 28, enough for a second page at the default limit of 20.
    static const char *const kNotes[][3] = {
        { "Invoice from Fresh Fields", "March invoice is 1,240. Check the crate deposit before paying.", "suppliers" },
        { "Rally contact", "Met Dan at the rally; his union has 800 members and wants a catering quote.", "events" },
        { "Egg yield", "Daily egg yield is dropping in Shed 3, monitor for a week.", "farm" },
        { "Table 12 wobble", "Table 12 still wobbles. Ask Sam to fix the leg before Friday.", "maintenance" },
        { "Wine list", "Drop the Rioja, add two local whites for the summer list.", "menu" },
        { "Staff rota", "Maria off the first week of April; cover the Sunday brunch.", "staff" },
        { "Oven service", "Oven service booked for 14 March, 7am. Kitchen closed until 10.", "maintenance" },
        { "Instagram idea", "Behind-the-scenes reel of the morning bake.", "marketing" },
        { "Allergen sheet", "Update the allergen sheet for the new pesto (contains pine nuts).", "menu" },
        { "Catering enquiry", "Wedding of 90 on 21 June; they want the set menu B.", "events" },
        { "Card machine", "Card machine drops out at busy times; call the bank's support.", "admin" },
        { "Bread order", "Increase the sourdough order to 30 loaves on weekends.", "suppliers" },
        { "Review reply", "Reply to the two-star review about the wait on Saturday.", "reviews" },
        { "Loyalty cards", "Print 500 new loyalty cards with the spring design.", "marketing" },
        { "Fridge temperature", "Walk-in fridge read 6 degrees this morning; log it twice a day.", "maintenance" },
        { "Tax meeting", "Accountant meeting on 2 April; bring the VAT receipts.", "admin" },
        { "Quiz night", "Start a Thursday quiz night in May; ask the regulars.", "events" },
        { "Coffee beans", "Try the Ethiopian roast from the new roaster next month.", "suppliers" },
        { "Terrace heaters", "Two terrace heaters need new gas bottles.", "maintenance" },
        { "New hire", "Interview for the weekend waiter post on Tuesday at 3pm.", "staff" },
        { "Kids menu", "Kids menu needs a vegetarian option.", "menu" },
        { "Window display", "Easter window display: eggs, spring flowers, the new cake.", "marketing" },
        { "Hygiene visit", "Food hygiene inspection due in April; check the records.", "admin" },
        { "Music licence", "Music licence renews in May.", "admin" },
        { "Sunday roast", "Sunday roast sold out by 2pm twice; prepare 20 more.", "menu" },
    };
    QJsonArray notes;
    // Each row is dated one day before the previous one, from 28 February down to the 4th for the
    // 25th row. The order newest first comes from this countdown and not from a sort.
    int day = 28;
    int index = 0;
    for (const auto &note : kNotes) {
        // The day is padded to two digits, so 4 becomes "04" and the ISO date stays valid.
        const QString when = QStringLiteral("2026-02-%1T09:00:00.000Z").arg(day, 2, 10, QLatin1Char('0'));
        // After day 1 the count starts again at 28, which keeps the date valid but would break the
        // falling order from a 29th row on.
        day = day > 1 ? day - 1 : 28;
        // Braced initialisers are evaluated left to right, so ++index in "id" has already run when
        // "isPrivate" reads index. That makes note-w7, note-w14 and note-w21 private. Moving
        // "isPrivate" above "id" would shift the private notes by one.
        notes.append(
            QJsonObject { { "id", QStringLiteral("note-w%1").arg(++index) }, { "title", QString::fromUtf8(note[0]) },
                { "content", QString::fromUtf8(note[1]) }, { "ownerId", "user-demo" }, { "userId", "user-demo" },
                { "tags", QJsonArray { QString::fromUtf8(note[2]) } }, { "isPrivate", index % 7 == 0 },
                { "createdAt", when }, { "updatedAt", when }, { "playbookTags", QJsonArray {} } });
    }
    return notes;
}

// The "imported" flags are constants, so they read the same before and after an import request.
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

// The handlers hold the array through a shared_ptr copied into each lambda, which keeps it alive
// after this function returns. Capturing the array by value instead would give each route its own
// copy, and a created note would not appear in the list.
void installNotesRoutes(FakeService &service)
{
    // The notes as the user keeps them: the demo's, then a season of work
    // notes, so the list pages and searches. Writes change them for the
    // life of this stand-in.
    auto store = std::make_shared<QJsonArray>(demoNotes());
    // Appended after the demo notes, which therefore lead the first page.
    for (const QJsonValue &note : workNotes())
        store->append(note);
    service.route(Host::Api, "GET", QStringLiteral("/notes"), [store](const Request &request) {
        // Trimmed, so a search of spaces alone counts as no search and lists everything.
        const QString search = request.query.queryItemValue(QStringLiteral("search")).trimmed();
        // Filtering comes before paging, so "total" and "totalPages" describe the matches and not
        // the whole store.
        QJsonArray matching;
        for (const QJsonValue &value : *store) {
            const QJsonObject note = value.toObject();
            if (search.isEmpty() || note.value(QStringLiteral("title")).toString().contains(search, Qt::CaseInsensitive)
                || note.value(QStringLiteral("content")).toString().contains(search, Qt::CaseInsensitive))
                matching.append(note);
        }
        // toInt() gives 0 for a missing or non-numeric value, so those fall back to 20 just as
        // zero and negative limits do.
        const int asked = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        const int limit = asked > 0 ? asked : 20;
        // Pages count from 1, and a missing, zero or negative page is read as the first.
        const int page = std::max(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
        QJsonArray items;
        // Page 2 with limit 20 over 28 notes covers indexes 20 to 27. A page past the end starts
        // beyond the last match, so the loop doesn't run and "items" is empty.
        for (int i = (page - 1) * limit; i < std::min<int>(int(matching.size()), page * limit); ++i)
            items.append(matching.at(i));
        // Division rounded up: 28 notes at 20 a page give (28 + 19) / 20 = 2. With no matches the
        // count is still 1, so page 1 reports no next page.
        const int totalPages = std::max(1, int((matching.size() + limit - 1) / limit));
        return Response::json(notesSuccess(QJsonObject { { "items", items },
            { "pagination",
                QJsonObject { { "page", page }, { "limit", limit }, { "total", matching.size() },
                    { "totalPages", totalPages }, { "hasNext", page < totalPages }, { "hasPrevious", page > 1 } } } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // The store is searched first, so the fixed "demo" answer below is reached only by ids
        // that no stored note has.
        for (const QJsonValue &note : *store)
            if (note.toObject().value(QStringLiteral("id")).toString() == id)
                return Response::json(notesSuccess(note));
        // The chat's entity cards link "demo" notes; they keep answering.
        if (id == QLatin1String("demo") || id.startsWith(QLatin1String("demo-")))
            return Response::json(notesSuccess(QJsonObject { { "id", id }, { "title", "" },
                { "content", "\n\nGreet regulars by name and offer the usual." },
                { "tags", QJsonArray { "playbook:service" } }, { "createdAt", "2026-02-01T09:00:00.000Z" },
                { "updatedAt", "2026-02-01T09:00:00.000Z" } }));
        // Ids such as "demo-1" don't get this far when read, but update and delete look in the
        // store alone and answer 404 for them.
        return notesNotFound();
    });
    service.route(Host::Api, "PUT", QStringLiteral("/notes/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        // A body that isn't a JSON object becomes an empty object here. The note then keeps its
        // fields and gets a new "updatedAt".
        const QJsonObject changes = request.json().toObject();
        for (int i = 0; i < store->size(); ++i) {
            // This is a copy, so the edits below reach the store only through the replace() call.
            QJsonObject note = store->at(i).toObject();
            if (note.value(QStringLiteral("id")).toString() != id)
                continue;
            // Only these four fields can be changed; the id, owner and creation time in a request
            // are ignored. contains() separates an absent key, which leaves the old value, from
            // one sent as null or empty, which overwrites it.
            for (const char *key : { "title", "content", "tags", "isPrivate" })
                if (changes.contains(QLatin1String(key)))
                    note.insert(QLatin1String(key), changes.value(QLatin1String(key)));
            // A fixed time, so the answer to the same update is the same on every run. It is later
            // than the dates of the seeded notes.
            note.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
            // Replaced at the same index, so an edited note keeps its place in the list and does
            // not move to the top.
            store->replace(i, note);
            return Response::json(notesSuccess(note));
        }
        return notesNotFound();
    });
    // Registered after "/notes/:id", so these win for their paths.
    service.route(Host::Api, "GET", QStringLiteral("/notes/library"), [](const Request &) {
        return Response::json(notesSuccess(QJsonObject { { "items", demoLibrary() } }));
    });
    // The detail has no text of its own: its content is the entry's summary followed by a fixed
    // closing paragraph.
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
    service.route(Host::Api, "POST", QStringLiteral("/notes"), [store](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        // A missing title and one that isn't a string both read as empty here, so they are refused
        // with 400 and the store stays unchanged.
        if (sent.value(QStringLiteral("title")).toString().isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "title is required" } }, 400);
        // Starts from all the fields sent, then sets the service's own on top. The inserts must
        // come after the copy, so that an "id" or "ownerId" in the request can't win.
        QJsonObject note = sent;
        // The id is constant, so a client can be told to expect "note-new" after a create.
        note.insert(QStringLiteral("id"), QStringLiteral("note-new"));
        note.insert(QStringLiteral("ownerId"), QStringLiteral("user-demo"));
        note.insert(QStringLiteral("userId"), QStringLiteral("user-demo"));
        note.insert(QStringLiteral("createdAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
        note.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
        note.insert(QStringLiteral("playbookTags"), QJsonArray {});
        // Put in front, so the new note heads the list, and a lookup by that id meets the latest
        // one first.
        store->prepend(note);
        return Response::json(notesSuccess(note), 201);
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/notes/:id"), [store](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        for (int i = 0; i < store->size(); ++i)
            if (store->at(i).toObject().value(QStringLiteral("id")).toString() == id) {
                // Returning straight after the removal matters: the later notes have moved down
                // one index, and going on with the loop would skip one.
                store->removeAt(i);
                return Response::json(QJsonObject { { "status", "success" }, { "message", "Note deleted" } });
            }
        return notesNotFound();
    });
    service.route(Host::Api, "POST", QStringLiteral("/notes/bulk"), [store](const Request &request) {
        // A missing or malformed "noteIds" becomes an empty array, which deletes nothing.
        const QJsonArray ids = request.json().toObject().value(QStringLiteral("noteIds")).toArray();
        // Runs from the end because removeAt() shifts the later elements down. Going forwards,
        // removing index 2 would move the old index 3 into its place and the loop would step over
        // it.
        for (int i = int(store->size()) - 1; i >= 0; --i)
            if (ids.contains(store->at(i).toObject().value(QStringLiteral("id"))))
                store->removeAt(i);
        return Response::json(
            QJsonObject { { "status", "success" }, { "message", QStringLiteral("%1 notes deleted").arg(ids.size()) },
                { "data", QJsonObject { { "count", ids.size() } } } });
    });
    // Checks that the tag exists and answers with an id made from it, such as
    // "note-growth-weekly". The store is not captured here, so no note is added to the list.
    service.route(Host::Api, "POST", QStringLiteral("/notes/library/:tag/import"), [](const Request &request) {
        const QString tag = request.params.value(QStringLiteral("tag"));
        for (const QJsonValue &entry : demoLibrary())
            if (entry.toObject().value(QStringLiteral("tag")).toString() == tag)
                return Response::json(notesSuccess(QJsonObject { { "noteId", "note-" + tag }, { "created", true } }));
        return notesNotFound();
    });
}

} // namespace fake
