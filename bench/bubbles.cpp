// Build, layout and paint of transcript rows: 1,000 mixed messages, one
// plain 2 KB assistant message (budget 300 µs), and the rows of a long
// transcript that are never shown, which must cost only an estimated height
// (the run counts layouts and fails when an off-screen row laid out). Fails
// when a row came out wrong, a paint left the canvas blank, or the 2 KB
// answer's build and layout is over its budget.
#include "bench_support.h"
#include "theme/app_theme.h"
#include "widget_bench.h"
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/message_row_state_store.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr qreal kWidth = 720;
// Set by check and read at the end of main. A skipped benchmark does not change the exit code by
// itself.
bool g_failed = false;

// Records a failure and marks the benchmark as skipped. It does not leave the caller, so a check
// that fails inside a timing loop must be followed by a break.
void check(bool ok, benchmark::State &state, const char *what)
{
    if (!ok) {
        g_failed = true;
        state.SkipWithError(what);
    }
}

// About 2 KB of a typical answer: a heading, paragraphs with emphasis and
// links, a list.
QString plainAnswer(int n)
{
    // The number goes into the heading and every link, so answers built with different numbers
    // differ in text.
    QString text = QStringLiteral("## Your week, part %1\n\n").arg(n);
    for (int p = 0; p < 8; ++p)
        text += QStringLiteral("Here is what I found in **your calendar** and the *team's notes*: three open items, "
                               "one of them [due Monday](https://example.test/%1). The venue still needs the owner's "
                               "confirmation, and the agenda is a draft that waits for two comments.\n\n")
                    .arg(n);
    // With the eight paragraphs of about 240 characters above, this brings the answer to roughly
    // 2,000 characters, inside the 1,800 to 2,300 that BM_PlainAnswer2KB insists on.
    text += QStringLiteral("- Confirm the venue\n- Send the agenda\n- Book the room\n\nShall I draft the emails?");
    return text;
}

// Whether a paint left anything on a canvas filled transparent before it.
bool inked(const QImage &canvas)
{
    // Every third line is enough, since text is taller than that. Alpha is tested rather than
    // colour, so black ink counts as well.
    for (int y = 0; y < canvas.height(); y += 3) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return true;
    }
    return false;
}

// An answer with its metadata and createdAt left at their defaults; resolvedCard builds on it.
Message assistant(int i, const QString &text)
{
    Message m;
    m.id = QStringLiteral("a%1").arg(i);
    m.conversationId = QStringLiteral("c");
    m.content = text;
    m.direction = MessageDirection::INBOUND;
    return m;
}

Message user(int i)
{
    Message m;
    m.id = QStringLiteral("u%1").arg(i);
    m.conversationId = QStringLiteral("c");
    m.content = QStringLiteral("Can you look at my week and tell me what is still open? (%1)").arg(i);
    m.direction = MessageDirection::OUTBOUND;
    m.metadata = QJsonObject { { "role", "user" } };
    // Turns lie about ten minutes apart: turn 6 comes an hour after turn 0.
    m.createdAt = QDateTime::currentDateTime().addSecs(i * 600);
    return m;
}

Message resolvedCard(int i)
{
    Message m = assistant(i, QStringLiteral("Approve this goal?"));
    // Replaces the id given by assistant. The answer of the same turn is already called a10, so
    // its card becomes r10 and ids stay unique.
    m.id = QStringLiteral("r%1").arg(i);
    m.metadata = QJsonObject { { "type", "interrupt" }, { "interruptStatus", "RESOLVED" },
        { "resolutionKind", "approved" }, { "payloadKind", "goal-proposal-v1" } };
    return m;
}

// 1,000 messages: user turns, answers of mixed length, resolved cards.
QList<Message> mixedTranscript(int count)
{
    QList<Message> messages;
    // A turn adds two messages, or three on every tenth turn, so the loop can end past the count.
    for (int i = 0; messages.size() < count; ++i) {
        messages.append(user(i));
        // Every third answer is the long one, so long and short rows alternate through the
        // transcript.
        messages.append(assistant(i, i % 3 == 0 ? plainAnswer(i) : QStringLiteral("Done: the *agenda* is sent.")));
        if (i % 10 == 0)
            messages.append(resolvedCard(i));
    }
    // Cuts any surplus. Ten turns make 21 messages, so 10,000 is reached at 10,001 and the last
    // answer is dropped; 1,000 comes out exactly.
    messages.resize(count);
    return messages;
}

// Each row is built, laid out, painted and destroyed before the next, so only one is alive at a
// time. BM_OpenLongTranscript keeps them all.
void BM_BuildLayoutPaintMixed(benchmark::State &state)
{
    const QList<Message> messages = mixedTranscript(int(state.range(0)));
    QImage canvas(int(kWidth), 2000, QImage::Format_ARGB32_Premultiplied);
    // Lives outside the loop, so all iterations share one store while the builder is made anew
    // each time.
    MessageRowStateStore store;
    for (auto _ : state) {
        ChatMessageBubbleBuilder builder({ messages, QStringLiteral("c"), QStringLiteral("me") }, { nullptr, &store });
        qreal total = 0;
        QPainter painter(&canvas);
        for (int i = 0; i < messages.size(); ++i) {
            std::unique_ptr<MessageRow> row = builder.buildRow(i);
            const qreal h = row->layout(kWidth);
            // All rows paint at the top of the canvas, over one another; the cost is what counts,
            // not the picture.
            row->paint(painter, QRectF(0, 0, kWidth, h));
            total += h;
        }
        // Catches rows that came out empty or collapsed: 1,000 messages must add up to at least
        // 20,000 pixels, an average of 20 each.
        if (total < messages.size() * 20) {
            check(false, state, "rows came out too short");
            break;
        }
        benchmark::DoNotOptimize(total);
    }
    // Adds a rate of messages per second to the report.
    state.SetItemsProcessed(state.iterations() * messages.size());
}

void BM_PlainAnswer2KB(benchmark::State &state)
{
    const QList<Message> messages { assistant(0, plainAnswer(7)) };
    // Guards the meaning of the budget: if the sample text changed size, the timings would no
    // longer speak of 2 KB. A failure here comes before the loop, whose body then never runs.
    if (messages.first().content.size() < 1800 || messages.first().content.size() > 2300)
        check(false, state, "the plain answer is not about 2 KB");
    QImage canvas(int(kWidth), 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ChatMessageBubbleBuilder builder({ messages, {}, {} }, {});
        std::unique_ptr<MessageRow> row = builder.buildRow(0);
        QPainter painter(&canvas);
        const qreal h = row->layout(kWidth);
        row->paint(painter, QRectF(0, 0, kWidth, h));
        // The height is checked in each iteration, so an answer that lost its text cannot pass as
        // a fast one.
        if (h < 200) {
            check(false, state, "the answer laid out too short");
            break;
        }
    }
}

// The same answer's parts: the row without its paint, and its paint alone.
void BM_PlainAnswer2KBLayout(benchmark::State &state)
{
    const QList<Message> messages { assistant(0, plainAnswer(7)) };
    for (auto _ : state) {
        // Builder and row are made inside the loop, so no layout can be reused from an earlier
        // iteration. This is the figure main holds to the 300 us goal.
        ChatMessageBubbleBuilder builder({ messages, {}, {} }, {});
        std::unique_ptr<MessageRow> row = builder.buildRow(0);
        benchmark::DoNotOptimize(row->layout(kWidth));
    }
}

void BM_PlainAnswer2KBPaint(benchmark::State &state)
{
    const QList<Message> messages { assistant(0, plainAnswer(7)) };
    ChatMessageBubbleBuilder builder({ messages, {}, {} }, {});
    // Built and laid out once, before the loop, so that only the paint is timed.
    std::unique_ptr<MessageRow> row = builder.buildRow(0);
    const qreal h = row->layout(kWidth);
    QImage canvas(int(kWidth), 1200, QImage::Format_ARGB32_Premultiplied);
    // Cleared once and not between paints. inked needs a transparent start, or leftover pixels
    // would count as ink.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (auto _ : state)
        row->paint(painter, QRectF(0, 0, kWidth, h));
    // Painting has to be finished before the pixels are read.
    painter.end();
    check(inked(canvas), state, "the answer's paint left the canvas blank");
}

// Qt's own document painting the same text in the same font: what painting
// text costs here, beside the row's paint. (Glyph blending is most of both;
// the brand font blends several times slower than the system's default.)
void BM_QtDocumentPaintBaseline(benchmark::State &state)
{
    QTextDocument doc;
    doc.setDefaultFont(TextStyle { 16, 400, 0.15, 1.65, {} }.font());
    doc.setMarkdown(plainAnswer(7));
    // Wraps at the same width as the row, so both paint lines of comparable length.
    doc.setTextWidth(kWidth);
    QImage canvas(int(kWidth), 1200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (auto _ : state)
        doc.drawContents(&painter);
    painter.end();
    check(inked(canvas), state, "Qt's document paint left the canvas blank");
}
BENCHMARK(BM_QtDocumentPaintBaseline)->Unit(benchmark::kMicrosecond);

// A transcript opened at its end: every row gets an estimated height, only
// the last screenful is laid out and painted.
void BM_OpenLongTranscript(benchmark::State &state)
{
    const QList<Message> messages = mixedTranscript(int(state.range(0)));
    QImage canvas(int(kWidth), 900, QImage::Format_ARGB32_Premultiplied);
    MessageRowStateStore store;
    for (auto _ : state) {
        ChatMessageBubbleBuilder builder({ messages, QStringLiteral("c"), QStringLiteral("me") }, { nullptr, &store });
        // Holds every row for the whole iteration, as an open transcript would, so that the shown
        // and the unshown ones can be counted afterwards.
        std::vector<std::unique_ptr<MessageRow>> rows;
        rows.reserve(messages.size());
        qreal estimated = 0;
        for (int i = 0; i < messages.size(); ++i) {
            rows.push_back(builder.buildRow(i));
            estimated += rows.back()->estimatedHeight(kWidth);
        }
        QPainter painter(&canvas);
        qreal shown = 0;
        // Walks up from the newest row until 900 pixels are filled. With rows 400 high it stops
        // after three, at 1,200.
        for (auto it = rows.rbegin(); it != rows.rend() && shown < 900; ++it) {
            shown += (*it)->layout(kWidth);
            (*it)->paint(painter, QRectF(0, 0, kWidth, 900));
        }
        // Sums layouts, not rows, so laying the same row out twice also shows.
        int laidOut = 0;
        for (const auto &row : rows)
            laidOut += row->layoutCount();
        // Off-screen rows were never laid out, and their answers never parsed.
        int parsed = 0;
        // An answer that has a document has been parsed; other kinds of row fail the cast and are
        // passed over.
        for (const auto &row : rows)
            if (auto *answer = dynamic_cast<const AssistantBubbleRow *>(row.get()); answer && answer->document())
                ++parsed;
        // The limit does not grow with the transcript. Going past 40 would take rows averaging
        // under 22.5 pixels, since 40 of them would have to fit in less than 900.
        if (laidOut > 40 || parsed > 40) {
            check(false, state, "rows off screen were laid out");
            break;
        }
        // Shows up as a column in the report, with the value of the last iteration.
        state.counters["laidOut"] = laidOut;
        // Keeps the sum of estimates in use, so the compiler cannot drop it.
        benchmark::DoNotOptimize(estimated);
    }
}

// The argument becomes part of the reported name, BM_BuildLayoutPaintMixed/1000, which main looks
// up; changing one means changing the other.
BENCHMARK(BM_BuildLayoutPaintMixed)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAnswer2KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAnswer2KBLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAnswer2KBPaint)->Unit(benchmark::kMicrosecond);
// Two lengths, so the cost of opening can be compared as the transcript grows tenfold while the
// visible part stays one screen.
BENCHMARK(BM_OpenLongTranscript)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Prints the usual console table and also keeps each benchmark's time, so main can compare them
// once all have run.
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    // Real time per iteration in microseconds, by full benchmark name. Runs that ended in an error
    // and aggregates such as means are left out, and a repeated name keeps its last value.
    std::map<std::string, double> micros;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Times come in each benchmark's own unit: 2.5 ms is stored as 2500, and anything else is
        // taken to be microseconds already. That holds for the two units registered here; a
        // benchmark in another unit would need its own factor.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                micros[run.benchmark_name()]
                    = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1000 : 1);
        // The base class does the printing; without this call the table would be missing.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On);
    BudgetReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, &reporter);
    // Looked up with find, because a filtered or failed benchmark has no entry and its line is
    // then left out. This total is only printed; the enforced goal is the one on build and layout
    // below.
    const auto plain = reporter.micros.find("BM_PlainAnswer2KB");
    if (plain != reporter.micros.end())
        std::printf("plain 2 KB answer, build + layout + paint: %.0f us (budget 300 us): %s\n", plain->second,
            plain->second <= 300 ? "within" : "over");
    const auto layout = reporter.micros.find("BM_PlainAnswer2KBLayout");
    if (layout != reporter.micros.end())
        std::printf("its build + layout: %.0f us (budget 300 us): %s\n", layout->second,
            layout->second <= 300 ? "within" : "over");
    const auto paint = reporter.micros.find("BM_PlainAnswer2KBPaint");
    const auto qtPaint = reporter.micros.find("BM_QtDocumentPaintBaseline");
    if (paint != reporter.micros.end() && qtPaint != reporter.micros.end())
        std::printf("its paint: %.0f us; Qt's document painting the same text in the same font: %.0f us (%.2fx)\n",
            paint->second, qtPaint->second, paint->second / qtPaint->second);
    // The stored figure covers 1,000 messages, so dividing by 1,000 gives both numbers: 45,000 us
    // is 45 ms in all and 45 us per message.
    const auto mixed = reporter.micros.find("BM_BuildLayoutPaintMixed/1000");
    if (mixed != reporter.micros.end())
        std::printf("1,000 mixed messages: %.1f ms, %.0f us per message\n", mixed->second / 1000, mixed->second / 1000);
    benchsupport::Verdicts verdicts;
    // One flag gathers the failed checks of all benchmarks; the report above names the one that
    // failed.
    verdicts.check("rows laid out and painted right; off-screen rows never laid out", !g_failed);
    // Judged only if that benchmark ran. In smoke mode a miss is printed but does not fail the
    // run.
    if (layout != reporter.micros.end())
        verdicts.goal("the 2 KB answer's build + layout <= 300 us", layout->second <= 300);
    return verdicts.exitCode();
}
