// The tolerant readers every review screen reads a pending action with.
#include "services/pending_actions/pending_action_record.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Reads a literal as a JSON object. Text that does not parse, or whose top level is not an object,
// gives an empty object without an error, so a slip in a literal looks like a record with missing
// keys.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(PendingActionRecord, ReadsKindAndStatusAsTheReviewPageDoes)
{
    struct Case
    {
        const char *record;
        const char *layoutType; // with the page's fallback
        bool processed;
    };
    // A missing or null type takes the fallback; others are written as upper-case text, so
    // dm_reply becomes DM_REPLY and the number 7 becomes "7". Only the four closing words count as
    // processed: a missing status, PENDING or an array leaves the record open.
    const Case cases[] = {
        { R"({})", "BROADCAST_POST", false },
        { R"({"actionType":"dm_reply","status":"PENDING"})", "DM_REPLY", false },
        { R"({"actionType":null,"status":"APPROVED"})", "BROADCAST_POST", true },
        // Exact words only: a lower-case status keeps the actions on screen.
        { R"({"actionType":"EMAIL_REPLY","status":"approved"})", "EMAIL_REPLY", false },
        { R"({"status":"REJECTED"})", "BROADCAST_POST", true },
        { R"({"status":"EXPIRED"})", "BROADCAST_POST", true },
        // A draft replaced by a newer one can never be approved from its page.
        { R"({"actionType":"DM_REPLY","status":"SUPERSEDED"})", "DM_REPLY", true },
        { R"({"actionType":7,"status":["PENDING"]})", "7", false },
    };
    for (const Case &c : cases) {
        const QJsonObject record = parse(c.record);
        EXPECT_EQ(
            pendingaction::actionTypeUpper(record, QStringLiteral("BROADCAST_POST")), QString::fromLatin1(c.layoutType))
            << c.record;
        EXPECT_EQ(pendingaction::isProcessed(pendingaction::field(record, QStringLiteral("status"))), c.processed)
            << c.record;
    }
    // The fallback is the caller's choice: with an empty one, a record without a type gives an
    // empty text.
    EXPECT_EQ(pendingaction::actionTypeUpper(QJsonObject {}, QString()), QString());
}

TEST(PendingActionRecord, WrongTypedKeysReadAsEmpty)
{
    // A payload that is an array or a string reads as empty, so a caller can look up keys without
    // checking the type first.
    EXPECT_TRUE(pendingaction::payload(parse(R"({"payload":[1,2]})")).isEmpty());
    EXPECT_TRUE(pendingaction::payload(parse(R"({"payload":"text"})")).isEmpty());
    EXPECT_TRUE(pendingaction::recipients(parse(R"({"recipients":["a","b"]})")).isEmpty());
    // Only objects count as recipients: of the string, the object and the null, one entry remains.
    EXPECT_EQ(pendingaction::recipients(parse(R"({"recipients":["a",{"id":"r1"},null]})")).size(), 1);
    // Numbers and booleans turn into text, while the empty string, null and the object are
    // dropped. Six entries become three, in their order.
    EXPECT_EQ(pendingaction::asStringList(parse(R"({"v":["a","",3,true,null,{}]})").value(QStringLiteral("v"))),
        (QStringList { QStringLiteral("a"), QStringLiteral("3"), QStringLiteral("true") }));
}

TEST(PendingActionRecord, PostContentAndMedia)
{
    EXPECT_EQ(pendingaction::contentText(parse(R"({"content":"Plain words"})")), QStringLiteral("Plain words"));
    EXPECT_EQ(
        pendingaction::contentText(parse(R"({"content":{"text":"Body","caption":"Cap"}})")), QStringLiteral("Body"));
    // A null text counts as absent, so the caption steps in; in the case above, the text wins over
    // the caption.
    EXPECT_EQ(pendingaction::contentText(parse(R"({"content":{"text":null,"caption":"Cap"}})")), QStringLiteral("Cap"));
    EXPECT_EQ(pendingaction::contentText(parse(R"({})")), QString());

    const auto media = pendingaction::media(parse(
        R"({"content":{"media":[{"type":"IMAGE","url":"u1"},{"type":"image","url":"u2"},{"type":"VIDEO"},"x"]}})"));
    // Four entries give three items: the bare string is dropped, while the video stays although it
    // has no url.
    ASSERT_EQ(media.size(), 3);
    EXPECT_EQ(media[0].kind, pendingaction::MediaItem::Kind::Image);
    EXPECT_EQ(media[1].kind, pendingaction::MediaItem::Kind::Other); // compared exactly
    EXPECT_EQ(media[2].kind, pendingaction::MediaItem::Kind::Video);
}

TEST(PendingActionRecord, NumbersShowAsWrittenAndCountsSaturate)
{
    struct Case
    {
        QJsonValue value;
        const char *text;
    };
    // Numbers take their short form, without a trailing ".0", null becomes an empty text, and
    // strings keep their spaces.
    const Case cases[] = {
        { 19.99, "19.99" }, // not 19.989999999999998
        { 0.1, "0.1" },
        { 80.0, "80" },
        { -3.0, "-3" },
        { true, "true" },
        { QJsonValue(QJsonValue::Null), "" },
        { QStringLiteral(" as given "), " as given " },
    };
    for (const Case &c : cases)
        EXPECT_EQ(pendingaction::text(c.value), QString::fromLatin1(c.text));

    // Converting a double outside the range of int is undefined behaviour in C++, so such values
    // must be held at the limits instead.
    EXPECT_EQ(pendingaction::wholeNumber(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(pendingaction::wholeNumber(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(pendingaction::wholeNumber(QStringLiteral("12")), 12);
    // Text that is no number, like null, gives no value rather than 0, so a caller can tell
    // "unknown" from a real zero.
    EXPECT_EQ(pendingaction::wholeNumber(QStringLiteral("twelve")), std::nullopt);
    EXPECT_EQ(pendingaction::wholeNumber(QJsonValue()), std::nullopt);
}
