// The projects, routines, sequences, competitor and pipeline services over
// loopback HTTP to the stand-in service.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "routes/auth_routes.h"
#include "routes/work_routes.h"
#include "services/http/dio_client.h"
#include "services/scope_service.h"
#include "services/work/competitor_service.h"
#include "services/work/pipeline_service.h"
#include "services/work/projects_service.h"
#include "services/work/routines_service.h"
#include "services/work/sequences_service.h"
#include "utils/json_reader.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::await;
using testsupport::MessageCapture;

// Checks what the work services make of the replies they get. A test sets replies with serve() or
// a route, awaits service calls, and then looks at the records returned, the requests the host
// received or the captured log lines. Failed project, routine and sequence calls are logged and
// thrown on, while the competitor service logs them and returns an empty list, none or false. A
// pipeline load chains two reads, first the subjects and then the prospects of the sales subject.
// A later reply for the same path replaces the earlier one, which is how tests change the answer
// midway.
QJsonObject projectJson(const char *id, const char *name)
{
    return QJsonObject { { "id", id }, { "name", name }, { "status", "active" } };
}

// Adds log capture to the shared fixture. The capture covers the whole test, so a test that
// provokes the same line twice clears it in between.
class WorkServicesTest : public ConversationServicesTest
{
protected:
    // Compares only the start of a line, so checks do not depend on the error text that follows
    // the colon.
    bool logged(const QString &prefix) const { return capture.anyStartsWith(prefix); }
    MessageCapture capture;
};

// The list may sit in data itself or in data.items. The status word plays no part, so even a reply
// marked as an error is read.
TEST_F(WorkServicesTest, ListRepliesAreReadByTheSharedRuleWithoutLookingAtStatus)
{
    const QJsonArray two { projectJson("p1", "One"), projectJson("p2", "Two") };
    struct Case
    {
        QJsonObject body;
        qsizetype count;
    };
    // An unknown key, a null items and a text in data all count as an empty list and not as a
    // failure. In the last case the text and the number are skipped, which leaves 1 of 3 entries.
    const Case cases[] = {
        { success(two), 2 },
        { QJsonObject { { "data", QJsonObject { { "items", two } } } }, 2 },
        { QJsonObject { { "status", "error" }, { "data", two } }, 2 },
        { QJsonObject { { "data", QJsonObject { { "projects", two } } } }, 0 },
        { QJsonObject { { "data", QJsonObject { { "items", QJsonValue::Null } } } }, 0 },
        { QJsonObject { { "data", "nothing" } }, 0 },
        { success(QJsonArray { projectJson("p1", "One"), "p2", 3 }), 1 },
    };
    ProjectsService projects { DioClient::instance() };
    for (const Case &c : cases) {
        serve("GET", "/projects", c.body);
        const QList<Project> list = await(projects.listProjects());
        EXPECT_EQ(list.size(), c.count) << QJsonDocument(c.body).toJson().toStdString();
    }
    // The last case's reply is still in place, so this reads the mixed list again to see which
    // entry survived.
    const QList<Project> list = await(projects.listProjects());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, "p1");
    // Listing projects sends no query parameters.
    EXPECT_TRUE(service->requests(fake::Host::Api, "/projects").last().query.isEmpty());
}

// The reader looks for data in an object. A bare array has no such key, so the routine inside it
// is not seen, and the call still does not throw.
TEST_F(WorkServicesTest, ABareArrayBodyGivesAnEmptyList)
{
    serve("GET", "/routines", QJsonArray { QJsonObject { { "id", "r1" } } });
    RoutinesService routines { DioClient::instance() };
    EXPECT_TRUE(await(routines.listRoutines()).isEmpty());
}

// Covers three ways to fail: a list of the wrong shape, a field of the wrong type and an HTTP
// error. Each one must name the service, the method and any id in the log before the exception
// reaches the caller.
TEST_F(WorkServicesTest, EveryListFailureIsLoggedAndThrownOn)
{
    struct Case
    {
        QByteArray path;
        // Returns nothing, so calls with different result types fit into one table. The results
        // are cast away for the same reason.
        std::function<void()> call;
        QString line;
    };
    // A null items counts as empty, but an items that holds an object is an error.
    const QJsonObject itemsNotList { { "data", QJsonObject { { "items", QJsonObject {} } } } };
    // The interval is the text "5" where a number is expected, and it is not converted. One such
    // record fails the whole list, unlike an entry that is no object at all, which is skipped.
    const QJsonObject unreadable = success(QJsonArray { QJsonObject { { "intervalMinutes", "5" } } });
    serve("GET", "/projects", itemsNotList);
    serve("GET", "/routines", unreadable);
    serve("GET", "/sequences", QJsonObject {}, 500);
    // A name with a colon stands for one path segment, so this route answers for p1 below.
    serve("GET", "/projects/:id/members", QJsonObject {}, 409);
    serve("GET", "/sequences/:id/enrollments", QJsonObject {}, 500);
    ProjectsService projects { DioClient::instance() };
    RoutinesService routines { DioClient::instance() };
    SequencesService sequences { DioClient::instance() };
    const Case cases[] = {
        { "/projects", [&] { (void)await(projects.listProjects()); }, "[ProjectsService] listProjects failed: " },
        { "/routines", [&] { (void)await(routines.listRoutines()); }, "[RoutinesService] listRoutines failed: " },
        { "/sequences", [&] { (void)await(sequences.listSequences()); }, "[SequencesService] listSequences failed: " },
        { "/projects/p1/members", [&] { (void)await(projects.listMembers("p1")); },
            "[ProjectsService] listMembers(p1) failed: " },
        { "/sequences/s1/enrollments", [&] { (void)await(sequences.listEnrollments("s1")); },
            "[SequencesService] listEnrollments(s1) failed: " },
    };
    for (const Case &c : cases) {
        // Cleared so that a line from an earlier case cannot satisfy this one.
        capture.clear();
        EXPECT_ANY_THROW(c.call()) << c.path.toStdString();
        EXPECT_TRUE(logged(c.line)) << c.line.toStdString() << "\n" << capture.lines().join("\n").toStdString();
    }
}

// For a single record, data has to be an object. The sequence reply holds an array, even one with
// a fitting record in it, and so gives none without throwing.
TEST_F(WorkServicesTest, SingleReadsTakeAnObjectDataOrGiveNone)
{
    // The status is in upper case here while the service itself sends "done" in lower case. Both
    // have to read as ProjectStatus::done.
    serve("GET", "/projects/:id",
        QJsonObject { { "data", QJsonObject { { "id", "p1" }, { "name", "Launch" }, { "status", "DONE" } } } });
    serve("GET", "/sequences/:id", success(QJsonArray { QJsonObject { { "id", "s1" } } }));
    serve("GET", "/projects/:id/context",
        success(QJsonObject { { "files", QJsonArray { QJsonObject { { "name", "brief.pdf" } } } } }));
    ProjectsService projects { DioClient::instance() };
    SequencesService sequences { DioClient::instance() };

    const std::optional<Project> project = await(projects.getProject("p1"));
    // Stops here if nothing was read, because the optional is dereferenced next.
    ASSERT_TRUE(project);
    EXPECT_EQ(project->name, "Launch");
    EXPECT_EQ(project->status, ProjectStatus::done);
    EXPECT_FALSE(await(sequences.getSequence("s1")));
    const std::optional<ProjectContext> context = await(projects.getContext("p1"));
    ASSERT_TRUE(context);
    ASSERT_EQ(context->files.size(), 1);
    EXPECT_EQ(context->files[0].name, "brief.pdf");
}

// An id either becomes exactly one encoded segment or the call ends without a request. What counts
// as unusable differs: getSequence() and getProject() turn blanks away, while getContext() sends
// them.
TEST_F(WorkServicesTest, IdsGoIntoThePathAsOneSegment)
{
    serve("GET", "/sequences/:id", success(QJsonObject { { "id", "s1" } }));
    serve("GET", "/projects/:id/context", success(QJsonObject {}));
    ProjectsService projects { DioClient::instance() };
    SequencesService sequences { DioClient::instance() };

    // A blank id reads nothing; getContext sends any id it can put in a segment.
    EXPECT_FALSE(await(sequences.getSequence("   ")));
    EXPECT_FALSE(await(projects.getProject("")));
    EXPECT_TRUE(await(projects.getContext("   ")));
    // Each of the three blanks becomes %20, so they still form a segment.
    EXPECT_EQ(service->requests(fake::Host::Api, "/projects/%20%20%20/context").size(), 1);

    // Left as they are, the slash would add a segment and the question mark would start a query.
    // Encoded as %2F and %3F they stay part of the id.
    EXPECT_TRUE(await(sequences.getSequence("a/b?c")));
    EXPECT_EQ(service->requests(fake::Host::Api, "/sequences/a%2Fb%3Fc").size(), 1);

    // Dot segments would address the parent route: nothing is sent.
    EXPECT_FALSE(await(projects.getContext("..")));
    EXPECT_TRUE(await(projects.listMembers(".")).isEmpty());
    EXPECT_TRUE(await(sequences.listEnrollments("")).isEmpty());
    // Of the seven calls above only two reached the host: getContext() with the blanks and
    // getSequence() with "a/b?c".
    EXPECT_EQ(service->requests().size(), 2);
}

// Catches the exception by hand because its text is compared with the log line.
TEST_F(WorkServicesTest, ANotFoundProjectIsLoggedAndReachesThePage)
{
    serve("GET", "/projects/:id", QJsonObject { { "message", "Not found" } }, 404);
    ProjectsService projects { DioClient::instance() };
    try {
        (void)await(projects.getProject("p 9"));
        // Reached only if the call returned normally, which would hide the 404 from the page.
        ADD_FAILURE() << "a 404 must reach the caller";
    } catch (const std::exception &error) {
        // The line carries the id as the caller gave it, with its blank and not as %20, and ends
        // with the very text that the caller catches.
        EXPECT_TRUE(capture.contains("[ProjectsService] getProject(p 9) failed: " + QString::fromUtf8(error.what())))
            << capture.lines().join("\n").toStdString();
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("404"));
    }
}

// The first route echoes the status it was sent, so a returned enum value shows that the word
// written and the word read belong together.
TEST_F(WorkServicesTest, StatusChangesSendTheirWord)
{
    // Two open segments let one route answer for projects, routines and sequences. The enrollment
    // path has four segments and needs a route of its own.
    service->route(fake::Host::Api, "PATCH", "/:kind/:id", [](const fake::Request &request) {
        QJsonObject data { { "id", request.params.value("id") }, { "status", request.json()["status"] } };
        return fake::Response::json(QJsonObject { { "status", "success" }, { "data", data } });
    });
    service->route(
        fake::Host::Api, "PATCH", "/sequences/:id/enrollments/:enrollmentId", [](const fake::Request &request) {
            // The parameter arrives decoded: the request path holds e%2F1, and the id sent back is
            // e/1.
            return fake::Response::json(QJsonObject {
                { "data", QJsonObject { { "id", request.params.value("enrollmentId") }, { "status", "REPLIED" } } } });
        });
    ProjectsService projects { DioClient::instance() };
    RoutinesService routines { DioClient::instance() };
    SequencesService sequences { DioClient::instance() };
    struct Case
    {
        std::function<void()> call;
        QString path;
        QByteArray body;
    };
    // Projects use lower-case words, routines and sequences upper-case ones. Resuming means
    // SCHEDULED for a routine but ACTIVE for a sequence, and setting a project aside sends
    // "abandoned". ProjectStatus::unknown has no word of its own and goes out as "active".
    const Case cases[] = {
        { [&] { EXPECT_EQ(await(projects.markDone("p1"))->status, ProjectStatus::done); }, "/projects/p1",
            R"({"status":"done"})" },
        { [&] { EXPECT_EQ(await(projects.setAside("p2"))->status, ProjectStatus::abandoned); }, "/projects/p2",
            R"({"status":"abandoned"})" },
        { [&] { (void)await(projects.updateProject("p3", ProjectStatus::unknown)); }, "/projects/p3",
            R"({"status":"active"})" },
        { [&] { EXPECT_EQ(await(routines.pause("r1"))->status, RoutineStatus::paused); }, "/routines/r1",
            R"({"status":"PAUSED"})" },
        { [&] { EXPECT_EQ(await(routines.resume("r2"))->status, RoutineStatus::scheduled); }, "/routines/r2",
            R"({"status":"SCHEDULED"})" },
        { [&] { EXPECT_EQ(await(sequences.pause("s1"))->status, SequenceStatus::paused); }, "/sequences/s1",
            R"({"status":"PAUSED"})" },
        { [&] { EXPECT_EQ(await(sequences.resume("s2"))->status, SequenceStatus::active); }, "/sequences/s2",
            R"({"status":"ACTIVE"})" },
        { [&] { EXPECT_EQ(await(sequences.archive("s3"))->status, SequenceStatus::archived); }, "/sequences/s3",
            R"({"status":"ARCHIVED"})" },
        { [&] { EXPECT_EQ(await(sequences.patchEnrollment("s4", "e/1", EnrollmentStatus::replied))->id, "e/1"); },
            "/sequences/s4/enrollments/e%2F1", R"({"status":"REPLIED"})" },
    };
    for (const Case &c : cases) {
        c.call();
        // Each case has an id of its own, so its path picks out its one request.
        const fake::Request request = only(c.path);
        EXPECT_EQ(request.method, "PATCH") << c.path.toStdString();
        // Comparing the whole compact body also proves that the status is the only field sent.
        EXPECT_EQ(QJsonDocument(request.json().toObject()).toJson(QJsonDocument::Compact), c.body)
            << c.path.toStdString();
    }
}

// The log names the inner call and not the one the test makes: markDone() reports as updateProject
// and resume() as patchStatus. Searching a log for the public name would miss these lines.
TEST_F(WorkServicesTest, StatusChangeFailuresAreLoggedAndThrownOn)
{
    serve("PATCH", "/projects/:id", QJsonObject {}, 409);
    serve("PATCH", "/routines/:id", QJsonObject {}, 500);
    serve("PATCH", "/sequences/:id/enrollments/:enrollmentId", QJsonObject {}, 404);
    serve("DELETE", "/projects/:id", QJsonObject {}, 500);
    ProjectsService projects { DioClient::instance() };
    RoutinesService routines { DioClient::instance() };
    SequencesService sequences { DioClient::instance() };
    struct Case
    {
        std::function<void()> call;
        QString line;
    };
    // Deleting ".." throws, although getContext("..") quietly gives none. A delete that was never
    // sent must not look like one that worked.
    const Case cases[] = {
        { [&] { (void)await(projects.markDone("p1")); }, "[ProjectsService] updateProject(p1) failed: " },
        { [&] { await(projects.deleteProject("p1")); }, "[ProjectsService] deleteProject(p1) failed: " },
        { [&] { await(projects.deleteProject("..")); }, "[ProjectsService] deleteProject(..) failed: " },
        { [&] { (void)await(routines.resume("r1")); }, "[RoutinesService] patchStatus(r1) failed: " },
        { [&] { (void)await(sequences.patchEnrollment("s1", "e1", EnrollmentStatus::stopped)); },
            "[SequencesService] patchEnrollment(s1/e1) failed: " },
    };
    for (const Case &c : cases) {
        capture.clear();
        EXPECT_ANY_THROW(c.call()) << c.line.toStdString();
        EXPECT_TRUE(logged(c.line)) << c.line.toStdString() << "\n" << capture.lines().join("\n").toStdString();
    }
    // The exception for ".." came before any request was made.
    EXPECT_TRUE(service->requests(fake::Host::Api, "/projects/..").isEmpty());
}

// Neither reply has the usual status and data: one is a 202 with another field, the other a 204
// with no body. Both give true, so the HTTP code alone decides.
TEST_F(WorkServicesTest, TriggerAndRemoveReadTheStatusCode)
{
    service->route(fake::Host::Api, "POST", "/routines/:id/trigger", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "queued", true } }, 202);
    });
    service->route(fake::Host::Api, "DELETE", "/routines/:id", [](const fake::Request &) {
        fake::Response response = fake::Response::text(QByteArray(), 204);
        return response;
    });
    RoutinesService routines { DioClient::instance() };
    EXPECT_TRUE(await(routines.trigger("r1")));
    // The trigger is a POST without a body; the routine is named by the path alone.
    EXPECT_TRUE(only("/routines/r1/trigger").body.isEmpty());
    EXPECT_TRUE(await(routines.remove("r1")));

    // Replaces the 202 route above. A failing code is thrown on and not returned as false.
    serve("POST", "/routines/:id/trigger", QJsonObject {}, 500);
    EXPECT_ANY_THROW((void)await(routines.trigger("r2")));
    EXPECT_TRUE(logged("[RoutinesService] trigger(r2) failed: "));
}

// Stricter than the shared list rule: the reply needs the status "success" as well as data.items.
TEST_F(WorkServicesTest, CompetitorPersonsNeedASuccessWithItems)
{
    const QJsonObject person { { "competitorUserId", "p1" }, { "name", "Rival" },
        { "accounts",
            QJsonArray { QJsonObject { { "id", "a1" }, { "platform", "x" }, { "platformHandle", "@r" } },
                QJsonObject { { "id", "a2" }, { "platform", "linkedin" }, { "platformHandle", "rival" } } } } };
    const QJsonObject lonely { { "competitorUserId", "p2" }, { "name", "Nobody" } };
    struct Case
    {
        QJsonObject body;
        qsizetype persons;
    };
    // The number 5 is skipped, while the person without accounts still counts, so the first case
    // gives 2. Missing items give 0, and so does the status "ok", even with a readable person in
    // the list.
    const Case cases[] = {
        { success(QJsonObject { { "items", QJsonArray { person, 5, lonely } } }), 2 },
        { success(QJsonObject {}), 0 },
        { QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "items", QJsonArray { person } } } } }, 0 },
    };
    CompetitorService competitors(DioClient::instance());
    for (const Case &c : cases) {
        serve("GET", "/competitors", c.body);
        EXPECT_EQ(await(competitors.getCompetitorPersons()).size(), c.persons);
    }
    // getCompetitors() reads the same reply but gives a row per account. Rival has two accounts
    // and Nobody has none, so two persons also make two rows, both of them Rival's.
    serve("GET", "/competitors", cases[0].body);
    const QList<Competitor> rows = await(competitors.getCompetitors());
    ASSERT_EQ(rows.size(), 2);
    // A row joins both levels: the account's id, the person's id, the platform, the handle and the
    // person's name.
    EXPECT_EQ(rows[1], (Competitor { "a2", "p1", "linkedin", "rival", "Rival" }));

    // A reader's type error, a 500 and a malformed body: an empty list and the line.
    const QJsonObject badPerson { { "name", 5 } };
    serve("GET", "/competitors", success(QJsonObject { { "items", QJsonArray { badPerson } } }));
    EXPECT_TRUE(await(competitors.getCompetitorPersons()).isEmpty());
    EXPECT_TRUE(logged("[CompetitorService] Failed to fetch competitors: "));
    // The next failure logs the same line, so without clearing, the last check would pass on the
    // old one.
    capture.clear();
    serve("GET", "/competitors", QJsonObject {}, 500);
    EXPECT_TRUE(await(competitors.getCompetitors()).isEmpty());
    EXPECT_TRUE(logged("[CompetitorService] Failed to fetch competitors: "));
}

// The caller gets none for a reply of the wrong shape and for a failed request alike. Only the log
// tells the two apart.
TEST_F(WorkServicesTest, CompetitorDetailIsNoneForAnyOtherReply)
{
    CompetitorService competitors(DioClient::instance());
    // The window is kept in whole hours, so 48.5 is read as 48.
    serve("GET", "/competitors/person/:id",
        success(QJsonObject { { "competitorUserId", "p1" }, { "activityWindowHours", 48.5 } }));
    const std::optional<CompetitorDetail> detail = await(competitors.getCompetitorDetail("p 1"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->activityWindowHours, 48);
    EXPECT_EQ(service->requests(fake::Host::Api, "/competitors/person/p%201").size(), 1);

    // The request went through and only the shape of data is wrong, so there is no detail and no
    // log line either.
    serve("GET", "/competitors/person/:id", success(QJsonArray {}));
    EXPECT_FALSE(await(competitors.getCompetitorDetail("p1")));
    EXPECT_FALSE(logged("[CompetitorService]"));

    serve("GET", "/competitors/person/:id", QJsonObject {}, 404);
    EXPECT_FALSE(await(competitors.getCompetitorDetail("p1")));
    EXPECT_TRUE(logged("[CompetitorService] Failed to fetch competitor detail: "));
}

// Unlike the removal of a routine, which goes by the HTTP code, this needs the status "success" in
// the body.
TEST_F(WorkServicesTest, RemovingACompetitorNeedsASuccessBody)
{
    CompetitorService competitors(DioClient::instance());
    serve("DELETE", "/competitors/:id", QJsonObject { { "status", "success" } });
    EXPECT_TRUE(await(competitors.removeCompetitor("a1")));

    // A reply that arrives without the status word means false, but it is not a failed request and
    // leaves no log line.
    serve("DELETE", "/competitors/:id", QJsonObject { { "deleted", true } });
    EXPECT_FALSE(await(competitors.removeCompetitor("a1")));
    EXPECT_FALSE(logged("[CompetitorService]"));

    serve("DELETE", "/competitors/:id", QJsonObject {}, 409);
    EXPECT_FALSE(await(competitors.removeCompetitor("a1")));
    EXPECT_TRUE(logged("[CompetitorService] Failed to remove competitor: "));

    // Counted here so that only the two calls below matter. An empty id and a dot segment are
    // turned away before anything is sent.
    const qsizetype before = service->requests().size();
    EXPECT_FALSE(await(competitors.removeCompetitor("")));
    EXPECT_FALSE(await(competitors.removeCompetitor("..")));
    EXPECT_EQ(service->requests().size(), before);
}

TEST_F(WorkServicesTest, AddingACompetitorSendsTheLabelOnlyWhenGiven)
{
    CompetitorService competitors(DioClient::instance());
    serve("POST", "/competitors", QJsonObject { { "status", "success" } });
    EXPECT_TRUE(await(competitors.addCompetitor("x", "@rival")));
    EXPECT_TRUE(await(competitors.addCompetitor("youtube", "rival", "Main")));
    // Taken before the next replies are set and used, so it holds just the two requests above in
    // the order they were sent.
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/competitors");
    ASSERT_EQ(sent.size(), 2);
    // Compared byte for byte: without a label the key is missing altogether, not null or empty,
    // and the order of the keys is fixed.
    EXPECT_EQ(sent[0].body, R"({"platform":"x","handle":"@rival"})");
    EXPECT_EQ(sent[1].body, R"({"platform":"youtube","handle":"rival","label":"Main"})");

    // Another status word and an HTTP error both end in false; neither one throws.
    serve("POST", "/competitors", QJsonObject { { "status", "error" } });
    EXPECT_FALSE(await(competitors.addCompetitor("x", "@rival")));
    serve("POST", "/competitors", QJsonObject {}, 500);
    EXPECT_FALSE(await(competitors.addCompetitor("x", "@rival")));
    EXPECT_TRUE(logged("[CompetitorService] Failed to add competitor: "));
}

// Ties the demo routes to the readers, so a demo record that no longer fits its reader fails here.
// The ids come from the lists just read, which keeps the test free of the demo's own ids.
TEST_F(WorkServicesTest, TheDemoDataReadsIntoRecords)
{
    fake::installWorkRoutes(*service);
    ProjectsService projects { DioClient::instance() };
    RoutinesService routines { DioClient::instance() };
    SequencesService sequences { DioClient::instance() };
    CompetitorService competitors(DioClient::instance());

    const QList<Project> projectList = await(projects.listProjects());
    ASSERT_FALSE(projectList.isEmpty());
    // The list and the single read have to agree on the name of the same project.
    EXPECT_EQ(await(projects.getProject(projectList[0].id))->name, projectList[0].name);
    EXPECT_FALSE(await(projects.getContext(projectList[0].id))->files.isEmpty());
    EXPECT_FALSE(await(projects.listMembers(projectList[0].id)).isEmpty());
    // An id that the demo does not hold has to fail like any other unknown project, not come back
    // as none.
    EXPECT_ANY_THROW((void)await(projects.getProject("missing")));

    const QList<Routine> routineList = await(routines.listRoutines());
    ASSERT_FALSE(routineList.isEmpty());
    EXPECT_TRUE(await(routines.trigger(routineList[0].id)));
    EXPECT_EQ(await(routines.pause(routineList[0].id))->status, RoutineStatus::paused);

    const QList<Sequence> sequenceList = await(sequences.listSequences());
    ASSERT_FALSE(sequenceList.isEmpty());
    // Steps are numbered from 1, not from 0.
    EXPECT_EQ(sequenceList[0].steps.first().order, 1);
    EXPECT_FALSE(await(sequences.listEnrollments(sequenceList[0].id)).isEmpty());

    const QList<CompetitorPerson> persons = await(competitors.getCompetitorPersons());
    ASSERT_FALSE(persons.isEmpty());
    EXPECT_FALSE(await(competitors.getCompetitorDetail(persons[0].competitorUserId))->activity.isEmpty());
    // This service turns failures into empty results, so the absence of its log lines is what
    // shows that no read failed on the way.
    EXPECT_FALSE(capture.anyStartsWith("[CompetitorService]"));
}

// Adds the two-step pipeline read to the work fixture. A test sets the subjects, then the
// prospects where they matter, and calls load() last.
class PipelineServiceTest : public WorkServicesTest
{
protected:
    void serveSubjects(const QJsonArray &subjects) { serve("GET", "/user/operates-subjects", success(subjects)); }
    // An undefined sector leaves the metadata out altogether. Any other value goes in as it is, so
    // a test can also pass a number where text is expected.
    static QJsonObject subject(const char *id, const char *name, const QJsonValue &sector)
    {
        QJsonObject json { { "id", id }, { "name", name } };
        if (!sector.isUndefined())
            json.insert("metadata", QJsonObject { { "sector", sector } });
        return json;
    }
    // Builds both services anew on each call, so nothing they hold carries over from an earlier
    // load and a loop can change the replies between calls. The scope comes first because the
    // pipeline service is built on it.
    PipelineData load()
    {
        ScopeService scope(DioClient::instance());
        PipelineService pipeline(scope, DioClient::instance());
        return await(pipeline.loadPipeline());
    }
};

TEST_F(PipelineServiceTest, TheFirstSubjectWithTheSalesSectorIsUsed)
{
    // The subject without metadata and the one with the number 1 are passed over without an error.
    // Alpha then wins over Beta although only Beta spells the sector in lower case: case is
    // ignored and the order decides.
    serveSubjects({ subject("n", "No metadata", QJsonValue::Undefined), subject("one", "Numbered", 1),
        subject("a", "Alpha", "Sales"), subject("b", "Beta", "sales") });
    serve("GET", "/dashboard/widget-observations", QJsonObject { { "rows", QJsonArray {} } });
    const PipelineData data = load();
    EXPECT_TRUE(data.hasSalesSubject);
    EXPECT_EQ(data.subjectName, QString("Alpha"));
    const fake::Request request = only("/dashboard/widget-observations");
    EXPECT_EQ(request.query.queryItemValue("subjectId"), "a");
    // The query always carries the lower-case word here, even though the chosen subject spells it
    // "Sales".
    EXPECT_EQ(request.query.queryItemValue("sector"), "sales");
    EXPECT_EQ(request.query.queryItemValue("templateName"), "prospects");
}

// Having no sales subject is a normal answer and not a failure, so the load ends after the first
// read with empty data.
TEST_F(PipelineServiceTest, WithoutASalesSubjectNothingIsFetched)
{
    serveSubjects({ subject("m", "Marketing", "marketing") });
    const PipelineData data = load();
    EXPECT_FALSE(data.hasSalesSubject);
    EXPECT_FALSE(data.subjectName);
    EXPECT_TRUE(service->requests(fake::Host::Api, "/dashboard/widget-observations").isEmpty());
}

// A read that fails is raised, never "no pipeline": the page would show an
// empty pipeline over a failure.
TEST_F(PipelineServiceTest, AFailedReadIsRaisedAndLogged)
{
    struct Case
    {
        const char *path;
        const char *log;
    };
    // The path picks which of the two reads fails. The second line also names the subject's id, s,
    // because a subject was already found by then.
    const Case cases[] = {
        { "/user/operates-subjects", "[PipelineService] resolveSalesSubject failed: " },
        { "/dashboard/widget-observations", "[PipelineService] fetchProspects(s) failed: " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        capture.clear();
        // Both reads are set up to work before the case's own path is replaced by a 500, so
        // exactly one of them fails in each round.
        serveSubjects({ subject("s", "Sales", "sales") });
        serve("GET", "/dashboard/widget-observations", QJsonObject { { "rows", QJsonArray {} } });
        serve("GET", QString::fromLatin1(c.path), QJsonObject { { "message", "Down for upkeep" } }, 500);
        EXPECT_THROW(load(), std::exception);
        EXPECT_TRUE(logged(QString::fromLatin1(c.log)));
    }
}

TEST_F(PipelineServiceTest, ProspectsSortByFollowUpWithUndatedLast)
{
    // The upper-case spelling finds the subject as well.
    serveSubjects({ subject("s", "Sales", "SALES") });
    // A date may come under next_follow_up_date or follow_up_date, as a plain day or with a time.
    // The text "later" gives no date, so that row counts as undated but stays. The entry that is
    // no object is dropped, leaving 4 of 5.
    serve("GET", "/dashboard/widget-observations",
        QJsonObject { { "rows",
            QJsonArray { QJsonObject { { "name", "May 3" }, { "next_follow_up_date", "2026-05-03" } },
                QJsonObject { { "name", "Undated" } }, "not a row",
                QJsonObject { { "name", "May 1" }, { "follow_up_date", "2026-05-01T09:00:00Z" } },
                QJsonObject { { "name", "Also undated" }, { "next_follow_up", "later" } } } } });
    const PipelineData data = load();
    QStringList names;
    for (const PipelineProspect &prospect : data.prospects)
        names.append(prospect.name);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.mid(0, 2), QStringList({ "May 1", "May 3" }));
    // The order among undated prospects is left open, so the test asks only that both take the
    // last two places.
    EXPECT_TRUE(names.mid(2).contains("Undated") && names.mid(2).contains("Also undated"));
}

// The counterpart to a failed read: the host answered, but there are no rows to use. The subject
// is still reported, with an empty list and without an exception.
TEST_F(PipelineServiceTest, AnUnusableProspectsReplyGivesTheSubjectWithoutProspects)
{
    serveSubjects({ subject("s", "Sales", "sales") });
    // Three unusable replies: an object without rows, a bare array and text that is not JSON.
    const std::function<void()> replies[] = {
        [&] {
            serve("GET", "/dashboard/widget-observations", QJsonObject { { "data", QJsonArray {} } });
        },
        [&] { serve("GET", "/dashboard/widget-observations", QJsonArray { QJsonObject {} }); },
        [&] { serveText("GET", "/dashboard/widget-observations", "{not json"); },
    };
    for (const std::function<void()> &reply : replies) {
        capture.clear();
        reply();
        const PipelineData data = load();
        EXPECT_TRUE(data.hasSalesSubject);
        EXPECT_EQ(data.subjectName, QString("Sales"));
        EXPECT_TRUE(data.prospects.isEmpty());
        // The same prefix is logged when the read itself fails, so its absence marks the
        // difference between the two cases.
        EXPECT_FALSE(logged("[PipelineService] fetchProspects(s) failed: "));
    }
}

TEST_F(PipelineServiceTest, TheDemoHasASalesSubjectWithDeals)
{
    // A load makes two reads, and these two sets of routes have to answer both of them between
    // them.
    fake::installAuthRoutes(*service);
    fake::installWorkRoutes(*service);
    const PipelineData data = load();
    ASSERT_TRUE(data.hasSalesSubject);
    EXPECT_EQ(data.subjectName, QString("Catering sales"));
    // A lower bound, so the demo can gain deals without breaking the test.
    ASSERT_GE(data.prospects.size(), 5);
    int named = 0;
    int overdue = 0;
    for (const PipelineProspect &prospect : data.prospects) {
        named += prospect.name.isEmpty() ? 0 : 1;
        // Overdue is judged against the day the test runs, so the demo's follow-up dates must
        // include one that is past on that day.
        overdue += prospect.isOverdue(QDate::currentDate()) ? 1 : 0;
    }
    EXPECT_EQ(named, data.prospects.size()) << "every demo row names its deal";
    EXPECT_GE(overdue, 1) << "the demo shows an overdue follow-up";
    // The prospects were asked for with the id of the subject found in the first read.
    EXPECT_EQ(only("/dashboard/widget-observations").query.queryItemValue("subjectId"), "subject-sales");
}

} // namespace
