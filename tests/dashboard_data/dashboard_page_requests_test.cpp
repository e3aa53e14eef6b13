// The page's requests beside the module stream, over loopback to the
// stand-in: a widget's resync and a digest's audio address.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "routes/dashboard_stream_routes.h"
#include "routes/digest_routes.h"
#include "services/dashboard/dashboard_service.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Serves two kinds of request, a widget's resync and a digest's audio, so both sets of routes are
// installed. Failures are compared as plain text through outcome().
class DashboardPageRequestsTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        stand = fake::installDashboardStreamRoutes(*service);
        fake::installDigestRoutes(*service);
    }

    // What a call ended with: "" for success, else the failure's text or
    // "status N".
    template<typename T> QString outcome(QCoro::Task<T> task)
    {
        // HttpError has its own handler ahead of the general one, so a reply's status is reported
        // and not its message. A failure without a status, such as a dropped connection, reads
        // "status 0".
        try {
            testsupport::await(std::move(task));
            return {};
        } catch (const HttpError &error) {
            return QStringLiteral("status %1").arg(error.statusCode().value_or(0));
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    }

    std::shared_ptr<fake::DashboardStreamState> stand;
};

TEST_F(DashboardPageRequestsTest, AResyncPostsOnceForTheShapeAsOneSegment)
{
    DashboardService dashboard(DioClient::instance());
    const QString shape = stand->modules.first().shapeId;
    EXPECT_EQ(outcome(dashboard.resyncWidget(shape)), QString());
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/dashboard/widgets/" + shape + "/resync");
    // ASSERT and not EXPECT, because first() on an empty list below would be undefined. The exact
    // count also shows that one call posts once.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "POST");
    EXPECT_TRUE(sent.first().body.isEmpty());

    struct Case
    {
        const char *name;
        std::optional<int> status;
        QString outcome;
    };
    const Case failures[] = {
        { "unknown", 404, "status 404" },
        { "conflict", 409, "status 409" },
        { "server error", 500, "status 500" },
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        service->fault(fake::Host::Api, "POST", "/dashboard/widgets/:shape/resync", { .status = c.status });
        EXPECT_EQ(outcome(dashboard.resyncWidget(shape)), c.outcome);
    }

    // Ids that would name another route never leave the client; others are
    // one encoded segment.
    service->clearRequests();
    // In a URL path, "." and ".." are resolved away and an empty segment names nothing:
    // /dashboard/widgets/../resync would become /dashboard/resync. The call must fail before
    // sending, so the record below stays empty.
    for (const char *bad : { "", ".", ".." })
        EXPECT_FALSE(outcome(dashboard.resyncWidget(QString::fromLatin1(bad))).isEmpty()) << bad;
    EXPECT_TRUE(service->requests().isEmpty());
    // The outcome is ignored, since what matters here is the path that was sent. The slashes are
    // encoded as %2F, which keeps a/../b a single segment; its dots need no encoding because they
    // no longer stand alone between slashes.
    outcome(dashboard.resyncWidget(QStringLiteral("a/../b")));
    ASSERT_EQ(service->requests().size(), 1);
    EXPECT_EQ(service->requests().first().path, "/dashboard/widgets/a%2F..%2Fb/resync");
    EXPECT_EQ(service->requests().first().params.value("shape"), "a/../b");
}

TEST_F(DashboardPageRequestsTest, ADigestsAudioAddressIsTakenOnlyAsAWebAddress)
{
    DashboardService dashboard(DioClient::instance());
    EXPECT_EQ(testsupport::await(dashboard.digestAudioUrl(QStringLiteral("digest-1"))),
        QUrl(QStringLiteral("https://cdn.example.test/digests/digest-1.mp3")));
    EXPECT_EQ(service->count(fake::Host::Api, "/digest/digest-1/audio"), 1);

    // Each row replaces the whole reply, so the address checks run on exactly the body given.
    struct Case
    {
        const char *name;
        fake::Fault fault;
        QString outcome;
    };
    // Shared by the 200 replies that yield no usable address, whether the field is missing, empty,
    // of another type, of a scheme other than the web's or without a host. Even cut-off JSON ends
    // in this sentence and not in a parsing error.
    const QString none = QStringLiteral("No audioUrl in response");
    const Case cases[] = {
        { "no data", { .status = 200, .body = R"({"success":true})" }, none },
        { "empty address", { .status = 200, .body = R"({"data":{"audioUrl":""}})" }, none },
        { "address of another kind", { .status = 200, .body = R"({"data":{"audioUrl":42}})" }, none },
        { "a local file", { .status = 200, .body = R"({"data":{"audioUrl":"file:///etc/passwd"}})" }, none },
        { "another scheme", { .status = 200, .body = R"({"data":{"audioUrl":"smb://share/a.mp3"}})" }, none },
        { "no host", { .status = 200, .body = R"({"data":{"audioUrl":"https:///a.mp3"}})" }, none },
        { "malformed", { .status = 200, .body = R"({"data":{"audio)" }, none },
        { "not found", { .status = 404 }, "status 404" },
        { "server error", { .status = 500 }, "status 500" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The address is asked for with a POST, so a fault placed on GET would not be met.
        service->fault(fake::Host::Api, "POST", "/digest/:id/audio", c.fault);
        EXPECT_EQ(outcome(dashboard.digestAudioUrl(QStringLiteral("digest-1"))), c.outcome);
    }
    // Clears the requests of the cases above, so the empty record below speaks for the bad ids
    // alone.
    service->clearRequests();
    for (const char *bad : { "", ".", ".." })
        EXPECT_FALSE(outcome(dashboard.digestAudioUrl(QString::fromLatin1(bad))).isEmpty()) << bad;
    EXPECT_TRUE(service->requests().isEmpty());
}

} // namespace
