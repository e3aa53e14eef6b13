#include "services/chat/reasoning_timeline.h"
#include "theme/ui/reasoning/reasoning_display.h"
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/reasoning_line.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

// The live transcript's reasoning: the summary line unfolds to the timeline
// and each row to its detail; what is open lives in the row-state store.
// (This file also includes the chat service's ReasoningTimeline beside the
// display functions: the two must stay includable together.)

namespace {

constexpr qreal kWidth = 600;

QJsonObject readNotes()
{
    return { { "message", "Read the meeting notes" }, { "status", "ok" }, { "toolCallId", "t-1" },
        { "argsDigest", "{\"folder\": \"notes\"}" }, { "resultDigest", "3 notes" }, { "durationMs", 2300 },
        { "progressSources",
            QJsonArray { QJsonObject { { "label", "notes.md" }, { "state", "done" }, { "title", "Team notes" } },
                QJsonObject { { "label", "old.md" }, { "state", "failed" } } } } };
}

QJsonObject search(const char *id, const QJsonValue &status = "ok")
{
    QJsonObject step { { "message", "Searching the web" }, { "toolName", "web_search" }, { "toolCallId", id },
        { "durationMs", 1000 } };
    if (!status.isNull())
        step.insert("status", status);
    return step;
}

QJsonObject plainStep(const char *message)
{
    return { { "message", message }, { "status", "ok" } };
}

// Two rounds: reasoning and a step with a digest, then two searches.
Message reasoned(const QString &id = "a1", const QString &content = "Here is the week.")
{
    Message m;
    m.id = id;
    m.conversationId = "c-1";
    m.content = content;
    m.direction = MessageDirection::INBOUND;
    m.metadata = QJsonObject {
        { "thinkingDuration", 12000 },
        { "thinkingSegments",
            QJsonArray {
                QJsonObject { { "roundIndex", 0 }, { "reasoning", "The user wants a summary.\nI will check notes." },
                    { "steps", QJsonArray { readNotes() } } },
                QJsonObject { { "roundIndex", 1 }, { "steps", QJsonArray { search("s-1"), search("s-2") } } } } },
    };
    return m;
}

// Taps the middle of the laid-out line with this text.
bool tapText(PaintedReasoning &box, const QString &text)
{
    const QRectF band = box.timelineTextRect(box.timelineTexts().indexOf(text));
    return !band.isNull() && box.click(band.center());
}

const QStringList kTitles { "The user wants a summary.", "Read the meeting notes", "Searched 2 sources \u00b7 2.0s" };

TEST(PaintedReasoning, ATapOnTheLineUnfoldsTheTimelineAndATapAgainFoldsIt)
{
    MessageRowStateStore store;
    PaintedReasoning box(reasoned(), false, std::nullopt, &store);
    EXPECT_EQ(box.summaryText(), QStringLiteral("Thought for 12s \u00b7 3 steps"));
    ASSERT_TRUE(box.hasTimeline());
    const qreal folded = box.layout(kWidth);
    EXPECT_TRUE(box.timelineTexts().isEmpty());
    ASSERT_TRUE(box.isClickableAt(QPointF(10, folded / 2)));

    ASSERT_TRUE(box.click(QPointF(10, folded / 2)));
    EXPECT_TRUE(box.isExpanded());
    const qreal open = box.layout(kWidth);
    EXPECT_GT(open, folded);
    // Rounds in order; with two rounds a round's two steps are one group.
    EXPECT_EQ(box.timelineTexts(),
        (QStringList { "The user wants a summary.", "Read the meeting notes", "Searched 2 sources \u00b7 2.0s" }));

    ASSERT_TRUE(box.click(QPointF(10, folded / 2)));
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(box.layout(kWidth), folded);
    EXPECT_TRUE(box.timelineTexts().isEmpty());
}

// Each row unfolds by its own tap: reasoning to its full text, a step with a
// digest to request, result, time and sources, a group to its steps. A step
// without a digest does not react.
TEST(PaintedReasoning, EachRowUnfoldsToItsDetail)
{
    struct Case
    {
        const char *what;
        QString title;
        QStringList added; // right after the row's title
    };
    const Case cases[] = {
        { "reasoning", kTitles[0], { "The user wants a summary.\nI will check notes." } },
        { "step with a digest", kTitles[1],
            { "Request", "{\"folder\": \"notes\"}", "Result", "3 notes", "Took 2.3s", "notes.md Team notes",
                "old.md" } },
        { "group of steps", kTitles[2], { "Searching the web", "Searching the web" } },
    };
    for (const Case &c : cases) {
        MessageRowStateStore store;
        store.setExpanded(PaintedReasoning::boxKey("a1"), true);
        PaintedReasoning box(reasoned(), false, std::nullopt, &store);
        box.layout(kWidth);
        ASSERT_EQ(box.timelineTexts(), kTitles) << c.what;

        ASSERT_TRUE(tapText(box, c.title)) << c.what;
        box.layout(kWidth);
        QStringList expected = kTitles;
        const qsizetype at = expected.indexOf(c.title) + 1;
        for (qsizetype i = 0; i < c.added.size(); ++i)
            expected.insert(at + i, c.added.at(i));
        EXPECT_EQ(box.timelineTexts(), expected) << c.what;

        // A row keeps its state through a rebuild of the row, as on every
        // revision of the message.
        PaintedReasoning rebuilt(reasoned(), false, std::nullopt, &store);
        rebuilt.layout(kWidth);
        EXPECT_EQ(rebuilt.timelineTexts(), expected) << c.what;

        ASSERT_TRUE(tapText(box, c.title)) << c.what;
        box.layout(kWidth);
        EXPECT_EQ(box.timelineTexts(), kTitles) << c.what << ": folds again";
    }

    // Steps of a group unfold on their own; one without a digest does not.
    Message m = reasoned();
    QJsonObject meta = m.metadata.value();
    meta.insert("thinkingSegments",
        QJsonArray { QJsonObject { { "roundIndex", 0 }, { "steps", QJsonArray { plainStep("Looked around") } } },
            QJsonObject { { "roundIndex", 1 }, { "steps", QJsonArray { readNotes(), search("s-1") } } } });
    m.metadata = meta;
    MessageRowStateStore store;
    store.setExpanded(PaintedReasoning::boxKey("a1"), true);
    PaintedReasoning box(m, false, std::nullopt, &store);
    box.layout(kWidth);
    EXPECT_FALSE(tapText(box, "Looked around")) << "no digest, nothing to unfold";
    ASSERT_TRUE(tapText(box, "Searched 2 sources \u00b7 3.3s"));
    box.layout(kWidth);
    ASSERT_TRUE(tapText(box, "Read the meeting notes"));
    box.layout(kWidth);
    EXPECT_EQ(box.timelineTexts(),
        (QStringList { "Looked around", "Searched 2 sources \u00b7 3.3s", "Read the meeting notes", "Request",
            "{\"folder\": \"notes\"}", "Result", "3 notes", "Took 2.3s", "notes.md Team notes", "old.md",
            "Searching the web" }));
}

// A box unfolded while live folds when it settles; without a store (a
// transcript that keeps no row state) nothing reacts to taps.
TEST(PaintedReasoning, SettlingFoldsAndNoStoreMeansNoTaps)
{
    MessageRowStateStore store;
    Message streaming = reasoned("a1", "");
    streaming.status = Status::PENDING;
    QJsonObject meta = streaming.metadata.value();
    meta.remove("thinkingDuration");
    streaming.metadata = meta;
    PaintedReasoning live(streaming, true, QStringLiteral("Reading notes"), &store);
    live.layout(kWidth);
    ASSERT_TRUE(live.click(QPointF(10, 10)));
    EXPECT_TRUE(live.isExpanded());
    PaintedReasoning stillLive(streaming, true, QStringLiteral("Reading notes"), &store);
    EXPECT_TRUE(stillLive.isExpanded()) << "a new revision while live keeps it open";

    PaintedReasoning settled(reasoned(), false, std::nullopt, &store);
    EXPECT_FALSE(settled.isExpanded());
    settled.layout(kWidth);
    ASSERT_TRUE(settled.click(QPointF(10, 10)));
    PaintedReasoning again(reasoned(), false, std::nullopt, &store);
    EXPECT_TRUE(again.isExpanded()) << "a settled box opened by the user stays open";

    PaintedReasoning bare(reasoned(), false, std::nullopt, nullptr);
    bare.layout(kWidth);
    EXPECT_FALSE(bare.isClickableAt(QPointF(10, 10)));
    EXPECT_FALSE(bare.click(QPointF(10, 10)));
}

// The transcript's assistant row passes taps on its reasoning through and
// grows by the timeline.
TEST(PaintedReasoning, TheAssistantRowUnfoldsItsReasoning)
{
    MessageRowStateStore store;
    ChatMessageBubbleBuilder builder({ { reasoned() }, QString("c-1"), QString("me") }, { nullptr, &store });
    std::unique_ptr<MessageRow> row = builder.buildRow(0);
    auto *assistant = dynamic_cast<AssistantBubbleRow *>(row.get());
    ASSERT_NE(assistant, nullptr);
    const qreal folded = row->layout(kWidth);
    QPointF line;
    for (qreal y = 0; y < folded && line.isNull(); ++y)
        if (row->isClickableAt(QPointF(20, y)))
            line = QPointF(20, y);
    ASSERT_FALSE(line.isNull()) << "the reasoning line takes taps";
    ASSERT_TRUE(row->click(line));
    EXPECT_TRUE(assistant->reasoning().isExpanded());
    EXPECT_GT(row->layout(kWidth), folded);
    EXPECT_EQ(assistant->reasoning().timelineTexts(), kTitles);

    QPixmap canvas(int(kWidth), 600);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    row->paint(painter, QRectF(0, 0, kWidth, 600));
}

} // namespace
