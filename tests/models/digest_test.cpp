// Digests: strict kinds and dates, the round trip the pages patch audio
// through, the display getters and the two reply forms of the history.
#include "models/digest.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// A digest can be read from an empty object: texts become empty, the type becomes MORNING and the
// creation time is the time of reading.
TEST(Digest, DefaultsAndRoundTrip)
{
    const QDateTime before = QDateTime::currentDateTime();
    const Digest bare = Digest::fromJson({});
    EXPECT_TRUE(bare.id.isEmpty() && bare.userId.isEmpty() && bare.content.isEmpty());
    EXPECT_EQ(bare.digestType, "MORNING");
    EXPECT_FALSE(bare.hasAudio());
    EXPECT_FALSE(bare.summary);
    EXPECT_GE(bare.createdAt, before);
    // Unlike the creation time, a missing update time is not filled in. It is written as null,
    // with the key kept.
    EXPECT_FALSE(bare.updatedAt);
    const QJsonObject written = ordered_json::toQtObject(bare.toJson());
    EXPECT_TRUE(written.value("updatedAt").isNull());
    EXPECT_TRUE(written.contains("audioUrl"));
    // An empty address counts as no audio, so a key that is present does not by itself mean there
    // is something to play.
    EXPECT_FALSE(Digest::fromJson({ { "audioUrl", "" } }).hasAudio());

    // One date ends in Z and the other has no zone. Both are written with milliseconds, but only
    // the first gets the Z back, so a local time does not turn into a UTC one.
    const Digest full = Digest::fromJson({ { "id", "d-1" }, { "userId", "u" }, { "digestType", "EVENING" },
        { "content", "Hi" }, { "audioUrl", "https://a.test/1.mp3" }, { "summary", "S" },
        { "createdAt", "2026-03-01T18:00:00.000Z" }, { "updatedAt", "2026-03-01T18:05:00" } });
    EXPECT_EQ(ordered_json::writeOrderedJson(full.toJson()),
        QByteArray(
            R"({"id":"d-1","userId":"u","digestType":"EVENING","content":"Hi","audioUrl":"https://a.test/1.mp3",)"
            R"("summary":"S","createdAt":"2026-03-01T18:00:00.000Z","updatedAt":"2026-03-01T18:05:00.000"})"));
    EXPECT_EQ(Digest::fromJson(ordered_json::toQtObject(full.toJson())), full);
}

TEST(Digest, AWrongKindOrBadDateFails)
{
    // Each object has a single bad value. A number of seconds is not taken as a date, and month 13
    // fails although the text has the right layout.
    const QJsonObject cases[] = { { { "id", 1 } }, { { "digestType", true } }, { { "content", QJsonArray {} } },
        { { "audioUrl", 5 } }, { { "summary", QJsonObject {} } }, { { "createdAt", "soon" } },
        { { "createdAt", 1700000000 } }, { { "updatedAt", "2026-13-01T00:00:00Z" } } };
    for (const QJsonObject &json : cases)
        EXPECT_THROW(Digest::fromJson(json), JsonShapeError) << compact(json);
}

TEST(Digest, DisplayGetters)
{
    // Covers the edges of the 12-hour clock: hour 0 and hour 12 both show as 12, and 13:07 becomes
    // 1:07 PM. The last row is in UTC but still expects 11:59 PM, the hour as written; a change to
    // local time would shift it on a machine outside UTC.
    const struct
    {
        const char *createdAt;
        const char *time;
    } times[] = { { "2026-03-01T00:05:00", "12:05 AM" }, { "2026-03-01T00:30:00", "12:30 AM" },
        { "2026-03-01T12:00:00", "12:00 PM" }, { "2026-03-01T13:07:00", "1:07 PM" },
        { "2026-03-01T23:59:00Z", "11:59 PM" } };
    for (const auto &t : times)
        EXPECT_EQ(Digest::fromJson({ { "createdAt", t.createdAt } }).timeOfDay(), t.time) << t.createdAt;

    // The current day is passed in, so the results do not depend on when the test runs. Calendar
    // days count and not hours: 21:00 on 4 March is "Yesterday" as soon as 5 March begins. Older
    // dates show month and day without the year, even from the year before.
    const struct
    {
        const char *createdAt;
        QDate today;
        const char *shown;
    } days[] = {
        { "2026-03-05T08:00:00", QDate(2026, 3, 5), "Today" },
        { "2026-03-04T21:00:00", QDate(2026, 3, 5), "Yesterday" },
        // The day after the clocks go forward is still one calendar day on.
        { "2026-03-29T22:00:00", QDate(2026, 3, 30), "Yesterday" },
        { "2025-01-01T09:00:00", QDate(2026, 3, 5), "Jan 1" },
        { "2026-03-03T09:00:00", QDate(2026, 3, 5), "Mar 3" },
    };
    for (const auto &d : days)
        EXPECT_EQ(Digest::fromJson({ { "createdAt", d.createdAt } }).formattedDate(d.today), d.shown) << d.createdAt;

    // The preview drops the Markdown signs but keeps a link's text, and a run of line breaks
    // becomes one space. The limit is 100 characters before the dots, so 150 letters give 103
    // characters in all.
    const struct
    {
        QString content;
        QString preview;
    } previews[] = {
        { "## Title\nA **bold** [link](http://x)\n", "Title A bold link" },
        { "Use `code`\r\n\r\n### Next", "Use code Next" },
        { QString(150, 'a'), QString(100, 'a') + "..." },
        { "", "" },
    };
    Digest digest;
    for (const auto &p : previews) {
        digest.content = p.content;
        EXPECT_EQ(digest.contentPreview(), p.preview) << p.content.toStdString();
    }
}

TEST(DigestList, ReplyForms)
{
    // The list and its paging may sit inside "data" or, as in the next reply, at the top level,
    // and both forms go through the same reader.
    const DigestListResponse paged = DigestListResponse::fromJson(jsonObject(
        R"({"success":true,"data":{"items":[{"id":"a"},{"id":"b"}],"pagination":{"page":2,"totalPages":5}}})"));
    // Stops the test before the index below could reach past the end of the list.
    ASSERT_EQ(paged.digests.size(), 2);
    EXPECT_EQ(paged.digests[1].id, "b");
    EXPECT_EQ(paged.pagination.page, 2);
    EXPECT_EQ(paged.pagination.totalPages, 5);

    const DigestListResponse bare = DigestListResponse::fromJson(jsonObject(R"({"digests":[{"id":"c"}],"items":[]})"));
    ASSERT_EQ(bare.digests.size(), 1) << "digests win over items";
    // Without paging details the reply counts as page 1 of 1, so a caller sees no further pages to
    // load.
    EXPECT_EQ(bare.pagination.page, 1);
    EXPECT_EQ(bare.pagination.totalPages, 1);

    // Paging that is present must have the right kinds, so "12" and 1.5 are refused. One bad
    // digest fails the whole reply and is not skipped.
    const char *bad[] = { R"({"pagination":{"total":"12"}})", R"({"pagination":{"page":1.5}})", R"({"pagination":[]})",
        R"({"items":{}})", R"({"data":{"digests":[1]}})", R"({"items":[{"id":2}]})" };
    for (const char *text : bad)
        EXPECT_THROW(DigestListResponse::fromJson(jsonObject(text)), JsonShapeError) << text;
}
