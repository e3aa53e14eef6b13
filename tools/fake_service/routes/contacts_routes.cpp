/*
 * Answers the contact, contact-list, supporter and lead requests of the demo service from records
 * held in memory. One shared address book backs the contact and list handlers: a request finds its
 * record by id, reads or changes it, and marks the matching name index stale so that the next
 * lookup or listing builds it again. Listings search that index and write out one page. The
 * supporter handlers keep their own data apart from the book, and of their writes only the
 * withdrawal from a leader changes what a later read returns. Registration order matters, because
 * fixed listing paths share their shape with the by-id paths.
 */
#include "contacts_routes.h"

#include "fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QStringMatcher>
#include <array>
#include <memory>
#include <tuple>

namespace fake {

namespace {

// The envelope for a successful answer. Single contact lists and single members are the exceptions
// that go out without it.
QJsonObject contactsSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// Handlers return this both for an unknown id and for a member that is not in the list, so a
// client sees the same 404 body either way.
Response contactsNotFound()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Not found" } }, 404);
}

// What a listing searches, kept as a real service keeps an index rather
// than reading every stored record per request: each record's name
// lower-cased, its type and where its id stands, in the book's order. A
// change to the records marks it stale; the next read makes it again.
struct NameIndex
{
    // Entry i describes record i of the list last given to follow(). matchingPage relies on that
    // when it takes a match found here and reads the record at the same place.
    struct Entry
    {
        QString lowerName;
        QString type;
    };
    QList<Entry> entries;
    // Used to find contacts by id. The index made for the lists fills it too, but listIndex scans
    // the records instead.
    QHash<QString, int> positions; // id -> place in the records
    // Starts true so that the first read builds the index from the records the book was filled
    // with.
    bool stale = true;

    // Builds the whole index again when it is stale and returns at once otherwise, so calling it
    // before each read costs little. It can't see a change by itself: a write that doesn't set the
    // flag leaves old names and places in use. The same index must be given the same list of
    // records each time.
    void follow(const QList<QJsonObject> &records)
    {
        if (!stale)
            return;
        entries.clear();
        positions.clear();
        entries.reserve(records.size());
        for (int i = 0; i < records.size(); ++i) {
            const QJsonObject &record = records[i];
            entries.append({ record.value(QLatin1String("name")).toString().toLower(),
                record.value(QLatin1String("type")).toString() });
            // The first record of an id is the one a read finds.
            const QString id = record.value(QLatin1String("id")).toString();
            if (!positions.contains(id))
                positions.insert(id, i);
        }
        stale = false;
    }
};

// The state behind the contact and list routes, held by a shared pointer that each handler
// captures, so a write through one route shows in the reads of the others.
struct AddressBook
{
    QList<QJsonObject> contacts;
    QList<QJsonObject> lists;
    // Kept apart from the list records. Ids can stay here after their contact is deleted, and
    // member() then answers with a null contact.
    QMap<QString, QStringList> members; // list id -> contact ids
    // One counter serves contacts and lists. It starts above the numbers of the hand-written
    // records (c-1 to c-5, l-1 and l-2), and generated ids carry a letter after the dash, so new
    // ids don't collide with them. The first contact made becomes c-100, and a list made next
    // l-101.
    int nextId = 100;
    // Made on the first read after a change (mutable: reads make it).
    mutable NameIndex contactNames;
    mutable NameIndex listNames;

    QString newId(const char *prefix) { return QLatin1String(prefix) + QString::number(nextId++); }
    // Must follow every write to contacts. After a removal the later records move down one place,
    // so old positions would name the wrong record or one past the end.
    void contactsChanged() { contactNames.stale = true; }
    // The same duty for lists: without it a new list would be missing from the listings, and a
    // removed one would leave the index longer than the records.
    void listsChanged() { listNames.stale = true; }

    // Returns the place of the contact, or -1 when no record has the id. The place holds only
    // until the records next change, so handlers use it at once and don't keep it.
    int contactIndex(const QString &id) const
    {
        contactNames.follow(contacts);
        return contactNames.positions.value(id, -1);
    }
    // Reads the records directly, so the answer doesn't depend on the state of listNames. Returns
    // the first match, or -1.
    int listIndex(const QString &id) const
    {
        for (int i = 0; i < lists.size(); ++i) {
            if (lists[i].value("id").toString() == id)
                return i;
        }
        return -1;
    }
    // Joins a list and a contact into one membership record at the time of the read, so edits to
    // the contact show in it. The id is made of both parts: c-5 in l-1 gives "l-1-c-5".
    QJsonObject member(const QString &listId, const QString &contactId) const
    {
        const int index = contactIndex(contactId);
        // A contact that is gone leaves null in "contact" while the membership itself is still
        // listed.
        return { { "id", listId + QLatin1Char('-') + contactId }, { "contactListId", listId },
            { "contactId", contactId },
            { "contact", index >= 0 ? QJsonValue(contacts[index]) : QJsonValue(QJsonValue::Null) },
            { "addedAt", "2026-03-02T09:30:00.000Z" }, { "addedBy", "demo-user" } };
    }
};

// Fills in a full record from the few values that differ. The phone number doubles as the WhatsApp
// number, and the description is made from the organization.
QJsonObject demoContact(const char *id, const char *name, const char *type, const char *organization, const char *title,
    const char *email, const char *phone)
{
    return { { "id", id }, { "ownerId", "demo-user" }, { "createdBy", "demo-user" }, { "type", type }, { "name", name },
        { "description", QStringLiteral("Met through %1").arg(QLatin1String(organization)) }, { "email", email },
        { "phone", phone }, { "whatsappCc", "+44" }, { "whatsapp", phone }, { "organization", organization },
        { "title", title }, { "tags", QJsonArray { "supplier" } },
        { "metadata",
            QJsonObject { { "websites",
                QJsonArray { QJsonObject { { "label", "site" }, { "url", "https://example.test" } } } } } },
        { "recordStatus", "active" }, { "createdAt", "2026-01-12T10:00:00.000Z" },
        { "updatedAt", "2026-02-20T16:45:00.000Z" },
        { "specialDays", QJsonArray { QJsonObject { { "label", "Birthday" }, { "date", "1988-06-14" } } } } };
}

// A few thousand more, made the same way every run: the demo owner's
// address book pages like a real one and the search has something to narrow.
QList<QJsonObject> generatedContacts(int count)
{
    static const std::array<const char *, 24> kFirst { "Ada", "Bilal", "Carmen", "Dmitri", "Esther", "Farid", "Grace",
        "Hiro", "Ines", "Jonas", "Keira", "Luis", "Maya", "Nikolai", "Olu", "Paula", "Quinn", "Rosa", "Samir", "Tara",
        "Umar", "Vera", "Wen", "Yusuf" };
    static const std::array<const char *, 20> kLast { "Abara", "Brennan", "Costa", "Dube", "Eriksen", "Fischer",
        "Garcia", "Haddad", "Ivanova", "Jansen", "Kowalski", "Lindqvist", "Mensah", "Nakamura", "Okoye", "Patel",
        "Quintero", "Rossi", "Sato", "Tanaka" };
    static const std::array<const char *, 12> kOrganizations { "Ward 4 Committee", "Harbour Traders",
        "Northgate Clinic", "City Library", "Riverside School", "Market Board", "Tenants Union", "Youth League",
        "Press Office", "Chamber of Commerce", "Transit Authority", "Food Bank" };
    static const std::array<const char *, 8> kTitles { "Chair", "Secretary", "Volunteer", "Organizer", "Treasurer",
        "Director", "Reporter", "Coordinator" };
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i) {
        const QString first = QLatin1String(kFirst[i % kFirst.size()]);
        // The last name moves on once all 24 first names have been used, which gives 24 x 20 = 480
        // different pairs before they repeat.
        const QString last = QLatin1String(kLast[(i / kFirst.size()) % kLast.size()]);
        // From 480 on, the round number keeps names apart: 20 gives "Umar Abara" and 500 gives
        // "Umar Abara 1".
        const QString name
            = first + QLatin1Char(' ') + last + (i >= 480 ? QStringLiteral(" ") + QString::number(i / 480) : QString());
        const QString id = QStringLiteral("c-g%1").arg(i);
        QJsonObject contact { { "id", id }, { "ownerId", "demo-user" }, { "createdBy", "demo-user" },
            { "type", i % 3 == 0 ? "PRIVATE" : "PUBLIC" }, { "name", name },
            { "description", QStringLiteral("Met at the %1 meeting").arg(QLatin1String(kOrganizations[i % 12])) },
            { "email", QStringLiteral("%1.%2%3@example.test").arg(first.toLower(), last.toLower()).arg(i) },
            { "phone", QStringLiteral("7700 %1").arg(100000 + i) },
            { "organization", QLatin1String(kOrganizations[(i * 7) % 12]) }, { "title", QLatin1String(kTitles[i % 8]) },
            { "tags", i % 5 == 0 ? QJsonArray { "ward-4", "volunteer" } : QJsonArray {} }, { "recordStatus", "active" },
            { "createdAt", "2026-01-12T10:00:00.000Z" }, { "updatedAt", "2026-02-20T16:45:00.000Z" },
            { "specialDays",
                i % 4 == 0 ? QJsonArray { QJsonObject { { "label", "Birthday" },
                    { "date",
                        QStringLiteral("19%1-%2-%3")
                            .arg(60 + i % 40)
                            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                            .arg(1 + i % 28, 2, 10, QLatin1Char('0')) } } }
                           : QJsonArray {} } };
        // One in six also gets an address and a social profile. The others have no "metadata" key
        // at all, so clients meet both forms. Being multiples of 3 as well, these are all PRIVATE.
        if (i % 6 == 0)
            contact.insert("metadata",
                QJsonObject { { "addresses",
                                  QJsonArray { QJsonObject { { "label", "Home" },
                                      { "street", QStringLiteral("%1 Harbour Street").arg(1 + i % 90) },
                                      { "city", "Port Aven" }, { "country", "Velmora" } } } },
                    { "socialProfiles",
                        QJsonArray { QJsonObject {
                            { "label", "LinkedIn" }, { "userName", first.toLower() + last.toLower() } } } } });
        out.append(contact);
    }
    return out;
}

// The hand-written records come first, so they lead the unfiltered listings whatever the size of
// the book. The indexes need no marking here because they start out stale.
std::shared_ptr<AddressBook> demoBook(int generated)
{
    auto book = std::make_shared<AddressBook>();
    book->contacts = {
        demoContact(
            "c-1", "Mira Okafor", "PRIVATE", "Fresh Fields Co-op", "Buyer", "mira@freshfields.test", "7700 900123"),
        demoContact(
            "c-2", "Tomas Reyes", "PUBLIC", "Harbour Street Bakery", "Owner", "tomas@harbour.test", "7700 900456"),
        demoContact("c-3", "Anya Petrova", "PRIVATE", "Northgate Catering", "Events lead", "anya@northgate.test",
            "7700 900789"),
        demoContact(
            "c-4", "Lee Chen", "PUBLIC", "City Market Board", "Coordinator", "lee@citymarket.test", "7700 900321"),
        demoContact("c-5", "Priya Natarajan", "PUBLIC", "Spice Route Imports", "Account manager",
            "priya@spiceroute.test", "7700 900654"),
    };
    book->lists = {
        QJsonObject { { "id", "l-1" }, { "ownerId", "demo-user" }, { "type", "PRIVATE" }, { "name", "Suppliers" },
            { "description", "Everyone we buy from" }, { "tags", QJsonArray { "ops" } }, { "memberCount", 2 },
            { "recordStatus", "active" }, { "createdAt", "2026-01-05T08:00:00.000Z" } },
        QJsonObject { { "id", "l-2" }, { "ownerId", "demo-user" }, { "type", "PUBLIC" }, { "name", "Market partners" },
            { "description", QJsonValue::Null }, { "tags", QJsonArray {} }, { "memberCount", 1 },
            { "recordStatus", "active" }, { "createdAt", "2026-01-09T08:00:00.000Z" } },
    };
    book->members = { { "l-1", { "c-1", "c-5" } }, { "l-2", { "c-4" } } };
    // The small book ends here, with five contacts and two lists.
    if (generated <= 0)
        return book;
    book->contacts += generatedContacts(generated);
    static const std::array<const char *, 6> kAreas { "North ward", "South ward", "Harbour ward", "Old town",
        "Riverside", "Hill district" };
    for (int area = 0; area < 6; ++area) {
        const QString id = QStringLiteral("l-a%1").arg(area);
        QStringList members;
        // Every 37th contact, starting at the area's own number. With 100 generated, area 0 holds
        // c-g0, c-g37 and c-g74, and area 5 holds c-g5, c-g42 and c-g79. The six starts are below
        // 37, so no contact falls in two areas. An area whose number isn't below the generated
        // count gets an empty list.
        for (int i = area; i < generated; i += 37)
            members.append(QStringLiteral("c-g%1").arg(i));
        book->lists.append(
            QJsonObject { { "id", id }, { "ownerId", "demo-user" }, { "type", area % 2 ? "PUBLIC" : "PRIVATE" },
                { "name", QStringLiteral("%1 presidents").arg(QLatin1String(kAreas[area])) },
                { "description",
                    QStringLiteral("Ward presidents of the %1, organized by street")
                        .arg(QString::fromLatin1(kAreas[area]).toLower()) },
                { "tags", QJsonArray { "ward" } }, { "memberCount", members.size() }, { "recordStatus", "active" },
                { "createdAt", "2026-01-15T08:00:00.000Z" } });
        book->members.insert(id, members);
    }
    return book;
}

// Reads a positive number from the query. A missing key, text that isn't a number, zero and
// negative values all give the fallback, so pages count from 1 and the limit can't be a zero
// divisor in the page count.
qint64 queryNumber(const Request &r, const char *key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = r.query.queryItemValue(QLatin1String(key)).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// One page of the items in the {"items", "pagination"} shape.
QJsonObject pageOf(const QList<QJsonObject> &all, const Request &r)
{
    const qint64 page = queryNumber(r, "page", 1);
    const qint64 limit = queryNumber(r, "limit", 20);
    QJsonArray items;
    // The second condition ends the page and the first ends the records, so a page past the end
    // has no items but still reports the true total.
    for (qint64 i = (page - 1) * limit; i < all.size() && i < page * limit; ++i)
        items.append(all[static_cast<int>(i)]);
    // Rounds up: 45 records at 20 a page make (45 + 19) / 20 = 3 pages, the last with five items.
    // No records make 0 pages, and then hasNext is false.
    const qint64 totalPages = (all.size() + limit - 1) / limit;
    return { { "items", items },
        { "pagination",
            QJsonObject { { "page", page }, { "limit", limit }, { "total", all.size() }, { "totalPages", totalPages },
                { "hasNext", page < totalPages }, { "hasPrevious", page > 1 } } } };
}

// One page of the records whose name holds the search (any case) and whose
// type is the one wanted, in the records' order: the index is searched, and
// only the page's own records are written out.
QJsonObject matchingPage(const QList<QJsonObject> &all, NameIndex &index, const Request &r, const char *type)
{
    index.follow(all);
    const QString search = r.query.queryItemValue(QStringLiteral("search")).toLower();
    // Names in the index are lower case, so the search is lowered as well and a plain match is
    // enough. The matcher is set up once and reused for all entries.
    const QStringMatcher needle(search);
    const qint64 page = queryNumber(r, "page", 1);
    const qint64 limit = queryNumber(r, "limit", 20);
    const qint64 first = (page - 1) * limit;
    QJsonArray items;
    qint64 total = 0;
    for (qsizetype i = 0; i < index.entries.size(); ++i) {
        const NameIndex::Entry &entry = index.entries[i];
        if (type && entry.type != QLatin1String(type))
            continue;
        if (!search.isEmpty() && needle.indexIn(entry.lowerName) < 0)
            continue;
        // The total so far is also the rank of this match, counted from 0. Page 2 at 20 a page has
        // first = 20 and takes matches 20 to 39. The loop goes on after the page is full because
        // the total and the page count need every match.
        if (total >= first && total < first + limit)
            items.append(all[i]);
        ++total;
    }
    const qint64 totalPages = (total + limit - 1) / limit;
    return { { "items", items },
        { "pagination",
            QJsonObject { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", totalPages },
                { "hasNext", page < totalPages }, { "hasPrevious", page > 1 } } } };
}

// The routes that read, change, create and delete one contact. Each lambda holds its own share of
// the book, which keeps it alive after installation returns.
void installContactRecordRoutes(FakeService &service, const std::shared_ptr<AddressBook> &book)
{
    service.route(Host::Api, "GET", QStringLiteral("/contacts/:id"), [book](const Request &r) {
        const QString id = r.params.value("id");
        const int index = book->contactIndex(id);
        if (index < 0)
            return contactsNotFound();
        // The lists that hold the contact, as a read of one contact names them.
        QJsonArray lists;
        for (const QJsonObject &list : book->lists)
            if (book->members.value(list.value("id").toString()).contains(id))
                lists.append(QJsonObject { { "id", list.value("id") }, { "name", list.value("name") } });
        // Works on a copy, so the "lists" field goes into the answer and is never stored with the
        // contact.
        QJsonObject contact = book->contacts[index];
        contact.insert("lists", lists);
        return Response::json(contactsSuccess(contact));
    });
    service.route(Host::Api, "PUT", QStringLiteral("/contacts/:id"), [book](const Request &r) {
        const int index = book->contactIndex(r.params.value("id"));
        if (index < 0)
            return contactsNotFound();
        const QJsonObject changes = r.json().toObject();
        // A partial update: fields in the body replace or join the stored ones, and fields it
        // leaves out stay as they were. The update time is set afterwards, so a value the client
        // sends for it doesn't last.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            book->contacts[index].insert(it.key(), it.value());
        book->contacts[index].insert("updatedAt", "2026-03-02T12:00:00.000Z");
        // The body may have changed the name or type, both of which the index holds.
        book->contactsChanged();
        return Response::json(contactsSuccess(book->contacts[index]));
    });
    service.route(Host::Api, "POST", QStringLiteral("/contacts"), [book](const Request &r) {
        QJsonObject contact = r.json().toObject();
        // A name that is absent or not a string also reads as empty here, and the refusal comes
        // before an id is used up.
        if (contact.value("name").toString().isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Name is required" } }, 400);
        // Set after the body is read, so an id or owner sent by the client is replaced. The
        // remaining fields are stored as sent.
        contact.insert("id", book->newId("c-"));
        contact.insert("ownerId", "demo-user");
        contact.insert("createdAt", "2026-03-02T12:00:00.000Z");
        book->contacts.append(contact);
        book->contactsChanged();
        return Response::json(contactsSuccess(contact), 201);
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/contacts/:id"), [book](const Request &r) {
        const int index = book->contactIndex(r.params.value("id"));
        if (index < 0)
            return contactsNotFound();
        // Only the record goes. Lists that held the contact keep its id among their members.
        book->contacts.removeAt(index);
        book->contactsChanged();
        return Response::json(QJsonObject { { "status", "success" } });
    });
}

void installContactListRoutes(FakeService &service, const std::shared_ptr<AddressBook> &book)
{
    // The list routes answer with the bare record, as the real service does.
    service.route(Host::Api, "GET", QStringLiteral("/contact-lists/:id"), [book](const Request &r) {
        const int index = book->listIndex(r.params.value("id"));
        if (index < 0)
            return contactsNotFound();
        // The count follows the members added and removed since.
        QJsonObject list = book->lists[index];
        const QString id = list.value("id").toString();
        // The stored count is only a starting value. Once c-2 joins l-1, its entry holds three ids
        // and the answer says 3, though the record still says 2. A new list has no entry until a
        // member route makes one, and answers with its stored 0.
        if (book->members.contains(id))
            list.insert("memberCount", book->members.value(id).size());
        return Response::json(list);
    });
    service.route(Host::Api, "POST", QStringLiteral("/contact-lists"), [book](const Request &r) {
        QJsonObject list = r.json().toObject();
        // These three replace whatever the body held for them, so a new list starts empty and
        // active under an id of the service's choosing.
        list.insert("id", book->newId("l-"));
        list.insert("memberCount", 0);
        list.insert("recordStatus", "active");
        book->lists.append(list);
        book->listsChanged();
        return Response::json(list, 201);
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/contact-lists/:id"), [book](const Request &r) {
        const int index = book->listIndex(r.params.value("id"));
        if (index < 0)
            return contactsNotFound();
        book->lists.removeAt(index);
        book->listsChanged();
        return Response::empty(204);
    });
    service.route(Host::Api, "GET", QStringLiteral("/contact-lists/:id/members"), [book](const Request &r) {
        const QString listId = r.params.value("id");
        if (book->listIndex(listId) < 0)
            return contactsNotFound();
        // The membership records are all built first and then cut to a page, so the total counts
        // the whole list.
        QList<QJsonObject> members;
        for (const QString &contactId : book->members.value(listId))
            members.append(book->member(listId, contactId));
        return Response::json(contactsSuccess(pageOf(members, r)));
    });
    service.route(Host::Api, "POST", QStringLiteral("/contact-lists/:id/members"), [book](const Request &r) {
        const QString listId = r.params.value("id");
        const QString contactId = r.json().toObject().value("contactId").toString();
        // Both sides must exist before anything is added, and the answer doesn't say which one was
        // missing.
        if (book->listIndex(listId) < 0 || book->contactIndex(contactId) < 0)
            return contactsNotFound();
        // A second add of the same contact is refused with 409 and leaves the list as it was,
        // whereas the bulk route passes over repeats silently.
        if (book->members[listId].contains(contactId))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Already in the list" } }, 409);
        book->members[listId].append(contactId);
        return Response::json(book->member(listId, contactId), 201);
    });
    service.route(
        Host::Api, "DELETE", QStringLiteral("/contact-lists/:id/members/:contactId"), [book](const Request &r) {
            const QString listId = r.params.value("id");
            // removeOne tells whether the id was there, so one call both removes it and decides
            // between 204 and 404.
            if (!book->members[listId].removeOne(r.params.value("contactId")))
                return contactsNotFound();
            return Response::empty(204);
        });
    // Both bulk routes share a handler. The flag is captured by value because it changes with each
    // turn of the loop.
    for (const bool adding : { true, false }) {
        const QString path = adding ? QStringLiteral("/contact-lists/:id/members/bulk")
                                    : QStringLiteral("/contact-lists/:id/members/bulk/remove");
        service.route(Host::Api, "POST", path, [book, adding](const Request &r) {
            const QString listId = r.params.value("id");
            if (book->listIndex(listId) < 0)
                return contactsNotFound();
            QStringList &members = book->members[listId];
            // Repeats do no harm: adding c-1, c-1 and c-2 to a list of c-1 and c-5 leaves c-1,
            // c-5, c-2. Removing an id that isn't there does nothing, and a body without
            // "contactIds" changes nothing yet still succeeds.
            for (const QJsonValue &id : r.json().toObject().value("contactIds").toArray()) {
                if (adding && !members.contains(id.toString()))
                    members.append(id.toString());
                if (!adding)
                    members.removeAll(id.toString());
            }
            return Response::json(QJsonObject { { "status", "success" } });
        });
    }
}

// The one card behind the card, card by id, slug and generate routes, so all of them agree.
QJsonObject demoCard()
{
    return { { "id", "card-1" }, { "cardId", "VM-2041" }, { "leaderId", "demo-user" },
        { "supportLink", "https://velmorin.app/join/harbour-street" }, { "qrCode", "" },
        { "qrCodeDataUrl", QJsonValue::Null }, { "isActive", true }, { "createdAt", "2026-01-02T09:00:00.000Z" },
        { "updatedAt", "2026-01-02T09:00:00.000Z" },
        { "leader",
            QJsonObject { { "id", "demo-user" }, { "name", "Jordan Ellis" }, { "avatar", QJsonValue::Null },
                { "introduction", "Running for the harbour ward" } } } };
}

// Builds a relationship with its supporter inside. The supporter's id comes from the
// relationship's, so "s-2" belongs to "u-s-2" in both places that name it. The write routes below
// also use it as a template for their answers.
QJsonObject demoRelationship(const char *id, const char *status, const char *level, const char *name)
{
    return { { "id", id }, { "leaderId", "demo-user" }, { "supporterId", QStringLiteral("u-") + id },
        { "status", status }, { "supportLevel", level }, { "subcategory", "General Supporter" },
        { "message", "Happy to help at the market stall" }, { "skills", QJsonArray { "canvassing" } },
        { "availability", "weekends" }, { "confirmedAt", "2026-02-01T10:00:00.000Z" },
        { "createdAt", "2026-01-20T10:00:00.000Z" }, { "updatedAt", "2026-02-01T10:00:00.000Z" },
        { "supporter",
            QJsonObject { { "id", QStringLiteral("u-") + id }, { "name", name },
                { "email", QStringLiteral("%1@example.test").arg(QLatin1String(id)) }, { "phone", QJsonValue::Null },
                { "twitterId", QJsonValue::Null } } },
        { "tags", QJsonArray { "volunteer" } } };
}

void installSupporterRoutes(FakeService &service, bool full)
{
    QList<QJsonObject> supporters { demoRelationship("s-1", "CONFIRMED", "REGULAR", "Dana Whitfield"),
        demoRelationship("s-2", "CONFIRMED", "FULL", "Omar Haddad"),
        demoRelationship("s-3", "PENDING", "SENSITIVE", "Lucia Romero") };
    // A leader's following the size of a real one.
    static const std::array<const char *, 5> kStatuses { "CONFIRMED", "CONFIRMED", "PENDING", "CONFIRMED",
        "SUSPENDED" };
    static const std::array<const char *, 3> kLevels { "REGULAR", "SENSITIVE", "FULL" };
    static const std::array<const char *, 10> kNames { "Ines Costa", "Kwame Mensah", "Hana Sato", "Piotr Nowak",
        "Zara Khan", "Leo Rossi", "Noor Haddad", "Elif Demir", "Tomas Berg", "Mei Lin" };
    // Adds s-4 to s-63, sixty in all, and only for the large book. For i = 4 this gives Zara Khan
    // 4, SUSPENDED, SENSITIVE, tagged donor. Tags run in fours: a donor, a volunteer, then two
    // without tags.
    for (int i = 4; full && i < 64; ++i) {
        const QByteArray id = "s-" + QByteArray::number(i);
        QJsonObject supporter = demoRelationship(id.constData(), kStatuses[i % 5], kLevels[i % 3],
            QStringLiteral("%1 %2").arg(QLatin1String(kNames[i % 10])).arg(i).toUtf8().constData());
        supporter.insert("tags",
            i % 4 == 0       ? QJsonArray { "donor" }
                : i % 4 == 1 ? QJsonArray { "volunteer" }
                             : QJsonArray {});
        supporters.append(supporter);
    }
    // The handler owns a copy of the supporters, so this listing stays the same however often the
    // write routes are called.
    service.route(Host::Api, "GET", QStringLiteral("/supporters"), [supporters](const Request &r) {
        const QString level = r.query.queryItemValue(QStringLiteral("supportLevel"));
        // Decoded fully so that an encoded comma also separates tags. No tags means no tag filter.
        const QStringList tags
            = r.query.queryItemValue(QStringLiteral("tags"), QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
        QList<QJsonObject> chosen;
        // Starting each level at 0 keeps all three in the answer even if nobody has one.
        QJsonObject byLevel { { "SENSITIVE", 0 }, { "REGULAR", 0 }, { "FULL", 0 } };
        for (const QJsonObject &s : supporters) {
            const QString word = s.value("supportLevel").toString();
            // Counted before the filters apply, so the level totals describe the whole following
            // while the page's own total describes the filtered one.
            byLevel.insert(word, byLevel.value(word).toInt() + 1);
            bool tagged = tags.isEmpty();
            // One shared tag is enough: asking for volunteer and donor returns supporters with
            // either.
            for (const QJsonValue &tag : s.value("tags").toArray())
                tagged = tagged || tags.contains(tag.toString());
            if ((level.isEmpty() || word == level) && tagged)
                chosen.append(s);
        }
        QJsonObject page = pageOf(chosen, r);
        page.insert("metadata", QJsonObject { { "byLevel", byLevel } });
        return Response::json(contactsSuccess(page));
    });
    service.route(Host::Api, "GET", QStringLiteral("/supporters/tags"), [](const Request &) {
        return Response::json(contactsSuccess(QJsonObject { { "tags", QJsonArray { "volunteer", "donor" } } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/supporters/card"),
        [](const Request &) { return Response::json(contactsSuccess(demoCard())); });
    service.route(Host::Api, "GET", QStringLiteral("/supporters/card/:id"), [](const Request &r) {
        return r.params.value("id") == QLatin1String("card-1") ? Response::json(contactsSuccess(demoCard()))
                                                               : contactsNotFound();
    });
    service.route(Host::Api, "GET", QStringLiteral("/supporters/by-slug/:slug"), [](const Request &r) {
        // The demo card's own slug, and the short one people type.
        const QString slug = r.params.value("slug");
        return slug == QLatin1String("harbour-street") || slug == QLatin1String("abc")
            ? Response::json(contactsSuccess(demoCard()))
            : contactsNotFound();
    });
    service.route(Host::Api, "POST", QStringLiteral("/supporters/generate-card"),
        [](const Request &) { return Response::json(contactsSuccess(demoCard()), 201); });
    // The leaders the demo owner backs; a withdrawal takes one off.
    auto leaders = std::make_shared<QList<QJsonObject>>();
    const QList<std::tuple<const char *, const char *, const char *, const char *, const char *>> backed {
        { "l-7", "Jordan Ellis", "jordan.ellis@example.org", "Running for the harbour ward", "II" },
        { "l-8", "Amara Obi", "amara@riverside-tenants.example.org", "Chair of the riverside tenants' union", "I" },
        { "l-9", "Kenji Watanabe", "k.watanabe@oldtown.example.org", "Councillor for the old town", "SENSITIVE" },
    };
    for (const auto &[id, name, email, introduction, category] : backed)
        leaders->append(QJsonObject { { "relationshipId", QStringLiteral("r-") + QLatin1String(id) },
            { "category", category }, { "createdAt", "2026-01-20T10:00:00.000Z" },
            { "leader",
                QJsonObject {
                    { "id", id }, { "name", name }, { "email", email }, { "introduction", introduction } } } });
    service.route(Host::Api, "GET", QStringLiteral("/supporters/my-leaders"), [leaders](const Request &) {
        QJsonArray list;
        for (const QJsonObject &leader : *leaders)
            list.append(leader);
        return Response::json(contactsSuccess(QJsonObject { { "leaders", list } }));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/supporters/:id/relationship"), [leaders](const Request &r) {
        const QString id = r.params.value("id");
        // The id in the path is the leader's, not the relationship's: l-8 takes Amara Obi off and
        // leaves l-7 and l-9. An id that matches nobody removes nothing and gets the same kind of
        // answer.
        leaders->removeIf(
            [&id](const QJsonObject &l) { return l.value("leader").toObject().value("id").toString() == id; });
        QJsonObject changed = demoRelationship("s-1", "TERMINATED", "REGULAR", "Dana Whitfield");
        changed.insert("leaderId", id);
        return Response::json(contactsSuccess(changed));
    });
    service.route(Host::Api, "PUT", QStringLiteral("/supporters/:id/status"), [supporters](const Request &r) {
        // The answer is made from the template and nothing is stored. A body without "status"
        // drops that key, because inserting an undefined value into a QJsonObject removes it.
        QJsonObject changed = demoRelationship("s-1", "TERMINATED", "REGULAR", "Dana Whitfield");
        changed.insert("id", r.params.value("id"));
        changed.insert("status", r.json().toObject().value("status"));
        return Response::json(contactsSuccess(changed));
    });
    for (const QByteArray &method : { QByteArray("PUT") }) {
        service.route(Host::Api, method, QStringLiteral("/supporters/:id/relationship"), [method](const Request &r) {
            QJsonObject changed
                = demoRelationship("s-1", method == "DELETE" ? "TERMINATED" : "CONFIRMED", "REGULAR", "Dana Whitfield");
            changed.insert("id", r.params.value("id"));
            const QJsonObject fields = r.json().toObject();
            // The body goes in last, so its fields win over the template's and over the id taken
            // from the path.
            for (auto it = fields.begin(); it != fields.end(); ++it)
                changed.insert(it.key(), it.value());
            return Response::json(contactsSuccess(changed));
        });
    }
    service.route(Host::Api, "POST", QStringLiteral("/supporters/confirm"), [](const Request &r) {
        const QJsonObject request = r.json().toObject();
        // Every confirmation answers with the id s-10 and isn't added to the supporters. A level
        // or subcategory the body lacks is left out of the answer.
        QJsonObject created = demoRelationship("s-10", "CONFIRMED", "REGULAR", "New supporter");
        created.insert("supportLevel", request.value("supportLevel"));
        created.insert("subcategory", request.value("subcategory"));
        return Response::json(contactsSuccess(created), 201);
    });
    for (const char *path : { "/supporters/tags/add", "/supporters/tags/remove" }) {
        service.route(Host::Api, "POST", QLatin1String(path), [](const Request &) {
            return Response::json(QJsonObject { { "status", "success" } });
        });
    }
    service.route(Host::Api, "POST", QStringLiteral("/lead/submit"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" } }, 201);
    });
}

// Registered last: later routes win, and "/contacts/mine" must not be read
// as the contact "mine".
void installListingRoutes(FakeService &service, const std::shared_ptr<AddressBook> &book)
{
    // "mine" and "public" select by the record's type, not by its owner, and "combined" has no
    // type and so returns both.
    const QList<std::pair<const char *, const char *>> listings { { "mine", "PRIVATE" }, { "public", "PUBLIC" },
        { "combined", nullptr } };
    for (const auto &[name, type] : listings) {
        // A plain copy of the pointer for the lambdas to capture. It points at a string literal,
        // which outlives the loop.
        const char *wanted = type;
        service.route(
            Host::Api, "GET", QStringLiteral("/contacts/") + QLatin1String(name), [book, wanted](const Request &r) {
                return Response::json(contactsSuccess(matchingPage(book->contacts, book->contactNames, r, wanted)));
            });
        service.route(Host::Api, "GET", QStringLiteral("/contact-lists/") + QLatin1String(name),
            [book, wanted](const Request &r) {
                return Response::json(contactsSuccess(matchingPage(book->lists, book->listNames, r, wanted)));
            });
    }
}

} // namespace

void installContactsRoutes(FakeService &service, int generatedContacts)
{
    // Made once per installation, so two services set up this way don't share changes.
    const std::shared_ptr<AddressBook> book = demoBook(generatedContacts);
    installContactRecordRoutes(service, book);
    installContactListRoutes(service, book);
    installSupporterRoutes(service, generatedContacts > 0);
    installListingRoutes(service, book);
}

} // namespace fake
