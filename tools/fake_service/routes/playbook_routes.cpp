/*
 * Serves the playbooks, the subjects an owner operates and the competitors followed, each from
 * demo data held in memory. Three installers each build their own arrays and share them among
 * their handlers through shared pointers, so an edit shows in later reads of the same service.
 * Importing a library entry is the one action that touches two arrays: it marks the entry and adds
 * a note. Elements read from a JSON array are copies, so handlers change the copy and then put it
 * back with replace. Unknown notes are passed on to other routes, while unknown library entries,
 * subjects and competitors get a 404.
 */
#include "routes/playbook_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace fake {

namespace {
namespace playbook_stand_in {

// The envelope of the notes, library and competitor reads. The subject and constituency routes
// don't use it and send "data" without a status.
QJsonObject success(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// The word given starts the message, so notFound("Playbook") reads "Playbook not found" with
// status 404.
Response notFound(const char *what)
{
    return Response::json(
        QJsonObject { { "status", "error" }, { "message", QString::fromLatin1(what) + QStringLiteral(" not found") } },
        404);
}

// Sets the fields all demo playbooks share, with the same creation time for each. "tags" holds the
// "playbook:" category, while "playbookTags" holds lines of work and channels. A subject or
// validity period isn't a parameter; callers insert those into the returned object.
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
    // The one note with a validity period and a subject name, so it exercises a client's handling
    // of temporary playbooks. Its subjectId matches the Harbour district entry of demoOperates;
    // changing either id alone breaks that link.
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
    // Points at the sales subject of demoOperates. There is no metadata here, so a reader has to
    // look the subject's name up by this id.
    catering.insert("subjectId", "subject-sales");
    // The notes are not in order of updatedAt: the one of 11 February stands before those of 2
    // March and 20 February. A client that wants the latest first has to sort them itself.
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

// Entries start as not imported; the import route, or demoLibrary for one entry, sets the flag
// later. The tag is the key by which the routes find an entry, so it has to be unique.
QJsonObject libraryEntry(const char *tag, const char *title, const char *summary, const char *vertical)
{
    return QJsonObject { { "tag", tag }, { "title", title }, { "summary", summary }, { "vertical", vertical },
        { "imported", false } };
}

QJsonArray demoLibrary()
{
    // Starts out as imported, so the library shows both states before anyone imports anything. A
    // POST to import it answers with created false.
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

// Builds the text from the entry's title and summary. The preview route and the import both call
// it, so the note an import creates has the same content as the preview. Both values go into one
// arg call, which fills the places in a single pass; a "%2" inside a title would stay as it is,
// where chained calls would replace it.
QString libraryContent(const QJsonObject &entry)
{
    return QStringLiteral("# %1\n\n%2\n\n## When I use it\nWhenever we talk about this part of your work, "
                          "in chat and in the drafts I write.\n\n## What I do\n- Check the numbers first.\n"
                          "- Suggest one concrete next step.\n- Keep it short.\n\n## What I never do\nI never "
                          "send anything on your behalf without asking.")
        .arg(entry.value("title").toString(), entry.value("summary").toString());
}

QJsonObject operatesSubject(const char *id, const char *name, const char *category)
{
    return QJsonObject { { "id", id }, { "name", name }, { "category", category } };
}

// What the demo owner runs: the restaurant's sites, two farms that supply
// it and the constituency of the owner's council seat. The sales subject is
// the one the pipeline reads its deals for.
QJsonArray demoOperates()
{
    QJsonObject sales = operatesSubject("subject-sales", "Catering sales", "OTHER");
    // The category alone doesn't tell this subject from other "OTHER" ones, which a POST without a
    // category also creates. The sector in the metadata is what marks it as sales.
    sales.insert("metadata", QJsonObject { { "sector", "sales" } });
    return QJsonArray { operatesSubject("subject-1", "Harbour district", "ORGANIZATION"),
        operatesSubject("subject-marina", "Marina kiosk", "ORGANIZATION"),
        operatesSubject("subject-hill", "Hillside farm", "FARM"),
        operatesSubject("subject-orchard", "Lemon orchard", "FARM"),
        operatesSubject("subject-ward", "Ward 12 (North Harbour)", "REGION"), sales };
}

// A null district leaves the key out altogether, so readers must expect entries without it. The
// other arguments have no such check and are always written.
QJsonObject constituency(const char *id, const char *name, const char *state, const char *level, const char *district)
{
    QJsonObject made { { "id", id }, { "name", name }, { "state", state }, { "level", level } };
    if (district)
        made.insert("district", district);
    return made;
}

// The id has to begin with the country code and a hyphen, since the entries have no country field
// and the search filters on that prefix. Names and ids are also what a new subject copies when it
// is added by canonicalId.
QJsonArray constituencyCatalog()
{
    return QJsonArray {
        constituency("IN-TN-AC-023", "T. Nagar", "Tamil Nadu", "AC", "Chennai"),
        constituency("IN-TN-PC-03", "Chennai South", "Tamil Nadu", "PC", nullptr),
        constituency("IN-AP-AC-052", "Rajahmundry City", "Andhra Pradesh", "AC", "East Godavari"),
        constituency("IN-KA-AC-158", "Jayanagar", "Karnataka", "AC", "Bengaluru Urban"),
        constituency("IN-MH-PC-31", "Mumbai South", "Maharashtra", "PC", nullptr),
        constituency("US-CA-CD-12", "California 12th", "California", "CD", nullptr),
        constituency("US-NY-SD-27", "New York Senate 27", "New York", "SD", "Manhattan"),
        constituency("US-TX-CD-07", "Texas 7th", "Texas", "CD", "Harris"),
    };
}

// Only the fields every account has. A display name, a username or a label is added by the caller
// where the demo needs one.
QJsonObject competitorAccount(const char *id, const char *platform, const char *handle)
{
    return QJsonObject { { "id", id }, { "platform", platform }, { "platformHandle", handle } };
}

QJsonArray demoCompetitorPersons()
{
    // The accounts differ on purpose in which name they carry: this one has displayName, the next
    // has platformUsername, and several below have just the handle. A client has to cope with all
    // three forms.
    QJsonObject tascaIg = competitorAccount("acct-tasca-ig", "INSTAGRAM", "tascadocais");
    tascaIg.insert("displayName", "Tasca do Cais");
    tascaIg.insert("label", "Same brunch crowd");
    QJsonObject tascaX = competitorAccount("acct-tasca-x", "TWITTER", "tascadocais");
    tascaX.insert("platformUsername", "Tasca do Cais");
    QJsonObject mercadoLi = competitorAccount("acct-mercado-li", "LINKEDIN", "company/mercado-novo");
    mercadoLi.insert("displayName", "Mercado Novo Food Hall");
    // The last person has a single account, so deleting that account shows a person disappearing,
    // while the first two keep theirs after one deletion.
    return QJsonArray {
        QJsonObject { { "competitorUserId", "cu-tasca" }, { "name", "Tasca do Cais" },
            { "accounts", QJsonArray { tascaIg, tascaX, competitorAccount("acct-tasca-yt", "YOUTUBE", "tascatv") } } },
        QJsonObject { { "competitorUserId", "cu-mercado" }, { "name", "Mercado Novo Food Hall" },
            { "accounts",
                QJsonArray { mercadoLi, competitorAccount("acct-mercado-tt", "TIKTOK", "mercado.novo"),
                    competitorAccount("acct-mercado-fb", "FACEBOOK", "mercadonovo") } } },
        QJsonObject { { "competitorUserId", "cu-forno" }, { "name", "Forno Azul" },
            { "accounts", QJsonArray { competitorAccount("acct-forno-rd", "REDDIT", "fornoazul") } } },
    };
}

// Only one person has activity. The others, including those added by POST, get an empty array, so
// the key is present in the reply either way.
QJsonArray competitorActivity(const QString &id)
{
    if (id != QLatin1String("cu-tasca"))
        return {};
    // A null url leaves out sourceUrl, which gives the client an item that has nothing to open.
    const auto item = [](const char *title, const char *source, const char *platform, const char *url,
                          const char *when) {
        QJsonObject made { { "title", title }, { "source", source }, { "platform", platform }, { "createdAt", when } };
        if (url)
            made.insert("sourceUrl", url);
        return made;
    };
    // Listed newest first. The platform is spelled in different ways, "instagram" in small letters
    // beside "TWITTER" and "NEWS", so an exact comparison in capitals would miss the first item.
    return QJsonArray {
        item("New weekend brunch menu with bottomless coffee", "NEW_POST", "instagram",
            "https://www.instagram.com/p/tasca-brunch", "2026-03-05T09:30:00Z"),
        item("Tasca do Cais opens a second terrace on the quay", "NEW_NEWS", "NEWS",
            "https://news.example.org/tasca-terrace", "2026-03-04T15:00:00Z"),
        item("Thread: why our pastéis sell out by ten", "NEW_TWEET", "TWITTER", nullptr, "2026-03-02T11:00:00Z"),
        item("Behind the counter: a morning at Tasca", "NEW_YOUTUBE_VIDEO", "YOUTUBE",
            "https://www.youtube.com/watch?v=tasca", "2026-02-20T18:00:00Z"),
    };
}

} // namespace playbook_stand_in
} // namespace

using namespace playbook_stand_in;

// The notes and the library are separate arrays, and the import handler holds both. Reads below
// the page size and edits of unknown ids return pass, so the ordinary notes need routes of their
// own elsewhere.
void installPlaybookNoteRoutes(FakeService &service)
{
    auto notes = std::make_shared<QJsonArray>(demoPlaybookNotes());
    auto library = std::make_shared<QJsonArray>(demoLibrary());
    // The playbooks page reads the first 200 notes in one page; the notes
    // pages' smaller pages go on to the notes routes.
    service.route(Host::Api, "GET", QStringLiteral("/notes"), [notes](const Request &request) {
        // A missing or non-numeric limit converts to 0 and is passed on as well. 199 goes on, 200
        // is answered here.
        if (request.query.queryItemValue(QStringLiteral("limit")).toInt() < 200)
            return Response::pass();
        // The errand is appended to a copy, so it doesn't pile up in the stored notes with each
        // read. It has no isPlaybook key, which makes it the item a playbooks page has to filter
        // out. With the seven demo notes the total is 8.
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
            // Only these four fields can be changed; others in the body, such as id or metadata,
            // are ignored. The test is for presence, so an empty title or list is saved, while a
            // field left out keeps its value.
            for (const char *key : { "title", "content", "tags", "isPrivate" })
                if (changes.contains(QLatin1String(key)))
                    note.insert(QLatin1String(key), changes.value(QLatin1String(key)));
            // A fixed time keeps replies repeatable. It is later than that of any demo note, so an
            // edited note sorts to the top by updatedAt, though two edited notes tie.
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
                // Removing shifts the later elements down, which is harmless because the handler
                // returns at once.
                notes->removeAt(i);
                return Response::json(QJsonObject { { "status", "success" }, { "message", "Note deleted" } });
            }
        return Response::pass();
    });
    service.route(Host::Api, "GET", QStringLiteral("/notes/library"), [library](const Request &) {
        // The list has no content; a client fetches that for one entry through the tag route
        // below.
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
                // Read before the flag is set on the next line; afterwards it would be false every
                // time. The first import of an entry answers true and a second one false, without
                // adding another note.
                const bool created = !entry.value("imported").toBool();
                entry.insert("imported", true);
                library->replace(i, entry);
                // Derived from the tag, so repeated imports name the same id: "growth-weekly"
                // gives "pb-lib-growth-weekly".
                const QString noteId = QStringLiteral("pb-lib-") + tag;
                if (created) {
                    // The helper takes its id and title as C strings, but here they are Qt values,
                    // so it gets empty ones and the real values are inserted over them below.
                    QJsonObject note = playbookNote("", "", libraryContent(entry), QJsonArray { "playbook:library" },
                        QJsonArray { entry.value("vertical").toString() }, "2026-03-05T10:00:00.000Z");
                    note.insert("id", noteId);
                    note.insert("title", entry.value("title"));
                    // Goes in front, so a fresh import is the first item of the next notes read.
                    notes->prepend(note);
                }
                return Response::json(success(QJsonObject { { "noteId", noteId }, { "created", created } }));
            }
            return notFound("Playbook");
        });
}

void installOperatesRoutes(FakeService &service)
{
    auto subjects = std::make_shared<QJsonArray>(demoOperates());
    // The counter lives behind a shared pointer because the handler captures by value and runs
    // once per request; the count has to last between calls.
    auto added = std::make_shared<int>(0);
    service.route(Host::Api, "GET", QStringLiteral("/user/operates-subjects"), [subjects](const Request &) {
        return Response::json(QJsonObject { { "data", *subjects } });
    });
    service.route(Host::Api, "POST", QStringLiteral("/user/operates-subjects"), [subjects, added](const Request &r) {
        const QJsonObject sent = r.json().toObject();
        // The number is taken before the body is checked, so a refused request uses one up. If the
        // first POST fails, the next subject is "subject-new-2".
        QJsonObject subject { { "id", QStringLiteral("subject-new-%1").arg(++*added) } };
        // Two ways to add a subject. With a canonicalId the name comes from the catalogue, the
        // category is REGION, and any name or category in the body is ignored. Without it the body
        // has to bring a name.
        if (sent.contains("canonicalId")) {
            for (const QJsonValue &value : constituencyCatalog())
                if (value.toObject().value("id") == sent.value("canonicalId")) {
                    subject.insert("name", value.toObject().value("name"));
                    subject.insert("canonicalId", sent.value("canonicalId"));
                }
            // The name is set only when the id was found, so its absence means that no catalogue
            // entry matched.
            if (!subject.contains("name"))
                return notFound("Constituency");
            subject.insert("category", "REGION");
        } else {
            // Trimming serves the test only: a name of spaces is refused, but a valid name is
            // stored with the spaces it came with.
            if (sent.value("name").toString().trimmed().isEmpty())
                return Response::json(QJsonObject { { "status", "error" }, { "message", "name is required" } }, 400);
            subject.insert("name", sent.value("name"));
            // A category that is missing or not text falls back to "OTHER"; any other text is
            // accepted unchecked.
            subject.insert("category", sent.value("category").toString(QStringLiteral("OTHER")));
        }
        subjects->append(subject);
        return Response::json(QJsonObject { { "data", subject } }, 201);
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/user/operates-subjects/:id"), [subjects](const Request &r) {
        for (qsizetype i = 0; i < subjects->size(); ++i) {
            QJsonObject subject = subjects->at(i).toObject();
            if (subject.value("id").toString() != r.params.value("id"))
                continue;
            // A rename touches nothing else: the category, metadata and canonicalId stay with the
            // subject.
            subject.insert("name", r.json().toObject().value("name"));
            subjects->replace(i, subject);
            return Response::json(QJsonObject { { "data", subject } });
        }
        return notFound("Subject");
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/user/operates-subjects/:id"), [subjects](const Request &r) {
        for (qsizetype i = 0; i < subjects->size(); ++i)
            if (subjects->at(i).toObject().value("id").toString() == r.params.value("id")) {
                subjects->removeAt(i);
                return Response::json(QJsonObject { { "status", "success" } });
            }
        return notFound("Subject");
    });
    // The catalogue filtered as the service does: country, then state and
    // level exactly, then the name containing the query.
    service.route(Host::Api, "GET", QStringLiteral("/catalog/constituencies"), [](const Request &r) {
        // Parameters that are not given come back as empty text, which the state, level and name
        // filters take as "no filter".
        const QString country = r.query.queryItemValue("country");
        const QString state = r.query.queryItemValue("state");
        const QString level = r.query.queryItemValue("level");
        const QString q = r.query.queryItemValue("q");
        QJsonArray matching;
        for (const QJsonValue &value : constituencyCatalog()) {
            const QJsonObject entry = value.toObject();
            // The country is required in effect: without it the prefix is a lone hyphen, no id
            // begins with that, and the list is empty. The prefix is case-sensitive, so "IN" finds
            // entries and "in" finds none.
            if (!entry.value("id").toString().startsWith(country + u'-'))
                continue;
            // The whole name has to match, in any case: "tamil nadu" does, "Tamil" doesn't.
            if (!state.isEmpty() && entry.value("state").toString().compare(state, Qt::CaseInsensitive) != 0)
                continue;
            if (!level.isEmpty() && entry.value("level").toString().compare(level, Qt::CaseInsensitive) != 0)
                continue;
            // Filters add up. Country "IN" with the query "nagar" leaves T. Nagar and Jayanagar;
            // adding the state "Karnataka" leaves only Jayanagar.
            if (!q.isEmpty() && !entry.value("name").toString().contains(q, Qt::CaseInsensitive))
                continue;
            matching.append(entry);
        }
        return Response::json(QJsonObject { { "data", matching } });
    });
}

// Competitors are stored as persons, each with a list of accounts. Adding and deleting work on
// accounts, while the detail read goes by person, so two kinds of id are in use: competitorUserId
// and the account's own id.
void installCompetitorRoutes(FakeService &service)
{
    auto persons = std::make_shared<QJsonArray>(demoCompetitorPersons());
    auto added = std::make_shared<int>(0);
    service.route(Host::Api, "GET", QStringLiteral("/competitors"), [persons](const Request &) {
        return Response::json(success(QJsonObject { { "items", *persons } }));
    });
    // Each channel added is a person of its own, named after its handle.
    service.route(Host::Api, "POST", QStringLiteral("/competitors"), [persons, added](const Request &r) {
        const QJsonObject sent = r.json().toObject();
        const QString handle = sent.value("handle").toString();
        if (handle.isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "handle is required" } }, 400);
        // Taken after the check, so refused requests use no number. The same number goes into both
        // ids: the first channel added is "acct-new-1" of "cu-new-1".
        const int n = ++*added;
        QJsonObject account { { "id", QStringLiteral("acct-new-%1").arg(n) }, { "platform", sent.value("platform") },
            { "platformHandle", handle } };
        if (sent.contains("label"))
            account.insert("label", sent.value("label"));
        persons->append(QJsonObject { { "competitorUserId", QStringLiteral("cu-new-%1").arg(n) }, { "name", handle },
            { "accounts", QJsonArray { account } } });
        // The new ids are not in the reply; a client has to read the list again to learn them.
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/competitors/person/:id"), [persons](const Request &r) {
        const QString id = r.params.value("id");
        for (const QJsonValue &value : *persons) {
            QJsonObject person = value.toObject();
            if (person.value("competitorUserId").toString() != id)
                continue;
            // Activity is added to a copy of the person, so the list route keeps returning persons
            // without it. The window of 720 hours is 30 days, and the demo items span about 13.
            person.insert("activity", competitorActivity(id));
            person.insert("activityWindowHours", 720);
            return Response::json(success(person));
        }
        return notFound("Competitor");
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/competitors/:id"), [persons](const Request &r) {
        // This is an account's id, although the path looks like that of a person. A
        // competitorUserId matches nothing here and ends in the 404.
        const QString accountId = r.params.value("id");
        for (qsizetype i = 0; i < persons->size(); ++i) {
            QJsonObject person = persons->at(i).toObject();
            QJsonArray accounts = person.value("accounts").toArray();
            for (qsizetype k = 0; k < accounts.size(); ++k) {
                if (accounts.at(k).toObject().value("id").toString() != accountId)
                    continue;
                accounts.removeAt(k);
                // A person never stays behind with no accounts: removing the last one removes the
                // person too. Otherwise the shortened list has to be written back, because both
                // person and accounts are copies.
                if (accounts.isEmpty())
                    persons->removeAt(i);
                else {
                    person.insert("accounts", accounts);
                    persons->replace(i, person);
                }
                return Response::json(QJsonObject { { "status", "success" } });
            }
        }
        return notFound("Account");
    });
}

// The three groups share no state and no paths, so their order among themselves doesn't matter.
void installPlaybookRoutes(FakeService &service)
{
    installPlaybookNoteRoutes(service);
    installOperatesRoutes(service);
    installCompetitorRoutes(service);
}

} // namespace fake
