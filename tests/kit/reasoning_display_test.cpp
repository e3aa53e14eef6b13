/*
 * Checks the free functions of `reasoning_display`, which turn thinking rounds into a duration
 * text, a live line, a settled line, a batch label and keyed entries. They are called directly
 * with data from the two small builders below, so no widget, fixture or event loop is involved,
 * and each result depends only on its arguments.
 */
#include "theme/ui/reasoning/reasoning_display.h"

#include <gtest/gtest.h>

using namespace reasoning_display;

namespace {

// Leaving the status out gives a finished "ok" step; passing `std::nullopt` or `{}` gives one
// still in flight.
ThinkingStep step(const QString &message, std::optional<QString> status = QStringLiteral("ok"),
    std::optional<QString> tool = std::nullopt, std::optional<QString> callId = std::nullopt)
{
    ThinkingStep s;
    s.message = message;
    s.status = status;
    s.toolName = tool;
    s.toolCallId = callId;
    return s;
}

// Takes reasoning last so that it is optional, then puts it in its place between the index and the
// steps.
ThinkingRound round(qint64 index, QList<ThinkingStep> steps, std::optional<QString> reasoning = std::nullopt)
{
    return ThinkingRound { index, reasoning, steps };
}

TEST(ReasoningDisplayText, DurationFormatting)
{
    // The pairs sit on both sides of each change in format. 2349 and 2350 show rounding to the
    // nearest tenth, 9999 and 10000 the loss of the decimal, and 59600 and 60000 that the minute
    // form depends on the raw value, not on the rounded seconds.
    const QList<std::pair<qint64, QString>> cases = {
        { -5, QStringLiteral("0ms") },
        { 0, QStringLiteral("0ms") },
        { 999, QStringLiteral("999ms") },
        { 1000, QStringLiteral("1.0s") },
        { 2349, QStringLiteral("2.3s") },
        { 2350, QStringLiteral("2.4s") },
        { 9999, QStringLiteral("10.0s") },
        { 10000, QStringLiteral("10s") },
        { 10500, QStringLiteral("11s") },
        { 59600, QStringLiteral("60s") },
        { 60000, QStringLiteral("1m") },
        { 61000, QStringLiteral("1m 1s") },
        { 89500, QStringLiteral("1m 30s") },
        { 3600000, QStringLiteral("60m") },
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(formatDurationMs(ms), text) << ms;
}

TEST(ReasoningDisplayText, CapsuleAndSettledLines)
{
    // Search b has no status, so the live line counts 2 of 3 as done.
    const QList<ThinkingStep> threeSearches
        = { step(QStringLiteral("a"), QStringLiteral("ok"), QStringLiteral("web_search")),
              step(QStringLiteral("b"), std::nullopt, QStringLiteral("web_search")),
              step(QStringLiteral("c"), QStringLiteral("ok"), QStringLiteral("web_search")) };
    struct Case
    {
        const char *name;
        QList<ThinkingRound> rounds;
        std::optional<QString> status;
        QString live;
    };
    // Order of preference: steps, then the first line of reasoning, then the status, then
    // "Thinking". Reasoning made only of spaces is skipped.
    const QList<Case> live = {
        { "no rounds, no status", {}, std::nullopt, QStringLiteral("Thinking") },
        { "no rounds, a status", {}, QStringLiteral("Looking at your calendar"),
            QStringLiteral("Looking at your calendar") },
        { "one step", { round(0, { step(QStringLiteral("Reading the brief")) }) }, std::nullopt,
            QStringLiteral("Reading the brief") },
        { "searches in flight", { round(0, threeSearches) }, std::nullopt, QStringLiteral("Checking 3 sources · 2/3") },
        { "tasks all done", { round(0, { step(QStringLiteral("x")), step(QStringLiteral("y")) }) }, std::nullopt,
            QStringLiteral("Ran 2 tasks") },
        { "reasoning only", { round(0, {}, QStringLiteral("  First idea\nsecond line")) }, std::nullopt,
            QStringLiteral("First idea") },
        { "blank reasoning falls back to the status", { round(0, {}, QStringLiteral("  ")) }, QStringLiteral("Working"),
            QStringLiteral("Working") },
    };
    for (const Case &c : live)
        EXPECT_EQ(liveCapsuleText(c.rounds, c.status), c.live) << c.name;

    const QList<ThinkingRound> fiveSteps = { round(0, { step(QStringLiteral("a")), step(QStringLiteral("b")) }),
        round(1, { step(QStringLiteral("c")), step(QStringLiteral("d")), step(QStringLiteral("e")) }) };
    // The duration text, the step total over all rounds and the source count are joined in that
    // order, and a missing duration leaves no separator behind.
    EXPECT_EQ(composeSettledLine(fiveSteps, 1, QStringLiteral("Thought for 8s")),
        QStringLiteral("Thought for 8s · 5 steps · 1 source"));
    EXPECT_EQ(composeSettledLine({ round(0, { step(QStringLiteral("a")) }) }, 2, std::nullopt),
        QStringLiteral("1 step · 2 sources"));
    EXPECT_EQ(composeSettledLine({}, 0, std::nullopt), QStringLiteral("Thought for a moment"));

    // The settled label adds the step durations together, so three times 800 ms reads as 2.4
    // seconds.
    QList<ThinkingStep> timed = threeSearches;
    for (auto &s : timed) {
        s.status = QStringLiteral("ok");
        s.durationMs = 800;
    }
    EXPECT_EQ(settledBatchLabel(timed), QStringLiteral("Searched 3 sources · 2.4s"));
}

TEST(ReasoningDisplayText, EntriesAndTheirKeys)
{
    // The call ids make the keys independent of the messages, so c1 to c4 and not a to d appear in
    // the expected keys.
    const auto four = QList<ThinkingStep> { step(QStringLiteral("a"), {}, {}, QStringLiteral("c1")),
        step(QStringLiteral("b"), {}, {}, QStringLiteral("c2")),
        step(QStringLiteral("c"), {}, {}, QStringLiteral("c3")),
        step(QStringLiteral("d"), {}, {}, QStringLiteral("c4")) };
    struct Case
    {
        const char *name;
        QList<ThinkingRound> rounds;
        QStringList keys;
    };
    // The first two cases use the same four steps: alone they stay separate, and with a later
    // round they become one batch. The single step of that later round stays solo, keyed by its
    // message because it has no call id.
    const QList<Case> cases = {
        { "one round of four steps gives four solo rows", { round(0, four) },
            { QStringLiteral("round_0_step_c1"), QStringLiteral("round_0_step_c2"), QStringLiteral("round_0_step_c3"),
                QStringLiteral("round_0_step_c4") } },
        { "rounds of four and one give a batch and a solo",
            { round(0, four, QStringLiteral("Why")), round(1, { step(QStringLiteral("e")) }) },
            { QStringLiteral("round_0_reasoning"), QStringLiteral("round_0_batch"),
                QStringLiteral("round_1_step_e") } },
        // Steps without a tool call id that share a message must stay two rows.
        { "same message twice stays two rows",
            { round(0,
                { step(QStringLiteral("Searching the web")), step(QStringLiteral("Searching the web")),
                    step(QStringLiteral("Searching the web")) }) },
            { QStringLiteral("round_0_step_Searching the web"), QStringLiteral("round_0_step_Searching the web#2"),
                QStringLiteral("round_0_step_Searching the web#3") } },
    };
    for (const Case &c : cases) {
        // Comparing the whole list checks the order of the entries as well as their keys, so
        // reasoning must come before its round's steps.
        QStringList keys;
        for (const Entry &e : buildTimelineEntries(c.rounds))
            keys.append(e.key);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

} // namespace
