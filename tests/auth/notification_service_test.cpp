// The notification service: where a tapped notification leads, marking read
// over loopback, the failed-notification history, and the push diagnostics
// against a scripted push facility and the Linux one.
#include "path_ids.h"
#include "platform/core/push_messaging.h"
#include "routes/auth_routes.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/notification_service.h"
#include "services/service_locator.h"
#include "session_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using fake::Host;
using fake::Request;
using fake::Response;
using testsupport::await;

namespace {
// Builds a JSON object from key and value pairs. A repeated key would replace the earlier value,
// as QJsonObject::insert does.
QJsonObject payload(std::initializer_list<QPair<QString, QJsonValue>> entries)
{
    QJsonObject object;
    for (const auto &[key, value] : entries)
        object.insert(key, value);
    return object;
}

// A signed-out session with the auth routes in place; tests that need a user call signIn()
// themselves, which lets one of them check the signed-out case first.
struct NotificationTest : SessionTest
{
    void SetUp() override
    {
        SessionTest::SetUp();
        fake::installAuthRoutes(*service);
    }
    // Waits for the sign-in to finish, so the lines after it run with a signed-in user.
    void signIn() { await(auth().signInWithEmail("owner@example.com", "demo-password")); }
    // Looked up through the current locator on each call, so it follows a locator that a test
    // installs later.
    static NotificationService &notifications() { return ServiceLocator::instance().notificationService(); }
};

// Stands in for the dashboard and records which modules were asked to refresh. Its coroutines
// finish without suspending, and repeated keys are kept, so a double refresh would show up in the
// list.
class RecordingOrchestrator : public WidgetOrchestrator
{
public:
    QCoro::Task<void> setScope(std::optional<QString>) override { co_return; }
    QCoro::Task<void> resetForTeamSwitch() override { co_return; }
    QCoro::Task<void> refreshModule(QString moduleKey) override
    {
        refreshed.append(moduleKey);
        co_return;
    }
    QStringList refreshed;
};

// Is the installed push facility for as long as it lives. The destructor installs null and does
// not bring back an earlier facility, so a test keeps it in a scope of its own and can check the
// behaviour without it afterwards.
class ScriptedPush : public PushMessaging
{
public:
    ScriptedPush() { PushMessaging::install(this); }
    ~ScriptedPush() override { PushMessaging::install(nullptr); }
    QString platformName() const override { return "desktop"; }
    // Unsupported for push, yet local notifications succeed below: simulateNotification reaches
    // showLocalNotification even so.
    bool isSupported() const override { return false; }
    std::optional<QString> deviceToken() const override { return std::nullopt; }
    std::optional<QString> apnsEnvironment() const override { return std::nullopt; }
    bool showLocalNotification(int id, const QString &title, const QString &body, const QString &shownPayload) override
    {
        shown.append({ id, title, body, shownPayload });
        return true;
    }
    std::optional<QString> requestPermission() override { return std::nullopt; }
    void registerDevice() override { }
    // Filled by a braced list in showLocalNotification, so the member order has to match the order
    // used there.
    struct Shown
    {
        int id;
        QString title, body, payload;
    };
    QList<Shown> shown;
};
} // namespace

// A table of payloads run through destinationFor, which is static and needs no session, router or
// server.
TEST(NotificationDestination, EachKindOfPayloadLeadsToItsPlace)
{
    struct Case
    {
        QJsonObject data;
        const char *location;
        // True in the rows that end on the plain "/notifications" list, false for the same page
        // opened with a tab and filter.
        bool notificationsPage;
    };
    // Rules the rows pin down: notificationType wins over type, so ONBOARDING with type TWEET
    // leads to "/onboarding". Numeric ids work like strings, 42 giving "/pending-action/42".
    // pendingActionIds may be an array or a comma-separated string, and the filter falls back to
    // "engagement". An unknown or missing type still opens a conversation when an id is there,
    // whereas INCOMING_DM ignores its conversationId. An empty id counts as missing, so an empty
    // sagaId leads to "/broadcast/activity".
    const QList<Case> cases {
        { payload({ { "type", "digest_ready" } }), "/digest/latest", false },
        { payload({ { "type", "CONTENT_READY" }, { "digestId", "d7" } }), "/digest/d7", false },
        { payload({ { "notificationType", "PENDING_APPROVAL" }, { "pendingActionId", 42 } }), "/pending-action/42",
            false },
        { payload({ { "notificationType", "PENDING_APPROVAL" } }), "/notifications", true },
        { payload({ { "type", "something_new" }, { "conversationId", "c1" } }), "/conversation/c1?from=notifications",
            false },
        { payload({ { "type", "something_new" } }), "/notifications", true },
        { payload({ { "conversationId", "c1" } }), "/conversation/c1?from=notifications", false },
        { payload({ { "type", "engagement_alert" }, { "pendingActionIds", QJsonArray { "a", "b" } } }),
            "/notifications?tab=approval&filter=engagement", false },
        { payload({ { "type", "engagement_alert" }, { "pendingActionIds", "a,b" }, { "filter", "email" } }),
            "/notifications?tab=approval&filter=email", false },
        { payload({ { "type", "engagement_alert" }, { "pendingActionId", "p3" } }), "/pending-action/p3", false },
        { payload({ { "type", "engagement_alert" }, { "platform", "instagram" }, { "platformUserId", "u1" } }),
            "/your-activity/instagram/u1", false },
        { payload({ { "type", "engagement_alert" }, { "platform", "instagram" }, { "platformUserId", "u1" },
              { "postId", "p9" } }),
            "/your-activity/instagram/u1?post=p9", false },
        { payload({ { "type", "engagement_alert" }, { "platform", "instagram" }, { "platformUserId", "u1" },
              { "postId", "" } }),
            "/your-activity/instagram/u1", false },
        { payload({ { "type", "engagement_alert" }, { "platform", "instagram" } }), "/your-activity", false },
        { payload({ { "type", "broadcast_completion" }, { "sagaId", "" } }), "/broadcast/activity", false },
        { payload({ { "type", "BROADCAST_COMPLETE" }, { "sagaId", "s1" } }), "/broadcast/saga/s1", false },
        { payload({ { "type", "BROADCAST_COMPLETE" }, { "sagaId", "s1" }, { "conversationId", "c2" } }),
            "/broadcast/saga/s1?conversationId=c2", false },
        { payload({ { "notificationType", "ONBOARDING" }, { "type", "TWEET" } }), "/onboarding", false },
        { payload({ { "type", "TWEET" }, { "conversationId", "c5" } }), "/conversation/c5?from=notifications", false },
        { payload({ { "type", "RESPONSE_SUGGESTION" } }), "/chat", false },
        { payload({ { "type", "NEW_CONVERSATION" } }), "/chat", false },
        { payload({ { "type", "CONTACT_SPECIAL_DAY" } }), "/contacts", false },
        { payload({ { "type", "CONTENT_PROPOSAL_READY" } }), "/notifications", true },
        { payload({ { "type", "INCOMING_DM" }, { "conversationId", "c1" } }), "/messaging", false },
        // Feeds have no page here: the notifications list stands in.
        { payload({ { "type", "TWEET" } }), "/notifications", true },
        { payload({ { "type", "NEW_LINKEDIN_POST" } }), "/notifications", true },
        // An empty conversation id would build "/conversation/?from=...".
        { payload({ { "type", "NEW_CONVERSATION" }, { "conversationId", "" } }), "/chat", false },
        // Payload values cannot add segments, queries or fragments.
        { payload({ { "type", "NEW_CONVERSATION" }, { "conversationId", "x/../../delete-account" } }),
            "/conversation/x%2F..%2F..%2Fdelete-account?from=notifications", false },
        { payload({ { "type", "PENDING_APPROVAL" }, { "pendingActionId", "1?tab=x#y" } }),
            "/pending-action/1%3Ftab%3Dx%23y", false },
        { payload({ { "type", "engagement_alert" }, { "pendingActionIds", "a" }, { "filter", "e&tab=all" } }),
            "/notifications?tab=approval&filter=e%26tab%3Dall", false },
        // An id that cannot be one segment leads where a missing one would.
        { payload({ { "type", "CONTENT_READY" }, { "digestId", ".." } }), "/digest/latest", false },
        { payload({ { "type", "CONTENT_READY" }, { "digestId", "a b" } }), "/digest/a%20b", false },
        { payload({ { "type", "PENDING_APPROVAL" }, { "pendingActionId", "." } }), "/notifications", true },
        { payload({ { "type", "BROADCAST_COMPLETE" }, { "sagaId", ".." } }), "/broadcast/activity", false },
        { payload({ { "type", "engagement_alert" }, { "platform", ".." }, { "platformUserId", "u1" } }),
            "/your-activity", false },
        { payload({ { "type", "NEW_CONVERSATION" }, { "conversationId", ".." } }), "/chat", false },
    };
    for (const Case &c : cases) {
        const NotificationDestination d = NotificationService::destinationFor(c.data);
        // The rows have no names, so the compact payload identifies the failing one in the output.
        const QByteArray text = QJsonDocument(c.data).toJson(QJsonDocument::Compact);
        EXPECT_EQ(d.location, c.location) << text.constData();
        EXPECT_EQ(d.notificationsPage, c.notificationsPage) << text.constData();
        EXPECT_TRUE(d.line.startsWith("[NOTIFICATION] ")) << text.constData();
    }
    // refreshDigest is not a column of the table; one payload that sets it and one that does not
    // are checked here.
    EXPECT_TRUE(NotificationService::destinationFor(payload({ { "type", "digest_ready" } })).refreshDigest);
    EXPECT_FALSE(NotificationService::destinationFor(payload({ { "type", "INCOMING_DM" } })).refreshDigest);
}

TEST_F(NotificationTest, NavigationGoesThroughTheRouterAndRefreshesTheDigest)
{
    signIn();
    RecordingOrchestrator orchestrator;
    // Replaces the fixture's locator, so notifications() resolves through this one from here on.
    // Being declared after orchestrator, it is destroyed first and does not outlive the pointer
    // registered with it.
    ServiceLocator locator;
    ServiceLocator::install(&locator);
    locator.registerWidgetOrchestrator(&orchestrator);
    notifications().navigateBasedOnNotification(payload({ { "type", "digest_ready" } }));
    // Checked without waiting: the location has to be recorded by the time the call returns.
    EXPECT_EQ(navigator.locations, QStringList { "/digest/latest" });
    // The refresh may finish after the navigation call has returned, so it is polled for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return orchestrator.refreshed == QStringList { "digest" }; }));

    // The account type has no page of its own and ends on the notifications list. last() is used
    // because the digest location is still in the recorded list.
    notifications().navigateBasedOnNotification(payload({ { "type", "account" } }));
    EXPECT_EQ(navigator.locations.last(), "/notifications");

    const QByteArray log = logFile();
    EXPECT_TRUE(log.contains("[NOTIFICATION] 🧭 Starting navigation based on notification data..."));
    // The payload said "digest_ready"; the log shows that it is parsed to the same type as
    // "CONTENT_READY".
    EXPECT_TRUE(log.contains("[NOTIFICATION] 🏷️ Parsed notification type: NotificationType.CONTENT_READY"));
    EXPECT_TRUE(log.contains("[NOTIFICATION] 📰 Navigating to latest digest: /digest/latest"));
    // Lines without a marker word are dropped.
    EXPECT_FALSE(log.contains("Navigation handling completed"));
    EXPECT_FALSE(log.contains("Navigation data"));
}

TEST_F(NotificationTest, WithoutARouterNothingHappens)
{
    // Takes the router away while the fixture's navigator object stays alive, so its empty list
    // proves that nothing reached it.
    Navigator::install(nullptr);
    notifications().navigateBasedOnNotification(payload({ { "type", "INCOMING_DM" } }));
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_TRUE(logFile().contains("[NOTIFICATION] ❌ Cannot navigate:"));
    // Installs the fixture's navigator again before teardown. The checks above are EXPECTs, which
    // do not leave the test on failure, so this line is still reached.
    Navigator::install(&navigator);
}

TEST_F(NotificationTest, ANotificationIdIsOneSegmentOrNothingIsMarked)
{
    signIn();
    // Each entry pairs a raw id with its encoded path segment, or with no segment when the id
    // cannot be one.
    for (const testsupport::PathId &c : testsupport::kPathIds) {
        SCOPED_TRACE(c.id);
        // Drops what the sign-in and the previous ids sent, so the requests found below belong to
        // this id.
        service->clearRequests();
        await(notifications().markNotificationAsRead(&DioClient::instance(), QString::fromUtf8(c.id)));
        // Other methods are left out, since the mark is sent as a PUT.
        QList<Request> puts;
        for (const Request &request : service->requests())
            if (request.method == "PUT")
                puts.append(request);
        if (!c.segment) {
            // ".." would mark "/read" on the service's root.
            EXPECT_TRUE(puts.isEmpty()) << puts.value(0).path.toStdString();
            // An id without a segment is done here; going on would dereference the empty optional
            // in the path check.
            continue;
        }
        // ASSERT ends the test on a mismatch, which keeps puts[0] from being read out of an empty
        // list.
        ASSERT_EQ(puts.size(), 1);
        EXPECT_EQ(puts[0].path, QStringLiteral("/push-notification/") + *c.segment + "/read");
    }
}

TEST_F(NotificationTest, MarkingReadNeedsASignedInUserAndNeverThrows)
{
    // Both calls have to come before signIn(): they show that a signed-out user causes no request.
    await(notifications().markAllAsRead(&DioClient::instance()));
    await(notifications().markNotificationAsRead(&DioClient::instance(), "n1"));
    EXPECT_EQ(service->count(Host::Api, "/push-notification/read-all"), 0);
    EXPECT_EQ(service->count(Host::Api, "/push-notification/n1/read"), 0);
    // Being signed out is a silent skip, not a failure, so nothing is logged for it.
    EXPECT_FALSE(logFile().contains("[NOTIFICATION]"));

    signIn();
    await(notifications().markAllAsRead(&DioClient::instance()));
    // The slash belongs to the id and must arrive as "%2F", or the server would see two segments,
    // "n" and "1".
    await(notifications().markNotificationAsRead(&DioClient::instance(), "n/1"));
    EXPECT_EQ(service->count(Host::Api, "/push-notification/read-all"), 1);
    const QList<Request> puts = service->requests(Host::Api, "/push-notification/n%2F1/read");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].method, "PUT");
    // The path alone says which notification is meant; the PUT carries no body.
    EXPECT_TRUE(puts[0].body.isEmpty());

    // Makes the server answer 500. The await below must still return normally, as an exception
    // would fail the test, and the failure shows up in the log instead.
    service->fault(Host::Api, "PUT", "/push-notification/read-all", { .status = 500 });
    await(notifications().markAllAsRead(&DioClient::instance()));
    EXPECT_TRUE(logFile().contains("[NOTIFICATION] ❌ Mark all notifications as read failed: "));
}

TEST_F(NotificationTest, FailedNotificationHistoryIsReadWholeOrNotAtAll)
{
    // With nothing stored yet the history is an empty list.
    EXPECT_TRUE(notifications().getFailedNotifications().isEmpty());

    // The stored form is encoded twice: a JSON array of strings, each of which is the text of a
    // JSON object. That is why the inner quotes are escaped.
    const QString good = R"(["{\"id\":\"a\",\"reason\":\"expired\"}","{\"id\":\"b\"}"])";
    prefs().setString(NotificationService::kFailedNotificationsKey, good);
    const QList<QJsonObject> failures = notifications().getFailedNotifications();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0].value("reason").toString(), "expired");
    EXPECT_EQ(failures[1].value("id").toString(), "b");

    // Three ways to be unreadable: an entry whose text is an array and not an object, an entry
    // that is a number and not a string, and text that is not JSON at all. The first two begin
    // with the valid entry "a", which has to be dropped along with the bad one.
    for (const QString &bad : { QStringLiteral(R"(["{\"id\":\"a\"}","[1,2]"])"),
             QStringLiteral(R"(["{\"id\":\"a\"}",3])"), QStringLiteral("not json") }) {
        prefs().setString(NotificationService::kFailedNotificationsKey, bad);
        EXPECT_TRUE(notifications().getFailedNotifications().isEmpty()) << bad.toStdString();
        // Reading leaves the stored text as it was, so a history that cannot be parsed is neither
        // erased nor rewritten.
        EXPECT_EQ(prefs().getString(NotificationService::kFailedNotificationsKey), bad);
    }
    EXPECT_TRUE(logFile().contains("[NOTIFICATION] ⚠️ Failed to retrieve notification failures: "));

    notifications().clearFailedNotifications();
    // Clearing removes the key itself; an empty array left behind would fail here.
    EXPECT_FALSE(prefs().contains(NotificationService::kFailedNotificationsKey));
    EXPECT_FALSE(logFile().contains("Cleared failed notifications history"));
}

TEST_F(NotificationTest, SamplePayloadsKeepTheirShapeAndReachTheFacility)
{
    // OrderedJson keeps keys in insertion order, so the lists below check the order of the fields
    // as well as their presence.
    const OrderedJson sample
        = NotificationPayloadTester::generatePayload("Hi", "There", NotificationType::CONTENT_PROPOSAL_READY);
    QStringList top;
    for (const auto &item : sample.items())
        top.append(QString::fromStdString(item.key()));
    EXPECT_EQ(top, (QStringList { "notification", "data", "apns", "android" }));
    QStringList dataKeys;
    for (const auto &item : sample["data"].items())
        dataKeys.append(QString::fromStdString(item.key()));
    // The data fields depend on the type: six for CONTENT_PROPOSAL_READY here, three for
    // INCOMING_DM further down.
    EXPECT_EQ(dataKeys,
        (QStringList { "notificationType", "type", "timestamp", "conversationId", "platform", "proposalType" }));
    // The two type fields are spelled differently: notificationType carries the enum name, type a
    // lower-case form.
    EXPECT_EQ(sample["data"]["notificationType"], "CONTENT_PROPOSAL_READY");
    EXPECT_EQ(sample["data"]["type"], "content_proposal");
    // The same data object is repeated inside the apns payload, so a field added to one must
    // appear in the other.
    EXPECT_EQ(sample["apns"]["payload"]["data"], sample["data"]);
    // Compared as bytes, which fixes key order and the absence of spaces, not just the values.
    EXPECT_EQ(ordered_json::writeOrderedJson(sample["apns"]["payload"]["aps"]),
        QByteArray(R"({"alert":{"title":"Hi","body":"There"},"badge":1,"sound":"default","content-available":1})"));
    EXPECT_EQ(ordered_json::writeOrderedJson(sample["android"]),
        QByteArray(
            R"({"priority":"high","notification":{"channel_id":"high_importance_channel","priority":"high","default_sound":true,"default_vibrate_timings":true}})"));
    EXPECT_EQ(NotificationPayloadTester::generatePayload("a", "b", NotificationType::INCOMING_DM)["data"].size(), 3u);

    {
        // Installed for this block alone; when it closes, the destructor takes the facility away
        // and the last check of the test runs without it.
        ScriptedPush push;
        NotificationPayloadTester::simulateNotification("Hi", "There", NotificationType::NEW_TWEET);
        ASSERT_EQ(push.shown.size(), 1);
        EXPECT_EQ(push.shown[0].title, "Hi");
        // The shown payload is parsed again from its string form. QJsonObject returns its keys
        // sorted, so "data" comes before "notification" here although the sample has them the
        // other way round. The apns and android parts are not passed on.
        const QJsonObject shown = QJsonDocument::fromJson(push.shown[0].payload.toUtf8()).object();
        EXPECT_EQ(shown.keys(), (QStringList { "data", "notification" }));
        // The source field is derived from the type: NEW_TWEET gives "TWEET".
        EXPECT_EQ(shown.value("data").toObject().value("source").toString(), "TWEET");
    }
    // This desktop cannot show one, and says so to the caller without throwing.
    EXPECT_FALSE(NotificationPayloadTester::simulateNotification("Hi", "There", NotificationType::ACCOUNT));
}

TEST_F(NotificationTest, PushDiagnosticsReportTheDesktopAndNeverThrow)
{
    // No ScriptedPush is installed in this test, so the answers come from the platform's own
    // facility.
    const QJsonObject diagnostics = FCMDiagnostics::getTokenDiagnostics();
    EXPECT_EQ(diagnostics.value("platform").toString(), "desktop");
    EXPECT_EQ(diagnostics.value("firebase").toString(), "not_supported");
    EXPECT_FALSE(diagnostics.value("timestamp").toString().isEmpty());

    // The reply is recognisable, so finding "queued" under serverResponse proves that the server's
    // JSON is handed back to the caller.
    service->route(Host::Api, "POST", "/push-notification/send-test", [](const Request &) {
        return Response::json(QJsonObject { { "queued", true } });
    });
    const QJsonObject sent = await(FCMDiagnostics::sendTestNotification(&DioClient::instance()));
    EXPECT_TRUE(sent.value("success").toBool());
    EXPECT_TRUE(sent.value("serverResponse").toObject().value("queued").toBool());
    const QList<Request> posts = service->requests(Host::Api, "/push-notification/send-test");
    ASSERT_EQ(posts.size(), 1);
    // Whole objects are compared, so an extra or missing key fails too. The token and environment
    // are sent as explicit nulls, and platform goes out as "ANDROID" although the diagnostics call
    // this machine "desktop".
    EXPECT_EQ(posts[0].json().toObject(),
        (QJsonObject {
            { "deviceToken", QJsonValue::Null }, { "platform", "ANDROID" }, { "environment", QJsonValue::Null } }));

    const QJsonObject verified = await(FCMDiagnostics::verifyServerCredentials(&DioClient::instance()));
    EXPECT_TRUE(verified.value("success").toBool());
    // value(0) returns a default request when none was recorded, so a missing call shows up as a
    // failed comparison below and not as a read past the end of the list.
    const QJsonObject verifyBody
        = service->requests(Host::Api, "/push-notification/verify-credentials").value(0).json().toObject();
    // The diagnostics travel in the request body, so the server is told that push is not supported
    // here.
    EXPECT_EQ(verifyBody.value("firebase").toString(), "not_supported");

    // With a 503 the call still returns an object: success is false, error holds some text, and
    // the diagnostics are attached as well, so a caller can report them without catching anything.
    service->fault(Host::Api, "POST", "/push-notification/verify-credentials", { .status = 503 });
    const QJsonObject failed = await(FCMDiagnostics::verifyServerCredentials(&DioClient::instance()));
    EXPECT_FALSE(failed.value("success").toBool());
    EXPECT_FALSE(failed.value("error").toString().isEmpty());
    EXPECT_EQ(failed.value("diagnostics").toObject().value("platform").toString(), "desktop");
}
