// The social account service (api and social-media hosts) and the
// latest-updates feed over loopback HTTP to the stand-in service: whose user
// id each request carries, paths, query words and bodies, how each reply is
// unwrapped, what each failure gives, and the feed's cache.
#include "async_wait.h"
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "models/saga_review.h"
#include "repositories/social_update_repository.h"
#include "routes/social_routes.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/social/content_service.h"
#include "services/social/sm_account_service.h"
#include "services/storage/preference_store.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::await;
using testsupport::MessageCapture;

class SignedInSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return contextId; }
    std::optional<QString> signedInUserId() const override { return userId; }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }

    // The two defaults differ on purpose for the checks: "user-7" in a request shows that the
    // context id was used, while "record-7" would show that the signed-in id was taken instead.
    std::optional<QString> contextId = QStringLiteral("user-7");
    std::optional<QString> userId = QStringLiteral("record-7");
};

class SocialAccountsContentTest : public ConversationServicesTest
{
protected:
    void SetUp() override
    {
        ConversationServicesTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // usable directory for its preference file.
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        // The lambda reads the member each time the clock is asked, so a test ages cached entries
        // by adding seconds to now, without waiting.
        DataCache::setClockForTesting([this] { return now; });
        fake::installSocialRoutes(*service);
        AuthSession::install(&signedIn);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is taken out before the
        // fixture and its session are destroyed.
        AuthSession::install(nullptr);
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        ConversationServicesTest::TearDown();
    }

    // Sets the reply for one method and path on the social-media host; the api host has its own
    // helper, serve. The handler runs later, when a request arrives, so it holds body and status
    // by value. Tests register the same pattern repeatedly and rely on the newest reply being the
    // one that answers.
    void serveSm(const QByteArray &method, const QString &pattern, const QJsonValue &body, int status = 200)
    {
        service->route(fake::Host::Sm, method, pattern,
            [body, status](const fake::Request &) { return fake::Response::json(body, status); });
    }
    // Gives the newest request seen on one social-media path. If there was none, it records a
    // failure and returns an empty request, since last() must not be called on an empty list. The
    // check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
    fake::Request lastSm(const QString &path) const
    {
        const QList<fake::Request> seen = service->requests(fake::Host::Sm, path);
        EXPECT_FALSE(seen.isEmpty()) << path.toStdString();
        return seen.isEmpty() ? fake::Request {} : seen.last();
    }
    // Keeps the api host's requests whatever their path. Tests use it where the path itself is
    // under test, as with escaped ids, or where the number of requests has to stay the same.
    QList<fake::Request> apiRequests() const
    {
        QList<fake::Request> seen;
        for (const fake::Request &request : service->requests()) {
            if (request.host == fake::Host::Api)
                seen.append(request);
        }
        return seen;
    }
    // The api host's counterpart of lastSm, with the same empty request and recorded failure when
    // the path was never asked for.
    fake::Request lastApi(const QString &path) const
    {
        const QList<fake::Request> seen = service->requests(fake::Host::Api, path);
        EXPECT_FALSE(seen.isEmpty()) << path.toStdString();
        return seen.isEmpty() ? fake::Request {} : seen.last();
    }

    QTemporaryDir dir;
    // In seconds, the unit of ContentService::kCacheSeconds, which tests add to it. The checks
    // depend on how far it moves, not on where it starts.
    qint64 now = 1'700'000'000;
    SignedInSession signedIn;
    MessageCapture capture;
};

// Checks the choice of id in all three places it travels: the path of an api request, a JSON body
// and a query string. The signed-in id is used only when the context has no id; with neither, the
// id is an empty text and the requests are still sent.
TEST_F(SocialAccountsContentTest, TheUserIdComesFromTheContextElseTheSignedInUser)
{
    struct Case
    {
        std::optional<QString> context;
        std::optional<QString> user;
        // The path as it is sent, still percent-encoded, while userId below is the plain text
        // expected after decoding. For "a/b?c" the path must end in "a%2Fb%3Fc"; unescaped, the
        // slash would add a segment and the question mark would begin the query.
        const char *accountsPath;
        const char *userId;
    };
    // An empty context id counts as present: the second row expects "" although "rec-1" is
    // available. Only std::nullopt in the third row lets the signed-in id through.
    const Case cases[] = {
        { QString("ctx-1"), QString("rec-1"), "/sm-accounts/ctx-1", "ctx-1" },
        { QString(""), QString("rec-1"), "/sm-accounts/", "" },
        { std::nullopt, QString("rec-1"), "/sm-accounts/rec-1", "rec-1" },
        { std::nullopt, std::nullopt, "/sm-accounts/", "" },
        { QString("a/b?c"), std::nullopt, "/sm-accounts/a%2Fb%3Fc", "a/b?c" },
    };
    for (const Case &c : cases) {
        signedIn.contextId = c.context;
        signedIn.userId = c.user;
        // Dropping the earlier requests lets the size check below prove that one getAccounts call
        // sends exactly one api request, and makes seen[0] belong to this row.
        service->clearRequests();
        // The wildcard has to cover ids of every form in the table, including the two rows that
        // leave nothing after the last slash.
        serve("GET", "/sm-accounts/*", success(QJsonObject { { "accounts", QJsonArray {} } }));
        (void)await(SMAccountService(DioClient::instance()).getAccounts("SOCIAL"));
        const QList<fake::Request> seen = apiRequests();
        ASSERT_EQ(seen.size(), 1) << c.accountsPath;
        EXPECT_EQ(seen[0].path, c.accountsPath);
        EXPECT_EQ(seen[0].query.toString(), "category=SOCIAL");

        (void)await(SMAccountService(DioClient::instance()).getInstagramPosts("ig-1"));
        EXPECT_EQ(
            QJsonDocument::fromJson(lastSm("/instagram/media").body).object().value("userId").toString(), c.userId);
        (void)await(SMAccountService(DioClient::instance()).getFacebookProfile("fb-1"));
        // The value is compared fully decoded, so the check is about the id that arrives and not
        // about which of its characters were escaped on the way.
        EXPECT_EQ(lastSm("/facebook/get-user-profile").query.queryItemValue("userId", QUrl::FullyDecoded), c.userId);
    }
    // Having no session at all is different from a session without ids, yet it also gives an empty
    // text and not a failure. TearDown clears the session again afterwards.
    AuthSession::install(nullptr);
    EXPECT_EQ(SMAccountService::userId(), "");
}

// Bodies and most queries are compared as exact text, so the order of keys is part of the check.
// QJsonObject keeps its keys sorted, which would put accountId before userId; a request body built
// that way would not match the texts expected here.
TEST_F(SocialAccountsContentTest, RequestsCarryTheirKeysInOrder)
{
    // The category decides which demo accounts come back: one for "WHATSAPP" and three for
    // "SOCIAL". The size is asserted first because the next line reads element 0.
    const QList<SMAccount> accounts = await(SMAccountService(DioClient::instance()).getAccounts("WHATSAPP"));
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0].platform, "WHATSAPP");
    EXPECT_EQ(await(SMAccountService(DioClient::instance()).getAccounts("SOCIAL")).size(), 3);

    EXPECT_EQ(await(SMAccountService(DioClient::instance()).getInstagramPosts("ig-17841400")).size(), 6);
    // The Instagram reads post a JSON body while the Facebook reads below use a query string. Both
    // send a limit of 25 that the caller never passes.
    EXPECT_EQ(lastSm("/instagram/media").body, R"({"userId":"user-7","accountId":"ig-17841400","limit":25})");
    const QList<FacebookPost> posts = await(SMAccountService(DioClient::instance()).getFacebookPosts("fb-10442"));
    ASSERT_EQ(posts.size(), 5);
    EXPECT_EQ(posts[0].likeCount, 88);
    EXPECT_TRUE(posts[2].isVideo());
    EXPECT_EQ(lastSm("/facebook/get-user-posts").query.toString(), "userId=user-7&pageId=fb-10442&limit=25");
    EXPECT_EQ(await(SMAccountService(DioClient::instance()).getPublicInstagramPosts("@harbourkitchen")).size(), 6);
    EXPECT_EQ(lastSm("/instagram/public-posts").body, R"({"handle":"@harbourkitchen"})");
    // The address being looked up has its own "?", "=" and "&". Unless it is escaped inside the
    // query, "x=2" would become a separate parameter and the url value would end at "id=1".
    EXPECT_EQ(await(SMAccountService(DioClient::instance()).getPublicFacebookPosts("https://fb.example.com/p?id=1&x=2"))
                  .size(),
        5);
    EXPECT_EQ(lastSm("/facebook/get-user-posts").query.queryItemValue("url", QUrl::FullyDecoded),
        "https://fb.example.com/p?id=1&x=2");
    // Public posts and a page's own posts share this path and differ only in their query, so a
    // public lookup must carry the url and leave the user id out.
    EXPECT_FALSE(lastSm("/facebook/get-user-posts").query.hasQueryItem("userId"));

    const InstagramProfile ig = await(SMAccountService(DioClient::instance()).getInstagramProfile("ig-17841400"));
    EXPECT_EQ(ig.followersCount, 10240);
    // The account id is sent twice: as the only entry of the handles list and again as accountId.
    EXPECT_EQ(lastSm("/instagram/profiles").body,
        R"({"handles":["ig-17841400"],"userId":"user-7","accountId":"ig-17841400"})");
    const FacebookProfile fb = await(SMAccountService(DioClient::instance()).getFacebookProfile("fb-10442"));
    EXPECT_EQ(fb.bio, "Harbour-front seafood kitchen.");
    EXPECT_EQ(fb.profilePicture, "https://cdn.example.com/fb/avatar.jpg");
    EXPECT_EQ(lastSm("/facebook/get-user-profile").query.toString(), "userId=user-7&pageId=fb-10442");

    EXPECT_EQ(
        await(SMAccountService(DioClient::instance()).getLinkedInPostInsights("li-1", "urn:li:share:9")).value("reach"),
        3980);
    // The expected order differs from that of the arguments: the post comes before the provider id
    // in the body, although the call takes the account first and the post second.
    EXPECT_EQ(lastSm("/linkedin/post-analytics").body,
        R"({"userId":"user-7","postUrn":"urn:li:share:9","providerId":"li-1"})");
    EXPECT_EQ(
        await(SMAccountService(DioClient::instance()).getInstagramPostInsights("ig-1", "m-1")).value("saves"), 37);
    EXPECT_EQ(lastSm("/instagram/get-post-insights").body, R"({"userId":"user-7","igUserId":"ig-1","mediaId":"m-1"})");
    (void)await(SMAccountService(DioClient::instance()).getFacebookPostInsights("fb-1", "fb-1_2"));
    // With no content type given, the key is left out entirely and not sent empty. The call after
    // this one passes "VIDEO" and expects contentType as the last key.
    EXPECT_EQ(lastSm("/facebook/get-post-insights").query.toString(), "userId=user-7&pageId=fb-1&postId=fb-1_2");
    (void)await(SMAccountService(DioClient::instance()).getFacebookPostInsights("fb-1", "fb-1_2", QString("VIDEO")));
    EXPECT_EQ(lastSm("/facebook/get-post-insights").query.toString(),
        "userId=user-7&pageId=fb-1&postId=fb-1_2&contentType=VIDEO");
}

// Each row installs one reply, makes one call and counts what the caller got. A list that is
// absent or of the wrong type reads as zero items in these rows, while entries that can't be read
// are tested as failures separately.
TEST_F(SocialAccountsContentTest, EachReadUnwrapsItsOwnShapes)
{
    // The check takes this local struct's implicit copy constructor for a
    // coroutine, as the function around it holds coroutine lambdas.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Case
    {
        const char *what;
        const char *method;
        const char *path;
        QJsonValue body;
        // Holds a function and not a task, because a QCoro task starts running as soon as it is
        // created. The request must not go out before the row's reply has been installed.
        std::function<QCoro::Task<int>()> read; // the number of items the caller got
        int expected;
    };
    const QJsonObject item { { "id", "p1" } };
    // Both entries have the same id, so a result of 2 also shows that the reads don't drop
    // duplicates.
    const QJsonArray two { item, item };
    // The service is a temporary inside the awaited expression. It lives until that whole
    // expression ends, so it is still there when the coroutine resumes with the reply.
    const auto accounts = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getAccounts("SOCIAL")).size());
    };
    const auto igPosts = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getInstagramPosts("a")).size());
    };
    const auto fbPosts = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getFacebookPosts("p")).size());
    };
    const auto igPublic = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getPublicInstagramPosts("h")).size());
    };
    const auto fbPublic = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getPublicFacebookPosts("u")).size());
    };
    // Insights come back as one JSON object, so size() here counts its keys: {"reach": 1} gives 1,
    // and a reply whose data is a list gives an empty object and 0.
    const auto insights = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getInstagramPostInsights("a", "m")).size());
    };
    const auto igComments = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getInstagramComments("a", "m")).size());
    };
    const auto fbComments = []() -> QCoro::Task<int> {
        co_return int((co_await SMAccountService(DioClient::instance()).getFacebookComments("p", "x")).size());
    };
    // What matters is where each read falls back. Instagram media accepts data.data or data
    // itself. Public posts use data.posts, then data as a list, and turn to the top-level posts
    // when data is absent or a text; data that is an object without posts gives 0. Entries that
    // are not objects are dropped from public lists, so item, 3, item counts as 2. An "error"
    // status does not stop the accounts from being read.
    const Case cases[] = {
        { "accounts", "GET", "/sm-accounts/:id", success(QJsonObject { { "accounts", two } }), accounts, 2 },
        { "accounts absent", "GET", "/sm-accounts/:id", success(QJsonObject {}), accounts, 0 },
        { "accounts a text", "GET", "/sm-accounts/:id", success(QJsonObject { { "accounts", "x" } }), accounts, 0 },
        { "no status looked at", "GET", "/sm-accounts/:id",
            QJsonObject { { "status", "error" }, { "data", QJsonObject { { "accounts", two } } } }, accounts, 2 },
        { "media under data.data", "POST", "/instagram/media", success(QJsonObject { { "data", two } }), igPosts, 2 },
        { "media under data", "POST", "/instagram/media", success(two), igPosts, 2 },
        { "media data without data", "POST", "/instagram/media", success(QJsonObject { { "items", two } }), igPosts,
            0 },
        { "fb posts under data", "GET", "/facebook/get-user-posts", success(two), fbPosts, 2 },
        { "fb posts at the top", "GET", "/facebook/get-user-posts", QJsonObject { { "posts", two } }, fbPosts, 2 },
        { "fb posts data an object", "GET", "/facebook/get-user-posts", success(QJsonObject {}), fbPosts, 0 },
        { "public posts under data.posts", "POST", "/instagram/public-posts",
            success(QJsonObject { { "posts", QJsonArray { item, 3, item } } }), igPublic, 2 },
        { "public data without posts", "POST", "/instagram/public-posts", success(QJsonObject {}), igPublic, 0 },
        { "public posts at the top", "POST", "/instagram/public-posts", QJsonObject { { "posts", two } }, igPublic, 2 },
        { "public data a list", "POST", "/instagram/public-posts", success(QJsonArray { item, "x" }), igPublic, 1 },
        { "public data a text", "POST", "/instagram/public-posts", QJsonObject { { "data", "x" }, { "posts", two } },
            igPublic, 2 },
        { "fb public data without posts", "GET", "/facebook/get-user-posts", success(QJsonObject {}), fbPublic, 0 },
        { "insights", "POST", "/instagram/get-post-insights", success(QJsonObject { { "reach", 1 } }), insights, 1 },
        { "insights a list", "POST", "/instagram/get-post-insights", success(QJsonArray { 1 }), insights, 0 },
        { "comments under data.data", "POST", "/instagram/get-comments", success(QJsonObject { { "data", two } }),
            igComments, 2 },
        { "comments under data", "GET", "/facebook/get-comments", success(two), fbComments, 2 },
        { "comments data empty", "GET", "/facebook/get-comments", success(QJsonObject {}), fbComments, 0 },
    };
    for (const Case &c : cases) {
        // Accounts live on the api host and the other paths in the table on the social-media host,
        // so the prefix decides which host gets the reply.
        if (QByteArray(c.path).startsWith("/sm-accounts"))
            serve(c.method, c.path, c.body);
        else
            serveSm(c.method, c.path, c.body);
        QCoro::Task<int> reading = c.read();
        EXPECT_EQ(await(std::move(reading)), c.expected) << c.what;
    }

    // The check takes this local struct's implicit copy constructor for a
    // coroutine, as the function around it holds coroutine lambdas.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct ProfileCase
    {
        const char *what;
        QJsonValue body;
        // No value means the call succeeded but gave a profile without a name, as happens for an
        // empty list or a text under data. From a list of profiles, only the first is used.
        std::optional<QString> name;
    };
    const ProfileCase profiles[] = {
        { "the first of two",
            success(QJsonArray { QJsonObject { { "name", "one" } }, QJsonObject { { "name", "two" } } }),
            QString("one") },
        { "an empty list", success(QJsonArray {}), std::nullopt },
        { "an object", success(QJsonObject { { "name", "obj" } }), QString("obj") },
        { "a text", success("x"), std::nullopt },
    };
    for (const ProfileCase &c : profiles) {
        serveSm("POST", "/instagram/profiles", c.body);
        EXPECT_EQ(await(SMAccountService(DioClient::instance()).getInstagramProfile("a")).name, c.name) << c.what;
    }
    // This reply has no envelope: the fields stand at the top level and must still be read, with
    // fan_count arriving as fanCount.
    serveSm("GET", "/facebook/get-user-profile", QJsonObject { { "name", "bare" }, { "fan_count", 5 } });
    const FacebookProfile bare = await(SMAccountService(DioClient::instance()).getFacebookProfile("p"));
    EXPECT_EQ(bare.name, "bare");
    EXPECT_EQ(bare.fanCount, 5);
}

// A failing read must do two things: write one line to the log and let the original kind of
// exception reach the caller, who can then tell an unreadable reply from a failed request.
TEST_F(SocialAccountsContentTest, FailuresAreLoggedOnceAndReachTheCaller)
{
    struct Case
    {
        const char *what;
        QJsonValue body;
        int status;
        // True where the reply arrives with status 200 but its content can't be read, which must
        // throw JsonShapeError. False where the status itself is the failure, which must throw
        // HttpError.
        bool shapeError;
    };
    // Unlike a missing accounts list, which reads as empty, a wrong entry inside the list fails
    // the whole read. An account with the number 3 as its id is an example.
    const Case cases[] = {
        { "an account that is a text", success(QJsonObject { { "accounts", QJsonArray { "ig" } } }), 200, true },
        { "data a list", success(QJsonArray {}), 200, true },
        { "a list body", QJsonArray { 1 }, 200, true },
        { "an unreadable account", success(QJsonObject { { "accounts", QJsonArray { QJsonObject { { "id", 3 } } } } }),
            200, true },
        { "not found", QJsonObject {}, 404, false },
        { "conflict", QJsonObject {}, 409, false },
        { "server error", QJsonObject {}, 500, false },
    };
    for (const Case &c : cases) {
        capture.clear();
        serve("GET", "/sm-accounts/:id", c.body, c.status);
        if (c.shapeError)
            EXPECT_THROW((void)await(SMAccountService(DioClient::instance()).getAccounts("SOCIAL")), JsonShapeError)
                << c.what;
        else
            EXPECT_THROW((void)await(SMAccountService(DioClient::instance()).getAccounts("SOCIAL")), HttpError)
                << c.what;
        // Exactly one line is required, so neither a silent failure nor the same failure reported
        // twice would pass.
        EXPECT_EQ(capture.lines().filter("[SMAccountService] getAccounts error: ").size(), 1) << c.what;
    }
    // A page of markup in place of JSON also counts as a wrong shape, so the caller sees
    // JsonShapeError and not HttpError.
    serveText("GET", "/sm-accounts/:id", "<html>gateway</html>");
    EXPECT_THROW((void)await(SMAccountService(DioClient::instance()).getAccounts("SOCIAL")), JsonShapeError);

    capture.clear();
    serveSm("GET", "/facebook/get-user-profile", QJsonObject {}, 500);
    EXPECT_THROW((void)await(SMAccountService(DioClient::instance()).getFacebookProfile("fb-10442")), HttpError);
    // Filtering on the service's prefix alone shows that this is its only line for the call. The
    // profile read also names the user and page ids in that line.
    const QStringList lines = capture.lines().filter("[SMAccountService]");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[SMAccountService] getFacebookProfile error (userId=user-7, pageId=fb-10442): "))
        << lines[0].toStdString();

    capture.clear();
    // A number where the post's timestamp should be text fails the entire list. The social account
    // reads don't skip a bad post the way the updates feed skips a bad item.
    serveSm("POST", "/instagram/media", success(QJsonArray { QJsonObject { { "timestamp", 17 } } }));
    EXPECT_THROW((void)await(SMAccountService(DioClient::instance()).getInstagramPosts("a")), JsonShapeError);
    EXPECT_TRUE(capture.anyStartsWith("[SMAccountService] getInstagramPosts error: "));
}

// First reads comments, then checks the exact body of each moderation call, and last makes the
// connection drop to show that a moderation call is not sent a second time.
TEST_F(SocialAccountsContentTest, CommentModerationSendsItsBodiesOnce)
{
    const QList<FacebookComment> comments
        = await(SMAccountService(DioClient::instance()).getFacebookComments("fb-10442", "fb-10442_5500"));
    ASSERT_EQ(comments.size(), 3);
    // The reply sits inside its parent comment and is not among the three counted above. The
    // hidden comment checked next is still returned, marked as hidden and not filtered out.
    EXPECT_EQ(comments[1].replies.size(), 1);
    EXPECT_TRUE(comments[2].isHidden);
    EXPECT_EQ(lastSm("/facebook/get-comments").query.toString(), "userId=user-7&pageId=fb-10442&postId=fb-10442_5500");
    const QList<InstagramComment> igComments
        = await(SMAccountService(DioClient::instance()).getInstagramComments("ig-1", "m-1"));
    ASSERT_EQ(igComments.size(), 2);
    EXPECT_TRUE(igComments[1].hidden);

    struct Case
    {
        const char *path;
        // A function, for the same reason as in the table of reads: calling it starts the request,
        // so nothing is sent until the loop reaches the row.
        std::function<QCoro::Task<void>()> send;
        // The exact JSON text, key order included. The hidden flag must travel as a JSON boolean
        // in both directions, which is why one row hides a comment and the other shows it again.
        const char *body;
    };
    const Case cases[] = {
        { "/instagram/hide-comment",
            [] { return SMAccountService(DioClient::instance()).hideInstagramComment("ig-1", "c-1", true); },
            R"({"userId":"user-7","igUserId":"ig-1","commentId":"c-1","hidden":true})" },
        { "/facebook/hide-comment",
            [] { return SMAccountService(DioClient::instance()).hideFacebookComment("fb-1", "c-2", false); },
            R"({"userId":"user-7","pageId":"fb-1","commentId":"c-2","hidden":false})" },
        { "/instagram/delete-comment",
            [] { return SMAccountService(DioClient::instance()).deleteInstagramComment("ig-1", "c-3"); },
            R"({"userId":"user-7","igUserId":"ig-1","commentId":"c-3"})" },
        { "/facebook/delete-comment",
            [] { return SMAccountService(DioClient::instance()).deleteFacebookComment("fb-1", "c-4"); },
            R"({"userId":"user-7","pageId":"fb-1","commentId":"c-4"})" },
        { "/instagram/reply-to-comment",
            [] { return SMAccountService(DioClient::instance()).replyToInstagramComment("ig-1", "c-5", "Thanks!"); },
            R"({"userId":"user-7","igUserId":"ig-1","commentId":"c-5","message":"Thanks!"})" },
        { "/facebook/reply-to-comment",
            [] { return SMAccountService(DioClient::instance()).replyToFacebookComment("fb-1", "c-6", "See you"); },
            R"({"userId":"user-7","pageId":"fb-1","commentId":"c-6","message":"See you"})" },
    };
    for (const Case &c : cases) {
        QCoro::Task<void> sending = c.send();
        await(std::move(sending));
        EXPECT_EQ(lastSm(c.path).body, c.body) << c.path;
    }

    // On a reused connection that drops, the network stack would send the
    // request again by itself; a moderation step reaches the platform once.
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    service->fault(fake::Host::Sm, "POST", "/facebook/reply-to-comment", drop);
    // The table above has already sent a reply on this path. Without clearing, the count below
    // would include that request and could not show whether the dropped one was repeated.
    service->clearRequests();
    capture.clear();
    // A dropped connection brings no HTTP status, but the caller still gets HttpError, the same
    // type as for an error status.
    EXPECT_THROW(
        await(SMAccountService(DioClient::instance()).replyToFacebookComment("fb-1", "c-6", "See you")), HttpError);
    EXPECT_EQ(service->count(fake::Host::Sm, "/facebook/reply-to-comment"), 1);
    EXPECT_TRUE(capture.anyStartsWith("[SMAccountService] replyToFacebookComment error: "));
}

// Walks the demo feed page by page, then asks for one kind and one day, and last checks how a
// missing platform word is filled in for single items.
TEST_F(SocialAccountsContentTest, TheFeedPagesThroughTheDemoAndFillsInPlatformWords)
{
    int total = 0;
    QStringList ids;
    for (int page = 0; page <= 2; ++page) {
        // The arguments are the kind, the date, whether to force a refresh, and the page. The {}
        // is an absent date, which is not the same as an empty one. Each page number is new here,
        // so each call has to reach the service.
        const std::optional<QList<SocialUpdate>> updates
            = await(ContentService(DioClient::instance()).fetchContent("all", {}, false, page));
        ASSERT_TRUE(updates) << page;
        // The 45 demo items at 20 to a page fill pages 0 and 1 and leave 5 for page 2.
        EXPECT_EQ(updates->size(), page < 2 ? 20 : 5) << page;
        total += int(updates->size());
        for (const SocialUpdate &update : *updates)
            ids.append(update.id);
        EXPECT_EQ(lastApi("/content/all").query.toString(), QStringLiteral("page=%1&limit=20").arg(page));
    }
    EXPECT_EQ(total, 45);
    // Page 0 is the first page and no page repeats another.
    EXPECT_EQ(ids.first(), "cu-3000");
    // A set drops repeated ids, so its size equals the total only if no item appears on two pages.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 45);
    const std::optional<QList<SocialUpdate>> news
        = await(ContentService(DioClient::instance()).fetchContent("news", {}, false, 0));
    ASSERT_TRUE(news);
    ASSERT_FALSE(news->isEmpty());
    EXPECT_EQ(news->first().id, "cu-3000");
    EXPECT_EQ(news->first().extras->value("platform"), "newspaper");
    EXPECT_TRUE(capture.contains("[ContentService] Using data field with 8 items"));
    // A day asks for that day's items only.
    const QString day = news->first().publishedAt.toUTC().date().toString(Qt::ISODate);
    const std::optional<QList<SocialUpdate>> onDay
        = await(ContentService(DioClient::instance()).fetchContent("news", day, false, 0));
    ASSERT_TRUE(onDay);
    ASSERT_FALSE(onDay->isEmpty());
    // The day was taken in UTC, so the items are compared in UTC too; local time could move an
    // item near midnight to another day. The list was asserted to be non-empty first, as this loop
    // would check nothing on an empty one.
    for (const SocialUpdate &update : *onDay)
        EXPECT_EQ(update.publishedAt.toUTC().date().toString(Qt::ISODate), day);
    EXPECT_EQ(lastApi("/content/news").query.toString(), "page=0&limit=20&date=" + day);

    struct Case
    {
        const char *kind;
        QJsonObject item;
        const char *platform; // none: the item is left out
    };
    // A platform that is already filled in stays. Otherwise "news" gives "newspaper" and "twitter"
    // gives "twitter"; other kinds take the source, then the type, then "updates". With an empty
    // platform, source "Quay Times" and type "post", the result is "Quay Times". Kinds are
    // case-sensitive, so "News" ends at "updates". A numeric platform is accepted, but a numeric
    // source makes the item unreadable.
    const Case cases[] = {
        { "news", QJsonObject { { "platform", "" } }, "newspaper" },
        { "news", QJsonObject { { "platform", "linkedin" } }, "linkedin" },
        { "twitter", QJsonObject {}, "twitter" },
        { "all", QJsonObject { { "platform", "" }, { "source", "Quay Times" }, { "type", "post" } }, "Quay Times" },
        { "all", QJsonObject { { "type", "post" } }, "post" },
        { "all", QJsonObject {}, "updates" },
        { "News", QJsonObject {}, "updates" },
        { "all", QJsonObject { { "platform", 7 } }, "7" },
        { "all", QJsonObject { { "source", 5 } }, nullptr },
    };
    for (const Case &c : cases) {
        serve("GET", "/content/:kind", QJsonArray { c.item });
        capture.clear();
        // The refresh is forced because many rows ask for the same kind and page; a stored page
        // would answer for a later row with an earlier row's item.
        const std::optional<QList<SocialUpdate>> updates
            = await(ContentService(DioClient::instance()).fetchContent(c.kind, {}, true, 1));
        // Skipping the only item leaves a list that is present but empty. The absent value is kept
        // for a fetch that failed.
        if (!c.platform) {
            ASSERT_TRUE(updates);
            EXPECT_TRUE(updates->isEmpty());
            EXPECT_TRUE(
                capture.anyStartsWith(QStringLiteral("[ContentService] Skipping an unreadable %1 item: ").arg(c.kind)));
            continue;
        }
        ASSERT_TRUE(updates && updates->size() == 1) << c.kind;
        // Going through QVariant turns numbers into text as well, so the row with platform 7 can
        // be compared with "7".
        EXPECT_EQ(updates->first().extras->value("platform").toVariant().toString(), c.platform) << c.kind;
    }
}

// Each row serves one body and checks both the number of items and the log line that tells which
// branch was taken. Bad items are left out one by one, while an unreadable body or an error status
// fails the whole fetch.
TEST_F(SocialAccountsContentTest, TheFeedAcceptsEveryListShapeSkipsBadItemsAndFailsOnAText)
{
    const QJsonObject a { { "id", "a" } };
    const QJsonObject b { { "id", "b" } };
    struct Case
    {
        const char *what;
        std::function<void()> serveIt;
        // Zero and none are different results: zero is a successful fetch with nothing in it, as
        // with an empty body, while none means that the caller got no list at all.
        std::optional<int> count; // none: the call fails
        const char *line;
    };
    // The list may be the body itself or stand under items, data or content, but only one level
    // deep. Items nested under data are not searched for, so that row succeeds with 0.
    const Case cases[] = {
        { "a list body",
            [&] {
                serve("GET", "/content/:kind", QJsonArray { a, b });
            },
            2, "[ContentService] Using direct list response" },
        { "items",
            [&] {
                serve("GET", "/content/:kind", QJsonObject { { "items", QJsonArray { a, b } } });
            },
            2, "[ContentService] Using items field with 2 items" },
        { "enveloped data", [&] { serve("GET", "/content/:kind", success(QJsonArray { a })); }, 1,
            "[ContentService] Using data field with 1 items" },
        { "content",
            [&] {
                serve("GET", "/content/:kind", QJsonObject { { "content", QJsonArray { b } } });
            },
            1, "[ContentService] Using content field with 1 items" },
        { "items nested under data",
            [&] {
                serve(
                    "GET", "/content/:kind", QJsonObject { { "data", QJsonObject { { "items", QJsonArray { a } } } } });
            },
            0, "[ContentService] Final items count: 0" },
        { "an empty body",
            [&] {
                // Registered directly because the reply must have no bytes at all, and an empty
                // JSON value would still have some. An empty body reads as an empty feed, while
                // the text in the next row is a failure.
                service->route(fake::Host::Api, "GET", "/content/:kind",
                    [](const fake::Request &) { return fake::Response::text({}, 200); });
            },
            0, "[ContentService] Final items count: 0" },
        { "a text body", [&] { serveText("GET", "/content/:kind", "temporarily unavailable"); }, std::nullopt,
            "[ContentService] Failed to fetch news content: " },
        { "an item that is not an object",
            [&] {
                serve("GET", "/content/:kind", QJsonArray { a, 3 });
            },
            1, "[ContentService] Skipping a news item that is not an object" },
        { "an unreadable item",
            [&] {
                serve("GET", "/content/:kind", QJsonArray { QJsonObject { { "engagement", "x" } }, b });
            },
            1, "[ContentService] Skipping an unreadable news item: " },
        { "not found", [&] { serve("GET", "/content/:kind", QJsonObject {}, 404); }, std::nullopt,
            "[ContentService] Failed to fetch news content: " },
        { "conflict", [&] { serve("GET", "/content/:kind", QJsonObject {}, 409); }, std::nullopt,
            "[ContentService] Failed to fetch news content: " },
        { "server error", [&] { serve("GET", "/content/:kind", QJsonObject {}, 500); }, std::nullopt,
            "[ContentService] Failed to fetch news content: " },
    };
    for (const Case &c : cases) {
        c.serveIt();
        // Cleared just before the fetch so that the line found below comes from this row and not
        // from an earlier one with the same message.
        capture.clear();
        const std::optional<QList<SocialUpdate>> updates
            = await(ContentService(DioClient::instance()).fetchContent("news", {}, true, 1));
        // Fatal on a mismatch, since the size check that follows reads the list and would have
        // nothing to read if the fetch had unexpectedly failed.
        ASSERT_EQ(updates.has_value(), c.count.has_value()) << c.what;
        if (c.count)
            EXPECT_EQ(updates->size(), *c.count) << c.what;
        EXPECT_TRUE(capture.anyStartsWith(c.line)) << c.what << "\n" << capture.lines().join("\n").toStdString();
        // Only a reply that arrived is looked at.
        EXPECT_EQ(capture.contains("[ContentService] Processing response for news content"),
            !QByteArray(c.what).contains("not found") && !QByteArray(c.what).contains("conflict")
                && !QByteArray(c.what).contains("server error"))
            << c.what;
    }
    // In a URL path ".." means one step up and not a name, so it can't serve as a kind. The call
    // gives none, and its log line names the kind as it was passed.
    EXPECT_EQ(await(ContentService(DioClient::instance()).fetchContent("..", {}, true, 1)), std::nullopt);
    EXPECT_TRUE(capture.anyStartsWith("[ContentService] Failed to fetch .. content: "));
}

// Follows one page through its life in the cache: stored, answered from the store, passed over by
// a forced refresh, overwritten, and finally too old. Between steps the service is switched to
// status 500, so a list that still arrives can only have come from the store.
TEST_F(SocialAccountsContentTest, PagesAreKeptFiveMinutesPerKindPageAndDate)
{
    // The key joins the kind, the page and the page size of 20, then adds the date if there is
    // one. An empty date is present, so it leaves a trailing underscore and makes a different key
    // from an absent date.
    EXPECT_EQ(ContentService::cacheKey("news", std::nullopt, 1), "content_news_1_20");
    EXPECT_EQ(ContentService::cacheKey("news", QString("2024-05-01"), 1), "content_news_1_20_2024-05-01");
    EXPECT_EQ(ContentService::cacheKey("news", QString(""), 2), "content_news_2_20_");

    // The item has only "_id", which makes the origin of a result visible: extras hold no "id"
    // when the item comes straight from the reply, but do once it was rebuilt from the stored
    // form.
    serve("GET", "/content/:kind", QJsonArray { QJsonObject { { "_id", "first" }, { "title", "First" } } });
    const std::optional<QList<SocialUpdate>> first
        = await(ContentService(DioClient::instance()).fetchContent("news", {}, false, 1));
    ASSERT_TRUE(first && first->size() == 1);
    EXPECT_FALSE(first->first().extras->contains("id")) << "a fetched page is handed back as read, not as stored";

    // Within five minutes the stored page answers, even while the service fails.
    serve("GET", "/content/:kind", QJsonObject {}, 500);
    // One second short of the limit, the last whole second at which the entry is sure to count as
    // fresh.
    now += ContentService::kCacheSeconds - 1;
    const std::optional<QList<SocialUpdate>> cached
        = await(ContentService(DioClient::instance()).fetchContent("news", {}, false, 1));
    ASSERT_TRUE(cached && cached->size() == 1);
    EXPECT_EQ(cached->first().id, "first");
    EXPECT_EQ(cached->first().title, "First");
    EXPECT_TRUE(cached->first().extras->contains("id")) << "rebuilt from the stored written form";
    // The stored page is still fresh at this moment, so getting none also shows that a failed
    // forced refresh does not fall back to it.
    EXPECT_FALSE(await(ContentService(DioClient::instance()).fetchContent("news", {}, true, 1)))
        << "a forced refresh asks the service";

    // The same page with an empty date is another entry.
    serve("GET", "/content/:kind", QJsonArray { QJsonObject { { "id", "dated" } } });
    const std::optional<QList<SocialUpdate>> dated
        = await(ContentService(DioClient::instance()).fetchContent("news", QString(""), false, 1));
    ASSERT_TRUE(dated && dated->size() == 1);
    EXPECT_EQ(dated->first().id, "dated");
    // An empty date separates the cache entries but is not sent, so the service gets the same
    // request as for no date at all.
    EXPECT_FALSE(lastApi("/content/news").query.hasQueryItem("date"));

    const std::optional<QList<SocialUpdate>> forced
        = await(ContentService(DioClient::instance()).fetchContent("news", {}, true, 1));
    ASSERT_TRUE(forced && forced->size() == 1);
    EXPECT_EQ(forced->first().id, "dated");
    // The service fails again, so the next unforced call can succeed only from the store. Finding
    // "dated" there, and not "first", proves that the forced fetch wrote its result back.
    serve("GET", "/content/:kind", QJsonObject {}, 500);
    const std::optional<QList<SocialUpdate>> overwritten
        = await(ContentService(DioClient::instance()).fetchContent("news", {}, false, 1));
    ASSERT_TRUE(overwritten && overwritten->size() == 1);
    EXPECT_EQ(overwritten->first().id, "dated") << "the forced fetch overwrote the entry";

    // The entry was last written at the current value of now, so this step makes it one second too
    // old. The service still answers 500, and getting none shows that the old page is not used as
    // a substitute.
    now += ContentService::kCacheSeconds + 1;
    EXPECT_FALSE(await(ContentService(DioClient::instance()).fetchContent("news", {}, false, 1)))
        << "an aged entry is fetched again";
}

// Compares two ways to the same post: ContentService, which turns failures into none, and
// SocialUpdateRepository, which lets most of them through as exceptions.
TEST_F(SocialAccountsContentTest, OnePostIsOpenedByItsPlatformId)
{
    SocialUpdateRepository repository(DioClient::instance());
    const std::optional<SocialUpdate> demo = await(repository.getPostByPlatformId("reddit", "cu-3004"));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->id, "cu-3004");
    // The platform is passed in lower case and must be sent in upper case, here "reddit" as
    // "REDDIT".
    EXPECT_EQ(lastApi("/content/post/cu-3004").query.toString(), "platform=REDDIT");

    serve("GET", "/content/post/:id", success(QJsonObject { { "id", "inner" } }));
    const std::optional<SocialUpdate> enveloped
        = await(ContentService(DioClient::instance()).fetchPostByPlatformId("facebook", "123_456"));
    ASSERT_TRUE(enveloped);
    // The whole body is taken as the post, so the id inside data is not picked up and the
    // envelope's own status key ends up among the extras.
    EXPECT_NE(enveloped->id, "inner") << "no envelope is removed";
    EXPECT_TRUE(enveloped->extras->contains("status"));
    EXPECT_EQ(lastApi("/content/post/123_456").query.toString(), "platform=FACEBOOK");

    (void)await(ContentService(DioClient::instance()).fetchPostByPlatformId("facebook", "a/b?c#d"));
    // The id must stay a single path segment. Left unescaped, "/" would split it, "?" would start
    // the query and "#" would cut off the rest as a fragment.
    EXPECT_EQ(apiRequests().last().path, "/content/post/a%2Fb%3Fc%23d");

    capture.clear();
    // The request succeeds, but a list is not a post. The repository gives none for it, and no
    // ContentService line is logged.
    serve("GET", "/content/post/:id", QJsonArray {});
    EXPECT_FALSE(await(repository.getPostByPlatformId("facebook", "p")));
    EXPECT_TRUE(capture.lines().filter("[ContentService]").isEmpty());
    // The service's read gives none for any failure, with its line; the
    // repository's tells a post that is not there (none) from a read that
    // failed (thrown).
    for (const int status : { 404, 409, 500 }) {
        capture.clear();
        serve("GET", "/content/post/:id", QJsonObject {}, status);
        EXPECT_FALSE(await(ContentService(DioClient::instance()).fetchPostByPlatformId("facebook", "p"))) << status;
        EXPECT_TRUE(capture.anyStartsWith("[ContentService] ")) << status;
        if (status == 404)
            EXPECT_FALSE(await(repository.getPostByPlatformId("facebook", "p")));
        else
            EXPECT_THROW((void)await(repository.getPostByPlatformId("facebook", "p")), HttpError) << status;
    }
    // Counted before the loop and compared after it, so a request sent for one of these ids would
    // show up whatever its path was.
    const qsizetype before = apiRequests().size();
    // An empty id would leave no last segment, and the dots are steps within a path and not names.
    // Each id is turned down before sending: the service gives none, while the repository throws,
    // as it does for other failures except a post that isn't found.
    for (const char *id : { "", ".", ".." }) {
        EXPECT_FALSE(await(ContentService(DioClient::instance()).fetchPostByPlatformId("facebook", id))) << id;
        EXPECT_ANY_THROW((void)await(repository.getPostByPlatformId("facebook", id))) << id;
    }
    EXPECT_EQ(apiRequests().size(), before) << "no request for an unusable id";
}

// Reads the demo review through the shared client and the model alone, with no service class
// between them, so the test has to take the data object out of the envelope itself.
TEST_F(SocialAccountsContentTest, TheDemoBroadcastReviewReadsAsAGrid)
{
    const HttpResponse response = await(
        DioClient::instance().get(DioClient::url("/broadcast/saga/saga-42/review"), QUrlQuery("offset=0&limit=100")));
    const std::optional<SagaReviewResponse> review
        = SagaReviewResponse::fromJson(response.jsonObject().value("data").toObject());
    ASSERT_TRUE(review);
    EXPECT_EQ(review->saga.totalPosts, 5);
    // Asserted, since the lines below index both sections; with fewer of them the test has to stop
    // here and not read past the end.
    ASSERT_EQ(review->sections.size(), 2);
    EXPECT_EQ(review->sections[0].flaggedCount(), 1);
    EXPECT_EQ(review->sections[1].rows[1].media[0].typeLower(), "video");
}

} // namespace
