// The connected social account records, the latest-updates feed item and the
// broadcast review grid: which key wins, the count and date fallbacks, the
// type errors, the written form of an update and what a review keeps or drops.
#include "models/saga_review.h"
#include "models/social/sm_account.h"
#include "models/social/social_update.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Null counts as missing, so the next spelling is tried; a value that is present usually settles
// the count even if it cannot be converted. Thus {"like_count": "many", "likeCount": 4} gives 0,
// while a null in the first key gives 4. The Facebook likes follow a looser rule, covered by their
// own rows.
TEST(SocialAccountRecordsTest, FirstKeyWithAValueWinsEvenWhenItDoesNotConvert)
{
    struct Case
    {
        const char *json;
        // Each reader parses one record and returns a single count, so one table can cover three
        // record types.
        std::function<qint64(const QJsonObject &)> read;
        qint64 expected;
    };
    // Texts holding a number are converted, and fractions are cut toward zero: 7.9 gives 7 and
    // -2.5 gives -2. Values without a usable integer, such as 1e300, "nan" or a list, give 0 and
    // raise no error.
    const auto igLikes = [](const QJsonObject &json) { return InstagramPost::fromJson(json).likeCount; };
    // The order of preference belongs to the reader, not to the JSON text: comments_count gives 9
    // although commentCount is written first.
    const auto igComments = [](const QJsonObject &json) { return InstagramPost::fromJson(json).commentCount; };
    // Likes may be a plain number or an object with summary.total_count. A likeCount that does not
    // convert gives way to likes, and a list or a fraction in likes gives way to the later
    // spellings, so 7.5 followed by likesCount 9 yields 9. The text "seven" does settle the matter
    // and yields 0.
    const auto fbLikes = [](const QJsonObject &json) { return FacebookPost::fromJson(json).likeCount; };
    const auto fbComments = [](const QJsonObject &json) { return FacebookPost::fromJson(json).commentCount; };
    // Only a plain share count is read here; the nested {"count": 5} gives 0.
    const auto fbShares = [](const QJsonObject &json) { return FacebookPost::fromJson(json).shareCount; };
    const auto commentLikes = [](const QJsonObject &json) { return InstagramComment::fromJson(json).likeCount; };
    const Case cases[] = {
        { R"({"like_count": "15"})", igLikes, 15 },
        { R"({"like_count": "many", "likeCount": 4})", igLikes, 0 },
        { R"({"like_count": null, "likeCount": 4})", igLikes, 4 },
        { R"({})", igLikes, 0 },
        { R"({"like_count": 7.9})", igLikes, 7 },
        { R"({"like_count": -2.5})", igLikes, -2 },
        { R"({"like_count": 1e300})", igLikes, 0 },
        { R"({"like_count": "nan"})", igLikes, 0 },
        { R"({"like_count": [3]})", igLikes, 0 },
        { R"({"commentCount": 3, "comments_count": "9"})", igComments, 9 },
        { R"({"likes": {"summary": {"total_count": 12}}})", fbLikes, 12 },
        { R"({"likes": {"summary": {"total_count": "12"}}})", fbLikes, 12 },
        { R"({"likes": {"data": []}})", fbLikes, 0 },
        { R"({"likes": "7"})", fbLikes, 7 },
        { R"({"likes": "seven", "likesCount": 9})", fbLikes, 0 },
        { R"({"likes": 7.5, "likesCount": 9})", fbLikes, 9 },
        { R"({"likes": [1, 2], "likes_count": 5})", fbLikes, 5 },
        { R"({"likeCount": "x", "likes": 3})", fbLikes, 3 },
        { R"({"likeCount": 2, "likes": 3})", fbLikes, 2 },
        { R"({"comments": {"summary": {"total_count": 4}}, "commentsCount": 8})", fbComments, 4 },
        { R"({"comment_count": "6"})", fbComments, 6 },
        { R"({"shares_count": 3})", fbShares, 3 },
        { R"({"shares": {"count": 5}})", fbShares, 0 },
        { R"({"likeCount": "3"})", commentLikes, 3 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(jsonObject(c.json)), c.expected) << c.json;
}

TEST(SocialAccountRecordsTest, AccountsAndPostsReadEitherSpelling)
{
    // Which spelling wins depends on the field: displayName beats display_name here, while
    // media_url beats mediaUrl in the Instagram post below. Changing one to match the other would
    // change which value is shown when both are sent.
    const SMAccount account = SMAccount::fromJson(jsonObject(R"({"id": "a1", "platform": "FACEBOOK",
        "displayName": "Camel", "display_name": "snake", "platform_user_id": "fb-1", "metadata": [1],
        "account_status": "ACTIVE", "user_id": "u-1"})"));
    EXPECT_EQ(account.displayName, "Camel");
    EXPECT_EQ(account.platformUserId, "fb-1");
    EXPECT_EQ(account.accountStatus, "ACTIVE");
    // Metadata that is not an object reads as unset and does not fail the account.
    EXPECT_FALSE(account.metadata);
    EXPECT_FALSE(account.username);
    EXPECT_EQ(SMAccount::fromJson(jsonObject(R"({"metadata": {"k": 1}})")).metadata, jsonObject(R"({"k": 1})"));
    // The id is a plain text that defaults to empty, unlike the optional fields such as the
    // username.
    EXPECT_EQ(SMAccount::fromJson({}).id, "");

    const InstagramPost post = InstagramPost::fromJson(jsonObject(
        R"({"id": "m1", "mediaUrl": "camel", "media_url": "snake", "thumbnailUrl": "t", "timestamp": "2024-05-01T10:00:00Z"})"));
    EXPECT_EQ(post.mediaUrl, "snake");
    EXPECT_EQ(post.thumbnailUrl, "t");
    ASSERT_TRUE(post.timestamp);
    // The trailing Z must survive as UTC, so that the time is not taken for local time.
    EXPECT_EQ(post.timestamp->timeSpec(), Qt::UTC);
    // A text that is no date leaves the timestamp unset. A number in its place is an error, as the
    // next test shows.
    EXPECT_FALSE(InstagramPost::fromJson(jsonObject(R"({"timestamp": "yesterday"})")).timestamp);

    // The message falls back to "text", and full_picture is taken before picture. Both date keys
    // are present so that the check can tell an unset date from one taken out of the second key.
    const FacebookPost fb = FacebookPost::fromJson(jsonObject(
        R"({"text": "from text", "full_picture": "p", "picture": "q", "source": "v.mp4", "created_time": "soon",
            "timestamp": "2024-05-01T10:00:00Z"})"));
    EXPECT_EQ(fb.message, "from text");
    EXPECT_EQ(fb.imageUrl, "p");
    EXPECT_EQ(fb.videoUrl, "v.mp4");
    EXPECT_FALSE(fb.createdTime) << "a bad first date does not fall through to the next key";

    // Profile counts are optional, so "lots" leaves the count unset where a post would report 0.
    // That keeps "unknown" apart from a real zero. The usual cut still applies: 9.7 gives 9.
    const InstagramProfile ig = InstagramProfile::fromJson(
        jsonObject(R"({"bio": "b", "followerCount": "120", "follows_count": "lots", "postsCount": 9.7})"));
    EXPECT_EQ(ig.biography, "b");
    EXPECT_EQ(ig.followersCount, 120);
    EXPECT_FALSE(ig.followsCount);
    EXPECT_EQ(ig.mediaCount, 9);
    const InstagramProfile empty = InstagramProfile::fromJson({});
    // The optionals are tested as booleans, that is for holding a value, so a count that defaulted
    // to 0 would fail this check as well.
    EXPECT_FALSE(empty.name || empty.followersCount || empty.mediaCount || empty.username);
}

TEST(SocialAccountRecordsTest, WrongKindsOfTextsDatesAndNestedFormsFailTheParse)
{
    // The case tables pick a reader by its position in this array, so a new reader belongs at the
    // end; inserting one earlier would silently run cases against another record. The parsed
    // records are thrown away because only the exception matters here.
    const std::function<void(const char *)> readers[] = {
        [](const char *json) { SMAccount::fromJson(jsonObject(json)); },
        [](const char *json) { InstagramPost::fromJson(jsonObject(json)); },
        [](const char *json) { FacebookPost::fromJson(jsonObject(json)); },
        [](const char *json) { FacebookProfile::fromJson(jsonObject(json)); },
        [](const char *json) { InstagramComment::fromJson(jsonObject(json)); },
        [](const char *json) { FacebookComment::fromJson(jsonObject(json)); },
    };
    struct Case
    {
        size_t reader;
        const char *json;
    };
    // Null is passed over before types are checked. In {"media_url": null, "mediaUrl": 3} it is
    // therefore the second key that fails. The nested forms are checked on the way down, so a
    // number as the likes summary, a text as the comment's "from" or a numeric message in a reply
    // fails the outer record too.
    const Case failing[] = {
        { 0, R"({"id": 5})" },
        { 0, R"({"displayName": ["x"]})" },
        { 0, R"({"user_id": 12})" },
        { 0, R"({"profileUrl": {}})" },
        { 1, R"({"timestamp": 1714557600})" },
        { 1, R"({"media_url": null, "mediaUrl": 3})" },
        { 1, R"({"permalink": true})" },
        { 2, R"({"message": null, "text": 1})" },
        { 2, R"({"created_time": false})" },
        { 2, R"({"url": 4})" },
        { 2, R"({"likes": {"summary": 12}})" },
        { 3, R"({"about": 1})" },
        { 3, R"({"category": []})" },
        { 4, R"({"username": 1})" },
        { 5, R"({"from": "Marta"})" },
        { 5, R"({"from": {"name": 4}})" },
        { 5, R"({"comments": []})" },
        { 5, R"({"comments": {"data": ["x"]}})" },
        { 5, R"({"comments": {"data": [{"message": 3}]}})" },
    };
    for (const Case &c : failing)
        EXPECT_THROW(readers[c.reader](c.json), JsonShapeError) << c.json;
    // These odd shapes must be tolerated, mostly because they sit in fields that fall back to
    // unset or empty. The last row is an ordinary literal because a raw one would not turn the \x
    // escapes into UTF-8 bytes. Its like_count, close to 1e20, is beyond the 64-bit limit of about
    // 9.2e18 and still must not raise an error.
    const Case passing[] = {
        { 0, R"({"metadata": "x", "platform": null})" },
        { 2, R"({"likes": [], "imageUrls": "x", "shares": null})" },
        { 3, R"({"picture": "https://x", "fanCount": {}})" },
        { 5, R"({"comments": {"data": "x"}, "from": null})" },
        { 1, "{\"caption\": \"caf\xc3\xa9 \xf0\x9f\x8d\xb3\", \"like_count\": \"99999999999999999999\"}" },
    };
    for (const Case &c : passing)
        EXPECT_NO_THROW(readers[c.reader](c.json)) << c.json;
}

TEST(SocialAccountRecordsTest, FacebookMediaVideoAndPictureRules)
{
    struct Case
    {
        const char *json;
        QStringList imageUrls;
        bool video;
    };
    // An imageUrls list with entries decides the result, after empty texts and non-texts are
    // removed. [""] therefore ends up empty without trying imageUrl, while a list that was empty
    // from the start lets full_picture in. An empty imageUrl also blocks full_picture, since it is
    // present. A post is a video if it has a non-empty video URL or its type is exactly "video" or
    // "video_inline"; "VIDEO" does not count.
    const Case cases[] = {
        { R"({"imageUrls": ["", "https://a", 3], "type": "photo"})", { "https://a" }, false },
        { R"({"imageUrls": [], "full_picture": "https://f"})", { "https://f" }, false },
        { R"({"imageUrls": [""], "imageUrl": "https://i"})", {}, false },
        { R"({"imageUrl": "", "full_picture": "https://f"})", {}, false },
        { R"({"type": "video_inline"})", {}, true },
        { R"({"type": "video"})", {}, true },
        { R"({"type": "VIDEO"})", {}, false },
        { R"({"videoUrl": "", "type": "photo"})", {}, false },
        { R"({"videoUrl": "https://v.mp4", "type": "photo"})", {}, true },
    };
    for (const Case &c : cases) {
        const FacebookPost post = FacebookPost::fromJson(jsonObject(c.json));
        EXPECT_EQ(post.imageUrls, c.imageUrls) << c.json;
        EXPECT_EQ(post.isVideo(), c.video) << c.json;
    }

    struct PictureCase
    {
        const char *json;
        std::optional<QString> picture;
    };
    // The picture is read from picture.data.url, and a profile_picture of its own goes before it.
    // A plain text at either level of the nested form gives no picture and no error.
    const PictureCase pictures[] = {
        { R"({"picture": {"data": {"url": "https://p"}}})", QString("https://p") },
        { R"({"picture": "https://p"})", std::nullopt },
        { R"({"picture": {"data": "https://p"}})", std::nullopt },
        { R"({"profile_picture": "https://own", "picture": {"data": {"url": "https://p"}}})", QString("https://own") },
        { R"({"fan_count": 3, "likeCount": 9})", std::nullopt },
    };
    for (const PictureCase &c : pictures)
        EXPECT_EQ(FacebookProfile::fromJson(jsonObject(c.json)).profilePicture, c.picture) << c.json;
    // The null in the first spelling is skipped, and the text in the second is converted.
    EXPECT_EQ(FacebookProfile::fromJson(jsonObject(R"({"fanCount": null, "fan_count": "3"})")).fanCount, 3);
}

TEST(SocialAccountRecordsTest, CommentsModerationStateAndReplyTrees)
{
    struct Case
    {
        const char *json;
        bool hidden;
    };
    // The flag does not follow the first-key rule: a comment is hidden if either key holds the
    // boolean true, so an explicit false in the first does not settle it. The text "true" and the
    // number 1 never count as true.
    const Case instagram[] = {
        { R"({"hidden": false, "is_hidden": true})", true },
        { R"({"hidden": "true"})", false },
        { R"({"hidden": "true", "is_hidden": true})", true },
        { R"({"hidden": 1})", false },
        { R"({})", false },
    };
    for (const Case &c : instagram)
        EXPECT_EQ(InstagramComment::fromJson(jsonObject(c.json)).hidden, c.hidden) << c.json;
    // Facebook comments use the same either-key rule with their own two spellings.
    const Case facebook[] = {
        { R"({"is_hidden": false, "isHidden": true})", true },
        { R"({"isHidden": "true"})", false },
    };
    for (const Case &c : facebook)
        EXPECT_EQ(FacebookComment::fromJson(jsonObject(c.json)).isHidden, c.hidden) << c.json;

    // The nested from.name wins over the flat fromName, which is used only where there is no
    // "from", as in the reply r1. Replies are read by the same parser from comments.data, so r1a
    // hangs below r1 and not beside it.
    const FacebookComment thread = FacebookComment::fromJson(jsonObject(R"({"id": "c1", "fromName": "flat",
        "from": {"id": "u1", "name": "Marta"}, "comments": {"data": [
            {"id": "r1", "fromName": "Ben", "comments": {"data": [{"id": "r1a"}]}},
            {"id": "r2"}]}})"));
    EXPECT_EQ(thread.fromName, "Marta");
    ASSERT_EQ(thread.replies.size(), 2);
    EXPECT_EQ(thread.replies[0].fromName, "Ben");
    ASSERT_EQ(thread.replies[0].replies.size(), 1);
    EXPECT_EQ(thread.replies[0].replies[0].id, "r1a");
    EXPECT_TRUE(thread.replies[1].replies.isEmpty());
    EXPECT_TRUE(FacebookComment::fromJson(jsonObject(R"({"id": "c"})")).replies.isEmpty());

    // A hostile reply chain far deeper than any thread stops at the cap
    // instead of exhausting the stack.
    QJsonObject deep { { "id", "leaf" } };
    // The chain is built from the inside out: each pass wraps the previous comment as the only
    // reply of a new one, so the outermost id ends up as 4999 and the leaf lies 5000 levels down.
    for (int i = 0; i < 5000; ++i)
        deep = QJsonObject { { "id", QString::number(i) },
            { "comments", QJsonObject { { "data", QJsonArray { deep } } } } };
    const FacebookComment capped = FacebookComment::fromJson(deep);
    int depth = 0;
    // The walk follows the first reply of each level and counts steps, so the root is depth 0. The
    // comment at the cap itself is kept, but with no replies.
    for (const FacebookComment *at = &capped; !at->replies.isEmpty(); at = &at->replies.first())
        ++depth;
    EXPECT_EQ(depth, FacebookComment::kMaxReplyDepth);
}

TEST(SocialUpdateRecordsTest, AlternativeKeysTextFormsAndFallbacks)
{
    struct Case
    {
        const char *json;
        // Each row brings its own check because the rows look at different fields.
        std::function<void(const SocialUpdate &)> check;
    };
    // The score takes a number or a text holding one, but it must be finite: "nan" and "-inf"
    // convert in principle and are still left unset. isFresh takes the boolean only. Content types
    // and processing states are compared by exact case; an unknown type becomes TEXT, an unknown
    // state is left unset.
    const Case cases[] = {
        { R"({"_id": 7})",
            [](const SocialUpdate &u) {
                // The number becomes the text "7" for use as an id, while the raw value stays in
                // the extras under the key it came with.
                EXPECT_EQ(u.id, "7");
                // A failing ASSERT leaves only this lambda, not the test. It protects the
                // dereference on the next line, and the loop goes on with the next row.
                ASSERT_TRUE(u.extras);
                EXPECT_EQ(u.extras->value("_id"), QJsonValue(7));
            } },
        { R"({"id": null, "uuid": "u-1", "content": "c", "text": "t", "image": "i", "media_url": "m"})",
            [](const SocialUpdate &u) {
                // The null id is passed over for uuid. Where both keys carry a value, content goes
                // before text and image before media_url.
                EXPECT_EQ(u.id, "u-1");
                EXPECT_EQ(u.story, "c");
                EXPECT_EQ(u.imageUrl, "i");
            } },
        { R"({"title": 12, "url": true, "source": 5})",
            [](const SocialUpdate &u) {
                // Numbers and booleans are turned into text here, whereas the account records
                // above refuse a number in a text field.
                EXPECT_EQ(u.title, "12");
                EXPECT_EQ(u.url, "true");
                EXPECT_EQ(u.source, "5");
            } },
        { R"({"contentType": "video"})", [](const SocialUpdate &u) { EXPECT_EQ(u.contentType, ContentType::TEXT); } },
        { R"({"contentType": "VIDEO"})", [](const SocialUpdate &u) { EXPECT_EQ(u.contentType, ContentType::VIDEO); } },
        { R"({"type": null, "platform": "IMAGE"})",
            [](const SocialUpdate &u) { EXPECT_EQ(u.contentType, ContentType::IMAGE); } },
        { R"({"platform": "twitter"})",
            [](const SocialUpdate &u) {
                // platform can name the content type, as "IMAGE" does in the row above, but
                // "twitter" is no type, so TEXT is used. platform() then answers with the type's
                // name and not with the word that was sent.
                EXPECT_EQ(u.contentType, ContentType::TEXT);
                EXPECT_EQ(u.platform(), "TEXT");
            } },
        { R"({"processingStatus": "IRRELEVANT"})",
            [](const SocialUpdate &u) { EXPECT_EQ(u.processingStatus, ContentProcessingStatus::IRRELEVANT); } },
        { R"({"processingStatus": "irrelevant"})", [](const SocialUpdate &u) { EXPECT_FALSE(u.processingStatus); } },
        { R"({"relevanceScore": "0.82"})", [](const SocialUpdate &u) { EXPECT_EQ(u.relevanceScore, 0.82); } },
        { R"({"relevanceScore": 1})", [](const SocialUpdate &u) { EXPECT_EQ(u.relevanceScore, 1.0); } },
        { R"({"relevanceScore": "high"})", [](const SocialUpdate &u) { EXPECT_FALSE(u.relevanceScore); } },
        { R"({"relevanceScore": "nan"})", [](const SocialUpdate &u) { EXPECT_FALSE(u.relevanceScore); } },
        { R"({"relevanceScore": "-inf"})", [](const SocialUpdate &u) { EXPECT_FALSE(u.relevanceScore); } },
        { R"({"relevanceScore": null})", [](const SocialUpdate &u) { EXPECT_FALSE(u.relevanceScore); } },
        { R"({"isFresh": "true"})", [](const SocialUpdate &u) { EXPECT_FALSE(u.isFresh); } },
        { R"({"isFresh": true})", [](const SocialUpdate &u) { EXPECT_TRUE(u.isFresh); } },
        { R"({"published_at": "2024-05-01T10:00:00Z"})",
            [](const SocialUpdate &u) {
                // The date is shown in the time it is held in, without a change to local time, so
                // the text is the same on a machine in another zone.
                EXPECT_EQ(u.publishedAt.timeSpec(), Qt::UTC);
                EXPECT_EQ(u.formattedDate(), "01 May @ 10:00");
            } },
        { R"({"date": "2025-03-05T09:07:00"})",
            [](const SocialUpdate &u) {
                // Without a zone suffix the text is taken as local time, and again the hour is
                // shown as it was sent.
                EXPECT_EQ(u.publishedAt.timeSpec(), Qt::LocalTime);
                EXPECT_EQ(u.formattedDate(), "05 Mar @ 09:07");
            } },
        { R"({"url": "u", "title": "t", "story": "s", "isFresh": false, "category": "c"})",
            [](const SocialUpdate &u) { EXPECT_FALSE(u.extras) << "only known keys leave no extras"; } },
    };
    for (const Case &c : cases) {
        // The expectations sit inside the lambdas and do not name their input; the trace adds the
        // JSON to their failure messages.
        SCOPED_TRACE(c.json);
        c.check(SocialUpdate::fromJson(jsonObject(c.json)));
    }
}

TEST(SocialUpdateRecordsTest, DatesFallBackToNowWithoutFallingThrough)
{
    // The second of slack on both sides absorbs rounding and the time the parse takes. The
    // createdAt of 2020 lies far outside that window, so falling through to it would be noticed. A
    // numeric date also means "now" here, while the Instagram post refuses one.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (const char *json : { R"({"publishedAt": "not a date", "createdAt": "2020-01-01T00:00:00Z"})",
             R"({"publishedAt": 1714557600, "createdAt": "2020-01-01T00:00:00Z"})", R"({})" }) {
        const SocialUpdate update = SocialUpdate::fromJson(jsonObject(json));
        EXPECT_GE(update.publishedAt, before) << json;
        EXPECT_LE(update.publishedAt, QDateTime::currentDateTime().addSecs(1)) << json;
    }
    // Null does fall through to the next key, unlike a bad value. The year is stable because a Z
    // time is held in UTC; read as local time west of Greenwich, it would be 31 December 2019.
    EXPECT_EQ(SocialUpdate::fromJson(jsonObject(R"({"publishedAt": null, "created_at": "2020-01-01T00:00:00Z"})"))
                  .publishedAt.date()
                  .year(),
        2020);
}

TEST(SocialUpdateRecordsTest, ItemsWithoutAnIdNeverShareOne)
{
    QSet<QString> ids;
    // Taken before the loop, so that it is a lower bound for every id made in it.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // Many of these parses can fall within the same millisecond, so the bare clock would repeat
    // itself. The set drops duplicates, and a size of 200 proves that every id was different.
    for (int i = 0; i < 200; ++i)
        ids.insert(SocialUpdate::fromJson({}).id);
    EXPECT_EQ(ids.size(), 200);
    // The made-up ids are decimal numbers no smaller than the current time in milliseconds.
    // toLongLong gives 0 for a text that is no number, so such an id would fail here too.
    for (const QString &id : ids)
        EXPECT_GE(id.toLongLong(), start);
}

TEST(SocialUpdateRecordsTest, EngagementMustBeAnObject)
{
    // Most fields of an update fall back when their value is of the wrong kind; engagement raises
    // an error instead.
    EXPECT_THROW(SocialUpdate::fromJson(jsonObject(R"({"engagement": [1, 2]})")), JsonShapeError);
    EXPECT_THROW(SocialUpdate::fromJson(jsonObject(R"({"engagement": "lots"})")), JsonShapeError);
    EXPECT_EQ(SocialUpdate::fromJson(jsonObject(R"({"engagement": {"likes": 4}})")).engagement,
        jsonObject(R"({"likes": 4})"));
}

TEST(SocialUpdateRecordsTest, WrittenFormKeepsItsOrderOmissionsAndExtras)
{
    // Three kinds of unset value are pinned here: title and story are written as empty texts,
    // relevanceReason, source and category as null, and processingStatus, imageUrl and engagement
    // are left out altogether.
    const SocialUpdate bare = SocialUpdate::fromJson(jsonObject(
        R"({"id": "u1", "url": "https://x", "publishedAt": "2024-05-01T10:00:00Z", "relevanceScore": 0.5})"));
    EXPECT_EQ(ordered_json::writeOrderedJson(bare.toOrderedJson()),
        R"({"id":"u1","url":"https://x","title":"","story":"","publishedAt":"2024-05-01T10:00:00.000Z",)"
        R"("isFresh":false,"contentType":"TEXT","relevanceScore":0.5,"relevanceReason":null,"source":null,)"
        R"("category":null})");

    // author and platform are not among the written fields, so they travel as extras. The image
    // comes in as image_url and goes out as imageUrl.
    const SocialUpdate full = SocialUpdate::fromJson(jsonObject(R"({"id": 42, "title": "T", "isFresh": true,
        "contentType": "VIDEO", "processingStatus": "PENDING", "image_url": "https://i", "engagement": {"likes": 3},
        "source": "reddit", "platform": "reddit", "author": {"name": "a"}})"));
    const OrderedJson written = full.toOrderedJson();
    std::vector<std::string> keys;
    for (const auto &item : written.items())
        keys.push_back(item.key());
    // Extras follow the known keys, and they come sorted because they are held in a QJsonObject:
    // author stands before platform although it was sent after it. The id is in the extras as
    // well, but it keeps its first place and is not written twice.
    const std::vector<std::string> expected { "id", "url", "title", "story", "publishedAt", "isFresh", "contentType",
        "relevanceScore", "relevanceReason", "source", "category", "processingStatus", "imageUrl", "engagement",
        "author", "platform" };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(written["id"], 42) << "a numeric id goes back as that number";

    // This way back uses toJson, the form without a fixed key order, so the fields are compared
    // one by one.
    const SocialUpdate again = SocialUpdate::fromJson(full.toJson());
    EXPECT_EQ(again.id, full.id);
    EXPECT_EQ(again.title, full.title);
    EXPECT_EQ(again.publishedAt, full.publishedAt);
    EXPECT_EQ(again.isFresh, full.isFresh);
    EXPECT_EQ(again.contentType, full.contentType);
    EXPECT_EQ(again.processingStatus, full.processingStatus);
    EXPECT_EQ(again.imageUrl, full.imageUrl);
    EXPECT_EQ(again.engagement, full.engagement);
    EXPECT_EQ(again.source, full.source);
    ASSERT_TRUE(again.extras);
    EXPECT_EQ(again.extras->value("author"), full.extras->value("author"));
    // The id was written as a number, so the second reading stores it as a number again and
    // repeated trips do not turn it into text.
    EXPECT_EQ(again.extras->value("id"), QJsonValue(42));
}

// Both arguments are pasted in as JSON text, so they must be complete JSON values. The temporary
// std::string lives until the end of the full expression, which keeps its c_str() valid for the
// whole jsonObject call.
QJsonObject sagaReview(const char *sections, const char *saga = R"({"id": "s1", "status": "AWAITING_REVIEW"})")
{
    return jsonObject((std::string(R"({"saga": )") + saga + R"(, "sections": )" + sections + "}").c_str());
}

// There are two ways to fail. Without a usable saga, id or status, fromJson returns an empty
// optional; a value of the wrong type inside a record raises JsonShapeError and loses the whole
// review.
TEST(SagaReviewRecordsTest, MissingIdentifyingKeysDropTheirRecordWrongKindsFailTheReview)
{
    EXPECT_FALSE(SagaReviewResponse::fromJson(jsonObject(R"({"sections": []})")));
    // A text in place of the saga object counts as a missing saga, not as an error.
    EXPECT_FALSE(SagaReviewResponse::fromJson(jsonObject(R"({"saga": "s1", "sections": []})")));
    EXPECT_FALSE(SagaReviewResponse::fromJson(sagaReview("[]", R"({"status": "AWAITING_REVIEW"})")));
    EXPECT_FALSE(SagaReviewResponse::fromJson(sagaReview("[]", R"({"id": "s1", "status": null})")));

    struct Case
    {
        const char *what;
        const char *sections;
        const char *saga;
        std::optional<int> rows; // none: the whole review fails
    };
    const char *saga = R"({"id": "s1", "status": "AWAITING_REVIEW"})";
    // A section or row that lacks an identifying key is dropped on its own, and a dropped section
    // takes its rows along, hence the 0 in the first two cases. The wrong types sit at different
    // depths, down to the routing reason of a flag, to show that an error there is not swallowed
    // by the row or section around it.
    const Case cases[] = {
        { "a section without mode is dropped", R"([{"channel": "voice", "rows": [{"postId": "p"}]}])", saga, 0 },
        { "a section without channel is dropped", R"([{"mode": "m", "rows": [{"postId": "p"}]}])", saga, 0 },
        { "a row without postId is dropped",
            R"([{"channel": "x", "mode": "m", "rows": [{"status": "PENDING"}, {"postId": "p"}]}])", saga, 1 },
        { "non-object rows and sections are skipped",
            R"([3, {"channel": "x", "mode": "m", "rows": ["r", {"postId": "p"}]}])", saga, 1 },
        { "a numeric postId fails", R"([{"channel": "x", "mode": "m", "rows": [{"postId": 12}]}])", saga,
            std::nullopt },
        { "a numeric channel fails", R"([{"channel": 1, "mode": "m"}])", saga, std::nullopt },
        { "totalPosts as text fails", "[]", R"({"id": "s1", "status": "S", "totalPosts": "12"})", std::nullopt },
        { "reviewRequired as text fails", "[]", R"({"id": "s1", "status": "S", "reviewRequired": "yes"})",
            std::nullopt },
        { "a counts value as text fails", "[]", R"({"id": "s1", "status": "S", "counts": {"flagged": "1"}})",
            std::nullopt },
        { "a numeric script fails", R"([{"channel": "x", "mode": "m", "header": {"script": 4}}])", saga, std::nullopt },
        { "a numeric handle fails",
            R"([{"channel": "x", "mode": "m", "rows": [{"postId": "p", "target": {"handle": 4}}]}])", saga,
            std::nullopt },
        { "a numeric media name fails",
            R"([{"channel": "x", "mode": "m", "rows": [{"postId": "p", "media": [{"type": "image", "name": 4}]}]}])",
            saga, std::nullopt },
        { "a numeric flag message fails",
            R"([{"channel": "x", "mode": "m", "rows": [{"postId": "p", "flags": [{"code": "C", "message": 4}]}]}])",
            saga, std::nullopt },
        { "a text itemIndex fails",
            R"([{"channel": "x", "mode": "m", "rows": [{"postId": "p", "flags": [{"code": "C", "itemIndex": "0"}]}]}])",
            saga, std::nullopt },
        { "a numeric routing reason fails",
            R"([{"channel": "x", "mode": "m", "rows": [{"postId": "p", "flags": [{"code": "C", "routing": {"reason": 1}}]}]}])",
            saga, std::nullopt },
        { "a numeric routing fails",
            R"([{"channel": "x", "mode": "m", "rows": [{"postId": "p", "flags": [{"code": "C", "routing": 1}]}]}])",
            saga, std::nullopt },
    };
    for (const Case &c : cases) {
        const QJsonObject json = sagaReview(c.sections, c.saga);
        if (!c.rows) {
            EXPECT_THROW(SagaReviewResponse::fromJson(json), JsonShapeError) << c.what;
            continue;
        }
        // Declared outside the macro so that the result outlives the statement in which it is
        // assigned.
        std::optional<SagaReviewResponse> review;
        ASSERT_NO_THROW(review = SagaReviewResponse::fromJson(json)) << c.what;
        ASSERT_TRUE(review) << c.what;
        // Rows are summed over all sections, so dropping a section and dropping its rows look the
        // same to the table.
        int rows = 0;
        for (const SagaReviewSection &section : review->sections)
            rows += int(section.rows.size());
        EXPECT_EQ(rows, *c.rows) << c.what;
    }
}

TEST(SagaReviewRecordsTest, DefaultsNumbersAndGetters)
{
    const std::optional<SagaReviewResponse> review = SagaReviewResponse::fromJson(jsonObject(R"({
        "saga": {"id": "s1", "status": "COMPLETED", "totalPosts": 12.9, "releasedCount": -1.5},
        "page": {"offset": 0, "limit": 100, "total": 240},
        "sections": [{"channel": "voice", "mode": "per_target", "header": "x", "rows": [
            {"postId": "a", "target": null, "variables": [], "result": "sent", "flags": [{"code": "QUIET", "message": "Late"}]},
            {"postId": "b", "target": {"name": null, "phone": "+44"}, "status": null,
             "flags": [{"code": "ONLY_CODE"}, {"message": "only message"}, {}, "x"]},
            {"postId": "c", "status": "RELEASED", "result": {"ok": true},
             "media": [{"type": "VIDEO", "url": "u"}, {"url": "no type"}, 7]},
            {"postId": "d"}]}]})"));
    ASSERT_TRUE(review);
    // 12.9 is cut to 12 and -1.5 to -1; a negative count is not raised to 0.
    EXPECT_EQ(review->saga.totalPosts, 12);
    EXPECT_EQ(review->saga.releasedCount, -1);
    EXPECT_TRUE(review->saga.isFinished());
    EXPECT_EQ(review->page.total, 240);
    ASSERT_EQ(review->sections.size(), 1);
    const SagaReviewSection &section = review->sections[0];
    // A header that is no object reads as an empty one, although a wrong type inside a header
    // object is an error.
    EXPECT_TRUE(section.header.isEmpty());
    ASSERT_EQ(section.rows.size(), 4);
    // Rows are counted, not flags: the first row keeps one flag and the second keeps two, which
    // makes 2 and not 3.
    EXPECT_EQ(section.flaggedCount(), 2);

    const SagaReviewRow &a = section.rows[0];
    EXPECT_EQ(a.target.name, "Unnamed");
    EXPECT_FALSE(a.target.handle || a.target.phone);
    EXPECT_TRUE(a.variables.isEmpty());
    // Only an object is kept as a result; the text "sent" is dropped without an error.
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.status, "PENDING");
    ASSERT_EQ(a.flags.size(), 1);
    EXPECT_EQ(a.flags[0].message, "Late");
    // The status is PENDING, so it is the flag alone that holds this row back.
    EXPECT_FALSE(a.isSelectable());

    const SagaReviewRow &b = section.rows[1];
    EXPECT_EQ(b.target.name, "Unnamed");
    EXPECT_EQ(b.target.phone, "+44");
    EXPECT_EQ(b.status, "PENDING");
    // A check that names only its code still holds the row back.
    ASSERT_EQ(b.flags.size(), 2);
    // Of the four entries, the empty object and the "x" are dropped. A flag needs a code or a
    // message, and the code stands in when there is no message.
    EXPECT_EQ(b.flags[0].message, "ONLY_CODE");
    EXPECT_EQ(b.flags[1].message, "only message");
    EXPECT_FALSE(b.isSelectable());

    const SagaReviewRow &c = section.rows[2];
    // The entry without a type and the number are left out of the media.
    ASSERT_EQ(c.media.size(), 1);
    EXPECT_EQ(c.media[0].typeLower(), "video");
    EXPECT_EQ(c.result, jsonObject(R"({"ok": true})"));
    // This row has no flags, so its status or its result is what rules it out.
    EXPECT_FALSE(c.isSelectable());
    // A bare postId is enough: the status defaults to PENDING and there are no flags.
    EXPECT_TRUE(section.rows[3].isSelectable());

    // std::nullopt stands for a part that was not sent; the page then has a limit of 100 and the
    // counts are zero.
    const SagaReviewPage page = SagaReviewPage::fromJson(std::nullopt);
    EXPECT_EQ(page.limit, 100);
    EXPECT_EQ(SagaReviewCounts::fromJson(std::nullopt).flagged, 0);
    const SagaReviewHeader header
        = SagaReviewHeader::fromJson(jsonObject(R"({"script": "Hi {{name}}", "flow": [1], "brief": {"goal": "g"}})"));
    EXPECT_FALSE(header.isEmpty());
    // A flow that is a list is left unset, while the brief, being an object, is kept; the header
    // is not empty either way.
    EXPECT_FALSE(header.flow);
    EXPECT_EQ(header.brief, jsonObject(R"({"goal": "g"})"));
}

} // namespace
