// The broadcast pages' rules without a window: which replies count, how the
// lists and the detail read them, the dates, badges and platform words, and
// what the cards and the assistant are given.
#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_display.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "pages/broadcasts/broadcast_saga_page.h"
#include "services/messaging/broadcast_reads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace broadcastview;

namespace {

// Malformed text gives a null document, which is no object, so it falls through to an empty array.
// A typo in a case's JSON therefore reads as the reply "[]", which the readers refuse, and not as
// a parse error.
QJsonValue parse(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// Anything but a JSON object, malformed text included, comes back as an empty object, so a broken
// literal behaves like "{}" in the cases below.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(BroadcastRules, RelativeDatesFollowTheirThresholds)
{
    // The clock is passed in and fixed, so the thresholds do not depend on when or in which time
    // zone the test runs.
    const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);
    // Each unit is rounded down and ends just before the next begins: 59 seconds is still "Just
    // now", 59 minutes is "59m ago" and 60 minutes is "1h ago", while 23 hours 59 minutes stays
    // "23h ago". Exactly seven days back leaves the relative wording for a day-first date, so 18
    // December less seven days gives "11/12/2026". A time 30 seconds ahead of now also counts as
    // "Just now", and text that is no date is shown as it came.
    const struct
    {
        QString created;
        QString shown;
    } cases[] = {
        { "", "" },
        { "yesterday", "yesterday" },
        { now.addSecs(30).toString(Qt::ISODate), "Just now" },
        { now.addSecs(-59).toString(Qt::ISODate), "Just now" },
        { now.addSecs(-59 * 60).toString(Qt::ISODate), "59m ago" },
        { now.addSecs(-60 * 60).toString(Qt::ISODate), "1h ago" },
        { now.addSecs(-(23 * 3600 + 59 * 60)).toString(Qt::ISODate), "23h ago" },
        { now.addSecs(-24 * 3600).toString(Qt::ISODate), "1d ago" },
        { now.addSecs(-(6 * 86400 + 23 * 3600)).toString(Qt::ISODate), "6d ago" },
        { now.addSecs(-7 * 86400).toString(Qt::ISODate), "11/12/2026" },
        // The calendar date of the time as written, in UTC for a zoned time.
        { "2025-03-07T09:05:00Z", "7/3/2025" },
        { "2025-03-07T23:30:00-05:00", "8/3/2025" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(relativeDate(c.created, now), c.shown) << c.created.toStdString();
}

TEST(BroadcastRules, AbsoluteDatesPadTheClockOnly)
{
    EXPECT_EQ(absoluteDate("2025-03-07T09:05:00Z"), "7/3/2025 09:05");
    // The offset is taken off before the clock is written: 09:05 at +02:00 is 07:05 in UTC. Day
    // and month stay without a leading zero, so the seventh of March above is "7/3".
    EXPECT_EQ(absoluteDate("2025-12-17T09:05:00+02:00"), "17/12/2025 07:05");
    EXPECT_EQ(absoluteDate("not a date"), "not a date");
    EXPECT_EQ(absoluteDate(""), "");
}

TEST(BroadcastRules, BadgesTakeTheirColourFromTheUpperCasedWordAndKeepTheWordAsSent)
{
    // The lookup upper-cases the word, so "in_progress" finds the same entry as "IN_PROGRESS", but
    // the label keeps the case sent and only turns underscores into spaces. A word outside the
    // badge's own table gets the 0xE082 glyph and no colour. PARTIAL gives that same result.
    const struct
    {
        Badge badge;
        char32_t glyph;
        std::optional<QRgb> color;
        QString label;
    } cases[] = {
        { sagaBadge("COMPLETED"), 0xE07C, kGreen, "COMPLETED" },
        { sagaBadge("in_progress"), 0xE296, kIndigo, "in progress" },
        { sagaBadge("FAILED"), 0xE077, kRed, "FAILED" },
        { sagaBadge("PARTIAL"), 0xE082, std::nullopt, "PARTIAL" },
        { sagaBadge("UNKNOWN"), 0xE082, std::nullopt, "UNKNOWN" },
        { postBadge("pending_approval"), 0xE087, kOrange, "pending approval" },
        { postBadge("SUCCESS"), 0xE07C, kGreen, "SUCCESS" },
        { postBadge("EXECUTING"), 0xE296, kIndigo, "EXECUTING" },
        // A saga word is no post word.
        { postBadge("COMPLETED"), 0xE082, std::nullopt, "COMPLETED" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.badge.glyph, c.glyph) << c.label.toStdString();
        EXPECT_EQ(c.badge.label, c.label);
        // Presence is compared first and the value only when both sides have one, so a missing
        // colour is reported as a failed expectation and an empty optional is never dereferenced.
        EXPECT_EQ(c.badge.color.has_value(), c.color.has_value()) << c.label.toStdString();
        if (c.color && c.badge.color)
            EXPECT_EQ(c.badge.color->rgba(), *c.color) << c.label.toStdString();
    }
}

TEST(BroadcastRules, PlatformNamesAndColours)
{
    // The known platforms are found whatever their case, so "YOUTUBE" reads as "YouTube". Another
    // name only gets its first letter raised and keeps the rest, which is why "TikTok" is
    // unchanged and "whatsapp" becomes "Whatsapp", and it takes kIndigo. The colours are compared
    // with their alpha, hence the leading 0xFF.
    const struct
    {
        QString platform;
        QString name;
        QRgb color;
    } cases[] = {
        { "twitter", "Twitter/X", 0xFF1DA1F2 },
        { "LinkedIn", "LinkedIn", 0xFF0A66C2 },
        { "instagram", "Instagram", 0xFFE4405F },
        { "YOUTUBE", "YouTube", 0xFFFF0000 },
        { "whatsapp", "Whatsapp", kIndigo },
        { "TikTok", "TikTok", kIndigo },
        { "", "Unknown", kIndigo },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platformName(c.platform), c.name) << c.platform.toStdString();
        EXPECT_EQ(platformColor(c.platform).rgba(), c.color) << c.platform.toStdString();
    }
}

TEST(BroadcastRules, OnlyASuccessReplyIsReadAndItsListsTakeTheirOwnShapes)
{
    // Having data is not enough: the reply must say it succeeded, with "success" as a real boolean
    // or "status" as "success". The text "true", a bare array and an items list without either
    // mark are all refused, and each reader throws where an empty result would look like a list
    // with nothing in it.
    for (const char *refused :
        { R"({"status":"error","data":{"items":[]}})", R"({"success":"true"})", R"([])", R"({"data":{"items":[]}})" }) {
        EXPECT_FALSE(broadcasts::accepted(parse(refused))) << refused;
        EXPECT_THROW(broadcasts::readActivity(parse(refused)), broadcasts::LoadFailed) << refused;
        EXPECT_THROW(broadcasts::readRequests(parse(refused)), broadcasts::LoadFailed) << refused;
        EXPECT_THROW(broadcasts::readSaga(parse(refused)), broadcasts::LoadFailed) << refused;
    }
    // The loop above already proves that an error status throws, so this block only reads the text
    // the failure carries.
    try {
        broadcasts::readActivity(parse(R"({"status":"error"})"));
    } catch (const broadcasts::LoadFailed &failure) {
        EXPECT_EQ(failure.message(), "Failed to load broadcasts");
    }

    // Not an object in the list: left out, the others kept; no pagination is one page.
    const broadcasts::Page activity
        = broadcasts::readActivity(parse(R"({"success":true,"data":{"items":[{"sagaId":"a"},7,{"sagaId":"b"}]}})"));
    // Stops the test here if the size is wrong, since at(1) below needs a second item. The 7 is
    // dropped, so "b" moves up from the third place to index 1.
    ASSERT_EQ(activity.items.size(), 2);
    EXPECT_EQ(activity.items.at(1).value("sagaId"), "b");
    EXPECT_EQ(activity.totalPages, 1);
    EXPECT_EQ(
        broadcasts::readActivity(parse(R"({"status":"success","data":{"items":[],"pagination":{"totalPages":3}}})"))
            .totalPages,
        3);
    // An accepted reply without an items list is an empty list, not a failure.
    EXPECT_TRUE(broadcasts::readActivity(parse(R"({"status":"success","data":[{"sagaId":"a"}]})")).items.isEmpty());

    // A bare list is one whole page; an object pages by its count.
    const broadcasts::Page bare
        = broadcasts::readRequests(parse(R"({"status":"success","data":[{"id":"1"},{"id":"2"},{"id":"3"}]})"));
    EXPECT_EQ(bare.items.size(), 3);
    EXPECT_EQ(bare.totalPages, 1);
    // The one item with a totalPages of 2 shows that the page count is taken from the reply and
    // not worked out from the number of items.
    const broadcasts::Page paged = broadcasts::readRequests(
        parse(R"({"status":"success","data":{"items":[{"id":"1"}],"pagination":{"totalPages":2}}})"));
    EXPECT_EQ(paged.items.size(), 1);
    EXPECT_EQ(paged.totalPages, 2);

    // The single read has three outcomes: an object is the broadcast, a null or absent data is a
    // successful answer with nothing in it, and data of another kind, such as text, is a failure.
    EXPECT_FALSE(broadcasts::readSaga(parse(R"({"status":"success","data":null})")));
    EXPECT_FALSE(broadcasts::readSaga(parse(R"({"status":"success"})")));
    EXPECT_THROW(broadcasts::readSaga(parse(R"({"status":"success","data":"s1"})")), broadcasts::LoadFailed);
    EXPECT_EQ(broadcasts::readSaga(parse(R"({"status":"success","data":{"sagaId":"s1"}})"))->value("sagaId"), "s1");
}

TEST(BroadcastRules, TheListShowsATrailingRowUntilTheLastPageWasAsked)
{
    broadcasts::Page page;
    page.items = { QJsonObject { { "sagaId", "x" } } };
    page.totalPages = 3;
    // The page asked for decides whether more follows: with three pages, 1 and 2 have a next one
    // and 3 has none. The row index carries on from the pages before at 20 rows each, so the first
    // row of page 3 has index 40.
    for (const qint64 asked : { 1, 2, 3 }) {
        const PaginatedResponse<Listed> listed = listedPage(page, { asked, 20 });
        EXPECT_EQ(listed.pagination.hasNext, asked < 3) << asked;
        EXPECT_EQ(listed.items.first().index, (asked - 1) * 20) << "rows keep numbering across pages";
    }
}

TEST(BroadcastRules, ActivityCardsCountChipsInTheirOrderAndOpenOnlyAUsableId)
{
    // The posts chip is there even at zero, while the other chips drop out when their count is
    // zero, missing or unreadable. Their order is fixed by the code and not by the JSON: the
    // second case sends failedPosts before completedPosts, yet "3 completed" comes before "1
    // failed".
    const struct
    {
        const char *saga;
        QStringList chips;
    } counts[] = {
        { "{}", { "0 posts" } },
        { R"({"totalPosts":4,"failedPosts":1,"completedPosts":3})", { "4 posts", "3 completed", "1 failed" } },
        // A count sent as text reads as its number; a text that is no number as none.
        { R"({"totalPosts":"9","successfulPosts":2,"pendingApprovalPosts":"1","failedPosts":0})",
            { "9 posts", "2 successful", "1 pending" } },
        { R"({"totalPosts":"many","failedPosts":"2"})", { "0 posts", "2 failed" } },
    };
    for (const auto &c : counts)
        EXPECT_EQ(BroadcastActivityPage::countTexts(object(c.saga)), c.chips) << c.saga;

    // The id becomes one percent-encoded path segment, so the slash and question mark of "a/b?c"
    // cannot start a new segment or a query. A number is written out as text. An empty or missing
    // id, or "..", gives no location at all, so a card without a usable id has nowhere to go.
    const struct
    {
        const char *saga;
        std::optional<QString> location;
    } cases[] = {
        { R"({"sagaId":"s1"})", "/broadcast/saga/s1" },
        { R"({"sagaId":"a/b?c"})", "/broadcast/saga/a%2Fb%3Fc" },
        { R"({"sagaId":42})", "/broadcast/saga/42" },
        { R"({"sagaId":".."})", std::nullopt },
        { R"({"sagaId":""})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BroadcastActivityPage::detailLocation(object(c.saga)), c.location) << c.saga;
    // A request's id follows the same encoding under its own path, and a null id counts as none.
    EXPECT_EQ(BroadcastRequestsPage::detailLocation(object(R"({"id":"pa/1"})")), "/pending-action/pa%2F1");
    EXPECT_EQ(BroadcastRequestsPage::detailLocation(object(R"({"id":null})")), std::nullopt);
}

TEST(BroadcastRules, RequestCardsPreviewAndSubtitle)
{
    // The action is upper-cased and joined to the campaign name with a bullet, and a missing part
    // takes the bullet with it. The preview takes content.text before content.caption. Content
    // that is plain text is not used for it: then contentPreview is, and a null there leaves the
    // preview empty.
    const struct
    {
        const char *request;
        QString subtitle;
        QString preview;
    } cases[] = {
        { R"({"action":"share","campaignName":"Rally","content":{"text":"T","caption":"C"}})", "SHARE • Rally", "T" },
        { R"({"campaignName":"Rally","content":{"caption":"C"}})", "Rally", "C" },
        { R"({"content":"plain","contentPreview":null})", "", "" },
        { R"({"action":"post","content":"plain","contentPreview":"P"})", "POST", "P" },
        { R"({"contentPreview":"P"})", "", "P" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BroadcastRequestsPage::subtitle(object(c.request)), c.subtitle) << c.request;
        EXPECT_EQ(BroadcastRequestsPage::contentPreview(object(c.request)), c.preview) << c.request;
    }
}

TEST(BroadcastRules, TheDetailLinksTheRouteConversationFirstAndTellsOnlyWhatTheSagaHas)
{
    // The route's value is optional, and absent differs from empty: without one the saga's own c9
    // is used, while an empty value is still the route's choice and gives no target.
    const QJsonObject saga = object(R"({"conversationId":"c9","status":"COMPLETED","conversationTitle":"Rally"})");
    EXPECT_EQ(BroadcastSagaPage::conversationTarget(std::nullopt, saga), "c9");
    EXPECT_EQ(BroadcastSagaPage::conversationTarget(QStringLiteral("c2"), saga), "c2");
    EXPECT_EQ(BroadcastSagaPage::conversationTarget(QString(), saga), "") << "present but empty: no link";
    EXPECT_EQ(BroadcastSagaPage::conversationTarget(std::nullopt, QJsonObject {}), "");

    // The id comes from the argument, not from the saga. The conversation title and the posts are
    // left out although the saga has them, and a null message is dropped instead of being passed
    // on as null.
    EXPECT_EQ(BroadcastSagaPage::serialize("s1", object(R"({"status":"COMPLETED","conversationTitle":"Rally"})")),
        object(R"({"id":"s1","status":"COMPLETED"})"));
    EXPECT_EQ(BroadcastSagaPage::serialize(
                  "s1", object(R"({"title":"T","message":null,"platform":"x","actionsCount":3,"posts":[]})")),
        object(R"({"id":"s1","title":"T","platform":"x","actionsCount":3})"));
}

TEST(BroadcastRules, PostMediaComparesTheKindExactlyAndPrefersTheMediaList)
{
    using Blocks = QList<std::pair<QString, QString>>;
    // Each block is a kind and an address. A missing type counts as an image, but any sent type
    // other than exactly "image" gives "other", "IMAGE" included. Entries without an address are
    // skipped. The single mediaUrl is used only when the list yields nothing, as with [3], where
    // the entry is no object; in the first case the list has a block, so "m" is ignored.
    const struct
    {
        const char *post;
        Blocks blocks;
    } cases[] = {
        { R"({"content":{"media":[{"url":"u1","type":"video"}],"mediaUrl":"m"}})", Blocks { { "other", "u1" } } },
        { R"({"content":{"media":[{"url":"u1","type":"IMAGE"}]}})", Blocks { { "other", "u1" } } },
        { R"({"content":{"media":[{"url":"u1"},{"url":""},{"type":"image"}]}})", Blocks { { "image", "u1" } } },
        { R"({"content":{"media":[3],"mediaUrl":"m"}})", Blocks { { "image", "m" } } },
        { R"({"content":{"mediaUrl":""}})", Blocks {} },
        { R"({})", Blocks {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(BroadcastSagaPage::mediaOf(object(c.post)), c.blocks) << c.post;
}
