// The dashboard layout calls over loopback to the stand-in service: which
// replies count, the sentence each failure carries, its debug line, the
// exact PATCH body, and that a record that does not read is not turned into
// the user's sentence.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/dashboard_config_routes.h"
#include "services/dashboard/dashboard_config_service.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DashboardConfigServiceTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installDashboardConfigRoutes(*service);
    }

    // Replaces the route itself, so the reply stays in force for later calls until the route is
    // set again.
    void answer(const QByteArray &method, const QString &path, const QByteArray &body, int status = 200,
        const QByteArray &type = "application/json")
    {
        fake::Fault fault;
        fault.status = status;
        fault.body = body;
        // A 204 carries no body, and an empty body has nothing to label, so both go out as an
        // empty reply with just the status. The content type is not used on this branch.
        if (status == 204 || body.isEmpty()) {
            service->route(fake::Host::Api, method, path,
                [status](const fake::Request &) { return fake::Response::empty(status); });
            return;
        }
        service->route(fake::Host::Api, method, path,
            [body, status, type](const fake::Request &) { return fake::Response::text(body, status, type); });
    }

    // Valid only after at least one request has been recorded, since last() on an empty list is
    // undefined. Returns a copy, so later requests do not disturb it.
    fake::Request last() const { return service->requests().last(); }

    DashboardConfigService config { client() };
};

// One row per operation of the service. The same method and path serve to check what was sent and
// to place a fault or a route on it, so they must match the real request exactly.
struct Call
{
    const char *name;
    QByteArray method;
    QString path;
    QString fallback;
    // Drops the result so that operations with different return types fit one signature. The
    // lambdas capture nothing and take the service as a pointer, because a coroutine copies its
    // parameters into its frame but not its captures, which could be gone when it resumes.
    std::function<QCoro::Task<void>(DashboardConfigService *)> run;
};

// The PATCH row sends an empty list, which is enough here since these tests look at the reply. A
// new operation added as a row is picked up by each test that loops over the table.
const Call kCalls[] = {
    { "getConfig", "GET", "/dashboard/config", "Couldn't load dashboard config",
        [](DashboardConfigService *s) -> QCoro::Task<void> { co_await s->getConfig(); } },
    { "getWidgetCatalog", "GET", "/dashboard/widget-catalog", "Couldn't load widget catalog",
        [](DashboardConfigService *s) -> QCoro::Task<void> { co_await s->getWidgetCatalog(); } },
    { "patchConfig", "PATCH", "/dashboard/config", "Couldn't save dashboard changes",
        [](DashboardConfigService *s) -> QCoro::Task<void> { co_await s->patchConfig({}); } },
    { "resetConfig", "DELETE", "/dashboard/config/customizations", "Couldn't reset dashboard",
        [](DashboardConfigService *s) -> QCoro::Task<void> { co_await s->resetConfig(); } },
};

// The exception a call raised; none when it succeeded.
std::optional<DashboardConfigException> raised(QCoro::Task<void> task)
{
    try {
        // Only the service's own exception is caught below. Anything else, such as a
        // JsonShapeError, leaves this function and fails the test, so it cannot pass for a
        // translated failure.
        testsupport::await(std::move(task));
    } catch (const DashboardConfigException &error) {
        return error;
    }
    return std::nullopt;
}

// Turns the list-returning save into the Task<void> that raised() takes. The list is a by-value
// parameter, so it lives in the coroutine's frame across the suspension.
QCoro::Task<void> savedWithoutResult(DashboardConfigService *service, QList<WidgetCustomization> list)
{
    co_await service->patchConfig(std::move(list));
}

} // namespace

TEST_F(DashboardConfigServiceTest, EveryCallSucceedsAgainstTheStandIn)
{
    for (const Call &call : kCalls) {
        SCOPED_TRACE(call.name);
        EXPECT_FALSE(raised(call.run(&config)).has_value());
        EXPECT_EQ(last().method, call.method);
        EXPECT_EQ(last().path, call.path);
        // The token is the one stored in SetUp, which shows that each operation goes through the
        // signed-in client.
        EXPECT_EQ(last().header("authorization"), "Bearer tok");
    }
}

TEST_F(DashboardConfigServiceTest, ErrorRepliesCarryTheServersSentenceOrTheClientsDescription)
{
    for (const Call &call : kCalls) {
        // The three statuses are handled alike: the sentence comes from the body and the status is
        // passed on, with no wording special to 404 or 409.
        for (const int status : { 404, 409, 500 }) {
            SCOPED_TRACE(std::string(call.name) + " " + std::to_string(status));
            fake::Fault withMessage;
            withMessage.status = status;
            withMessage.body = R"({"status":"error","message":"Layout is locked"})";
            service->fault(fake::Host::Api, call.method, call.path, withMessage);
            // Must exist before the call, as the debug line is written while the failure is
            // translated.
            testsupport::MessageCapture capture;
            std::optional<DashboardConfigException> error = raised(call.run(&config));
            // Stops the test here when nothing was raised, since the lines below read the
            // optional's content.
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->message(), "Layout is locked");
            EXPECT_EQ(error->statusCode(), status);
            EXPECT_TRUE(capture.contains(
                QStringLiteral("[DashboardConfigService] badResponse %1: Layout is locked").arg(status)));
            EXPECT_EQ(error->toString(), QStringLiteral("DashboardConfigException(%1): Layout is locked").arg(status));

            // A message that is not text, or a body that is not JSON: the
            // client's own description, never the raw body.
            for (const QByteArray &body : { QByteArray(R"({"message":42})"), QByteArray("Bad Gateway") }) {
                // Keeps the status and swaps just the body, so a difference in the sentence can
                // come from the body alone.
                fake::Fault other = withMessage;
                other.body = body;
                service->fault(fake::Host::Api, call.method, call.path, other);
                error = raised(call.run(&config));
                ASSERT_TRUE(error.has_value());
                // The exact wording belongs to the client, so the test pins what it must not be:
                // the raw body or an empty text.
                EXPECT_NE(error->message(), QString::fromUtf8(body));
                EXPECT_FALSE(error->message().isEmpty());
                EXPECT_EQ(error->statusCode(), status);
            }
        }
    }
}

TEST_F(DashboardConfigServiceTest, ANoReplyFailureHasNoStatus)
{
    for (const Call &call : kCalls) {
        SCOPED_TRACE(call.name);
        fake::Fault drop;
        // The connection closes without a reply, so there is no status to report. This must stay
        // distinct from an error reply, which carries one.
        drop.dropConnection = true;
        drop.times = -1;
        service->fault(fake::Host::Api, call.method, call.path, drop);
        testsupport::MessageCapture capture;
        const std::optional<DashboardConfigException> error = raised(call.run(&config));
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->statusCode().has_value());
        EXPECT_FALSE(error->message().isEmpty());
        // Checks the prefix alone, because the rest of the line depends on how the network layer
        // words the failure.
        EXPECT_TRUE(capture.anyStartsWith(QStringLiteral("[DashboardConfigService] ")));
        // A missing status is written as null in the text, where an error reply shows its number,
        // as in DashboardConfigException(404).
        EXPECT_TRUE(error->toString().startsWith(QStringLiteral("DashboardConfigException(null): ")));
    }
}

TEST_F(DashboardConfigServiceTest, TranslationFallsBackToTheOperationsSentence)
{
    // Built by hand with no message and no status, so neither the server nor the client offers a
    // sentence and the operation's own has to be used. No request is needed, as the translation is
    // a static function.
    const HttpError bare(HttpError::Kind::ConnectionError, QString());
    testsupport::MessageCapture capture;
    const DashboardConfigException error = DashboardConfigService::toException(bare, "Couldn't reset dashboard");
    EXPECT_EQ(error.message(), "Couldn't reset dashboard");
    EXPECT_FALSE(error.statusCode().has_value());
    // The debug line holds the kind of failure, the status or null, and then the same sentence the
    // user gets.
    EXPECT_TRUE(capture.contains("[DashboardConfigService] connectionError null: Couldn't reset dashboard"));
}

TEST_F(DashboardConfigServiceTest, RepliesOtherThanTwoHundredWithAnObjectAreUnexpected)
{
    // The four rows cover two ways to fail: a 200 whose body is not a whole JSON object, and a
    // status other than 200. The 201 row has a well-formed object and is still refused, which
    // shows that its status alone decides.
    const struct
    {
        const char *name;
        int status;
        QByteArray body;
    } replies[] = {
        { "a JSON list", 200, "[1,2]" },
        { "cut-off JSON", 200, R"({"customizations":[)" },
        { "no content", 204, "" },
        { "created", 201, R"({"seedLayoutId":"s","customizations":[],"entries":[]})" },
    };
    for (const Call &call : kCalls) {
        for (const auto &reply : replies) {
            // A reset reads no body: only its status counts.
            if (call.method == "DELETE" && reply.status == 200)
                continue;
            SCOPED_TRACE(std::string(call.name) + ", " + reply.name);
            // Set again for each row, replacing the reply of the row before. A reset therefore
            // meets just the 204 and 201 replies, since the 200 rows are skipped for it.
            answer(call.method, call.path, reply.body, reply.status);
            const std::optional<DashboardConfigException> error = raised(call.run(&config));
            ASSERT_TRUE(error.has_value());
            // The sentence names the status received even when that was 200, so cut-off JSON reads
            // "Unexpected response (200)".
            EXPECT_EQ(error->message(), QStringLiteral("Unexpected response (%1)").arg(reply.status));
            EXPECT_EQ(error->statusCode(), reply.status);
        }
    }
}

TEST_F(DashboardConfigServiceTest, RecordsThatDoNotReadReachTheCallerUnchanged)
{
    // All three replies are a 200 with an object, so they pass the reply check and fail later,
    // while the records are read. Here an entry is a text where an object is expected.
    answer("GET", "/dashboard/widget-catalog", R"({"entries":["tasks.overdue"]})");
    EXPECT_THROW(testsupport::await(config.getWidgetCatalog()), JsonShapeError);
    // The entry has a size and an order but no shapeId, without which it cannot be tied to a
    // widget.
    answer("PATCH", "/dashboard/config", R"({"customizations":[{"size":"small","order":0}]})");
    EXPECT_THROW(testsupport::await(config.patchConfig({})), JsonShapeError);
    // An empty list of customizations is fine in itself; what is missing is the seedLayoutId.
    answer("GET", "/dashboard/config", R"({"customizations":[]})");
    EXPECT_THROW(testsupport::await(config.getConfig()), JsonShapeError);
}

TEST_F(DashboardConfigServiceTest, ReadsTheDocumentTheCatalogueAndTheStoredList)
{
    const DashboardConfig document = testsupport::await(config.getConfig());
    EXPECT_EQ(document.seedLayoutId, "seed.small-business.v3");
    ASSERT_FALSE(document.customizations.isEmpty());
    EXPECT_EQ(document.customizations.first().shapeId, "today_briefing.digest");

    const QList<CatalogEntry> catalog = testsupport::await(config.getWidgetCatalog());
    ASSERT_FALSE(catalog.isEmpty());
    EXPECT_EQ(catalog.first().moduleId, QStringLiteral("today_briefing"));

    // A missing list reads as an empty catalogue, whereas an entry of the wrong kind throws. An
    // empty result therefore does not prove that the server sent an empty list.
    answer("GET", "/dashboard/widget-catalog", R"({"status":"ok"})");
    EXPECT_TRUE(testsupport::await(config.getWidgetCatalog()).isEmpty());
    // The save reply follows the same rule: no customizations key gives an empty list and no
    // error.
    answer("PATCH", "/dashboard/config", R"({"seedLayoutId":"s"})");
    EXPECT_TRUE(testsupport::await(config.patchConfig({})).isEmpty());
}

TEST_F(DashboardConfigServiceTest, PatchSendsEachCustomizationInItsWireForm)
{
    const QList<WidgetCustomization> list {
        { "tasks.overdue", WidgetSizeOption::large, 0, false },
        { "calendar.upcoming", WidgetSizeOption::small, 1, true },
    };
    const QList<WidgetCustomization> stored = testsupport::await(config.patchConfig(list));
    // A byte comparison, so the key order shapeId, size, order, hidden is fixed along with the
    // values. The two entries differ in size and in hidden, so a constant written in place of
    // either field would fail.
    EXPECT_EQ(last().body,
        R"({"customizations":[{"shapeId":"tasks.overdue","size":"large","order":0,"hidden":false},)"
        R"({"shapeId":"calendar.upcoming","size":"small","order":1,"hidden":true}]})");
    // The result is the list read from the server's reply, and the round trip must lose no field.
    EXPECT_EQ(stored, list);

    testsupport::await(config.patchConfig({}));
    // An empty list is sent as an empty array and the key is not left out, so the request still
    // states the whole new layout.
    EXPECT_EQ(last().body, R"({"customizations":[]})");
}

TEST_F(DashboardConfigServiceTest, TheStandInsSwitchesRefuseASaveAsTheyAreNamed)
{
    // The shape id in the saved list selects the reply, so no fault needs to be set. The malformed
    // row answers 200 with a body that does not read, which is why it expects a status together
    // with the sentence for unexpected replies.
    const struct
    {
        const char *shapeId;
        // Optional so that it compares directly with statusCode(), which may be empty too.
        std::optional<int> status;
        QString message;
    } switches[] = {
        { "fail-404.gone", 404, "This dashboard no longer exists" },
        { "fail-409.race", 409, "Your dashboard was changed on another device" },
        { "fail-500.down", 500, "Something went wrong saving your dashboard" },
        { "malformed-.cut", 200, "Unexpected response (200)" },
    };
    for (const auto &s : switches) {
        SCOPED_TRACE(s.shapeId);
        const QList<WidgetCustomization> list { { QString::fromLatin1(s.shapeId), WidgetSizeOption::medium, 0,
            false } };
        const std::optional<DashboardConfigException> error = raised(savedWithoutResult(&config, list));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->statusCode(), s.status);
        EXPECT_EQ(error->message(), s.message);
    }
    // A refused save leaves the stored layout as it was.
    EXPECT_EQ(testsupport::await(config.getConfig()).customizations.first().shapeId, "today_briefing.digest");
}
