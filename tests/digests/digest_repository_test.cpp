// The digest repository over loopback: the boolean success of the digest
// routes, paging through the history, and that no failure reaches the page.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "repositories/digest_repository.h"
#include "routes/digest_routes.h"
#include "services/http/dio_client.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Pairs a failing status with a well-formed JSON body, so the tests that use it cover an error
// answer with a readable body, not a broken connection or a garbled reply.
fake::Fault digestFault(int status)
{
    fake::Fault fault;
    fault.status = status;
    fault.body = R"({"success":false,"message":"No"})";
    return fault;
}

class DigestRepositoryTest : public HttpTest
{
protected:
    // The default digest routes are in place before each test body runs, so a test replaces only
    // the route it cares about and the others keep answering.
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installDigestRoutes(*service);
    }

    // Answers with status 200 whatever the body holds, so a test that uses it is about how the
    // body is read. The body and the delay are captured by value because the handler runs on a
    // later request, after this call has returned.
    void serve(const QByteArray &method, const QString &pattern, const QByteArray &body, int delayMs = 0)
    {
        service->route(fake::Host::Api, method, pattern, [body, delayMs](const fake::Request &) {
            fake::Response response = fake::Response::text(body, 200, "application/json");
            response.delayMs = delayMs;
            return response;
        });
    }

    DigestRepository digests { DioClient::instance() };
    testsupport::MessageCapture log;
};

} // namespace

TEST_F(DigestRepositoryTest, PagesThroughTheHistory)
{
    QStringList ids;
    int page = 1;
    int pages = 0;
    DigestListResponse reply;
    // The page total is known only from a reply, so the first request goes out unconditionally.
    // With 45 digests at 20 a page the replies hold 20, 20 and 5, and the loop stops when 3 < 3 is
    // false. A failed fetch would also end it, since its total of pages is 0.
    do {
        reply = testsupport::await(digests.getDigests(page));
        for (const Digest &digest : reply.digests)
            ids << digest.id;
        EXPECT_EQ(service->requests().last().query.toString(), QStringLiteral("page=%1&limit=20").arg(page));
        ++pages;
        ++page;
    } while (reply.pagination.page < reply.pagination.totalPages);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(ids.size(), 45);
    EXPECT_EQ(ids.first(), "digest-1");
    EXPECT_EQ(ids.last(), "digest-45");

    // There is no pagination object here, and the expected total of 1 shows that the body was
    // parsed: a failed fetch reports 0 pages.
    serve("GET", "/digest/history", R"({"success":false,"data":{"items":[]}})");
    const DigestListResponse unsuccessful = testsupport::await(digests.getDigests(1));
    EXPECT_TRUE(unsuccessful.digests.isEmpty());
    EXPECT_EQ(unsuccessful.pagination.totalPages, 1) << "parsed whatever success says";
}

TEST_F(DigestRepositoryTest, HistoryFailuresGiveTheAskedPage)
{
    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        service->fault(fake::Host::Api, "GET", "/digest/history", digestFault(status));
        log.clear();
        // Page 3 is asked for so that a reply falling back to page 1 could not pass.
        const DigestListResponse failed = testsupport::await(digests.getDigests(3));
        EXPECT_TRUE(failed.digests.isEmpty());
        EXPECT_EQ(failed.pagination.page, 3);
        EXPECT_EQ(failed.pagination.totalPages, 0);
        EXPECT_TRUE(log.anyStartsWith("[DigestRepository] Error fetching digests: "));
    }
    // The total is text where a number belongs. The 200 status does not help: the result is the 0
    // pages of a failed fetch, not the 1 page of a reply that merely lacks pagination.
    serve("GET", "/digest/history", R"({"data":{"pagination":{"total":"12"}}})");
    EXPECT_EQ(testsupport::await(digests.getDigests(2)).pagination.totalPages, 0);
}

TEST_F(DigestRepositoryTest, LatestNeedsTheBooleanSuccess)
{
    const std::optional<Digest> latest = testsupport::await(digests.getLatestDigest());
    ASSERT_TRUE(latest);
    EXPECT_TRUE(latest->hasAudio());

    // The first three replies hold no usable digest and give an empty result quietly. The last one
    // passes the success check, but its id is a number, so reading the digest fails and that is
    // logged.
    const struct
    {
        const char *reply;
        bool logged;
    } cases[] = {
        { R"({"success":true,"data":null})", false },
        { R"({"status":"success","data":{"id":"x"}})", false },
        { R"({"success":"true","data":{"id":"x"}})", false },
        { R"({"success":true,"data":{"id":5}})", true },
    };
    for (const auto &c : cases) {
        serve("GET", "/digest/latest", c.reply);
        log.clear();
        EXPECT_FALSE(testsupport::await(digests.getLatestDigest())) << c.reply;
        EXPECT_EQ(log.anyStartsWith("[DigestRepository] Error fetching latest digest: "), c.logged) << c.reply;
    }
}

TEST_F(DigestRepositoryTest, OneDigestWithOrWithoutEnvelope)
{
    const std::optional<Digest> wrapped = testsupport::await(digests.getDigest("digest-7"));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->id, "digest-7");

    // The slash in the id must be sent as %2F; left bare it would split the id into two path
    // segments.
    serve("GET", "/digest/:id", R"({"id":"bare","content":"Hi"})");
    const std::optional<Digest> bare = testsupport::await(digests.getDigest("x/y"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->id, "bare");
    EXPECT_EQ(service->requests().last().path, "/digest/x%2Fy");

    // An empty body counts as no digest and not as an error, hence the empty log.
    serve("GET", "/digest/:id", "");
    log.clear();
    EXPECT_FALSE(testsupport::await(digests.getDigest("empty")));
    EXPECT_TRUE(log.lines().isEmpty());

    // The route served above would still answer for "missing", so the default routes are restored
    // first.
    service->clearRoutes();
    fake::installDigestRoutes(*service);
    EXPECT_FALSE(testsupport::await(digests.getDigest("missing")));
    EXPECT_TRUE(log.anyStartsWith("[DigestRepository] Error fetching digest missing: "));

    // As a path segment ".." would point at the parent path, so the id is turned down before a
    // request is sent; the unchanged request count shows it.
    const int before = service->requests().size();
    EXPECT_FALSE(testsupport::await(digests.getDigest("..")));
    EXPECT_EQ(service->requests().size(), before);
}

TEST_F(DigestRepositoryTest, GenerateAudio)
{
    const std::optional<QJsonObject> audio = testsupport::await(digests.generateAudio("digest-2"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->value("audioUrl").toString(), "https://cdn.example.test/digests/digest-2.mp3");
    EXPECT_EQ(service->requests().last().method, "POST");

    // Success is true but the data is a string, and audio details are accepted only as an object.
    serve("POST", "/digest/:id/audio", R"({"success":true,"data":"nope"})");
    log.clear();
    EXPECT_FALSE(testsupport::await(digests.generateAudio("digest-2")));
    EXPECT_TRUE(log.anyStartsWith("[DigestRepository] Error generating audio for digest-2: "));

    service->fault(fake::Host::Api, "POST", "/digest/digest-3/audio", digestFault(500));
    log.clear();
    EXPECT_FALSE(testsupport::await(digests.generateAudio("digest-3")));
    EXPECT_TRUE(log.anyStartsWith("[DigestRepository] Error generating audio for digest-3: "));
}
