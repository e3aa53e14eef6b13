/*
 * Tests the functions that turn thinking rounds into short texts and keyed timeline entries, then
 * the `ReasoningBox` widget that shows them. A box gets its data through `setParams`, and its
 * panel and rows are opened by `setExpanded` and `setRowExpanded`. Row keys tie the two halves
 * together: the key format checked on `buildTimelineEntries` is the one used to ask the box about
 * a row. The fixture switches animations on, so widget tests read the state right after a change,
 * wait for the motion to end and read it again; some switch motion off to check that changes land
 * at once.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/reasoning/reasoning_box.h"
#include "theme/ui/reasoning/reasoning_timeline.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace ReasoningTimeline;

namespace {

// A status of "ok" marks a finished step and no status marks one in flight. Passing `{}` for an
// optional argument gives no value, not the default, so `step(x, {}, {}, id)` is in flight.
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

// Reasoning comes last here so that it can be left out, while `ThinkingRound` itself takes it
// between the index and the steps.
ThinkingRound round(qint64 index, QList<ThinkingStep> steps, std::optional<QString> reasoning = std::nullopt)
{
    return ThinkingRound { index, reasoning, steps };
}

TEST(ReasoningTimelineText, DurationFormatting)
{
    // Negative values count as 0. Below 10000 ms one decimal is kept, so 9999 rounds to "10.0s"
    // while 10000 gives "10s". The unit is chosen before rounding: 59600 stays in seconds as
    // "60s", while 89500 rounds to 90 seconds and splits into "1m 30s". Minutes are not carried
    // into hours.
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

TEST(ReasoningTimelineText, CapsuleAndSettledLines)
{
    // The middle search has no status, so two of the three count as done, which gives the "2/3" in
    // the live text.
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
    // Steps win over the status text. A single step shows its own message; several are summed up,
    // as "sources" for the search tool and as "tasks" for steps without a tool. With reasoning
    // only, its first line is used with the ends trimmed, and blank reasoning counts as none.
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

    // Steps are counted across rounds, 2 + 3 here, and not per round.
    const QList<ThinkingRound> fiveSteps = { round(0, { step(QStringLiteral("a")), step(QStringLiteral("b")) }),
        round(1, { step(QStringLiteral("c")), step(QStringLiteral("d")), step(QStringLiteral("e")) }) };
    EXPECT_EQ(composeSettledLine(fiveSteps, 1, QStringLiteral("Thought for 8s")),
        QStringLiteral("Thought for 8s · 5 steps · 1 source"));
    // With no duration text the line starts at the step count, without a leading separator. One
    // step is singular and two sources are plural.
    EXPECT_EQ(composeSettledLine({ round(0, { step(QStringLiteral("a")) }) }, 2, std::nullopt),
        QStringLiteral("1 step · 2 sources"));
    // With no steps, sources or duration there is nothing to join, so a fixed sentence takes the
    // place of an empty line.
    EXPECT_EQ(composeSettledLine({}, 0, std::nullopt), QStringLiteral("Thought for a moment"));

    // Works on a copy in which all three searches are finished. Their durations are added up, 3 x
    // 800 = 2400 ms, and formatted as "2.4s".
    QList<ThinkingStep> timed = threeSearches;
    for (auto &s : timed) {
        s.status = QStringLiteral("ok");
        s.durationMs = 800;
    }
    EXPECT_EQ(settledBatchLabel(timed), QStringLiteral("Searched 3 sources · 2.4s"));
}

TEST(ReasoningTimelineText, EntriesAndTheirKeys)
{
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
    // The same four steps stay separate while theirs is the only round, and fold into one batch
    // entry once a second round follows. A round's reasoning gets its own entry ahead of its
    // steps. A step's key uses its call id, or its message when there is none, with "#2", "#3"
    // added for repeats in order.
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
        QStringList keys;
        for (const Entry &e : buildTimelineEntries(c.rounds))
            keys.append(e.key);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

// Unlike tests that only compare end states, these need real motion, so animations are on unless a
// test switches them off partway.
class ReasoningBoxTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(true);
    }
};

TEST_F(ReasoningBoxTest, LooksForEachState)
{
    struct Case
    {
        const char *name;
        ReasoningBoxParams params;
        ReasoningBox::Look look;
        QString text;
    };
    // Filled by field name outside the table because the two source entries have different JSON
    // types. Only the object counts as a source; the bare number is ignored, hence the count of 1
    // at the end.
    ReasoningBoxParams sourcesOnly;
    sourcesOnly.isStreaming = true;
    sourcesOnly.sources = { QJsonObject { { QStringLiteral("label"), QStringLiteral("x") } }, QJsonValue(3) };
    // Params are given by position: the third value is the status, the fourth the duration text,
    // and the last two are `isStreaming` and `hasContent`. A status alone while streaming gives
    // the small indicator, but sources without a status already give the capsule.
    const QList<Case> cases = {
        { "nothing to show", {}, ReasoningBox::Look::Nothing, {} },
        { "status while streaming", { {}, {}, QStringLiteral("Reading your notes"), {}, true, false },
            ReasoningBox::Look::MinimalIndicator, QStringLiteral("Reading your notes") },
        { "streaming, no rounds, no status", sourcesOnly, ReasoningBox::Look::Capsule, QStringLiteral("Thinking") },
        { "settled with a duration",
            { { round(0, { step(QStringLiteral("a")) }) }, {}, {}, QStringLiteral("Thought for 3s"), false, true },
            ReasoningBox::Look::Capsule, QStringLiteral("Thought for 3s · 1 step") },
    };
    for (const Case &c : cases) {
        // A new box for each row keeps the look of one case from carrying over into the next.
        ReasoningBox box;
        box.setParams(c.params);
        EXPECT_EQ(box.look(), c.look) << c.name;
        EXPECT_EQ(box.capsuleText(), c.text) << c.name;
        if (c.look == ReasoningBox::Look::Nothing)
            EXPECT_EQ(box.sizeHint(), QSize(0, 0));
    }
    EXPECT_EQ(sourcesOnly.sourceCount(), 1);
}

TEST_F(ReasoningBoxTest, LiveToSettledFoldsAndStopsBreathing)
{
    ReasoningBoxParams live;
    // Step t1 is in flight and t2 is finished. Both have call ids, so their keys stay the same
    // when a status changes.
    live.rounds = { round(0,
        { step(QStringLiteral("Searching"), std::nullopt, QStringLiteral("search"), QStringLiteral("t1")),
            step(QStringLiteral("Reading"), QStringLiteral("ok"), {}, QStringLiteral("t2")) },
        QStringLiteral("Looking into it")) };
    live.isStreaming = true;
    ReasoningBox box;
    box.setParams(live);
    EXPECT_TRUE(box.isBreathing());
    box.setExpanded(true);
    EXPECT_EQ(box.rowKeys(),
        (QStringList { QStringLiteral("round_0_reasoning"), QStringLiteral("round_0_step_t1"),
            QStringLiteral("round_0_step_t2") }));
    // Opening this row leaves a mark: the next update must keep it, and folding the whole box must
    // lose it.
    box.setRowExpanded(QStringLiteral("round_0_step_t2"), true);

    // New values with the same keys keep each row's state.
    ReasoningBoxParams more = live;
    more.rounds[0].steps[0].status = QStringLiteral("ok");
    box.setParams(more);
    EXPECT_TRUE(box.isExpanded());
    EXPECT_TRUE(box.isRowExpanded(QStringLiteral("round_0_step_t2")));

    ReasoningBoxParams settled = more;
    // `isStreaming` is still true in this copy, so the arrival of content alone is what settles
    // the box.
    settled.hasContent = true;
    box.setParams(settled);
    // The logical state flips at once: the box reports itself folded, still and with its settled
    // text while the panel is only starting to close. These checks must come before the wait.
    EXPECT_FALSE(box.isExpanded());
    EXPECT_FALSE(box.isBreathing());
    EXPECT_DOUBLE_EQ(box.monogramOpacity(), 1.0);
    EXPECT_EQ(box.capsuleText(), QStringLiteral("2 steps"));
    // The panel folds away over its animation, then its rows are gone.
    EXPECT_TRUE(box.isPanelAnimating());
    // Must be fatal, because the checks below describe the state after the fold and would mean
    // nothing while the panel is still moving.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !box.isPanelAnimating(); }));
    EXPECT_DOUBLE_EQ(box.panelOpacity(), 0.0);
    EXPECT_DOUBLE_EQ(box.panelReveal(), 0.0);
    EXPECT_TRUE(box.rowKeys().isEmpty()) << "a folded box builds no rows";
    EXPECT_DOUBLE_EQ(box.monogramOpacity(), 1.0);
    EXPECT_FALSE(box.isRowExpanded(QStringLiteral("round_0_step_t2"))) << "folding drops the rows' own state";
}

TEST_F(ReasoningBoxTest, PanelFadesAndGrowsWhenItOpens)
{
    ReasoningBoxParams settled;
    settled.rounds = { round(0, { step(QStringLiteral("Read the brief")), step(QStringLiteral("Made a plan")) }) };
    settled.hasContent = true;
    ReasoningBox box;
    box.resize(400, 300);
    box.setParams(settled);
    box.show();
    EXPECT_DOUBLE_EQ(box.panelOpacity(), 0.0);
    box.setExpanded(true);
    // No event loop has run since `setExpanded`, so the panel is still near the start of its
    // opening and not yet opaque.
    EXPECT_TRUE(box.isPanelAnimating());
    EXPECT_LT(box.panelOpacity(), 1.0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !box.isPanelAnimating(); }));
    EXPECT_DOUBLE_EQ(box.panelOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(box.panelReveal(), 1.0);
    const QWidget *panel = box.findChild<QWidget *>(QStringLiteral("reasoningPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->height(), 8) << "the open panel holds its rows";

    // Without motion the panel lands at once either way.
    KitMotion::setAnimationsEnabled(false);
    // No wait is needed here: with motion off, the panel closes and its rows are gone before the
    // call returns, and opening it builds both step rows again.
    box.setExpanded(false);
    EXPECT_FALSE(box.isPanelAnimating());
    EXPECT_DOUBLE_EQ(box.panelOpacity(), 0.0);
    EXPECT_TRUE(box.rowKeys().isEmpty());
    box.setExpanded(true);
    EXPECT_DOUBLE_EQ(box.panelOpacity(), 1.0);
    EXPECT_EQ(box.rowKeys().size(), 2);
}

TEST_F(ReasoningBoxTest, OnlyRowsNewWhileLiveSlideInAndOnlyOnce)
{
    // Two finished steps that differ in duration: 200 ms counts as quick and appears without an
    // entrance, while 1200 ms is long enough to slide in. The limit itself lies somewhere between
    // and is not pinned here.
    ThinkingStep quick = step(QStringLiteral("Looked it up"), QStringLiteral("ok"), {}, QStringLiteral("q"));
    quick.durationMs = 200;
    ThinkingStep slow = step(QStringLiteral("Read the site"), QStringLiteral("ok"), {}, QStringLiteral("s"));
    slow.durationMs = 1200;
    ReasoningBoxParams live;
    live.isStreaming = true;
    live.rounds = { round(0, { quick, slow, step(QStringLiteral("Searching"), std::nullopt, {}, QStringLiteral("f")) },
        QStringLiteral("Thinking it over")) };
    ReasoningBox box;
    box.setParams(live);
    box.setExpanded(true);
    struct Expect
    {
        const char *key;
        bool entering;
    };
    // The reasoning row and the step in flight have no duration and slide in as well, so only the
    // quick step is the exception.
    const Expect first[] = {
        { "round_0_reasoning", true }, { "round_0_step_q", false }, // finished fast: shown at once
        { "round_0_step_s", true }, { "round_0_step_f", true }, // in flight
    };
    for (const Expect &e : first)
        EXPECT_EQ(box.isRowEntering(QString::fromLatin1(e.key)), e.entering) << e.key;

    // A rebuild during the entrance carries it on; once played it never
    // plays again for the same key.
    box.setParams(live);
    EXPECT_TRUE(box.isRowEntering(QStringLiteral("round_0_step_f")));
    // The entrance must have finished before the next update, or the following loop could not tell
    // a replayed entrance from one still running.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !box.isRowEntering(QStringLiteral("round_0_step_f")); }));
    ReasoningBoxParams more = live;
    // The new step is the only key the box has not shown yet, so it alone should be entering after
    // this update.
    more.rounds[0].steps.append(step(QStringLiteral("Writing"), std::nullopt, {}, QStringLiteral("w")));
    box.setParams(more);
    for (const Expect &e : first)
        EXPECT_FALSE(box.isRowEntering(QString::fromLatin1(e.key))) << e.key;
    EXPECT_TRUE(box.isRowEntering(QStringLiteral("round_0_step_w")));

    // Settled boxes show new rows at once.
    ReasoningBoxParams settled = more;
    settled.hasContent = true;
    // This step has the same shape as the one that slid in above, with no status and no duration,
    // so the settled state is the only reason it appears at once.
    settled.rounds[0].steps.append(step(QStringLiteral("Done"), std::nullopt, {}, QStringLiteral("d")));
    box.setParams(settled);
    // Settling folded the box and dropped its rows, so it has to be opened again before there is a
    // row to ask about.
    box.setExpanded(true);
    EXPECT_FALSE(box.isRowEntering(QStringLiteral("round_0_step_d")));
}

TEST_F(ReasoningBoxTest, ARowsOwnBodyUnfoldsAndFoldsOverItsAnimation)
{
    ReasoningBoxParams settled;
    settled.rounds
        = { round(0, { step(QStringLiteral("Read the brief")) }, QStringLiteral("First I read.\nThen I plan.")) };
    settled.hasContent = true;
    ReasoningBox box;
    box.resize(400, 300);
    box.setParams(settled);
    box.show();
    // The outer panel opens without motion, so that the only animation left to observe below is
    // that of the row's own body.
    KitMotion::setAnimationsEnabled(false);
    box.setExpanded(true);
    KitMotion::setAnimationsEnabled(true);
    const QString key = QStringLiteral("round_0_reasoning");
    // No value means that the row has no body at all, while 0.0 means that a body exists and is
    // fully folded.
    EXPECT_EQ(box.rowBodyReveal(key), std::nullopt) << "a folded row builds no body";

    box.setRowExpanded(key, true);
    // Fatal because the lines below dereference the optional, which is undefined when it is empty.
    ASSERT_TRUE(box.rowBodyReveal(key).has_value());
    EXPECT_TRUE(box.isRowBodyAnimating(key));
    EXPECT_LT(*box.rowBodyReveal(key), 1.0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !box.isRowBodyAnimating(key); }));
    EXPECT_DOUBLE_EQ(*box.rowBodyReveal(key), 1.0);

    // Folding keeps the body while it plays, then the row drops it.
    box.setRowExpanded(key, false);
    ASSERT_TRUE(box.rowBodyReveal(key).has_value()) << "the body folds away, it does not vanish";
    EXPECT_TRUE(box.isRowBodyAnimating(key));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !box.isRowBodyAnimating(key); }));
    // The body still exists at the moment its animation ends, so this reads 0.0 and not an empty
    // value. The fold without motion at the end of the test leaves no body behind.
    EXPECT_DOUBLE_EQ(*box.rowBodyReveal(key), 0.0);

    // Without motion it lands at once.
    KitMotion::setAnimationsEnabled(false);
    // Starts from the folded row once more, so both directions are checked without motion: fully
    // open at once, then no body at once.
    box.setRowExpanded(key, true);
    EXPECT_FALSE(box.isRowBodyAnimating(key));
    EXPECT_DOUBLE_EQ(*box.rowBodyReveal(key), 1.0);
    box.setRowExpanded(key, false);
    EXPECT_EQ(box.rowBodyReveal(key), std::nullopt);
}

} // namespace
