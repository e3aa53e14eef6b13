// The scope context over loopback: the remembered subject per workspace, the
// stale-scope check, the hand-over to the dashboard and the REST shapes.
#include "auth/session_fixture.h"
#include "path_ids.h"
#include "recording_orchestrator.h"
#include "services/http/dio_client.h"
#include "services/scope_service.h"
#include "services/service_locator.h"
#include "view_models/scope_context_view_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
// An empty optional under a name, used both as the expected "no subject" and as an entry in the
// expected hand-over lists.
const std::optional<QString> kNone;

// Builds the body of the list route. The name is derived from the id, so "s2" comes back as "Name
// s2" and a test can tell that the whole record was matched, not just the id. No ids gives an
// empty "data" array, which is still a successful reply.
QJsonObject subjectsReply(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        list.append(QJsonObject { { "id", id }, { "name", "Name " + id }, { "category", "FARM" } });
    return QJsonObject { { "data", list } };
}

// The members are built before SetUp runs, so the view model exists before the orchestrator is
// registered; hand-overs are recorded only from then on. The orchestrator is declared first and is
// therefore destroyed after the view model.
struct ScopeTest : SessionTest
{
    void SetUp() override
    {
        SessionTest::SetUp();
        ServiceLocator::instance().registerWidgetOrchestrator(&orchestrator);
        // Tests start with s1 and s2 on the list. A test that needs another list calls this again,
        // and the later route then answers in place of the earlier one.
        serveSubjects({ "s1", "s2" });
    }
    void TearDown() override { SessionTest::TearDown(); }
    void serveSubjects(const QStringList &ids)
    {
        // The ids are captured by value because the handler runs long after this call has
        // returned.
        service->route(fake::Host::Api, "GET", "/user/operates-subjects",
            [ids](const fake::Request &) { return fake::Response::json(subjectsReply(ids)); });
    }
    // Counts the GETs alone, since adding a subject POSTs to the same path and would otherwise
    // look like a reload.
    int listCalls() const
    {
        int gets = 0;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/user/operates-subjects"))
            gets += r.method == "GET" ? 1 : 0;
        return gets;
    }

    RecordingOrchestrator orchestrator;
    ScopeContextViewModel scope { DioClient::instance() };
};
} // namespace

TEST_F(ScopeTest, PreferenceKeyFollowsTheWorkspace)
{
    struct Case
    {
        std::optional<QString> lastLeader;
        QString key;
    };
    // A missing leader and an empty one both mean the own workspace and its plain key. Any other
    // leader id goes into the middle, so "L7" gives "scope.L7.currentSubjectId".
    const Case cases[] = {
        { std::nullopt, "scope.currentSubjectId" },
        { QString(""), "scope.currentSubjectId" },
        { QString("L7"), "scope.L7.currentSubjectId" },
    };
    for (const Case &c : cases) {
        // Removed first so that the row without a leader really runs with no preference, and no
        // row sees the value of the one before.
        prefs().remove("lastLeaderId");
        if (c.lastLeader)
            prefs().setString("lastLeaderId", *c.lastLeader);
        EXPECT_EQ(ScopeContextViewModel::prefsKey(), c.key) << c.key.toStdString();
    }
}

TEST_F(ScopeTest, SetCurrentStoresNotifiesAndHandsOver)
{
    prefs().setString("lastLeaderId", "L1");
    QSignalSpy changed(&scope, &ScopeContextViewModel::changed);

    // With "L1" as leader the id must land under the key of that workspace, which the next checks
    // read straight from the store.
    await(scope.setCurrent(QString("s2")));
    EXPECT_EQ(scope.currentSubjectId(), QString("s2"));
    EXPECT_EQ(prefs().getString("scope.L1.currentSubjectId"), QString("s2"));
    // The own workspace's key is another workspace: untouched.
    EXPECT_FALSE(prefs().contains("scope.currentSubjectId"));

    // The empty text is the same as none.
    await(scope.setCurrent(QString("")));
    EXPECT_EQ(scope.currentSubjectId(), kNone);
    EXPECT_FALSE(prefs().contains("scope.L1.currentSubjectId"));

    // One signal for each of the two calls, clearing included. The orchestrator's list also fixes
    // the order: first "s2", then none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(orchestrator.scopes, (QList<std::optional<QString>> { QString("s2"), kNone }));
}

TEST_F(ScopeTest, RestoreBringsBackTheStoredSubject)
{
    // No leader is set in this test, so the stored subject belongs under the plain key.
    prefs().setString("scope.currentSubjectId", "s2");
    await(scope.restoreFromStorage());
    EXPECT_EQ(scope.currentSubjectId(), QString("s2"));
    // The record can only come from the list, so this shows that restoring fetched it as well. It
    // is an ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(scope.currentSubject().has_value());
    EXPECT_EQ(scope.currentSubject()->name, "Name s2");
    EXPECT_EQ(scope.available().size(), 2);
    // One entry: the list contains s2, so the check after the fetch has nothing to correct and
    // does not hand over again.
    EXPECT_EQ(orchestrator.scopes, (QList<std::optional<QString>> { QString("s2") }));
}

TEST_F(ScopeTest, RestoreDropsAStaleSubject)
{
    // Another workspace's subject held from before, nothing stored for this
    // one: the list check clears it, and the dashboard hears none twice.
    await(scope.setCurrent(QString("gone")));
    // Forgets the hand-over made by setCurrent, so that the list below holds just what the restore
    // sends.
    orchestrator.scopes.clear();
    // Switching the leader changes the key that is read. The id "gone" stays in the view model but
    // has no entry under the key of L2.
    prefs().setString("lastLeaderId", "L2");
    await(scope.restoreFromStorage());
    EXPECT_EQ(scope.currentSubjectId(), kNone);
    EXPECT_EQ(orchestrator.scopes, (QList<std::optional<QString>> { kNone, kNone }));

    // A stored id the list no longer has is removed from the store.
    prefs().setString("scope.L2.currentSubjectId", "gone");
    await(scope.restoreFromStorage());
    EXPECT_FALSE(prefs().contains("scope.L2.currentSubjectId"));
    EXPECT_EQ(scope.currentSubjectId(), kNone);
}

TEST_F(ScopeTest, AFailedListFetchKeepsTheScope)
{
    prefs().setString("scope.currentSubjectId", "s1");
    await(scope.restoreFromStorage());
    // Stops here if s1 is not in place, since the rounds below would then prove nothing about
    // keeping it.
    ASSERT_EQ(scope.currentSubjectId(), QString("s1"));

    // Pairs a fault with a label for the failure output. The local name hides nothing, because the
    // service's own type is written as fake::Fault.
    struct Fault
    {
        const char *name;
        fake::Fault fault;
    };
    fake::Fault serverError;
    serverError.status = 500;
    fake::Fault dropped;
    dropped.dropConnection = true;
    dropped.times = 2;
    for (const Fault &f : { Fault { "500", serverError }, Fault { "dropped", dropped } }) {
        service->fault(fake::Host::Api, "GET", "/user/operates-subjects", f.fault);
        // A new spy for each round, so the count stands for this one load.
        QSignalSpy changed(&scope, &ScopeContextViewModel::changed);
        await(scope.loadAvailable());
        EXPECT_EQ(scope.currentSubjectId(), QString("s1")) << f.name;
        EXPECT_EQ(prefs().getString("scope.currentSubjectId"), QString("s1")) << f.name;
        // The two subjects from the restore stay available; a failed fetch does not empty the list
        // it could not replace.
        EXPECT_EQ(scope.available().size(), 2) << f.name;
        // The signal still comes once, although neither the id nor the list is different
        // afterwards.
        EXPECT_EQ(changed.count(), 1) << f.name;
    }
    // A successful empty list does mean the subject is gone.
    serveSubjects({});
    await(scope.loadAvailable());
    EXPECT_EQ(scope.currentSubjectId(), kNone);
}

TEST_F(ScopeTest, SecondRestoreWhileOneRunsReturnsAtOnce)
{
    fake::Fault slow;
    // Holds the first restore in its list fetch long enough for the second call to arrive while it
    // is still running.
    slow.delayMs = 150;
    service->fault(fake::Host::Api, "GET", "/user/operates-subjects", slow);
    prefs().setString("scope.currentSubjectId", "s1");
    // A QCoro task starts running when it is called, so this restore goes as far as its first
    // suspension and has already read "s1" when the next line stores "s2". Awaiting it here would
    // leave nothing for the second call to overlap with.
    QCoro::Task<void> first = scope.restoreFromStorage();
    prefs().setString("scope.currentSubjectId", "s2");
    await(scope.restoreFromStorage());
    // Had the second call read the store, the id would now be "s2".
    EXPECT_EQ(scope.currentSubjectId(), QString("s1"));
    // The first restore has to finish before the test ends, as its coroutine works on the
    // fixture's view model. The task can be moved but not copied.
    await(std::move(first));
    // A single GET for two calls: the second restore left without fetching.
    EXPECT_EQ(listCalls(), 1);
}

TEST_F(ScopeTest, CurrentSubjectIsNoneUntilTheListHasIt)
{
    // Nothing has loaded the list yet, so the id is held while the lookup by id finds no record.
    await(scope.setCurrent(QString("s1")));
    EXPECT_EQ(scope.currentSubjectId(), QString("s1"));
    EXPECT_FALSE(scope.currentSubject().has_value());
}

TEST_F(ScopeTest, ListRepliesOfOtherShapesGiveNoSubjects)
{
    // Each body carries an id in the wrong place: "data" as an object instead of an array, and an
    // array under another key. Both must give an empty list and not an exception.
    const QJsonObject replies[] = {
        QJsonObject { { "data", QJsonObject { { "id", "s1" } } } },
        QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "s1" } } } } },
    };
    // The service is called directly, so its return value is checked without the view model's
    // state in between.
    ScopeService scopeService { DioClient::instance() };
    for (const QJsonObject &reply : replies) {
        service->route(fake::Host::Api, "GET", "/user/operates-subjects",
            [reply](const fake::Request &) { return fake::Response::json(reply); });
        EXPECT_TRUE(await(scopeService.fetchOperatesSubjects()).isEmpty());
    }
    // Items that are not objects are skipped.
    service->route(fake::Host::Api, "GET", "/user/operates-subjects", [](const fake::Request &) {
        // A string and a number stand around one proper object. That object has no name or
        // category, which is no reason to drop it.
        return fake::Response::json(QJsonObject { { "data", QJsonArray { "s0", QJsonObject { { "id", "s1" } }, 3 } } });
    });
    const QList<Subject> subjects = await(scopeService.fetchOperatesSubjects());
    ASSERT_EQ(subjects.size(), 1);
    EXPECT_EQ(subjects[0].id, "s1");
}

TEST_F(ScopeTest, AddRenameRemoveSendTheirRequestsAndReload)
{
    // The handlers write into these locals by reference. Each request is awaited within the test,
    // so the locals are alive whenever a handler runs.
    QByteArray added;
    service->route(fake::Host::Api, "POST", "/user/operates-subjects", [&added](const fake::Request &r) {
        added = r.body;
        return fake::Response::json(QJsonObject { { "data", QJsonObject { { "id", "s3" }, { "name", "New" } } } });
    });
    QString renamedPath;
    QByteArray renamedBody;
    service->route(fake::Host::Api, "PATCH", "/user/operates-subjects/:id", [&](const fake::Request &r) {
        renamedPath = r.params.value("id");
        renamedBody = r.body;
        return fake::Response::json(QJsonObject { { "data", QJsonObject { { "id", "x?y" }, { "name", "Renamed" } } } });
    });
    QString removedId;
    service->route(fake::Host::Api, "DELETE", "/user/operates-subjects/:id", [&](const fake::Request &r) {
        removedId = r.params.value("id");
        return fake::Response::empty(204);
    });

    // The arguments go id, category, name, while the body has the name before the category. The
    // body is compared as text, so the order of the keys counts too.
    EXPECT_EQ(await(scope.addOperates(QString("c9"), QString("FARM"), QString("North"))).id, "s3");
    EXPECT_EQ(added, R"({"canonicalId":"c9","name":"North","category":"FARM"})");
    // Arguments not given are left out of the body instead of being sent as null or empty text.
    await(scope.addOperates());
    EXPECT_EQ(added, "{}");

    // Ids stay one path segment: "?" starts no query, "/" adds no segment.
    EXPECT_EQ(await(scope.renameOperates("x?y", "Renamed")).name, "Renamed");
    EXPECT_EQ(renamedPath, "x?y");
    EXPECT_EQ(renamedBody, R"({"name":"Renamed"})");
    await(scope.removeOperates("x?y"));
    EXPECT_EQ(removedId, "x?y");
    // Two adds, one rename and one remove, each followed by one reload: 2 + 1 + 1 = 4. The remove
    // further down comes after this count.
    EXPECT_EQ(listCalls(), 4);
    // The stand-in splits the path before decoding, so only an id that
    // travelled as one encoded segment reaches the route whole.
    await(scope.removeOperates("../a/b"));
    EXPECT_EQ(removedId, "../a/b");
}

TEST_F(ScopeTest, MalformedOrFailedWritesReachTheCallerWithoutReload)
{
    // Here "data" is an array where an add needs an object, and the rename reply below has no
    // "data" at all. Both count as malformed although the request itself succeeded.
    service->route(fake::Host::Api, "POST", "/user/operates-subjects", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonArray {} } });
    });
    service->route(fake::Host::Api, "PATCH", "/user/operates-subjects/:id",
        [](const fake::Request &) { return fake::Response::json(QJsonObject {}); });
    service->route(fake::Host::Api, "DELETE", "/user/operates-subjects/:id",
        [](const fake::Request &) { return fake::Response::empty(500); });

    try {
        await(scope.addOperates(QString("c1")));
        // Reached when nothing was thrown; without it the test would pass on a write that wrongly
        // succeeded.
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "ScopeService.addOperates: malformed response");
    }
    try {
        await(scope.renameOperates("s1", "x"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "ScopeService.renameOperates: malformed response");
    }
    EXPECT_ANY_THROW(await(scope.removeOperates("s1")));
    // An empty id never becomes a request to the collection itself.
    EXPECT_ANY_THROW(await(scope.removeOperates("")));
    // The one request to the bare path is the POST of addOperates. The rename and the first remove
    // went to "/s1" below it, and the empty id sent nothing.
    EXPECT_EQ(service->count(fake::Host::Api, "/user/operates-subjects"), 1);
    EXPECT_EQ(listCalls(), 0);
}

TEST_F(ScopeTest, ASubjectIdIsOneSegmentOrNoRequestAtAll)
{
    service->route(fake::Host::Api, "PATCH", "/user/operates-subjects/:id", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonObject { { "id", "s" }, { "name", "Renamed" } } } });
    });
    service->route(fake::Host::Api, "DELETE", "/user/operates-subjects/:id",
        [](const fake::Request &) { return fake::Response::empty(204); });
    ScopeService scopeService { DioClient::instance() };
    // Each entry of the shared table holds an id and, if the id may go into a path, the encoded
    // segment expected for it.
    for (const testsupport::PathId &c : testsupport::kPathIds) {
        SCOPED_TRACE(c.id);
        // Requests of the row before must go, because both the emptiness check and the count of
        // two are meant for this row alone.
        service->clearRequests();
        const QString id = QString::fromUtf8(c.id);
        // An id without a segment is refused with invalid_argument before anything is sent.
        if (!c.segment) {
            // ".." would otherwise rename or delete "/user" itself.
            EXPECT_THROW(await(scopeService.renameOperates(id, "Renamed")), std::invalid_argument);
            EXPECT_THROW(await(scopeService.removeOperates(id)), std::invalid_argument);
            EXPECT_TRUE(service->requests().isEmpty());
            continue;
        }
        await(scopeService.renameOperates(id, "Renamed"));
        await(scopeService.removeOperates(id));
        const QList<fake::Request> sent = service->requests();
        // One PATCH and one DELETE; a reload would show up as a third request.
        ASSERT_EQ(sent.size(), 2);
        // Compares the path as the service received it, still encoded, where the test above looked
        // at the decoded route parameter.
        for (const fake::Request &request : sent)
            EXPECT_EQ(request.path, QStringLiteral("/user/operates-subjects/") + *c.segment) << request.method.data();
    }
}

TEST_F(ScopeTest, ConstituencySearchSendsOnlyTheGivenParameters)
{
    QList<QUrlQuery> queries;
    service->route(fake::Host::Api, "GET", "/catalog/constituencies", [&queries](const fake::Request &r) {
        queries.append(r.query);
        return fake::Response::json(QJsonObject { { "data",
            QJsonArray { QJsonObject { { "id", 7 }, { "name", "North" }, { "state", "KA" }, { "level", "assembly" },
                { "aliases", QJsonArray { "N" } } } } } });
    });
    ScopeService scopeService { DioClient::instance() };
    const QList<CanonicalConstituency> found = await(scopeService.searchConstituencies("IN"));
    ASSERT_EQ(found.size(), 1);
    // The reply has the id as the number 7, and the service turns it into text.
    EXPECT_EQ(found[0].id, "7");
    // A field missing from the reply stays without a value instead of becoming empty text.
    EXPECT_EQ(found[0].district, std::nullopt);
    await(scopeService.searchConstituencies("IN", QString("lok"), QString("c++ & co"), QString("KA")));
    ASSERT_EQ(queries.size(), 2);
    // With just a country the optional keys are absent, not empty, and the limit is added by the
    // service.
    EXPECT_EQ(queries[0].toString(), "country=IN&limit=50");
    // A bare "&" would end the value after "c++ ", so this only holds if the text was encoded on
    // the way out.
    EXPECT_EQ(queries[1].queryItemValue("q", QUrl::FullyDecoded), "c++ & co");
    QStringList keys;
    for (const auto &item : queries[1].queryItems())
        keys.append(item.first);
    // Compares the keys in the order they were sent, so reordering them in the service breaks this
    // check.
    EXPECT_EQ(keys, (QStringList { "country", "state", "level", "q", "limit" }));

    // The lambda is called on the spot and merely builds the fault with its status.
    service->fault(fake::Host::Api, "GET", "/catalog/constituencies", [] {
        fake::Fault f;
        f.status = 503;
        return f;
    }());
    // Unlike a failed write, a failed search does not throw; its caller sees the same empty list
    // as for no match.
    EXPECT_TRUE(await(scopeService.searchConstituencies("IN")).isEmpty());
}
