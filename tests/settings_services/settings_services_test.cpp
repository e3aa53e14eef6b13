// The connection settings, notification preferences and vertical onboarding
// services, over loopback HTTP to the stand-in service.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "repositories/notification_preferences_repository.h"
#include "routes/settings_routes.h"
#include "services/connections/connection_settings_service.h"
#include "services/http/dio_client.h"
#include "services/onboarding/vertical_onboarding_service.h"
#include "services/storage/preference_store.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testsupport::await;
using testsupport::MessageCapture;

// Serves a canned reply for a path, calls the service or repository, then checks three things: the
// value or exception, the request that arrived, and the lines that were logged. Most tests walk a
// table of cases and replace the reply on the same route for each row, so the capture and the
// request list are cleared wherever a row must be judged alone. The not-found test calls its check
// directly, without HTTP. The onboarding tests at the end have their own fixture, which needs only
// a preference file in a temporary directory.
class SettingsServicesTest : public ConversationServicesTest
{
protected:
    // The line must begin with the prefix, which pins the exact opening of an expected log line.
    bool logged(const QString &prefix) const { return capture.anyStartsWith(prefix); }
    // Looks anywhere in a line. The tests use it to show that a tag is absent, where a match at
    // the start alone could miss one.
    bool loggedAnything(const QString &prefix) const
    {
        for (const QString &line : capture.lines())
            if (line.contains(prefix))
                return true;
        return false;
    }
    QString log() const { return capture.lines().join(QLatin1Char('\n')); }
    // Breaks the connection in place of a reply, which gives the client a transport failure with
    // no HTTP status. The tests set it on a path after the served replies for that path have been
    // checked.
    void dropEvery(const QByteArray &method, const QString &pattern)
    {
        fake::Fault drop;
        drop.dropConnection = true;
        drop.times = -1;
        service->fault(fake::Host::Api, method, pattern, drop);
    }
    // Collects messages for the life of the fixture. Tests with several cases clear it between
    // them, or an earlier error line would pass for the current one.
    MessageCapture capture;
};

TEST_F(SettingsServicesTest, TheDemoRoutesFillEveryRead)
{
    fake::installSettingsRoutes(*service);
    const QList<ConnectionHealthIssue> issues
        = await(ConnectionSettingsService(DioClient::instance()).fetchHealthIssues());
    // An ASSERT, since the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(issues.size(), 2);
    EXPECT_TRUE(issues[0].needsReconnect);
    EXPECT_FALSE(issues[1].needsReconnect);
    EXPECT_EQ(issues[1].productKey, "google_ads");

    const std::optional<ConnectionStreamSettings> fb
        = await(ConnectionSettingsService(DioClient::instance()).fetchByConnectionId(QStringLiteral("conn-fb-1")));
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->id, "is-fb-1");
    EXPECT_EQ(fb->watchedSurfaces, QStringList({ "comments", "mentions" }));
    EXPECT_EQ(fb->boundDecisions.size(), 1);
    // An id the demo routes don't know reads as no settings; it is not an error.
    EXPECT_FALSE(
        await(ConnectionSettingsService(DioClient::instance()).fetchByConnectionId(QStringLiteral("conn-none"))));
    // Without a product, the provider alone picks the stream.
    const std::optional<ConnectionStreamSettings> google = await(
        ConnectionSettingsService(DioClient::instance()).fetchByProduct(std::nullopt, QStringLiteral("google")));
    ASSERT_TRUE(google);
    EXPECT_TRUE(google->isPollKind());
    EXPECT_TRUE(await(ConnectionSettingsService(DioClient::instance())
                          .attachWidget(QStringLiteral("is-fb-1"), QStringLiteral("Harbour")))
                    .isNew());

    NotificationPreferencesRepository prefs { DioClient::instance() };
    const NotificationPreferencesResponse read = await(prefs.fetch());
    EXPECT_TRUE(read.prefs.quietHours.enabled);
    EXPECT_EQ(read.prefs.quietHours.startMinutes, 1320);
    ASSERT_EQ(read.catalog.size(), 2);
    EXPECT_EQ(read.catalog[1].key, "mentions");
    // Sends only the digest part of the preferences.
    const NotificationPrefs saved = await(prefs.update(QJsonObject { { "digest",
        QJsonObject {
            { "emailEnabled", false }, { "morningHour", 7 }, { "middayHour", 12 }, { "eveningHour", 18 } } } }));
    EXPECT_FALSE(saved.digest.emailEnabled);
    EXPECT_EQ(saved.digest.morningHour, 7);
    // A fresh read returns the saved value, so the demo routes keep the change and don't merely
    // echo it in the reply.
    EXPECT_FALSE(await(prefs.fetch()).prefs.digest.emailEnabled);
    // The not-found read above must stay silent too, as a missing stream is an ordinary answer.
    EXPECT_TRUE(capture.lines().filter("[ConnectionSettingsService]").isEmpty()) << log().toStdString();
}

TEST_F(SettingsServicesTest, HealthIssuesKeepObjectsAndNeverFail)
{
    const QJsonObject reconnect { { "connectionId", "c1" }, { "provider", "facebook" }, { "action", "reconnect" } };
    struct Case
    {
        QJsonValue body;
        int status;
        int count;
        // Whether an error line is expected. An empty result alone can't tell "nothing to report"
        // from "the read failed"; the log line is the only difference.
        bool line;
    };
    // Entries that aren't objects are skipped, so the first row keeps 1 of 4. A body or "issues"
    // of another kind gives an empty list in silence. An object with a wrong-kind field, such as
    // provider 3, and the statuses 500 and 409 also give an empty list, but with a log line.
    const Case cases[] = {
        { QJsonObject { { "issues", QJsonArray { reconnect, "x", QJsonValue(), 4 } } }, 200, 1, false },
        { QJsonArray { reconnect }, 200, 0, false },
        { QJsonObject { { "issues", QJsonValue() } }, 200, 0, false },
        { QJsonObject { { "issues", QJsonObject { { "c1", reconnect } } } }, 200, 0, false },
        { QJsonObject { { "issues", QJsonArray { QJsonObject { { "provider", 3 } } } } }, 200, 0, true },
        { QJsonObject { { "issues", QJsonArray { reconnect } } }, 500, 0, true },
        { QJsonObject {}, 409, 0, true },
    };
    for (const Case &c : cases) {
        capture.clear();
        serve("GET", "/bios/connections/health-issues", c.body, c.status);
        // Only for the failure messages. Going through a variant lets one expression print rows
        // that hold an object and rows that hold a list.
        const QByteArray text = QJsonDocument::fromVariant(c.body.toVariant()).toJson(QJsonDocument::Compact);
        const QList<ConnectionHealthIssue> issues
            = await(ConnectionSettingsService(DioClient::instance()).fetchHealthIssues());
        EXPECT_EQ(issues.size(), c.count) << text.toStdString() << " " << c.status;
        if (c.count == 1)
            EXPECT_TRUE(issues[0].needsReconnect);
        EXPECT_EQ(logged("[ConnectionSettingsService] fetchHealthIssues error: "), c.line)
            << text.toStdString() << " " << c.status << "\n"
            << log().toStdString();
    }
    capture.clear();
    dropEvery("GET", "/bios/connections/health-issues");
    // A lost connection ends like the error statuses: an empty list for the caller and a line in
    // the log.
    EXPECT_TRUE(await(ConnectionSettingsService(DioClient::instance()).fetchHealthIssues()).isEmpty());
    EXPECT_TRUE(logged("[ConnectionSettingsService] fetchHealthIssues error: ")) << log().toStdString();
}

TEST_F(SettingsServicesTest, StreamReadsSendTheirQueryWords)
{
    const QJsonObject stream { { "id", "is-7" }, { "kind", "POLL" } };
    serve("GET", "/bios/input-streams/by-product", stream);
    serve("GET", "/bios/input-streams/by-connection", stream);
    struct Case
    {
        std::optional<QString> product;
        QString query;
    };
    // A missing product and an empty one send the same query, so "product=" with nothing behind it
    // never goes out. The whole string is compared, which also fixes provider ahead of product.
    const Case cases[] = {
        { std::nullopt, "provider=google" },
        { QString(), "provider=google" },
        { QStringLiteral("ads"), "provider=google&product=ads" },
    };
    for (const Case &c : cases) {
        // Leaves just this row's request for only() to find.
        service->clearRequests();
        const std::optional<ConnectionStreamSettings> s = await(
            ConnectionSettingsService(DioClient::instance()).fetchByProduct(c.product, QStringLiteral("google")));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->id, "is-7");
        EXPECT_EQ(only("/bios/input-streams/by-product").query.toString(), c.query);
    }
    // A connection id with delimiters arrives as the one value it is.
    EXPECT_TRUE(await(ConnectionSettingsService(DioClient::instance()).fetchByConnectionId(QStringLiteral("c&x=1 2"))));
    // Sent unencoded, "c&x=1 2" would split at the ampersand into connectionId "c" and a second
    // item x. Full decoding is needed to compare with the original text.
    EXPECT_EQ(
        only("/bios/input-streams/by-connection").query.queryItemValue("connectionId", QUrl::FullyDecoded), "c&x=1 2");
}

TEST_F(SettingsServicesTest, StreamReadsGiveNoneForNotFoundAndRethrowTheRest)
{
    struct Read
    {
        const char *name;
        QString path;
        // Wraps each read as a call without arguments, so that both methods go through the same
        // checks.
        std::function<std::optional<ConnectionStreamSettings>()> call;
    };
    const Read reads[] = {
        { "fetchByConnectionId", "/bios/input-streams/by-connection",
            [] {
                return await(
                    ConnectionSettingsService(DioClient::instance()).fetchByConnectionId(QStringLiteral("c-1404")));
            } },
        { "fetchByProduct", "/bios/input-streams/by-product",
            [] {
                return await(
                    ConnectionSettingsService(DioClient::instance()).fetchByProduct(QStringLiteral("ads"), "google"));
            } },
    };
    for (const Read &read : reads) {
        // For the second read this becomes "[ConnectionSettingsService] fetchByProduct error: ".
        const QString line = QStringLiteral("[ConnectionSettingsService] %1 error: ").arg(read.name);

        capture.clear();
        serve("GET", read.path, QJsonObject { { "message", "not found" } }, 404);
        EXPECT_FALSE(read.call()) << read.name;
        // A 404 is an expected answer, so it must leave no line from the service.
        EXPECT_FALSE(loggedAnything("[ConnectionSettingsService]")) << log().toStdString();

        // A list with status 200 also reads as none, even though it holds an object that looks
        // like a stream.
        serve("GET", read.path, QJsonArray { QJsonObject { { "id", "is-1" } } });
        EXPECT_FALSE(read.call()) << read.name;

        // Failures other than not-found reach the caller with their status kept, and are logged on
        // the way.
        for (int status : { 500, 409 }) {
            capture.clear();
            serve("GET", read.path, QJsonObject {}, status);
            try {
                (void)read.call();
                ADD_FAILURE() << read.name << " " << status << " did not throw";
            } catch (const HttpError &error) {
                EXPECT_EQ(error.statusCode(), status);
            }
            EXPECT_TRUE(logged(line)) << read.name << " " << status << "\n" << log().toStdString();
        }

        capture.clear();
        // The text "60" where a number belongs is refused and not converted. Unlike the list
        // above, an object with a wrong field throws.
        serve("GET", read.path, QJsonObject { { "cadenceMinutes", "60" } });
        EXPECT_THROW(read.call(), JsonShapeError) << read.name;
        EXPECT_TRUE(logged(line)) << log().toStdString();

        // A transport failure whose address happens to hold "1404" is not a 404.
        capture.clear();
        dropEvery("GET", read.path);
        // The exception type is left open here; what matters is that the failure isn't turned into
        // none.
        EXPECT_ANY_THROW(read.call()) << read.name;
        EXPECT_TRUE(logged(line)) << log().toStdString();
    }
}

// A status, when there is one, decides alone: 500 is not a 404 even if its text says so. An
// exception that carries only text counts when 404 stands as a word of its own, so "upstream said
// 404 not found" matches. The 404 inside "c-1404" does not, because a digit comes before it.
TEST(ConnectionSettingsNotFound, OnlyAStatusOf404OrA404WordCounts)
{
    struct Case
    {
        // Holds the check as a call, so the table can mix the two kinds of exception and run them
        // in one loop.
        std::function<bool()> check;
        bool notFound;
        const char *what;
    };
    // Builds an HttpError, with or without a status, to set the status against the message text.
    const auto http = [](std::optional<int> status, const char *message) {
        return ConnectionSettingsService::isNotFound(
            HttpError(HttpError::Kind::BadResponse, QString::fromLatin1(message), status));
    };
    // Builds an exception that isn't an HttpError, so there is no status to look at and the text
    // must decide.
    const auto plain = [](const char *text) { return ConnectionSettingsService::isNotFound(std::runtime_error(text)); };
    const Case cases[] = {
        { [&] { return http(404, "HTTP 404"); }, true, "a 404 reply" },
        { [&] { return http(500, "404 mentioned in the body"); }, false, "a 500 whose text says 404" },
        { [&] { return http(std::nullopt, "Connection refused for /by-connection?connectionId=c-1404"); }, false,
            "an id holding 1404" },
        { [&] { return plain("the request failed with status code of 404"); }, true, "the client's wording" },
        { [&] { return plain("upstream said 404 not found"); }, true, "404 as a word" },
        { [&] { return plain("timed out"); }, false, "no 404 at all" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.check(), c.notFound) << c.what;
}

TEST_F(SettingsServicesTest, PatchSendsEveryKeyInOrderAndReadsTheBareReply)
{
    // The settings sit at the top level of the reply, with no status or data wrapper around them.
    serve("PATCH", "/bios/input-streams/:id",
        QJsonObject { { "id", "a/b" }, { "kind", "WEBHOOK" }, { "webhookMode", "REALTIME" },
            { "aggregationWindowMinutes", 5 }, { "cadenceMinutes", 30 } });
    const ConnectionStreamSettings saved
        = await(ConnectionSettingsService(DioClient::instance())
                    .patch(QStringLiteral("a/b"), QStringLiteral("REALTIME"), 5, 30, QStringLiteral("ACTIVE"),
                        { QStringLiteral("comments"), "dm" }));
    EXPECT_EQ(saved.webhookMode, "REALTIME");
    EXPECT_EQ(saved.cadenceMinutes, 30);
    const QList<fake::Request> seen = service->requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "PATCH");
    // The slash has to travel encoded to stay inside one path segment, and it comes back decoded
    // here.
    EXPECT_EQ(seen[0].params.value("id"), "a/b");
    // Compared as raw text because key order counts. QJsonObject sorts its keys and would put
    // aggregationWindowMinutes first, so a body written from one would fail.
    EXPECT_EQ(seen[0].body,
        R"({"webhookMode":"REALTIME","aggregationWindowMinutes":5,"cadenceMinutes":30,"status":"ACTIVE",)"
        R"("watchedSurfaces":["comments","dm"]})");

    struct Case
    {
        QJsonValue body;
        int status;
        const char *message; // empty: an HTTP error
    };
    // The first two rows arrive with status 200 but aren't objects, and end in a shape error with
    // a fixed message. The last two end in an HttpError that keeps the status.
    const Case failures[] = {
        { QJsonArray {}, 200, "Unexpected PATCH response shape" },
        { QJsonValue("done"), 200, "Unexpected PATCH response shape" },
        { QJsonObject {}, 500, "" },
        { QJsonObject {}, 409, "" },
    };
    for (const Case &c : failures) {
        capture.clear();
        serve("PATCH", "/bios/input-streams/:id", c.body, c.status);
        try {
            (void)await(
                ConnectionSettingsService(DioClient::instance()).patch("is-1", "AGGREGATED", 10, 60, "ACTIVE", {}));
            ADD_FAILURE() << c.status << " did not throw";
        } catch (const JsonShapeError &error) {
            // A shape error on one of the HTTP rows fails here as well, because the message
            // expected there is empty.
            EXPECT_EQ(error.message(), c.message);
        } catch (const HttpError &error) {
            // Only rows with an empty message may end in an HttpError.
            EXPECT_STREQ(c.message, "");
            EXPECT_EQ(error.statusCode(), c.status);
        }
        // Nothing is caught, so nothing is logged as the service's own.
        EXPECT_FALSE(loggedAnything("[ConnectionSettingsService]")) << log().toStdString();
    }

    // The PATCH calls above were recorded too, and the check after the loop needs a list that
    // starts empty.
    service->clearRequests();
    // These ids would change the path itself: an empty one leaves the segment blank, and dot
    // segments are resolved away under the URL rules, so ".." would climb out of input-streams.
    // They are refused with std::invalid_argument.
    for (const char *id : { "", ".", ".." })
        EXPECT_THROW(
            (void)await(ConnectionSettingsService(DioClient::instance()).patch(id, "AGGREGATED", 10, 60, "ACTIVE", {})),
            std::invalid_argument)
            << id;
    // The refusal comes before the network is used, so no request for a different address has gone
    // out.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(SettingsServicesTest, AttachWidgetPostsTheSubjectOnce)
{
    serve("POST", "/bios/input-streams/:id/attach-widget", QJsonObject { { "outcome", "reused" } });
    const AttachedWidget reused
        = await(ConnectionSettingsService(DioClient::instance()).attachWidget("is/1", "Harbour Bistro"));
    // The outcome "reused" means an existing widget was attached, so it isn't new.
    EXPECT_FALSE(reused.isNew());
    // Unencoded, the slash would make two segments and miss the route.
    const QList<fake::Request> seen = service->requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].params.value("id"), "is/1");
    EXPECT_EQ(seen[0].json(), QJsonObject({ { "subjectName", "Harbour Bistro" } }));

    // The routes from here on go through the ways a reply can fail: a list in place of an object,
    // a field of the wrong kind, and an error status.
    serve("POST", "/bios/input-streams/:id/attach-widget", QJsonArray {});
    try {
        (void)await(ConnectionSettingsService(DioClient::instance()).attachWidget("is-1", "x"));
        ADD_FAILURE() << "a list reply was accepted";
    } catch (const JsonShapeError &error) {
        EXPECT_EQ(error.message(), "Unexpected attach-widget response shape");
    }
    serve("POST", "/bios/input-streams/:id/attach-widget", QJsonObject { { "subjectId", 9 } });
    EXPECT_THROW(
        (void)await(ConnectionSettingsService(DioClient::instance()).attachWidget("is-1", "x")), JsonShapeError);
    serve("POST", "/bios/input-streams/:id/attach-widget", QJsonObject {}, 404);
    // A 404 is an error for this call, while the stream reads above turn it into none.
    EXPECT_THROW((void)await(ConnectionSettingsService(DioClient::instance()).attachWidget("is-1", "x")), HttpError);

    // A dropped connection is not sent again behind the user's back.
    service->clearRequests();
    dropEvery("POST", "/bios/input-streams/:id/attach-widget");
    EXPECT_ANY_THROW((void)await(ConnectionSettingsService(DioClient::instance()).attachWidget("is-2", "x")));
    // Counting by the path of "is-2", an id used only here, shows one attempt. A repeat matters
    // because the POST could already have taken effect before the connection broke.
    EXPECT_EQ(service->requests(fake::Host::Api, "/bios/input-streams/is-2/attach-widget").size(), 1);
    // The same refusal of path-changing ids as in patch().
    EXPECT_THROW(
        (void)await(ConnectionSettingsService(DioClient::instance()).attachWidget("..", "x")), std::invalid_argument);
}

TEST_F(SettingsServicesTest, NotificationFetchTakesEitherStatusWordAndDefaults)
{
    const QJsonObject prefs { { "version", 2 }, { "quietHours", QJsonObject { { "enabled", true } } } };
    const QJsonObject entry { { "key", "reviews" }, { "label", "New reviews" } };
    struct Case
    {
        QJsonObject body;
        // True when the preferences must come from the body, false when they must equal a
        // default-built NotificationPrefs.
        bool parsedPrefs;
        int catalog;
    };
    // Both "success" and "ok" are accepted. The number 3 in the first catalog is skipped, which
    // leaves 1 entry. On a read, prefs and catalog that are missing or of the wrong kind fall back
    // to the defaults and an empty list without an exception.
    const Case cases[] = {
        { QJsonObject { { "status", "success" },
              { "data", QJsonObject { { "prefs", prefs }, { "catalog", QJsonArray { entry, 3 } } } } },
            true, 1 },
        { QJsonObject { { "status", "ok" }, { "data", QJsonObject {} } }, false, 0 },
        { QJsonObject { { "status", "ok" },
              { "data", QJsonObject { { "prefs", QJsonArray {} }, { "catalog", QJsonObject {} } } } },
            false, 0 },
    };
    NotificationPreferencesRepository repository(DioClient::instance());
    for (const Case &c : cases) {
        serve("GET", "/user/notification-preferences", c.body);
        const NotificationPreferencesResponse read = await(repository.fetch());
        const std::string text = QJsonDocument(c.body).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(read.catalog.size(), c.catalog) << text;
        if (c.parsedPrefs) {
            EXPECT_EQ(read.prefs.version, 2) << text;
            EXPECT_TRUE(read.prefs.quietHours.enabled) << text;
        } else {
            // Compares the whole value, so a field filled in by mistake would show up too.
            EXPECT_EQ(read.prefs, NotificationPrefs {}) << text;
        }
    }
    // The defaults the page shows when no preferences came back.
    const NotificationPrefs defaults;
    EXPECT_EQ(defaults.version, 1);
    EXPECT_FALSE(defaults.quietHours.enabled);
    // Counted in minutes from midnight, 1380 is 23:00 and 420 is 07:00, so the default quiet time
    // runs past midnight and its start is larger than its end.
    EXPECT_EQ(defaults.quietHours.startMinutes, 1380);
    EXPECT_EQ(defaults.quietHours.endMinutes, 420);
    EXPECT_EQ(defaults.quietHours.suppressedChannels, QStringList { "push" });
    EXPECT_EQ(defaults.digest.morningHour, 8);
}

// The sentence depends on where the call fails. A reply whose outer layers are wrong gives the
// shape sentence for reads and saves alike. An error status, a lost connection or a wrong field
// inside prefs gives the sentence for loading or for saving.
TEST_F(SettingsServicesTest, NotificationFailuresBecomeTheUsersSentence)
{
    const QString shape = QStringLiteral("Server returned an unexpected response shape.");
    const QString fetchFailed = QStringLiteral("I couldn't load your notification settings. Try again in a moment.");
    const QString saveFailed = QStringLiteral("I couldn't save that change. Try again in a moment.");
    const QJsonObject prefs { { "version", 1 } };
    struct Case
    {
        QByteArray method;
        QJsonValue body;
        int status;
        QString message;
    };
    // Status words are case-sensitive: "OK" and "Success" are refused. An empty data object is
    // enough for a read, as the test above shows, but a save needs a prefs object in it. The
    // version "2" given as text passes the outer check and fails while prefs is parsed, so it gets
    // the loading sentence.
    const Case cases[] = {
        { "GET", QJsonObject { { "status", "OK" }, { "data", QJsonObject {} } }, 200, shape },
        { "GET", QJsonArray { QJsonObject { { "status", "ok" } } }, 200, shape },
        { "GET", QJsonObject { { "status", "ok" }, { "data", QJsonArray {} } }, 200, shape },
        { "GET", QJsonObject { { "data", QJsonObject {} } }, 200, shape },
        { "GET", QJsonObject { { "status", "ok" }, { "data", QJsonObject {} } }, 500, fetchFailed },
        { "GET", QJsonObject { { "status", "ok" }, { "data", QJsonObject {} } }, 409, fetchFailed },
        { "GET",
            QJsonObject {
                { "status", "ok" }, { "data", QJsonObject { { "prefs", QJsonObject { { "version", "2" } } } } } },
            200, fetchFailed },
        { "PUT", QJsonObject { { "status", "ok" }, { "data", QJsonObject {} } }, 200, shape },
        { "PUT", QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "prefs", "x" } } } }, 200, shape },
        { "PUT", QJsonObject { { "status", "Success" }, { "data", QJsonObject { { "prefs", prefs } } } }, 200, shape },
        { "PUT", QJsonObject {}, 500, saveFailed },
        { "PUT",
            QJsonObject {
                { "status", "ok" }, { "data", QJsonObject { { "prefs", QJsonObject { { "digest", 1 } } } } } },
            200, saveFailed },
    };
    NotificationPreferencesRepository repository(DioClient::instance());
    for (const Case &c : cases) {
        // Rows of the same method expect the same line, so a line from the row before would hide a
        // missing one.
        capture.clear();
        serve(c.method, "/user/notification-preferences", c.body, c.status);
        const bool isFetch = c.method == "GET";
        const std::string label = c.method.toStdString() + " "
            + QJsonDocument::fromVariant(c.body.toVariant()).toJson(QJsonDocument::Compact).toStdString();
        try {
            if (isFetch)
                (void)await(repository.fetch());
            else
                (void)await(repository.update(QJsonObject { { "version", 1 } }));
            ADD_FAILURE() << label << " did not throw";
        } catch (const NotificationPreferencesException &error) {
            EXPECT_EQ(error.message(), c.message) << label;
        }
        // The log line names the operation, even where both operations show the user the same
        // shape sentence.
        const QString line = isFetch ? QStringLiteral("[NotificationPreferencesRepository] fetch failed: ")
                                     : QStringLiteral("[NotificationPreferencesRepository] update failed: ");
        EXPECT_TRUE(logged(line)) << label << "\n" << log().toStdString();
    }

    // Both methods share one path, so each needs its own fault.
    dropEvery("GET", "/user/notification-preferences");
    dropEvery("PUT", "/user/notification-preferences");
    try {
        (void)await(repository.fetch());
        ADD_FAILURE() << "a dropped connection loaded";
    } catch (const NotificationPreferencesException &error) {
        EXPECT_EQ(error.message(), fetchFailed);
    }
    try {
        (void)await(repository.update({}));
        ADD_FAILURE() << "a dropped connection saved";
    } catch (const NotificationPreferencesException &error) {
        // A lost connection while saving gets the saving sentence, the same as a 500.
        EXPECT_EQ(error.message(), saveFailed);
    }
}

TEST_F(SettingsServicesTest, UpdateSendsTheCallersChangesAsTheyAre)
{
    // The version 3 appears only in the reply, so finding it in the result shows that update()
    // returns what the server sent back.
    serve("PUT", "/user/notification-preferences",
        QJsonObject {
            { "status", "success" }, { "data", QJsonObject { { "prefs", QJsonObject { { "version", 3 } } } } } });
    const QJsonObject changes { { "categories", QJsonObject { { "reviews", QJsonObject { { "push", false } } } } } };
    NotificationPreferencesRepository repository(DioClient::instance());
    EXPECT_EQ(await(repository.update(changes)).version, 3);
    // The body holds the one changed flag and nothing else: no defaults are filled in and no
    // wrapper is added around it.
    EXPECT_EQ(only("/user/notification-preferences").json(), changes);
}

// Gives each test a preference file in a fresh directory, so stored state from one test can't
// reach the next.
class VerticalOnboardingServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
    }
    QTemporaryDir dir;
    // Bound when the fixture is built, before SetUp changes the file. It refers to the singleton
    // itself, so it follows the change.
    PreferenceStore &store = PreferenceStore::instance();
};

// Text that can't be used must not stop onboarding: loading gives the empty state, the same as
// when nothing was ever stored. This covers valid JSON of the wrong kind as well as text that
// doesn't parse.
TEST_F(VerticalOnboardingServiceTest, DamagedStoredTextLoadsAsTheEmptyState)
{
    struct Case
    {
        std::optional<QString> stored;
        const char *what;
    };
    const Case cases[] = {
        { std::nullopt, "no key" },
        { QStringLiteral(R"(["politics"])"), "a list" },
        { QStringLiteral(R"({"verticalId":"politics","selec)"), "truncated" },
        { QStringLiteral(R"({"verticalId":7})"), "a wrong-kind vertical" },
        { QStringLiteral("\xFF\xFE"), "not JSON" },
    };
    VerticalOnboardingService onboarding(store);
    for (const Case &c : cases) {
        // Clears the previous row's text, and is what makes the row without a stored value a real
        // "no key" case.
        store.remove(VerticalOnboardingService::kStateKey);
        if (c.stored)
            store.setString(VerticalOnboardingService::kStateKey, *c.stored);
        // Declared outside the macro so that the value is still there for the comparison after it.
        VerticalOnboardingState loaded;
        EXPECT_NO_THROW(loaded = await(onboarding.loadState())) << c.what;
        EXPECT_EQ(loaded, VerticalOnboardingState {}) << c.what;
    }
}

TEST_F(VerticalOnboardingServiceTest, SaveLoadAndReset)
{
    VerticalOnboardingService onboarding(store);
    const VerticalOnboardingState chosen { QStringLiteral("politics"),
        { { "role", "politician" }, { "level", "city" } }, std::nullopt };
    await(onboarding.saveState(chosen));
    // Uses the literal key and the exact text, so a change to the stored format, which would
    // affect states already saved, fails here. The selections were given as role then level but
    // are written in sorted order, and an unset completedAt is written as null and not left out.
    EXPECT_EQ(store.getString("vertical_onboarding_state"),
        R"({"verticalId":"politics","selections":{"level":"city","role":"politician"},"completedAt":null})");
    EXPECT_EQ(await(onboarding.loadState()), chosen);

    // copyWith() replaces only the field that is named. The time is in UTC, so it doesn't depend
    // on the time zone of the machine that runs the test.
    const VerticalOnboardingState done
        = chosen.copyWith({ .completedAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC) });
    await(onboarding.saveState(done));
    EXPECT_EQ(await(onboarding.loadState()).completedAt, done.completedAt);

    await(onboarding.resetState());
    // The reset removes the key and doesn't store an empty state in its place, so the load below
    // takes the "no key" path.
    EXPECT_FALSE(store.contains("vertical_onboarding_state"));
    EXPECT_EQ(await(onboarding.loadState()), VerticalOnboardingState {});
}

} // namespace
