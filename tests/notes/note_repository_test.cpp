// The note repository and service over loopback to the stand-in service:
// paths and bodies, the success test of each read, which failures stay
// quiet and which reach the caller, and the debug line each one writes.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "repositories/note_repository.h"
#include "routes/notes_routes.h"
#include "services/http/dio_client.h"
#include "services/note_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Both dates are always set because a note without createdAt fails to parse. The isPlaybook key is
// added only when true, so for other notes the tags alone decide whether they count as a playbook.
QJsonObject noteJson(const QString &id, const QJsonValue &tags, bool isPlaybook = false)
{
    QJsonObject note { { "id", id }, { "title", "T " + id }, { "content", "C " + id }, { "tags", tags },
        { "createdAt", "2026-03-01T10:00:00.000Z" }, { "updatedAt", "2026-03-01T10:00:00.000Z" } };
    if (isPlaybook)
        note.insert("isPlaybook", true);
    return note;
}

// Wraps data in the envelope that the repository accepts. The status word must be exactly
// "success"; one case below shows that "ok" is refused.
QJsonObject successWith(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

// The body is valid JSON, so a failing test exercises the status code and not an unreadable reply.
fake::Fault failWith(int status)
{
    fake::Fault fault;
    fault.status = status;
    fault.body = R"({"status":"error","message":"No"})";
    return fault;
}

// The error of a task that must fail; empty when it did not.
template<typename T> QString failureOf(QCoro::Task<T> task)
{
    try {
        // The task is moved because a coroutine task has a single owner and can't be copied.
        testsupport::await(std::move(task));
    } catch (const std::exception &error) {
        // The message is the sole sign of failure, so an exception with empty text would look like
        // a success to the caller.
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Gives each test a stored login, the standard note routes, a repository and a log capture. Tests
// then replace single routes or add faults to reach the case they need.
class NoteRepositoryTest : public HttpTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, and the tokens and routes are added on top of it.
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installNotesRoutes(*service);
    }

    // Answers with status 200 whatever the body says, so a test can send an error envelope over a
    // successful HTTP reply. The body is captured by value because the handler runs after this
    // call has returned.
    void serve(const QByteArray &method, const QString &pattern, const QJsonValue &body)
    {
        service->route(fake::Host::Api, method, pattern,
            [body](const fake::Request &) { return fake::Response::json(body, 200); });
    }

    // A running total, so tests compare it before and after a call to show that nothing was sent.
    int apiRequests() const { return service->requests().size(); }

    NoteRepository repository { DioClient::instance() };
    // Lines pile up until clear() is called. Clear it before checking a prefix that an earlier
    // call could also have written.
    testsupport::MessageCapture log;
};

} // namespace

TEST_F(NoteRepositoryTest, GetNoteReadsOneEncodedSegment)
{
    const std::optional<Note> note = testsupport::await(repository.getNote("note-voice"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, "Brand voice");
    EXPECT_EQ(note->playbookTags, QStringList({ "restaurant", "instagram", "x" }));

    // The slash and the space must be encoded, or the id would split into two segments and ask for
    // another path. "a/b c" goes out as a%2Fb%20c.
    serve("GET", "/notes/:id", successWith(noteJson("a/b c", QJsonArray {})));
    ASSERT_TRUE(testsupport::await(repository.getNote("a/b c")));
    EXPECT_EQ(service->requests().last().path, "/notes/a%2Fb%20c");

    const int before = apiRequests();
    // Encoding can't rescue these ids. An empty one would leave the bare collection path, and dot
    // segments are resolved away in URLs. They end in a null result and a log line; for the empty
    // id that line reads "fetch note : ".
    for (const QString &id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        log.clear();
        EXPECT_FALSE(testsupport::await(repository.getNote(id))) << id.toStdString();
        EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to fetch note " + id + ": ")) << id.toStdString();
    }
    EXPECT_EQ(apiRequests(), before) << "no request for an id that is not one segment";
}

TEST_F(NoteRepositoryTest, GetNoteFailuresGiveNothingWithALine)
{
    // A status of 0 means that the reply is served, and any other value raises a fault with that
    // status instead. The logged column separates a refused envelope, which is quiet, from data
    // that can't be read or a failed request, which each write a line.
    const struct
    {
        const char *name;
        QJsonValue reply; // served with 200 unless a status is given
        int status;
        bool logged;
    } cases[] = {
        { "status ok is not a success", QJsonObject { { "status", "ok" }, { "data", noteJson("n", {}) } }, 0, false },
        { "data not an object", successWith(QJsonArray {}), 0, true },
        { "a note without createdAt", successWith(QJsonObject { { "updatedAt", "2026-03-01T10:00:00Z" } }), 0, true },
        { "not found", {}, 404, true },
        { "conflict", {}, 409, true },
        { "server error", {}, 500, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again from the standard routes keeps a reply served for one case from answering
        // the next.
        service->clearRoutes();
        fake::installNotesRoutes(*service);
        if (c.status)
            service->fault(fake::Host::Api, "GET", "/notes/n-9", failWith(c.status));
        else
            serve("GET", "/notes/:id", c.reply);
        log.clear();
        EXPECT_FALSE(testsupport::await(repository.getNote("n-9")));
        // Compared for equality, so the quiet case also fails if a line does appear.
        EXPECT_EQ(log.anyStartsWith("[NoteRepository] Failed to fetch note n-9: "), c.logged);
    }
}

TEST_F(NoteRepositoryTest, UpdateNoteSendsFourKeysInOrderOnce)
{
    // The installed route returns the stored note, so the new content and the private flag show
    // that the reply was parsed, not just that the call ended.
    const std::optional<Note> updated = testsupport::await(
        repository.updateNote("note-spring", "Spring", "Until May", { "playbook:temporary", "menu" }, true));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->content, "Until May");
    EXPECT_TRUE(updated->isPrivate);
    const fake::Request sent = service->requests().last();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, "/notes/note-spring");
    // Raw bytes are compared to pin the key order. QJsonObject keeps its keys sorted, which would
    // give content, isPrivate, tags, title instead.
    EXPECT_EQ(sent.body,
        QByteArray(
            R"({"title":"Spring","content":"Until May","tags":["playbook:temporary","menu"],"isPrivate":true})"));

    // A failed update is reported as a null result plus a log line and does not throw, so a caller
    // has to test the result to know whether the save worked.
    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        service->fault(fake::Host::Api, "PUT", "/notes/note-spring", failWith(status));
        log.clear();
        EXPECT_FALSE(testsupport::await(repository.updateNote("note-spring", "S", "C", {}, false)));
        EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to update note note-spring: "));
    }
}

TEST_F(NoteRepositoryTest, ServiceChecksTheIdBeforeAnyRequest)
{
    NoteService notes { DioClient::instance() };
    const int before = apiRequests();
    // An id of blanks alone is refused by the service, which writes its own line and never reaches
    // the network.
    EXPECT_FALSE(testsupport::await(notes.getNote("  \t ")));
    EXPECT_TRUE(log.contains("[NoteService] Invalid note ID provided"));
    EXPECT_EQ(apiRequests(), before);

    // Trimming is for the check only. The id " n-1 " passes it and is sent with its spaces, as
    // %20n-1%20, so a stored id with padding can still be found.
    serve("GET", "/notes/:id", successWith(noteJson(" n-1 ", QJsonArray {})));
    const std::optional<Note> padded = testsupport::await(notes.getNote(" n-1 "));
    ASSERT_TRUE(padded);
    EXPECT_EQ(service->requests().last().path, "/notes/%20n-1%20") << "sent as given";
}

TEST_F(NoteRepositoryTest, PlaybookNotesAreFilteredFromOnePage)
{
    // Two of the six items qualify: one by its flag, despite null tags, and one by a tag starting
    // with "playbook:". The capital P does not match, and tags sent as plain text are not searched
    // even though the text has the right prefix.
    const QJsonArray items {
        noteJson("flag", QJsonValue::Null, true),
        noteJson("tagged", QJsonArray { "menu", "playbook:temporary" }),
        noteJson("capitals", QJsonArray { "Playbook:voice" }),
        noteJson("text-tags", "playbook:voice"),
        // Not a playbook, so never parsed: its missing date does not matter.
        QJsonObject { { "id", "plain" }, { "tags", QJsonArray { "misc" } } },
        "not an object",
    };
    serve("GET", "/notes", successWith(QJsonObject { { "items", items } }));
    const QList<PlaybookNoteEntry> entries = testsupport::await(repository.listPlaybookNotes());
    QStringList ids;
    for (const PlaybookNoteEntry &entry : entries)
        ids << entry.note.id;
    // The server's order is kept.
    EXPECT_EQ(ids, QStringList({ "flag", "tagged" }));
    const fake::Request sent = service->requests().last();
    // This is the last request made, and it asks for page 1, so no later page was fetched after
    // it. Playbook notes beyond the first 200 notes would not be listed.
    EXPECT_EQ(sent.query.queryItemValue("page"), "1");
    EXPECT_EQ(sent.query.queryItemValue("limit"), "200");

    // The items are the same as before, so the empty list comes from the status alone. Serving the
    // route again takes over from the earlier reply.
    serve("GET", "/notes", QJsonObject { { "status", "error" }, { "data", QJsonObject { { "items", items } } } });
    EXPECT_TRUE(testsupport::await(repository.listPlaybookNotes()).isEmpty());
    // A list as data gives an empty result, not an error; compare the mistyped items value in the
    // next test, which throws.
    serve("GET", "/notes", successWith(QJsonArray { noteJson("flag", {}, true) }));
    EXPECT_TRUE(testsupport::await(repository.listPlaybookNotes()).isEmpty()) << "data must be an object";
}

TEST_F(NoteRepositoryTest, PlaybookNoteFailuresReachTheCaller)
{
    // Unlike getNote, this call throws on failure, which lets the caller tell "no playbooks" from
    // "could not load".
    const struct
    {
        const char *name;
        QJsonValue reply;
        int status;
    } cases[] = {
        { "items not a list", successWith(QJsonObject { { "items", "x" } }), 0 },
        { "server error", {}, 500 },
        { "not found", {}, 404 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The standard routes are not put back here, as each case sets up the one route that it
        // calls.
        service->clearRoutes();
        if (c.status)
            service->fault(fake::Host::Api, "GET", "/notes", failWith(c.status));
        else
            serve("GET", "/notes", c.reply);
        log.clear();
        // A non-empty text means that the task threw. The log line is required as well, so the
        // error is both written and passed on.
        EXPECT_FALSE(failureOf(repository.listPlaybookNotes()).isEmpty());
        EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to list playbook notes: "));
    }
}

TEST_F(NoteRepositoryTest, AnUnreadablePlaybookNoteIsSkippedAndTheOthersRemain)
{
    // The second item is flagged as a playbook and so gets parsed, where the missing createdAt
    // makes it fail. Without the flag it would have been filtered out before parsing.
    serve("GET", "/notes",
        successWith(QJsonObject { { "items",
            QJsonArray { noteJson("ok", {}, true),
                QJsonObject { { "isPlaybook", true }, { "updatedAt", "2026-03-01T10:00:00Z" } } } } }));
    log.clear();
    const auto notes = testsupport::await(repository.listPlaybookNotes());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().note.id, "ok");
    // The 1 is the item's zero-based position in the list; this item has no id to name it by.
    EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Skipped playbook note 1: "));
}

TEST_F(NoteRepositoryTest, LibraryListsEntriesQuietly)
{
    // The three entries come from the standard routes.
    const QList<PlaybookLibraryEntry> library = testsupport::await(repository.listPlaybookLibrary());
    ASSERT_EQ(library.size(), 3);
    EXPECT_EQ(library[0].tag, "restaurant-reviews");
    EXPECT_TRUE(library[1].imported);

    // The number is skipped, and a tag alone is enough for an entry.
    serve("GET", "/notes/library",
        successWith(QJsonObject { { "items", QJsonArray { 5, QJsonObject { { "tag", "t" } } } } }));
    const QList<PlaybookLibraryEntry> skipped = testsupport::await(repository.listPlaybookLibrary());
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].tag, "t");
    // Data that is a list and items that are null both mean an empty library. Just below, items
    // sent as text is an error that reaches the caller, so null and a wrong type must stay
    // distinct.
    serve("GET", "/notes/library", successWith(QJsonArray { QJsonObject { { "tag", "t" } } }));
    EXPECT_TRUE(testsupport::await(repository.listPlaybookLibrary()).isEmpty());
    serve("GET", "/notes/library", successWith(QJsonObject { { "items", QJsonValue::Null } }));
    EXPECT_TRUE(testsupport::await(repository.listPlaybookLibrary()).isEmpty());

    serve("GET", "/notes/library", successWith(QJsonObject { { "items", "x" } }));
    EXPECT_FALSE(failureOf(repository.listPlaybookLibrary()).isEmpty());
    EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to fetch playbook library: "));

    // The call above already logged the same prefix, so without this the next check could pass on
    // the old line.
    log.clear();
    notices.toasts.clear();
    service->fault(fake::Host::Api, "GET", "/notes/library", failWith(500));
    EXPECT_FALSE(failureOf(repository.listPlaybookLibrary()).isEmpty());
    EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to fetch playbook library: "));
    EXPECT_TRUE(notices.toasts.isEmpty()) << "the page shows its own error state";
}

TEST_F(NoteRepositoryTest, LibraryPlaybookDetail)
{
    const std::optional<LibraryPlaybookDetail> detail
        = testsupport::await(repository.getLibraryPlaybook("growth-weekly"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title, "Weekly growth review");
    EXPECT_TRUE(detail->content.startsWith("Every Monday"));

    // Null data under a success status means that there is no such playbook. It gives a null
    // result with no line at all from the repository, which the broad prefix below checks.
    serve("GET", "/notes/library/:tag", successWith(QJsonValue::Null));
    log.clear();
    EXPECT_FALSE(testsupport::await(repository.getLibraryPlaybook("a/b")));
    EXPECT_EQ(service->requests().last().path, "/notes/library/a%2Fb");
    EXPECT_FALSE(log.anyStartsWith("[NoteRepository]")) << "no data is no failure";

    // The detail call swallows these failures, where the library list rethrows them. The caller
    // sees the same null as for missing data, and only the log tells the two apart.
    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        service->fault(fake::Host::Api, "GET", "/notes/library/gone", failWith(status));
        log.clear();
        // Emptied on each pass so that a toast is blamed on the status that raised it.
        notices.toasts.clear();
        EXPECT_FALSE(testsupport::await(repository.getLibraryPlaybook("gone")));
        EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to fetch library playbook gone: "));
        EXPECT_TRUE(notices.toasts.isEmpty());
    }
}
