// The inbox's reading rules without widgets: which types a set of groups
// asks for, what each approvals filter sends, and how the two replies are
// read, with a malformed element left out rather than failing the inbox.
#include "services/messaging/notification_inbox_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace notificationinbox;
using reviewlist::PendingActionsFilter;

namespace {

// Accepts a list or an object at the top. Text that is not valid JSON comes out as an empty object
// and not as an error, so a typo in a test's literal shows up as missing fields.
QJsonValue parse(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

TEST(NotificationInboxRules, GroupsSendTheirTypesInTheOrderTicked)
{
    EXPECT_TRUE(typesOf({}).isEmpty());
    // One group can stand for several types: messages brings two and approvals one, joined in the
    // order the groups were given.
    EXPECT_EQ(typesOf({ "messages", "approvals" }).join(','), "INCOMING_DM,NEW_CONVERSATION,PENDING_APPROVAL");
    // A repeated group is sent once and an unknown one adds nothing, so three entries leave a
    // single type.
    EXPECT_EQ(typesOf({ "approvals", "approvals", "unknown" }).join(','), "PENDING_APPROVAL");
}

TEST(NotificationInboxRules, EachFilterSendsItsActionTypes)
{
    const struct
    {
        // The words are in mixed case on purpose: parsing must not depend on it. "holidays"
        // matches no filter and falls back to All.
        const char *word;
        PendingActionsFilter filter;
        const char *types;
    } cases[] = {
        { "EMAIL", PendingActionsFilter::Email, "EMAIL_REPLY,SEQUENCE_STEP" },
        { "engagement", PendingActionsFilter::Engagement, "COMMENT_REPLY" },
        { "Messaging", PendingActionsFilter::Messaging, "DM_REPLY" },
        { "calendar", PendingActionsFilter::Calendar,
            "CALENDAR_RSVP,CALENDAR_CONFLICT,CALENDAR_PROPOSE_NEW_TIME,CALENDAR_CREATE,CALENDAR_UPDATE,"
            "CALENDAR_DELETE" },
        { "holidays", PendingActionsFilter::All, "" },
    };
    for (const auto &c : cases) {
        const PendingActionsFilter filter = reviewlist::parsePendingActionsFilter(QString::fromLatin1(c.word));
        EXPECT_EQ(filter, c.filter) << c.word;
        // All yields an empty list, which joins to an empty string: no action type is named at
        // all.
        EXPECT_EQ(actionTypesOf(filter).join(','), QString::fromLatin1(c.types)) << c.word;
    }
}

TEST(NotificationInboxRules, FeedSkipsAMalformedElementAndRefusesANonList)
{
    // Four elements: the first is sound, the second has a number for its time, the third is no
    // object, and the fourth has a number for its id and no body, yet is kept.
    const Feed feed = readFeed(parse(R"([
        {"id": "a", "title": "One", "body": "", "timestamp": "2026-03-05T10:00:00Z", "read": false,
         "data": {"type": "NEW_INSTAGRAM_POST"}},
        {"id": "b", "title": "Bad time", "timestamp": 17},
        "not an object",
        {"id": 7, "title": "Two", "timestamp": "2026-03-05T11:00:00Z", "read": true}
    ])"));
    ASSERT_EQ(feed.items.size(), 2);
    EXPECT_EQ(feed.skipped, 2);
    // Each element left out keeps its line for the log, by its place in the list.
    ASSERT_EQ(feed.skippedNotes.size(), 2);
    // Places count from 0 over the list as received, so the two left out are 1 and 2. The first
    // note is compared only up to its colon, leaving the wording of the reason free.
    EXPECT_TRUE(feed.skippedNotes.at(0).startsWith("[NOTIFICATIONS_PAGE] Skipped notification 1: "));
    EXPECT_EQ(feed.skippedNotes.at(1), "[NOTIFICATIONS_PAGE] Skipped notification 2: not an object");
    EXPECT_EQ(feed.items.at(0).id, "a");
    EXPECT_EQ(notificationType(feed.items.at(0)), "NEW_INSTAGRAM_POST") << "\"type\" stands in";
    // The fourth element has no data, so it has no type; that is a valid state and not a cause to
    // skip it.
    EXPECT_EQ(notificationType(feed.items.at(1)), std::nullopt);
    // Leniency stops at the elements: if the reply itself is not a list, the whole read throws,
    // even where an object holds a list under "items".
    EXPECT_THROW(readFeed(parse(R"({"items": []})")), JsonShapeError);
}

// Success may be told by "status" or by "success". Within a good reply a bad item is dropped, as
// the 3 between a and b leaves two items, missing items count as none, and missing pagination
// means one page. A page count that is present must be a whole number that fits: 2147483647
// passes, while 2147483648, 2.5 and the string "2" are refused.
TEST(NotificationInboxRules, ApprovalsAcceptBothSuccessShapesAndAWholePageCount)
{
    const struct
    {
        const char *reply;
        int items;
        int totalPages; // -1: refused
    } cases[] = {
        { R"({"status": "success", "data": {"items": [{"id": "a"}, 3, {"id": "b"}],
             "pagination": {"totalPages": 3}}})",
            2, 3 },
        { R"({"success": true, "data": {"items": [{"id": "a"}]}})", 1, 1 },
        { R"({"success": true, "data": {}})", 0, 1 },
        { R"({"success": true, "data": {"items": [], "pagination": {"totalPages": "2"}}})", 0, -1 },
        { R"({"success": true, "data": {"items": [], "pagination": {"totalPages": 2.5}}})", 0, -1 },
        // Past what a page count holds: refused, never turned into one.
        { R"({"success": true, "data": {"items": [], "pagination": {"totalPages": 1e10}}})", 0, -1 },
        { R"({"success": true, "data": {"items": [], "pagination": {"totalPages": 2147483648}}})", 0, -1 },
        { R"({"success": true, "data": {"items": [], "pagination": {"totalPages": 2147483647}}})", 0, 2147483647 },
        { R"({"status": "error", "message": "down"})", 0, -1 },
        { R"([{"id": "a"}])", 0, -1 },
    };
    for (const auto &c : cases) {
        // For a refused reply there is no page to look at, so the row's item count is not used and
        // the loop moves on.
        if (c.totalPages < 0) {
            EXPECT_THROW(readApprovals(parse(c.reply)), JsonShapeError) << c.reply;
            continue;
        }
        const ApprovalsPage page = readApprovals(parse(c.reply));
        EXPECT_EQ(page.items.size(), c.items) << c.reply;
        EXPECT_EQ(page.totalPages, c.totalPages) << c.reply;
    }
}
