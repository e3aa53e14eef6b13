/*
 * Checks how the text and metadata of a found item become a content card, from parsing marker
 * lines up to the row in the transcript. The extraction tests call the parser and
 * content_card::derive directly, and one test drives the card widget itself with flags that
 * outlive it. The others pass messages through ChatMessageBubbleBuilder and look at which row type
 * comes back, with a MessageRowStateStore carrying state from one build to the next. Opening links
 * and copying text go through process-wide services, which the recording classes replace for as
 * long as they live.
 */
#include "services/clipboard.h"
#include "services/external_url_opener.h"
#include "theme/ui/kit_motion.h"
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/cards/artifact_card_stack.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/content_card_row.h"
#include "widgets/chat/cards/content_extraction.h"
#include "widgets/chat/cards/content_message_card.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/transcript/message_row_widget.h"

#include <QApplication>
#include <QJsonArray>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What the parser should return for one text. An unset optional means that no marker supplied the
// value, which the comparison keeps apart from an empty string.
struct Expected
{
    QString body;
    std::optional<QString> sourceName;
    std::optional<QString> sourceUrl;
    std::optional<QString> reason;
};

// Takes the place of the process-wide opener and notes URLs instead of opening them. Only
// openAllowed is overridden, so a URL turned down earlier never gets into the list, and an empty
// list shows that it was refused.
class RecordingOpener : public ExternalUrlOpener
{
public:
    RecordingOpener() { install(this); }
    // Clears the installed opener rather than putting back an earlier one, so two of these must
    // not be nested.
    ~RecordingOpener() override { install(nullptr); }
    QList<QUrl> opened;

protected:
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// Finds the first descendant with this type and object name. The result is null when there is
// none, so it can serve as a check that a part of the card exists.
template<typename T> T *named(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Each case fixes which lines are taken out of the body and where their values go. Lines that only
// resemble a marker have to stay in the body unchanged.
TEST(ContentExtraction, MarkerLines)
{
    struct Case
    {
        const char *name;
        QString text;
        Expected expected;
    };
    // In the full item the reason runs over two lines, which are joined by a space, and it wins
    // over the reason after 8/10. A relevance line needs a rating out of 10, so 70/100 stays in
    // the body. A bare link counts near the end of the text but not third from last, and it fills
    // the source URL only when no URL marker has set it: of the three example links the second
    // wins. A Source marker beats a tweet author whichever comes first.
    const Case cases[] = {
        { "full news item",
            "**News Article Added**\n\nMarkets rallied today.\n**Source**: The Daily Ledger\n**Why This Matters**: "
            "Your "
            "fund holds these.\nIt may move your targets.\n\n**Relevance**: 8/10 – strong "
            "overlap\nhttps://ledger.example/a",
            { "Markets rallied today.", "The Daily Ledger", "https://ledger.example/a",
                "Your fund holds these. It may move your targets." } },
        { "relevance only", "Body\n**Relevance**: 7 / 10 — matches your watch list",
            { "Body", std::nullopt, std::nullopt, "matches your watch list" } },
        { "rating out of 100 stays", "Body\n**Relevance**: 70/100 - x",
            { "Body\n**Relevance**: 70/100 - x", std::nullopt, std::nullopt, std::nullopt } },
        { "bare link third-last stays", "https://a.example/x\nline two\nline three",
            { "https://a.example/x\nline two\nline three", std::nullopt, std::nullopt, std::nullopt } },
        { "URL marker replaces, bare link only fills",
            "Body\n**URL**: https://first.example\n**URL**: https://second.example\nhttps://third.example",
            { "Body", std::nullopt, "https://second.example", std::nullopt } },
        { "tweet-from after source keeps the source", "**Source**: Wire\n**Tweet from @ana_b**\nText",
            { "Text", "Wire", std::nullopt, std::nullopt } },
        { "tweet-from before source is replaced", "**Tweet from @ana_b** (reply)\n**Source**: Wire\nText",
            { "Text", "Wire", std::nullopt, std::nullopt } },
        { "no markers", "  plain text  \n\n\n", { "plain text", std::nullopt, std::nullopt, std::nullopt } },
        { "label with nothing after it stays", "**Source**\n**Why This Matters**\nText",
            { "**Source**\n**Why This Matters**\nText", std::nullopt, std::nullopt, std::nullopt } },
        { "trailing newline after the link", "Body\nhttps://end.example/x\n",
            { "Body", std::nullopt, "https://end.example/x", std::nullopt } },
        { "why stops at a URL marker", "**Context**: first\n**URL**: https://u.example\nafter",
            { "after", std::nullopt, "https://u.example", "first" } },
        { "bold or http at a line's start is no marker", "Lead\n**bold** start\nhttp is old\nText",
            { "Lead\n**bold** start\nhttp is old\nText", std::nullopt, std::nullopt, std::nullopt } },
        { "why goes on over bold and http lines", "**Context**: first\nhttp is old\n**bold** lead\nText",
            { "", std::nullopt, std::nullopt, "first http is old **bold** lead Text" } },
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, since all cases share the same four expectations.
        SCOPED_TRACE(c.name);
        const ExtractedContentData d = extractContentFromText(c.text);
        EXPECT_EQ(d.body, c.expected.body);
        EXPECT_EQ(d.sourceName, c.expected.sourceName);
        EXPECT_EQ(d.sourceUrl, c.expected.sourceUrl);
        EXPECT_EQ(d.relevanceReason, c.expected.reason);
    }
}

TEST(ContentExtraction, ScoresDatesAndSummaries)
{
    // A whole score is printed without decimals, any other with one. So 4.95 is rounded up to 5.0,
    // and keeps its decimal because the score itself isn't whole.
    EXPECT_EQ(content_card::scoreLabel(8), "8 / 10");
    EXPECT_EQ(content_card::scoreLabel(7.5), "7.5 / 10");
    EXPECT_EQ(content_card::scoreLabel(4.95), "5.0 / 10");
    // The tone uses the unrounded score.
    EXPECT_EQ(content_card::scoreTone(4.95), content_card::ScoreTone::Low);
    // Medium starts at exactly 5. A score of 4.95 therefore reads as 5.0 but still has the low
    // tone.
    EXPECT_EQ(content_card::scoreTone(5), content_card::ScoreTone::Medium);

    // A fixed creation time, so that the fallback date can be compared as text.
    const QDateTime created = QDateTime::fromString("2025-01-01T10:00:00Z", Qt::ISODate);
    struct ScoreCase
    {
        QJsonValue value;
        std::optional<double> score;
    };
    // A number inside a string counts as a score. Text that isn't a number, or a value of another
    // type, leaves the score unset instead of turning it into 0.
    const ScoreCase scores[]
        = { { "8", 8.0 }, { 4.95, 4.95 }, { "abc", std::nullopt }, { QJsonObject { { "v", 8 } }, std::nullopt } };
    for (const ScoreCase &c : scores)
        EXPECT_EQ(content_card::derive("", { { "relevanceScore", c.value } }, created).score, c.score);

    // The time is shown as written, in its own offset: 15:07+02:00 gives 3:07 PM and not 1:07 PM.
    // The result therefore doesn't depend on the time zone of the machine. The next line covers
    // the first hour of the day, which has to read 12 and not 0.
    EXPECT_EQ(content_card::formatDate("2025-03-04T15:07:00+02:00"), "Mar 4, 2025, 3:07 PM");
    EXPECT_EQ(content_card::formatDate("2025-03-04T00:05:00Z"), "Mar 4, 2025, 12:05 AM");
    // An unparsable publication date leaves the date out, createdAt or not.
    EXPECT_EQ(content_card::derive("", { { "publishedAt", "soon" } }, created).dateText, "");
    // The creation time steps in only when the metadata has no publication date at all.
    EXPECT_EQ(content_card::derive("", {}, created).dateText, "Jan 1, 2025, 10:00 AM");

    // When the personal synthesis is the only summary, it is trimmed and becomes the lead. It must
    // then not be offered a second time as the reason why the item matters.
    const auto only = content_card::derive("", { { "personalSynthesis", " mine " } }, created);
    EXPECT_EQ(only.leadText(), "mine");
    EXPECT_FALSE(only.hasWhyThisMatters());
    // With all three summaries present the principal one leads, and the other two each get a
    // section of their own.
    const auto all = content_card::derive(
        "", { { "principalSummary", "p" }, { "smartBrevitySummary", "s" }, { "personalSynthesis", "w" } }, created);
    EXPECT_EQ(all.leadText(), "p");
    EXPECT_TRUE(all.hasExtendedSummary());
    EXPECT_TRUE(all.hasWhyThisMatters());
}

TEST(ContentExtraction, PlatformsAndMatchedRules)
{
    const QDateTime created = QDateTime::currentDateTime();
    // Platform names are matched by case, so "Tweet" isn't recognised. Because a platform was
    // given, the tweet text isn't used to infer one either.
    const auto capital = content_card::derive("", { { "platform", "Tweet" }, { "tweetText", "x" } }, created);
    EXPECT_FALSE(capital.isStoryUpdate);
    EXPECT_FALSE(capital.platformIcon);
    // With no platform at all, the tweet text is enough to make the item a story update, though it
    // still gets no icon.
    const auto inferred = content_card::derive("", { { "tweetText", "x" } }, created);
    EXPECT_TRUE(inferred.isStoryUpdate);
    EXPECT_FALSE(inferred.platformIcon);

    // The rows follow the order of the matched ids. The 7 is dropped because it isn't a string, m1
    // has no condition and shows its id, and m2 shows its condition in place of the id. The
    // reasoning for m1 is only blanks and counts as missing.
    const auto rules = content_card::derive("",
        { { "matchedMandateIds", QJsonArray { "m1", 7, "m2" } },
            { "matchedMandateConditions",
                QJsonArray { QJsonObject { { "id", "m2" }, { "condition", "Mentions Acme" } } } },
            { "mandateReasonings", QJsonArray { QJsonObject { { "id", "m1" }, { "reasoning", "  " } } } } },
        created);
    EXPECT_EQ(rules.mandateRows,
        (QList<content_card::MandateRow> { { "m1", std::nullopt }, { "Mentions Acme", std::nullopt } }));
    // The older single-rule keys still give one row. An empty description falls back to the id,
    // just as a missing condition does.
    const auto legacy = content_card::derive("", { { "mandateId", "old-1" }, { "mandateDescription", "" } }, created);
    EXPECT_EQ(legacy.mandateRows, (QList<content_card::MandateRow> { { "old-1", std::nullopt } }));
}

// The open or closed state of the sections lives in the shared flags and not in the widget, so a
// card that is built again comes up the way the user left it.
TEST(ContentCard, FlagsSurviveARebuildAndLinksOpenOnlyOnTheWeb)
{
    RecordingOpener opener;
    auto flags = std::make_shared<ContentMessageCard::Flags>();
    // The source URL has a scheme that must not be opened. Neither of the two matched ids has a
    // condition, yet each still has to produce a rule row.
    const QJsonObject metadata { { "platform", "news" }, { "sourceName", "Ledger" },
        { "sourceUrl", "javascript:alert(1)" }, { "smartBrevitySummary", "## Headline here\nmore" },
        { "principalSummary", "Lead" }, { "matchedMandateIds", QJsonArray { "a", "b" } } };
    {
        // This card is gone at the end of the block, so the flags are all that the rebuilt card
        // can learn the toggled state from.
        ContentMessageCard card("body", metadata, QDateTime::currentDateTime(), flags);
        // The closed chevron announces the number of rules, 2 here; once open it drops the number.
        EXPECT_EQ(named<QWidget>(&card, "contentRulesChevron")->accessibleName(), "Show matched rules (2)");
        card.toggleRules();
        card.toggleExtended();
        card.launchSource();
    }
    EXPECT_TRUE(opener.opened.isEmpty());
    ContentMessageCard rebuilt("body", metadata, QDateTime::currentDateTime(), flags);
    // Lets events posted while the card was being built run before its children are looked up.
    QApplication::processEvents();
    EXPECT_EQ(named<QWidget>(&rebuilt, "contentRulesChevron")->accessibleName(), "Hide matched rules");
    EXPECT_EQ(named<QWidget>(&rebuilt, "contentExtendedToggle")->accessibleName(), "Hide extended summary");
    // One title for each matched id, present only because the rules section came up open.
    EXPECT_EQ(rebuilt.findChildren<CardLabel *>("contentRuleTitle").size(), 2);

    // Only the URL differs from the metadata above, so the scheme alone decides that this link
    // opens and the other didn't.
    QJsonObject web = metadata;
    web["sourceUrl"] = "https://ledger.example/story";
    ContentMessageCard linked("body", web, QDateTime::currentDateTime());
    linked.launchSource();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().host(), "ledger.example");
    // A news item: its headline, not the markdown of the text.
    EXPECT_TRUE(named<QWidget>(&linked, "contentHeadline"));
}

// The transcript draws a found item as the card, with the text's markers
// laid under the metadata (the metadata wins) and the body as its content.
TEST(ContentCard, TheTranscriptRowMergesTheMarkersUnderTheMetadata)
{
    registerDefaultPayloadKinds();
    Message m;
    m.id = "m-1";
    m.direction = MessageDirection::INBOUND;
    // The text names the source as Wire while the metadata says The Wire, which shows who wins.
    // The link and the reason appear in the text alone, so they have to come through from there.
    // All three are cut from the card's content, leaving just the first line.
    m.content = "Rates held.\n**Source**: Wire\n**Why This Matters**: Your loan resets soon.\nhttps://wire.example/a";
    m.metadata = QJsonObject { { "role", "assistant" }, { "relevanceScore", 7 }, { "sourceName", "The Wire" } };
    EXPECT_EQ(ContentCardRow::cardContent(m), "Rates held.");
    const QJsonObject merged = ContentCardRow::cardMetadata(m);
    EXPECT_EQ(merged["sourceName"].toString(), "The Wire");
    EXPECT_EQ(merged["sourceUrl"].toString(), "https://wire.example/a");
    EXPECT_EQ(merged["relevanceReason"].toString(), "Your loan resets soon.");

    // The builder is given the address of the store, so the store is declared first and destroyed
    // last.
    MessageRowStateStore state;
    ChatMessageBubbleBuilder builder(ChatBubbleHostConfig {}, MessageRowEnvironment { nullptr, &state });
    const std::unique_ptr<MessageRow> row = builder.buildMessageBubble(m, 0, 1);
    EXPECT_NE(dynamic_cast<ContentCardRow *>(row.get()), nullptr);
}

namespace {

// Stands in for the process-wide clipboard, so the test neither reads nor overwrites the user's
// own. It keeps every copy in order, which means that an extra copy would also make the comparison
// fail.
class RecordingClipboard : public Clipboard
{
public:
    RecordingClipboard() { install(this); }
    ~RecordingClipboard() override { install(nullptr); }
    void setText(const QString &text) override { copied.append(text); }
    QStringList copied;
};

// An inbound assistant message with the given text. The role is inserted after the caller's
// metadata, so it replaces any role passed in. The id is always the same, which lets successive
// messages count as revisions of one.
Message foundItem(const QString &content, QJsonObject meta = {})
{
    Message m;
    m.id = "m-1";
    m.direction = MessageDirection::INBOUND;
    m.content = content;
    meta.insert("role", "assistant");
    m.metadata = meta;
    return m;
}

} // namespace

// A found item that names its source or reason only in its text is a card
// too; bold text alone is markdown.
TEST(ContentCard, TheTextsMarkersAloneMakeACard)
{
    registerDefaultPayloadKinds();
    struct Case
    {
        const char *content;
        bool card;
    };
    // A relevance line makes a card only when a reason follows the rating, so 8/10 by itself is
    // not enough. Plan is bold and has a colon but isn't one of the marker words.
    const Case cases[] = {
        { "Rates held.\n**Source**: Wire", true },
        { "**Tweet from @ledger**\nRates held.", true },
        { "Rates held.\n**Why This Matters**: Your loan resets soon.", true },
        { "Rates held.\n**Relevance**: 8/10 - it names your lender", true },
        { "Rates held.\n**Relevance**: 8/10", false },
        { "**Plan**: ship on Friday", false },
        { "Rates held.", false },
    };
    // Store and builder serve all the cases, and the messages share one id, so each case also
    // replaces the text of the one before. A stale answer remembered for that id would show up
    // here.
    MessageRowStateStore state;
    ChatMessageBubbleBuilder builder(ChatBubbleHostConfig {}, MessageRowEnvironment { nullptr, &state });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        const Message m = foundItem(QString::fromUtf8(c.content));
        // The rule and the row type are checked separately, because the builder has to come to the
        // same decision as the rule.
        EXPECT_EQ(bubble_rules::hasCardData(m), c.card);
        const std::unique_ptr<MessageRow> row = builder.buildMessageBubble(m, 0, 1);
        EXPECT_EQ(dynamic_cast<ContentCardRow *>(row.get()) != nullptr, c.card);
        // A message that isn't a card has to become an ordinary assistant bubble, not some third
        // kind of row.
        EXPECT_EQ(dynamic_cast<AssistantBubbleRow *>(row.get()) != nullptr, !c.card);
    }
}

// The marker rule as a streamed reply meets it: each case is one message
// whose text grows revision by revision (or is replaced), built again by the
// same view each time. The rule is line-based and case-blind, "**" in a code
// block counts like any other line, and a marker may be unfinished at the end
// of one revision and complete in the next.
TEST(ContentCard, MarkerLinesDecideTheCardOnEveryRevision)
{
    registerDefaultPayloadKinds();
    // One state of the text as it streams in, and whether it should be a card at that moment.
    struct Revision
    {
        const char *content;
        bool card;
    };
    struct Case
    {
        const char *name;
        std::vector<Revision> revisions;
    };
    // Source needs at least a colon after the stars, while "why this matters" also works with
    // plain text after it. The long s shows that case is compared by Unicode folding, not just for
    // ASCII letters. "**Sou" isn't a marker yet but becomes one a revision later, so a negative
    // answer may not be kept for an unfinished line. The replaced text goes the other way: an
    // earlier yes has to be dropped once the marker is gone.
    const Case cases[] = {
        { "upper case", { { "Rates held.\n**SOURCE**: Wire", true } } },
        { "lower case", { { "rates held.\n**why this matters** your loan", true } } },
        { "mixed case context", { { "**CoNtExT**: the board met", true } } },
        { "long s folds to s", { { "Rates held.\n**\u017Fource**: Wire", true } } },
        { "indented marker", { { "Rates held.\n   **Source**: Wire", true } } },
        { "marker at the very end, bare colon", { { "Rates held.\n**Source**:", true } } },
        { "marker word without text", { { "Rates held.\n**Source**", false } } },
        { "relevance needs a reason", { { "**Relevance**: 8/10\n", false }, { "**Relevance**: 8/10\nMore.", false } } },
        { "relevance out of a hundred", { { "**Relevance**: 8/100 - close", false } } },
        { "marker in a code block",
            { { "```\nlet a = b ** 2;\n", false }, { "```\nlet a = b ** 2;\n**Source**: Wire\n```", true } } },
        { "marker in inline code", { { "`**Source**: Wire`", false } } },
        { "CRLF lines",
            { { "Rates held.\r", false }, { "Rates held.\r\n**Source**: Wire\r", true },
                { "Rates held.\r\n**Source**: Wire\r\n", true } } },
        { "marker split across revisions",
            { { "Rates **held**.\n**Sou", false }, { "Rates **held**.\n**Source**: Wi", true },
                { "Rates **held**.\n**Source**: Wire\nMore **bold**.", true } } },
        { "relevance finished a revision later",
            { { "Intro **x**\n**Relevance**: 8/10", false },
                { "Intro **x**\n**Relevance**: 8/10 - names your lender", true } } },
        { "split inside the closing stars",
            { { "**Tweet from @ledger*", false }, { "**Tweet from @ledger**", true } } },
        { "found stays found", { { "**Source**: Wire\n", true }, { "**Source**: Wire\nRates **held**.\n", true } } },
        { "replaced, not grown",
            { { "**Source**: Wire\nRates held.\n", true }, { "Plain **answer**.\nRates held.\n", false } } },
        { "grown after a replacement",
            { { "Plain **answer**.\n", false }, { "**Source**: Wire\n", true }, { "**Source**: Wire\nMore.", true } } },
        // The added-item heading is cut from the start of the text only, in
        // its own case, so what follows it on that line is a line of its own.
        { "heading then marker on one line", { { "**Tweet Added** **Source**: Wire", true } } },
        { "heading in another case", { { "**tweet added** **Source**: Wire", false } } },
        { "heading not at the start", { { "Intro\n**Tweet Added** **Source**: Wire", false } } },
        { "heading, then a second one",
            { { "**Tweet Added**\n", false }, { "**Tweet Added**\n**Tweet Added** **Source**: Wire", false } } },
        { "heading, blank lines, marker",
            { { "**News Article Added**", false }, { "**News Article Added**\n\n", false },
                { "**News Article Added**\n\n**Why This Matters**: rates", true } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty store, which then stays for all its revisions. What is
        // remembered about the message can thus come only from the same case.
        MessageRowStateStore state;
        ChatMessageBubbleBuilder builder(ChatBubbleHostConfig {}, MessageRowEnvironment { nullptr, &state });
        for (const Revision &revision : c.revisions) {
            SCOPED_TRACE(revision.content);
            const Message m = foundItem(QString::fromUtf8(revision.content));
            EXPECT_EQ(bubble_rules::hasCardData(m), revision.card);
            // The row is thrown away after every revision, as when a view rebuilds it; only the
            // store carries anything over to the next one.
            const std::unique_ptr<MessageRow> row = builder.buildMessageBubble(m, 0, 1);
            EXPECT_EQ(dynamic_cast<ContentCardRow *>(row.get()) != nullptr, revision.card);
        }
    }
}

// The scan a view keeps across revisions answers what the rule answers for
// the whole text, at every length a stream can cut the text at; and what it
// reads per revision is what the revision added and the line it finishes,
// however long the reply already is.
TEST(ContentCard, AGrowingTextIsReadOnlyWhereItGrew)
{
    // Between them these hold the awkward places to cut: inside CRLF, between two stars, within
    // the added-item heading, and between a rating and its reason.
    const QString texts[] = {
        QStringLiteral("Rates **held**.\r\n  **SOURCE**: Wire\r\n**Relevance**: 8/10 - rates"),
        QStringLiteral("**Tweet Added** **Tweet from @ledger** held\n**Tweet Added** **Source**: x"),
        QStringLiteral("**News Article Added**\n\n**Why This Matters**"),
        QStringLiteral("```\nb ** 2\n```\n**Relevance**: 8/10\n**Context**: the board"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // One scan sees every prefix from the empty text to the full one, growing by a character
        // at a time, and hasContentMarkers reads each prefix afresh as the reference.
        ContentMarkerScan scan;
        for (qsizetype length = 0; length <= text.size(); ++length) {
            const QString prefix = text.left(length);
            // Stops at the first difference, since the scan builds on its earlier answers and
            // later lengths would only repeat the failure.
            ASSERT_EQ(scan.hasMarkers(prefix), hasContentMarkers(prefix)) << "at " << length;
        }
    }

    // A bold reply with no marker, of 1,000 lines and of 20,000, goes on
    // streaming seven characters a revision; then a marker line ends it.
    const QString more = QStringLiteral("More **bold** words, a few at a time.\n").repeated(20);
    // Streams the same ending onto a reply of the given number of lines and returns the most
    // characters the scan read for a single revision. The cost is counted in characters, not time,
    // so the result is the same on every machine.
    const auto mostReadPerRevision = [&](int lines) {
        QString reply;
        // The line number is padded to five places, so every line has the same length in the short
        // and the long reply.
        for (int line = 0; line < lines; ++line)
            reply += QStringLiteral("Point %1 is **bold** and the reasoning goes on.\n").arg(line, 5);
        ContentMarkerScan scan;
        // This first call has to read the whole reply. Its cost is deliberately left out of the
        // maximum, which covers only the revisions that follow.
        EXPECT_FALSE(scan.hasMarkers(reply));
        qsizetype most = 0;
        // The 20 lines have 760 characters, which makes 109 revisions, the last one of 4. Seven
        // doesn't divide the line length of 38, so the cuts fall at different places in the line.
        for (qsizetype at = 0; at < more.size(); at += 7) {
            reply += more.mid(at, 7);
            EXPECT_FALSE(scan.hasMarkers(reply));
            most = std::max(most, scan.lastScanned());
        }
        reply += QStringLiteral("**Source**: Wire");
        EXPECT_TRUE(scan.hasMarkers(reply));
        // The reply ended with a line break, so the marker stands on a line of its own and its 16
        // characters are all there is to read.
        EXPECT_EQ(scan.lastScanned(), 16);
        return most;
    };
    const qsizetype shortReply = mostReadPerRevision(1000);
    // The maximum must be exactly equal although one reply is twenty times as long; any cost that
    // grew with the text would break this.
    EXPECT_EQ(mostReadPerRevision(20000), shortReply);
    // A line of the ending has 37 characters and its line break, so the limit is 7 + 37 + 1 = 45.
    EXPECT_LE(shortReply, 7 + more.indexOf(u'\n') + 1) << "the new text and the line it finishes";
}

// A card keeps what every finished answer has: the turn's documents under
// it, the "Stopped" note and the copy button; a streaming one has neither
// note nor button.
TEST(ContentCard, TheCardKeepsItsDocumentsStoppedNoteAndCopyButton)
{
    // Switched off for the whole process so that the heights below are measured at rest; the end
    // of the test switches it on again.
    KitMotion::setAnimationsEnabled(false);
    registerDefaultPayloadKinds();
    RecordingClipboard clipboard;
    QJsonArray documents;
    for (const char *id : { "d1", "d2" })
        documents.append(
            QJsonObject { { "artifactId", id }, { "kind", "pdf" }, { "fileName", QString::fromUtf8(id) + ".pdf" },
                { "downloadUrl", QStringLiteral("https://f.example/%1.pdf").arg(id) }, { "role", "CREATED" } });
    const QString text = "Rates held.\n**Source**: Wire";
    // The message is marked as stopped in both rounds, so a missing note in the streaming round
    // can only be due to the status.
    Message m = foundItem(text, { { "artifacts", documents }, { "stoppedByUser", true } });

    for (const bool pending : { false, true }) {
        SCOPED_TRACE(pending ? "streaming" : "finished");
        m.status = pending ? Status::PENDING : Status::ACTIVE;
        MessageRowStateStore state;
        ChatMessageBubbleBuilder builder(ChatBubbleHostConfig {}, MessageRowEnvironment { nullptr, &state });
        std::unique_ptr<MessageRow> built = builder.buildMessageBubble(m, 0, 1);
        // Kept as a plain pointer because the row itself is moved into the widget below. It stays
        // valid as long as that widget lives, which is until the end of this round.
        auto *row = dynamic_cast<ContentCardRow *>(built.get());
        ASSERT_NE(row, nullptr);
        MessageRowWidget widget(std::move(built));
        // The size is set twice because the first height is worked out before the row is shown.
        // Once its live card exists the height can differ, so it is asked for again.
        widget.resize(640, widget.heightForWidth(640));
        widget.show();
        widget.resize(640, widget.heightForWidth(640));
        QApplication::processEvents();

        // The card and its documents are real widgets inside the row, while the note and the
        // button are asked of the row itself.
        ASSERT_NE(row->liveWidget(), nullptr);
        auto *stack = row->liveWidget()->findChild<ArtifactCardStack *>();
        ASSERT_NE(stack, nullptr) << "the documents stand under the card";
        EXPECT_EQ(stack->cards().size(), 2);
        EXPECT_NE(row->liveWidget()->findChild<ContentMessageCard *>(), nullptr);
        EXPECT_EQ(row->showsStopped(), !pending);
        EXPECT_EQ(row->showsCopy(), !pending);
        // The documents, the note and the button all add height below the card.
        const int cardBottom = row->liveWidgetGeometry().bottom();
        // The documents belong to the live widget, so its height has to include theirs.
        EXPECT_GE(row->liveWidgetGeometry().height(), stack->height());
        if (pending) {
            // While streaming nothing may follow the card; the 2 px only leave room for rounding.
            EXPECT_LE(row->height(), cardBottom + 2);
            continue;
        }
        // The finished row has to be clearly taller than its card, since the note and the button
        // need space below it.
        EXPECT_GT(row->height(), cardBottom + 20);
        // The copy button sits in the last 28 px, at the column's left edge.
        const QPointF button(4, row->height() - 14);
        EXPECT_TRUE(row->isClickableAt(button));
        EXPECT_EQ(row->toolTipAt(button), "Copy message");
        EXPECT_TRUE(row->click(button));
        // The copy is the message text as it arrived, with the Source line that the card itself
        // cuts from its body. Comparing the whole list also shows that one click copies once.
        EXPECT_EQ(clipboard.copied, QStringList { text });
        EXPECT_EQ(row->toolTipAt(button), "Copied");
    }
    // Later tests in the same process expect animations to be on.
    KitMotion::setAnimationsEnabled(true);
}
