// The notes service's writes over loopback: the checks that send nothing,
// the tag cleaning, the delete and list answers, and the bulk failure.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/notes_routes.h"
#include "services/http/dio_client.h"
#include "services/note_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class NoteServiceWritesTest : public HttpTest
{
protected:
    void SetUp() override
    {
        // The inherited service is dereferenced two lines down, so the base set-up has to run
        // first.
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installNotesRoutes(*service);
    }

    int requestCount() const { return int(service->requests().size()); }

    // Built together with the fixture, before SetUp stores the tokens and installs the routes.
    NoteService notes { DioClient::instance() };
    testsupport::MessageCapture log;
};

} // namespace

TEST_F(NoteServiceWritesTest, ChecksRunInOrderAndSendNothingWhenOneFails)
{
    const struct
    {
        const char *name;
        std::optional<QString> id; // none: create
        QString title, content, line;
    } cases[] = {
        { "blank title, even with blank content", std::nullopt, "  ", "", "[NoteService] Note title cannot be empty" },
        { "blank content", std::nullopt, "Title", " \n", "[NoteService] Note content cannot be empty" },
        { "blank id comes before the title", QStringLiteral(" "), "", "", "[NoteService] Invalid note ID provided" },
        { "update with a blank title", QStringLiteral("note-voice"), " ", "C",
            "[NoteService] Note title cannot be empty" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first and the last case expect the same line, so without this the last would pass on
        // what the first one logged.
        log.clear();
        // Counted anew for each case, so the comparison below speaks for this one call.
        const int before = requestCount();
        const std::optional<Note> note = c.id
            ? testsupport::await(notes.updateNote(*c.id, c.title, c.content, {}, false))
            : testsupport::await(notes.createNote(c.title, c.content, {}, false));
        EXPECT_FALSE(note);
        EXPECT_TRUE(log.anyStartsWith(c.line));
        EXPECT_EQ(requestCount(), before);
    }
    // The last case cleared the log and was refused for its title, so an invalid-id line found now
    // comes from this delete.
    EXPECT_FALSE(testsupport::await(notes.deleteNote("  ")));
    EXPECT_TRUE(log.anyStartsWith("[NoteService] Invalid note ID provided"));
}

TEST_F(NoteServiceWritesTest, CreateSendsTrimmedTextAndCleanTags)
{
    // Text is trimmed; tags are trimmed, lowercased, stripped of blanks and kept once each.
    // "Sales" and "  sales " both become "sales", "" is dropped, and "VIP" and "vip" leave one
    // "vip".
    const std::optional<Note> note = testsupport::await(notes.createNote(
        "  Supplier call ", " Confirm the price list. ", { "Sales", "  sales ", "", "VIP", "vip" }, true));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->id, "note-new");
    const fake::Request sent = service->requests().last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/notes");
    // Compared as text, so the order of the keys and the spacing count as well as the values.
    EXPECT_EQ(sent.body,
        R"({"title":"Supplier call","content":"Confirm the price list.","tags":["sales","vip"],"isPrivate":true})");

    // An update cleans its tags by the same rules: " A " and "a" end as a single "a".
    testsupport::await(notes.updateNote("note-voice", " Voice ", " Warm. ", { " A ", "a" }, false));
    EXPECT_EQ(service->requests().last().path, "/notes/note-voice");
    EXPECT_EQ(service->requests().last().json()["tags"], QJsonArray({ "a" }));
}

TEST_F(NoteServiceWritesTest, DeleteAnswers)
{
    EXPECT_TRUE(testsupport::await(notes.deleteNote("note-voice")));
    EXPECT_EQ(service->requests().last().method, "DELETE");
    // A reply that arrives with an error status gives false without a failure line, while the 500
    // below gives false and logs one.
    service->route(fake::Host::Api, "DELETE", "/notes/:id", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "error" } });
    });
    log.clear();
    EXPECT_FALSE(testsupport::await(notes.deleteNote("note-voice")));
    EXPECT_FALSE(log.anyStartsWith("[NoteRepository] Failed to delete note")) << "an error status is no failure";
    fake::Fault fault;
    fault.status = 500;
    service->fault(fake::Host::Api, "DELETE", "/notes/note-voice", fault);
    EXPECT_FALSE(testsupport::await(notes.deleteNote("note-voice")));
    // The log was last cleared before the previous delete, which was just shown to have written no
    // such line, so this one belongs to the 500.
    EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to delete note note-voice: "));
}

TEST_F(NoteServiceWritesTest, ListsAPageAndGivesTheEmptyPageWithoutSuccess)
{
    const PaginatedResponse<Note> page = testsupport::await(notes.getNotes({ 1, 20 }, "brand"));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items.first().id, "note-voice");
    EXPECT_EQ(service->requests().last().query.queryItemValue("search"), "brand");
    // With no search text the parameter is left out of the query, not sent empty.
    testsupport::await(notes.getNotes({ 1, 20 }));
    EXPECT_FALSE(service->requests().last().query.hasQueryItem("search"));

    service->route(fake::Host::Api, "GET", "/notes", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "ok" }, { "data", QJsonObject {} } });
    });
    // The reply has neither a success status nor any pagination, so the 3 and the 5 can only be
    // the page and limit that were asked for.
    const PaginatedResponse<Note> empty = testsupport::await(notes.getNotes({ 3, 5 }));
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_EQ(empty.pagination.page, 3);
    EXPECT_EQ(empty.pagination.limit, 5);

    fake::Fault fault;
    fault.status = 500;
    service->fault(fake::Host::Api, "GET", "/notes", fault);
    // Unlike the reply without success, a failed request throws, so a caller can tell it from an
    // empty page.
    EXPECT_THROW(testsupport::await(notes.getNotes({ 1, 20 })), std::exception);
    EXPECT_TRUE(log.anyStartsWith("[NoteService] Failed to get notes: "));
}

TEST_F(NoteServiceWritesTest, BulkDeleteAndItsFailure)
{
    const QJsonObject reply = testsupport::await(notes.performBulkAction({ "a", "b" }));
    EXPECT_EQ(reply["message"], "2 notes deleted");
    // The caller hands over ids only; the action in the body is filled in on the way. Comparing
    // objects leaves key order out of it.
    EXPECT_EQ(service->requests().last().json(),
        QJsonObject({ { "noteIds", QJsonArray { "a", "b" } }, { "action", "delete" } }));

    service->route(fake::Host::Api, "POST", "/notes/bulk", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "error" } });
    });
    try {
        // Here the bulk action differs from the delete above: a reply without success throws
        // instead of answering false.
        testsupport::await(notes.performBulkAction({ "a" }));
        ADD_FAILURE() << "a reply without success must fail";
    } catch (const std::exception &error) {
        // The text is compared whole, with the prefix standing twice before the reason.
        EXPECT_EQ(QString::fromUtf8(error.what()),
            "Failed to perform bulk action: Failed to perform bulk action: Bulk action failed");
    }
}

TEST_F(NoteServiceWritesTest, ImportingAPlaybook)
{
    NoteRepository repository { DioClient::instance() };
    testsupport::await(repository.importPlaybook("growth-weekly"));
    EXPECT_EQ(service->requests().last().path, "/notes/library/growth-weekly/import");
    EXPECT_THROW(testsupport::await(repository.importPlaybook("missing")), std::exception);
    EXPECT_TRUE(log.anyStartsWith("[NoteRepository] Failed to import playbook missing: "));
}
