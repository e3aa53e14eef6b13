/*
 * Checks the Message methods that derive display values from metadata and messageType: thinking
 * rounds and steps, durations, prompts, artifacts, progress and interrupt state, and the labels
 * and icons for tools. withMetadata sets the fields directly instead of going through
 * Message::fromJson, so malformed entries reach these methods as written. In the cases here such
 * entries are skipped or left unset and nothing throws. Several methods try one metadata key after
 * another, so which keys a test leaves out matters as much as which it sets.
 */
#include "models/message.h"
#include "record_test_support.h"

#include <gtest/gtest.h>

namespace {
// Because fromJson is bypassed, reasoning is not filled from the segments. A test that needs it
// sets the field by hand.
Message withMetadata(const char *metadata, const char *messageType = nullptr)
{
    Message m;
    m.metadata = jsonObject(metadata);
    // A null pointer leaves messageType at none, which differs from an empty word.
    if (messageType)
        m.messageType = QString::fromLatin1(messageType);
    return m;
}
} // namespace

TEST(MessageViews, WithoutMetadataEverythingIsEmpty)
{
    const Message plain;
    EXPECT_TRUE(plain.reasoningSteps().isEmpty());
    EXPECT_TRUE(plain.thinkingRounds().isEmpty());
    EXPECT_EQ(plain.thinkingDuration(), std::nullopt);
    EXPECT_EQ(plain.thinkingDurationLabel(), std::nullopt);
    EXPECT_TRUE(plain.toolProgressSources().isEmpty());
    EXPECT_TRUE(plain.suggestedPrompts().isEmpty());
    EXPECT_TRUE(plain.artifacts().isEmpty());
    EXPECT_FALSE(plain.isProgress());
    EXPECT_FALSE(plain.isPendingInterrupt());
    EXPECT_FALSE(plain.isMultiItemInterrupt());
    EXPECT_EQ(plain.multiItemMandateContext(), std::nullopt);
    EXPECT_EQ(plain.multiItemHeader(), std::nullopt);

    // An interrupt counts as pending even with no metadata at all, since a missing status means it
    // is still open. It needs items as well to count as a multi-item one.
    Message interrupt;
    interrupt.messageType = QStringLiteral("interrupt");
    EXPECT_TRUE(interrupt.isPendingInterrupt());
    EXPECT_FALSE(interrupt.isMultiItemInterrupt());
    Message progress;
    progress.messageType = QStringLiteral("progress");
    EXPECT_TRUE(progress.isProgress());
}

TEST(MessageViews, ThinkingDurationLabel)
{
    struct Case
    {
        const char *duration;
        std::optional<qint64> ms;
        const char *label;
    };
    // Milliseconds are rounded to whole seconds first and split into minutes afterwards. So 59500
    // becomes 60 s and shows "1m", and 125000 becomes 125 s, or 2m 5s. Zero seconds are left out
    // after minutes, and there is no hour unit, so an hour shows as 60m. A number too large for
    // the integer gives none.
    const Case cases[] = {
        { "59499", 59499, "Thought for 59s" },
        { "59500", 59500, "Thought for 1m" },
        { "125000", 125000, "Thought for 2m 5s" },
        { "120000", 120000, "Thought for 2m" },
        { "12.6", 13, "Thought for 0s" },
        { "499", 499, "Thought for 0s" },
        { "1500", 1500, "Thought for 2s" },
        { "3600000", 3600000, "Thought for 60m" },
        { "\"5000\"", std::nullopt, nullptr },
        { "null", std::nullopt, nullptr },
        { "1e300", std::nullopt, nullptr },
    };
    for (const Case &c : cases) {
        // The row's text is pasted in without quotes, so the row itself decides the JSON kind. The
        // one with escaped quotes is a string and gives none although it holds digits.
        const std::string metadata = std::string(R"({"thinkingDuration":)") + c.duration + "}";
        const Message m = withMetadata(metadata.c_str());
        EXPECT_EQ(m.thinkingDuration(), c.ms) << c.duration;
        EXPECT_EQ(m.thinkingDurationLabel(), c.label ? std::optional<QString>(c.label) : std::nullopt) << c.duration;
    }
}

TEST(MessageViews, ThinkingRoundsFromSegments)
{
    // The second segment has no roundIndex and takes its position in the list, counted from 0,
    // which is 1. It therefore sorts ahead of the first one, whose index is 2. The entry 5 gives
    // no round.
    const Message m = withMetadata(R"({"thinkingSegments":[
        {"roundIndex":2,"reasoning":"b","steps":[{"message":"Looked","toolName":"search_web","durationMs":12.5,
            "progressSources":[{"key":"k","label":"L","state":"done"},3],"toolCallId":7},{"message":4},"x"]},
        {"reasoning":" a "},
        5]})");
    const QList<ThinkingRound> rounds = m.thinkingRounds();
    // Stops the test before the indexing below could run past the end of the list.
    ASSERT_EQ(rounds.size(), 2);
    EXPECT_EQ(rounds[0].roundIndex, 1);
    EXPECT_EQ(rounds[0].reasoning, " a ") << "kept unchanged, not trimmed";
    EXPECT_EQ(rounds[1].roundIndex, 2);
    EXPECT_EQ(rounds[1].reasoning, "b");
    ASSERT_EQ(rounds[1].steps.size(), 1) << "a step without a text message is left out";
    const ThinkingStep &step = rounds[1].steps[0];
    EXPECT_EQ(step.message, "Looked");
    EXPECT_EQ(step.toolName, "search_web");
    // 12.5 is rounded to the nearest whole number, with the half going up.
    EXPECT_EQ(step.durationMs, 13);
    EXPECT_EQ(step.toolCallId, std::nullopt) << "a field of the wrong kind is left unset";
    ASSERT_EQ(step.progressSources.size(), 1);
    EXPECT_EQ(step.progressSources[0].value("key"), "k");

    // The steps of the segments are also available as one flat list of JSON objects, with the same
    // unusable steps left out.
    ASSERT_EQ(m.reasoningSteps().size(), 1);
    EXPECT_EQ(m.reasoningSteps()[0].value("message"), "Looked");
}

TEST(MessageViews, RoundsWithEqualIndexKeepTheirOrder)
{
    // The three rounds around index 1 must stay in list order behind "zero". A sort that doesn't
    // keep the order of equal elements could swap "first" and "second".
    const Message m = withMetadata(R"({"thinkingSegments":[
        {"roundIndex":1,"reasoning":"first"},{"roundIndex":0,"reasoning":"zero"},{"roundIndex":1,"reasoning":"second"},
        {"roundIndex":1.4,"reasoning":"third"}]})");
    QStringList order;
    for (const ThinkingRound &round : m.thinkingRounds())
        order.append(round.reasoning.value_or("-"));
    EXPECT_EQ(order, (QStringList { "zero", "first", "second", "third" }));
}

TEST(MessageViews, ThinkingRoundsFallBackToOlderFields)
{
    // Segments with no object among them count as absent, so the single round is built from
    // toolCalls. Its index is 0, and the step's message and icon are derived from the tool name.
    const Message tools = withMetadata(R"({"thinkingSegments":[5,"x"],"toolCalls":[{"tool":"search_web"}]})");
    const QList<ThinkingRound> rounds = tools.thinkingRounds();
    ASSERT_EQ(rounds.size(), 1);
    EXPECT_EQ(rounds[0].roundIndex, 0);
    EXPECT_EQ(rounds[0].reasoning, std::nullopt);
    ASSERT_EQ(rounds[0].steps.size(), 1);
    EXPECT_EQ(rounds[0].steps[0].message, "Search web");
    EXPECT_EQ(rounds[0].steps[0].icon, "search");

    // With neither segments nor tool calls, reasoningSteps and the message's own reasoning form
    // one round. Here a step without a message is kept with empty text, while a step inside a
    // segment would be left out.
    Message older = withMetadata(R"({"reasoningSteps":[{"message":"Read","toolName":"t","icon":"i","status":"done"},3,
                                    {"toolName":"x"}]})");
    older.reasoning = QStringLiteral("why");
    const QList<ThinkingRound> fromSteps = older.thinkingRounds();
    ASSERT_EQ(fromSteps.size(), 1);
    EXPECT_EQ(fromSteps[0].reasoning, "why");
    ASSERT_EQ(fromSteps[0].steps.size(), 2);
    EXPECT_EQ(fromSteps[0].steps[0].toolName, "t");
    EXPECT_EQ(fromSteps[0].steps[0].status, std::nullopt) << "only message, toolName and icon are kept";
    EXPECT_EQ(fromSteps[0].steps[1].message, "");

    // Reasoning of spaces alone counts as none, and with no steps either there is no round to
    // show.
    Message blank;
    blank.reasoning = QStringLiteral("   ");
    EXPECT_TRUE(blank.thinkingRounds().isEmpty());
}

TEST(MessageViews, ReasoningStepsSources)
{
    // A call without a tool name still gives a step, with empty text and the fallback icon. Only
    // the entry that is no object is dropped.
    EXPECT_EQ(withMetadata(R"({"toolCalls":[{"tool":"get_status"},{},"x"]})").reasoningSteps(),
        (QList<QJsonObject> { jsonObject(R"({"message":"Get status","icon":"analytics"})"),
            jsonObject(R"({"message":"","icon":"settings"})") }));
    // Segments without usable steps fall through to "reasoningSteps".
    EXPECT_EQ(withMetadata(R"({"thinkingSegments":[{"steps":[{"message":1}]}],"reasoningSteps":[{"message":"old"}]})")
                  .reasoningSteps(),
        (QList<QJsonObject> { jsonObject(R"({"message":"old"})") }));
}

TEST(MessageViews, PromptsSourcesArtifactsAndItems)
{
    // Each list mixes good and bad entries. Blank and non-text prompts are dropped, but " Next "
    // keeps its spaces. An artifact may give its id under "id" instead of "artifactId", while a
    // numeric artifactId drops the entry.
    const Message m = withMetadata(R"({
        "suggestedPrompts":["  ","Draft a post",7," Next "],
        "toolProgressSources":[{"key":"a"},1],
        "artifacts":[{"artifactId":"a1","kind":"csv"},"x",{"artifactId":2},{"id":"a3"}],
        "items":[{"id":"i1"},null],"mandateContext":{"name":"m"},"header":"Review these"})",
        "interrupt");
    EXPECT_EQ(m.suggestedPrompts(), (QStringList { "Draft a post", " Next " }));
    EXPECT_EQ(m.toolProgressSources().size(), 1);
    const QList<BoundArtifact> artifacts = m.artifacts();
    ASSERT_EQ(artifacts.size(), 2) << "a malformed entry is skipped, not thrown";
    EXPECT_EQ(artifacts[0].kind, "csv");
    EXPECT_EQ(artifacts[1].artifactId, "a3");
    EXPECT_EQ(m.multiItemHitlItems().size(), 1);
    EXPECT_TRUE(m.isMultiItemInterrupt());
    EXPECT_EQ(m.multiItemMandateContext(), jsonObject(R"({"name":"m"})"));
    EXPECT_EQ(m.multiItemHeader(), "Review these");

    EXPECT_TRUE(withMetadata(R"({"suggestedPrompts":"x","items":{"a":1},"header":3})").suggestedPrompts().isEmpty());
    // Items alone are not enough: messageType must be "interrupt" as well.
    EXPECT_FALSE(withMetadata(R"({"items":[{"id":"i1"}]})", "progress").isMultiItemInterrupt());
}

TEST(MessageViews, ProgressAndPendingInterrupt)
{
    // "progress" under the metadata's type is enough even if messageType says something else, but
    // only in lower case.
    EXPECT_TRUE(withMetadata(R"({"type":"progress"})", "interrupt").isProgress());
    EXPECT_FALSE(withMetadata(R"({"type":"PROGRESS"})").isProgress());
    struct Case
    {
        const char *metadata;
        bool pending;
    };
    // A missing or null status counts as pending. A status that is present must be exactly
    // "PENDING", so the lower-case word reads as not pending.
    for (const Case &c : { Case { R"({})", true }, Case { R"({"interruptStatus":null})", true },
             Case { R"({"interruptStatus":"PENDING"})", true }, Case { R"({"interruptStatus":"APPROVED"})", false },
             Case { R"({"interruptStatus":"pending"})", false } })
        EXPECT_EQ(withMetadata(c.metadata, "interrupt").isPendingInterrupt(), c.pending) << c.metadata;
    EXPECT_FALSE(withMetadata(R"({})", "text").isPendingInterrupt());
}

TEST(MessageViews, ToolNamesAndIcons)
{
    struct Case
    {
        const char *name;
        const char *human;
        const char *icon;
    };
    // Underscores become spaces and only the first character is raised, so "_x" starts with a
    // space and keeps its small x. A name can fit more than one icon: fetch_news_search has both
    // "news" and "search", and search wins, while read_news gets news. Names that fit none, the
    // empty one included, get settings.
    const Case cases[] = {
        { "get_calendar_events", "Get calendar events", "calendar" },
        { "web", "Web", "settings" },
        { "_x", " x", "settings" },
        { "", "", "settings" },
        { "fetch_news_search", "Fetch news search", "search" },
        { "get_status", "Get status", "analytics" },
        { "broadcast_list", "Broadcast list", "post" },
        { "TWITTER_lookup", "TWITTER lookup", "social" },
        { "list_contacts", "List contacts", "contact" },
        { "update_task", "Update task", "task" },
        { "read_news", "Read news", "news" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Message::_humanizeToolName(c.name), c.human) << c.name;
        EXPECT_EQ(Message::_iconForTool(c.name), c.icon) << c.name;
    }
}
