// What the approval list says about each pending action, how it gathers and
// orders its rows, and how it words a bulk outcome.
#include "services/pending_actions/pending_action_card_texts.h"
#include "services/pending_actions/review_list_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Turns a JSON literal into a record. Text that isn't an object fails the test and prints itself,
// but an empty object is still returned: gtest's ASSERT macros need a function returning void, so
// EXPECT is used here.
QJsonObject parse(const char *json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(doc.isObject()) << json;
    return doc.object();
}

// Reads the type through actionTypeOf, so lower-case or missing types in the tables reach the card
// texts the way that function reports them.
QString type(const QJsonObject &record)
{
    return reviewlist::actionTypeOf(record);
}

} // namespace

TEST(PendingActionCardTexts, TitleAndDetailPerKind)
{
    // Exactly as long as a decision draft's detail may be. Eighty characters come back whole, and
    // with one more "b" the result is the first eighty and an ellipsis.
    const QString eighty(80, u'a');
    struct Case
    {
        // A QString rather than a char pointer, because two of the records are put together at run
        // time around the eighty-character text.
        QString record;
        QString title;
        QString detail;
    };
    // Missing parts take their separators with them: without a preview the contact stands alone on
    // its line, and without a contact only the draft is left. For a review reply, a null replyText
    // falls through to reviewBody, which wins over body. A spend change without a currency uses
    // the dollar sign, and one without a proposed budget shows the reason instead. Values of the
    // wrong kind, such as a number for "from" or a string for "captures", give the general wording
    // or an empty detail.
    const Case cases[] = {
        { R"({"actionType":"dm_reply","payload":{"contactDisplay":"Mira","inboundPreview":"Table for 4?","draftText":"Yes!"}})",
            "Direct message", "Mira: \"Table for 4?\"\nYes!" },
        { R"({"actionType":"DM_REPLY","payload":{"contactDisplay":"Mira","draftText":"Yes!"}})", "Direct message",
            "Mira\nYes!" },
        { R"({"actionType":"DM_REPLY","payload":{"draftText":"Yes!"}})", "Direct message", "Yes!" },
        { R"({"actionType":"SEQUENCE_STEP","payload":{"subject":"Spring menu","draftBody":"Hello"}})", "Outbound email",
            "Spring menu\nHello" },
        { R"({"actionType":"REVIEW_REPLY","payload":{"replyText":null,"reviewBody":"Great","body":"x"}})",
            "Reply to a review", "Great" },
        // Money as sent, in its shortest form.
        { R"({"actionType":"AD_SPEND_CHANGE","payload":{"platform":"META","adAccountName":"A","currency":"eur","currentDailyBudget":10,"proposedDailyBudget":15}})",
            "Ad spend change", "Meta Ads · A · EUR 10 → EUR 15/day" },
        { R"({"actionType":"AD_SPEND_CHANGE","payload":{"platform":"GOOGLE","adAccountName":"B","currentDailyBudget":19.99,"proposedDailyBudget":25}})",
            "Ad spend change", "Google Ads · B · $19.99 → $25/day" },
        { R"({"actionType":"AD_SPEND_CHANGE","reason":"Spend is ahead of plan","payload":{"currentDailyBudget":10}})",
            "Ad spend change", "Spend is ahead of plan" },
        { R"({"actionType":"BUDGET_SHIFT","payload":{"platform":"META","adAccountName":"A","kind":"within-campaign","withinCampaign":{"shifts":[{}]}}})",
            "Budget shift", "Meta Ads · A · 1 ad set reallocated" },
        { R"({"actionType":"BUDGET_SHIFT","payload":{"platform":"meta","kind":"within-campaign"}})", "Budget shift",
            "Budget shift · 0 ad sets reallocated" },
        { R"({"actionType":"BUDGET_SHIFT","payload":{"platform":"TIKTOK","kind":"cross-campaign","crossCampaign":{"from":{"currentDailyBudget":50,"proposedDailyBudget":30},"to":{"currentDailyBudget":20,"proposedDailyBudget":40}}}})",
            "Budget shift", "TikTok Ads · Pull $50 → $30, send to $20 → $40" },
        { R"({"actionType":"BUDGET_SHIFT","payload":{"kind":"cross-campaign","crossCampaign":{"from":3}}})",
            "Budget shift", "Budget shift · Cross-campaign shift" },
        { R"({"actionType":"DECISION_DRAFT","payload":{"phase":"options","situation":")" + eighty + R"("}})",
            "Needs your direction", eighty },
        { R"({"actionType":"DECISION_DRAFT","payload":{"draftBody":")" + eighty + R"(b"}})",
            "Draft ready for your review", eighty + "…" },
        { R"({"actionType":"VENDOR_RECONNECT","payload":{"providerSlug":"google_ads"}})", "Reconnect Google Ads",
            "I'm watching this account but can't reach it right now. Tap to reconnect from settings." },
        { R"({"actionType":"VENDOR_RECONNECT"})", "Reconnect this account",
            "I'm watching this account but can't reach it right now. Tap to reconnect from settings." },
        { R"({"actionType":"SUBJECT_SETUP","payload":{"name":"Ada Moss","category":"person"}})",
            "Track a new person or topic", "Ada Moss · person" },
        { R"({"actionType":"MEMORY_CAPTURE","payload":{"captures":[{"content":"Likes window seats"},{},{}]}})",
            "Worth remembering?", "Likes window seats (+2 more)" },
        { R"({"actionType":"MEMORY_CAPTURE","payload":{"captures":"none"}})", "Worth remembering?", "" },
        { R"({"actionType":"CALENDAR_CONFLICT","payload":{"title":"Standup"}})", "Calendar conflict", "Standup" },
        { R"({"actionType":"AD_HOC_TASK","payload":{"body":"Call the bakery"}})", "A task for you", "Call the bakery" },
        { R"({"actionType":"SOMETHING_NEW","content":{"caption":"Spring menu"}})", "Broadcast post", "Spring menu" },
        { R"({"content":"not an object"})", "Broadcast post", "" },
        // Server text stays text.
        { R"({"actionType":"GENERIC","reason":"<b>x</b><img src=y>"})", "Action requested", "<b>x</b><img src=y>" },
    };
    for (const Case &c : cases) {
        // The temporary byte array lives until the end of this statement, so the pointer is valid
        // for the whole of parse. Nothing may keep it afterwards.
        const QJsonObject record = parse(c.record.toUtf8().constData());
        const pendingcards::CardText text = pendingcards::projectActionType(type(record), record);
        // The record is streamed as a std::string so that a failure names the row of the table it
        // came from.
        EXPECT_EQ(text.title, c.title) << c.record.toStdString();
        EXPECT_EQ(text.detail, c.detail) << c.record.toStdString();
    }
}

TEST(PendingActionCardTexts, SlugsAndAdPlatforms)
{
    // Underscores and hyphens both separate words, and empty pieces vanish. "__META--ads_" splits
    // into META and ads, and each word is then written with one capital: "Meta Ads".
    EXPECT_EQ(pendingcards::humanizeSlug(QStringLiteral("google_my-business")), QStringLiteral("Google My Business"));
    EXPECT_EQ(pendingcards::humanizeSlug(QStringLiteral("__META--ads_")), QStringLiteral("Meta Ads"));
    EXPECT_EQ(
        pendingcards::adPlatformLabel(QStringLiteral("LINKEDIN"), QStringLiteral("f")), QStringLiteral("LinkedIn Ads"));
    // The match is on the exact upper-case code, so "Linkedin" is unknown and the caller's
    // fallback is returned. The function of the same name in reviewvalues differs: it accepts
    // lower case and takes no fallback.
    EXPECT_EQ(pendingcards::adPlatformLabel(QStringLiteral("Linkedin"), QStringLiteral("f")), QStringLiteral("f"));
}

TEST(ReviewListRows, CommentRepliesGatherPerPostAndPlatform)
{
    // Replies a and b belong together although one carries its platform on the record and the
    // other in the payload. c answers the same post id on another platform, d names no post, the
    // fifth has no id, and the last is not a reply and has a number for its id.
    const QList<QJsonObject> items {
        parse(
            R"({"id":"a","actionType":"COMMENT_REPLY","platform":"instagram","createdAt":"2026-03-05T10:00:00Z","payload":{"parentPostId":"p1"}})"),
        parse(
            R"({"id":"b","actionType":"comment_reply","createdAt":"2026-03-05T09:00:00Z","payload":{"platform":"instagram","parentPostId":"p1"}})"),
        parse(R"({"id":"c","actionType":"COMMENT_REPLY","platform":"facebook","payload":{"parentPostId":"p1"}})"),
        parse(R"({"id":"d","actionType":"COMMENT_REPLY","platform":"facebook"})"),
        parse(R"({"actionType":"COMMENT_REPLY","payload":{"parentPostId":"p1"}})"),
        parse(R"({"id":7,"actionType":"GENERIC"})"),
    };
    // Only the five comment replies are passed, since this function gathers replies; the generic
    // record joins in the call to buildRenderRows below.
    const QList<reviewlist::EngagementGroup> groups
        = reviewlist::buildEngagementGroups({ items[0], items[1], items[2], items[3], items[4] });
    // Five replies make three groups: a with b, then c, then d. The one without an id makes none.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].key, QStringLiteral("instagram::p1"));
    ASSERT_EQ(groups[0].items.size(), 2);
    // b was written at 09:00 and a at 10:00, so b comes first although it stands second in the
    // input.
    EXPECT_EQ(reviewlist::idOf(groups[0].items[0]), QStringLiteral("b")) << "oldest reply first";
    EXPECT_EQ(groups[1].key, QStringLiteral("facebook::p1"));
    // A reply without a parent post gets a key made from its own id, so such replies are never
    // gathered with one another.
    EXPECT_EQ(groups[2].key, QStringLiteral("row:d"));

    // The reply without an id is not drawn at all; the number id is text.
    const QList<reviewlist::ReviewRow> rows = reviewlist::buildRenderRows(items);
    // Three groups and one card make four rows out of six records.
    ASSERT_EQ(rows.size(), 4);
    int cards = 0;
    for (const reviewlist::ReviewRow &row : rows) {
        if (row.kind == reviewlist::ReviewRow::Kind::Card) {
            ++cards;
            EXPECT_EQ(reviewlist::idOf(row.action), QStringLiteral("7"));
        }
    }
    EXPECT_EQ(cards, 1);
}

TEST(ReviewListRows, CriticalFirstThenNewestThenUndated)
{
    // The input order is deliberately not the expected one. The critical record is a week older
    // than "fresh", and the group's two replies lie on either side of it in time.
    const QList<QJsonObject> items {
        parse(R"({"id":"undated","actionType":"GENERIC"})"),
        parse(R"({"id":"fresh","actionType":"GENERIC","createdAt":"2026-03-10T11:59:00Z"})"),
        parse(R"({"id":"bad-date","actionType":"GENERIC","createdAt":"yesterday"})"),
        parse(
            R"({"id":"old-critical","actionType":"GENERIC","createdAt":"2026-03-03T12:00:00Z","payload":{"criticality":"critical"}})"),
        parse(
            R"({"id":"r1","actionType":"COMMENT_REPLY","createdAt":"2026-03-01T00:00:00Z","payload":{"parentPostId":"p"}})"),
        parse(
            R"({"id":"r2","actionType":"COMMENT_REPLY","createdAt":"2026-03-10T11:59:30Z","payload":{"parentPostId":"p"}})"),
    };
    QStringList order;
    // A group has no single record to take an id from, so its key stands for it in the order.
    for (const reviewlist::ReviewRow &row : reviewlist::buildRenderRows(items))
        order.append(row.kind == reviewlist::ReviewRow::Kind::Group ? row.group.key : reviewlist::idOf(row.action));
    // A group sorts by its newest reply; unparseable dates sort as undated.
    EXPECT_EQ(order, (QStringList { "old-critical", "::p", "fresh", "undated", "bad-date" }));
}

TEST(ReviewListRows, RelativeDates)
{
    // The current time is passed in, so the expected texts don't depend on the day the test runs.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
    // Units are cut off, not rounded. 11:59:01 is 59 seconds ago and still "Just now", 10:30 is
    // ninety minutes ago and gives "1h ago", and 4 March at 12:00:01 is one second short of six
    // days and gives "5d ago". After more than seven days the date itself appears, day before
    // month: 2 March is "2/3/2026". In a zone an hour ahead of UTC 23:30 would already be 3 March.
    // Text that is no date is shown as it came.
    const std::pair<const char *, const char *> cases[] = {
        { "2026-03-10T12:00:30Z", "Just now" }, // in the future
        { "2026-03-10T11:59:01Z", "Just now" },
        { "2026-03-10T11:15:00Z", "45m ago" },
        { "2026-03-10T10:30:00Z", "1h ago" },
        { "2026-03-04T12:00:01Z", "5d ago" },
        { "2026-03-02T23:30:00Z", "2/3/2026" }, // stays in UTC
        { "yesterday", "yesterday" },
        { "", "" },
    };
    for (const auto &[at, shown] : cases)
        EXPECT_EQ(reviewlist::formatDate(QString::fromLatin1(at), now), QString::fromUtf8(shown)) << at;
}

TEST(ReviewListRows, AuthorLinesAndFilters)
{
    EXPECT_EQ(reviewlist::authorLine(QStringLiteral("Priya"), QStringLiteral("priyanair")),
        QStringLiteral("Priya · @priyanair"));
    EXPECT_EQ(reviewlist::authorLine(QString(), QStringLiteral("priyanair")), QStringLiteral("@priyanair"));
    // A handle made only of digits is left out when there is a name to show.
    EXPECT_EQ(reviewlist::authorLine(QStringLiteral("Priya"), QStringLiteral("12345")), QStringLiteral("Priya"));
    // A handle equal to the name adds nothing, so the name appears once and without the @ sign.
    EXPECT_EQ(reviewlist::authorLine(QStringLiteral("priya"), QStringLiteral("priya")), QStringLiteral("priya"));

    using reviewlist::PendingActionsFilter;
    // Case doesn't matter here. An unknown word and a missing value both mean the unfiltered list,
    // so neither can leave the page without a filter.
    EXPECT_EQ(reviewlist::parsePendingActionsFilter(QStringLiteral("EMAIL")), PendingActionsFilter::Email);
    EXPECT_EQ(reviewlist::parsePendingActionsFilter(QStringLiteral("engagement")), PendingActionsFilter::Engagement);
    EXPECT_EQ(reviewlist::parsePendingActionsFilter(QStringLiteral("inbox")), PendingActionsFilter::All);
    EXPECT_EQ(reviewlist::parsePendingActionsFilter(std::nullopt), PendingActionsFilter::All);
}

TEST(ReviewListRows, OnlyWhatTheRowShowsCanBeApprovedFromTheList)
{
    // A draft of blanks counts as no draft, because the row would have nothing to read. A decision
    // draft is barred in its options phase and allowed once drafted. A record without a type
    // passes, but one without an id never does, as there would be nothing to name in the request.
    const std::pair<const char *, bool> cases[] = {
        { R"({"id":"a","actionType":"COMMENT_REPLY","payload":{"draftText":"Thanks!"}})", true },
        { R"({"id":"a","actionType":"COMMENT_REPLY","payload":{"draftText":"   "}})", false },
        { R"({"id":"a","actionType":"COMMENT_REPLY"})", false },
        { R"({"id":"a","actionType":"DECISION_DRAFT","payload":{"phase":"options"}})", false },
        { R"({"id":"a","actionType":"DECISION_DRAFT","payload":{"phase":"drafted"}})", true },
        { R"({"id":"a"})", true },
        { R"({"actionType":"GENERIC"})", false },
    };
    for (const auto &[record, approvable] : cases)
        EXPECT_EQ(reviewlist::approvableFromList(parse(record)), approvable) << record;
}

TEST(ReviewListRows, BulkOutcomeToasts)
{
    // One row serves both wordings: done and other are the sizes of the lists, and the variant
    // must be the same whether the items were sent or declined.
    struct Case
    {
        int done;
        int other;
        ToastVariant variant;
        const char *sent;
        const char *declined;
    };
    // The variant follows from the two counts: only successes give Success, only refusals give
    // Error, and a mixture or nothing at all gives Warning. The noun is singular for exactly one
    // item.
    const Case cases[] = {
        { 0, 0, ToastVariant::Warning, "Nothing to do", "Nothing to do" },
        { 1, 0, ToastVariant::Success, "1 item sent", "1 item declined" },
        { 4, 0, ToastVariant::Success, "4 items sent", "4 items declined" },
        { 3, 2, ToastVariant::Warning, "3 items sent, 2 could not be sent",
            "3 items declined, 2 could not be declined" },
        { 0, 2, ToastVariant::Error, "2 could not be sent", "2 could not be declined" },
    };
    // Makes n ids counting up from "0". Different lists therefore share ids, and the expected
    // totals hold only if list lengths are added up without removing duplicates.
    const auto ids = [](int n) {
        QJsonArray out;
        for (int i = 0; i < n; ++i)
            out.append(QString::number(i));
        return out;
    };
    // With two refusals, one goes to the skipped list and one to the denied list. The failed list
    // is a plain string and must count as empty.
    for (const Case &c : cases) {
        // The refusals spread over the three lists, all counted alike.
        const QJsonObject data { { QStringLiteral("approvedActionIds"), ids(c.done) },
            { QStringLiteral("rejectedActionIds"), ids(c.done) },
            { QStringLiteral("skippedActionIds"), ids(c.other / 2) },
            { QStringLiteral("permissionDeniedIds"), ids(c.other - c.other / 2) },
            { QStringLiteral("failedActionIds"), QStringLiteral("not a list") } };
        // The last argument names the list that counts as done. The opposite list is filled too
        // and must be ignored: with 3 done and 2 refused, the three rejected ids do not turn "2
        // could not be sent" into five.
        const reviewlist::BulkOutcome sent
            = reviewlist::bulkOutcome(data, QStringLiteral("sent"), QStringLiteral("approvedActionIds"));
        const reviewlist::BulkOutcome declined
            = reviewlist::bulkOutcome(data, QStringLiteral("declined"), QStringLiteral("rejectedActionIds"));
        EXPECT_EQ(sent.title, QString::fromLatin1(c.sent));
        EXPECT_EQ(declined.title, QString::fromLatin1(c.declined));
        EXPECT_EQ(sent.variant, c.variant) << c.sent;
        EXPECT_EQ(declined.variant, c.variant) << c.declined;
        if (c.done == 0 && c.other == 0)
            EXPECT_EQ(sent.message, QStringLiteral("I couldn't find anything to act on."));
    }
}
