// Parse and layout of assistant replies in the markdown view, side by side
// with QTextDocument::setMarkdown and its layout in the same run, at 2 KB
// and 20 KB. The view colours the replies' Python code inside its layout
// with a tokenizer of its own; code of the plugin's languages is laid out
// plain and coloured when the highlighter's answer comes from its thread,
// the colours kept per block text, so it is timed warm (the same reply
// again) and cold (every pass a reply whose code blocks it has not seen). The view lays Latin text out without shaping;
// Qt's layout is timed both shaped (its default) and unshaped, the like-for-like figure. The goal is the like-for-like
// figure, the view cold and Qt unshaped timed in turn over replies new to both; beside it, what a reader waits for
// until the code shows in colour against the same peer. Each run checks the laid-out result and the program fails when
// a document came out wrong, so a fast but broken renderer cannot pass, or when a goal is missed.
#include "bench_support.h"
#include "testing/build_tree_plugins.h"
#include "theme/app_theme.h"
#include "theme/ui/markdown/code_highlighter.h"
#include "theme/ui/markdown/markdown_document.h"
#include "widget_bench.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

constexpr qreal kWidth = 720;
bool g_failed = false;

// About 2 KB: headings, emphasis, links and inline code, a nested list, a
// 5×4 table and a tagged code block.
QString replyChunk(int n, int pass = 0)
{
    return QStringLiteral(R"(## Section %1: your week

Here is what I found in **your calendar** and the *team's notes*, with `three` open items. See [the status page](https://status.example.test/%1) and [the plan](/tasks/%1).

1. Confirm the venue with the **owner** before Monday
2. Send the agenda
   - attach last week's minutes
   - ask about the timing of the [review](https://example.test/review)
3. Book the room

| Task | Owner | Due | State |
|---|---|---|---|
| Venue | Sam | Mon | open |
| Agenda | You | Tue | draft |
| Budget | Lee | Fri | done |
| Slides | Ana | Thu | open |

```python
def total(items):
    # sum the open amounts (pass %2)
    result = 0
    for item in items:
        if item.open and item.amount > 0:
            result += item.amount
    return result

print(total([]))
```

A closing paragraph that wraps over a few lines at this width, so the layout has real work to do, with a final [link](mailto:team@example.test) at the end of it.

)")
        .arg(n)
        .arg(pass);
}

// The same reply every pass gives the same code blocks; another pass number
// gives code the colouring cache has not seen.
QString reply(int chunks, int pass = 0)
{
    QString text;
    for (int i = 0; i < chunks; ++i)
        text += replyChunk(i, pass);
    return text;
}

constexpr int kColdPasses = 200;

// Blocks per chunk: heading, paragraph, 3 items + 2 nested, table, code, paragraph.
constexpr int kBlocksPerChunk = 10;

// Whether the highlighter has answered for every code block of the text.
bool coloursKnown(const QString &text)
{
    for (const MarkdownBlock &block : parseMarkdownBlocks(text))
        if (block.kind == MarkdownBlockKind::Code
            && !CodeHighlighter::instance().cached(block.language, block.content.text))
            return false;
    return true;
}

// Turns the event loop until the highlighter's answers for the text are in.
bool waitForColours(const QString &text)
{
    QDeadlineTimer deadline(10'000);
    while (!coloursKnown(text) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return coloursKnown(text);
}

void check(bool ok, benchmark::State &state, const char *what)
{
    if (!ok) {
        g_failed = true;
        state.SkipWithError(what);
    }
}

void BM_MarkdownView(benchmark::State &state)
{
    const int chunks = int(state.range(0));
    const QString text = reply(chunks);
    {
        // Warm: the highlighter has answered for these code blocks.
        MarkdownDocument first;
        first.setText(text);
        first.layout(kWidth);
        check(waitForColours(text), state, "the code blocks were never coloured");
    }
    for (auto _ : state) {
        MarkdownDocument doc;
        doc.setText(text);
        benchmark::DoNotOptimize(doc.layout(kWidth));
        if (doc.blockCount() != chunks * kBlocksPerChunk || doc.height() < 200 * chunks
            || !doc.plainText().contains(QStringLiteral("print(total([]))"))) {
            check(false, state, "the markdown view laid out the wrong document");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// Every pass a reply whose code blocks are new to the colouring cache, as
// each new answer's are.
void BM_MarkdownViewCold(benchmark::State &state)
{
    const int chunks = int(state.range(0));
    std::vector<QString> texts;
    for (int pass = 1; pass <= benchsupport::iterations(kColdPasses); ++pass)
        texts.push_back(reply(chunks, 1000 * chunks + pass));
    size_t next = 0;
    for (auto _ : state) {
        MarkdownDocument doc;
        doc.setText(texts[next++ % texts.size()]);
        benchmark::DoNotOptimize(doc.layout(kWidth));
        if (doc.blockCount() != chunks * kBlocksPerChunk || doc.height() < 200 * chunks) {
            check(false, state, "the markdown view laid out the wrong document");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * texts.front().toUtf8().size());
}

// Qt's document in the view's body font; shaped (Qt's default) or, like
// for like with the view, unshaped.
void setMarkdownBaseline(benchmark::State &state, bool shaped)
{
    const int chunks = int(state.range(0));
    const QString text = reply(chunks);
    QFont font = TextStyle { 16, 400, 0.15, 1.65, {} }.font();
    if (!shaped)
        font.setStyleStrategy(QFont::PreferNoShaping);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setMarkdown(text);
        doc.setTextWidth(kWidth);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        if (doc.blockCount() < chunks * kBlocksPerChunk
            || !doc.toPlainText().contains(QStringLiteral("print(total([]))"))) {
            check(false, state, "QTextDocument laid out the wrong document");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void BM_SetMarkdownBaseline(benchmark::State &state)
{
    setMarkdownBaseline(state, true);
}

void BM_SetMarkdownUnshaped(benchmark::State &state)
{
    setMarkdownBaseline(state, false);
}

// md4c's parse into blocks alone.
void BM_Parse(benchmark::State &state)
{
    const QString text = reply(int(state.range(0)));
    for (auto _ : state) {
        const QList<MarkdownBlock> blocks = parseMarkdownBlocks(text);
        benchmark::DoNotOptimize(blocks.size());
        if (blocks.size() != state.range(0) * kBlocksPerChunk) {
            check(false, state, "the parse produced the wrong blocks");
            break;
        }
    }
}

// A window resize: the same document laid out at another width.
void BM_Relayout(benchmark::State &state)
{
    MarkdownDocument doc;
    doc.setText(reply(int(state.range(0))));
    const qreal first = doc.layout(kWidth);
    qreal width = kWidth;
    for (auto _ : state) {
        width = width == kWidth ? kWidth / 2 : kWidth;
        benchmark::DoNotOptimize(doc.layout(width));
    }
    doc.layout(kWidth / 2);
    if (doc.height() <= first)
        check(false, state, "a narrower layout did not grow taller");
}

// A reply streaming in: each token appends to the open tail.
void BM_StreamingAppend(benchmark::State &state)
{
    const QString head = reply(int(state.range(0)));
    const QString tail = QStringLiteral("The answer keeps growing word by word ");
    for (auto _ : state) {
        state.PauseTiming();
        MarkdownDocument doc;
        doc.setText(head);
        doc.layout(kWidth);
        state.ResumeTiming();
        QString text = head;
        for (int i = 0; i < 20; ++i) {
            text += tail;
            doc.setText(text);
            benchmark::DoNotOptimize(doc.layout(kWidth));
        }
        if (doc.lastWork().parsedPieces != 1 || doc.lastWork().reusedPieces < 1) {
            check(false, state, "streaming re-parsed more than its tail");
            break;
        }
    }
}

BENCHMARK(BM_MarkdownView)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkdownViewCold)
    ->Arg(1)
    ->Arg(10)
    ->Iterations(benchsupport::iterations(kColdPasses))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetMarkdownBaseline)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetMarkdownUnshaped)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Relayout)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamingAppend)->Arg(10)->Unit(benchmark::kMicrosecond);

// The processor time this thread has used, in microseconds: unlike the wall
// time it does not grow while a loaded machine runs other work instead.
double threadCpuMicros()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// The peer of the figures timed in turn: Qt's document of the reply in the
// view's body font, unshaped, laid out at the view's width. False when it
// came out wrong.
bool layOutInQt(const QString &text, const QFont &font, int chunks)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setMarkdown(text);
    doc.setTextWidth(kWidth);
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    return doc.blockCount() >= chunks * kBlocksPerChunk;
}

struct LikeForLike
{
    benchsupport::MedianRatio wall;
    benchsupport::MedianRatio cpu; // this thread's processor time
};

// The like-for-like figure, each reply new to both sides as each new answer
// is: the view cold and Qt's unshaped document in the same font, in turn,
// so a busy moment of the machine hits both alike. Medians in microseconds.
LikeForLike interleavedLikeForLike(int chunks)
{
    const int passes = benchsupport::iterations(kColdPasses);
    QFont font = TextStyle { 16, 400, 0.15, 1.65, {} }.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    std::vector<double> ours;
    std::vector<double> qt;
    std::vector<double> oursCpu;
    std::vector<double> qtCpu;
    for (int pass = 1; pass <= passes; ++pass) {
        const QString text = reply(chunks, 500'000 + 1000 * chunks + pass);
        QElapsedTimer clock;
        double cpu = threadCpuMicros();
        clock.start();
        {
            MarkdownDocument doc;
            doc.setText(text);
            benchmark::DoNotOptimize(doc.layout(kWidth));
            if (doc.blockCount() != chunks * kBlocksPerChunk)
                g_failed = true;
        }
        ours.push_back(double(clock.nsecsElapsed()) / 1e3);
        oursCpu.push_back(threadCpuMicros() - cpu);
        // The colours come from the highlighter's thread; waited for off the
        // clock, so that work neither counts for the layout nor slows Qt's.
        if (!waitForColours(text))
            g_failed = true;
        cpu = threadCpuMicros();
        clock.restart();
        if (!layOutInQt(text, font, chunks))
            g_failed = true;
        qt.push_back(double(clock.nsecsElapsed()) / 1e3);
        qtCpu.push_back(threadCpuMicros() - cpu);
    }
    return { benchsupport::medianRatio(std::move(ours), std::move(qt)),
        benchsupport::medianRatio(std::move(oursCpu), std::move(qtCpu)) };
}

// Whether every code block of a laid-out document has taken its colours.
bool allColoured(const MarkdownDocument &doc)
{
    const QList<MarkdownDocument::CodeBlock> code = doc.codeBlocks();
    return !code.isEmpty()
        && std::none_of(code.begin(), code.end(), [](const auto &block) { return block.awaitingColours; });
}

// What a reader waits for: from the reply's text until its code shows in
// colour, the event loop turning for the highlighter's answers as in the
// client, beside Qt's unshaped document in turn, every reply new to both.
// Wall time, since the colouring runs on the highlighter's own thread.
benchsupport::MedianRatio interleavedUntilColoured(int chunks, bool &coloured)
{
    const int passes = benchsupport::iterations(kColdPasses);
    QFont font = TextStyle { 16, 400, 0.15, 1.65, {} }.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    std::vector<double> ours;
    std::vector<double> qt;
    coloured = true;
    for (int pass = 1; pass <= passes; ++pass) {
        const QString text = reply(chunks, 900'000 + 1000 * chunks + pass);
        QElapsedTimer clock;
        clock.start();
        {
            MarkdownDocument doc;
            QEventLoop loop;
            doc.setRecolourHandler([&] {
                if (allColoured(doc))
                    loop.quit();
            });
            doc.setText(text);
            benchmark::DoNotOptimize(doc.layout(kWidth));
            if (!allColoured(doc)) {
                QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (!allColoured(doc) || doc.blockCount() != chunks * kBlocksPerChunk)
                coloured = false;
        }
        ours.push_back(double(clock.nsecsElapsed()) / 1e3);
        clock.restart();
        if (!layOutInQt(text, font, chunks))
            g_failed = true;
        qt.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    return benchsupport::medianRatio(std::move(ours), std::move(qt));
}

// Remembers each run's real time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> micros;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                micros[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On);
    // The colouring plugin sits beside the client in the build tree.
    CodeHighlighter::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    RatioReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, &reporter);
    auto at = [&](const std::string &name) {
        for (const auto &[key, value] : reporter.micros)
            if (key.rfind(name, 0) == 0)
                return value;
        return 0.0;
    };
    const double warm2 = at("BM_MarkdownView/1");
    const double warm20 = at("BM_MarkdownView/10");
    const double cold2 = at("BM_MarkdownViewCold/1/");
    const double cold20 = at("BM_MarkdownViewCold/10/");
    const double shaped2 = at("BM_SetMarkdownBaseline/1");
    const double shaped20 = at("BM_SetMarkdownBaseline/10");
    const double flat2 = at("BM_SetMarkdownUnshaped/1");
    const double flat20 = at("BM_SetMarkdownUnshaped/10");
    std::printf("\n%-6s %10s %10s %14s %14s %12s %12s\n", "", "view cold", "view warm", "Qt unshaped", "Qt shaped",
        "like/like", "vs shaped");
    std::printf("%-6s %8.0fus %8.0fus %12.0fus %12.0fus %11.2fx %11.2fx\n", "2 KB", cold2, warm2, flat2, shaped2,
        cold2 > 0 ? flat2 / cold2 : 0, cold2 > 0 ? shaped2 / cold2 : 0);
    std::printf("%-6s %8.0fus %8.0fus %12.0fus %12.0fus %11.2fx %11.2fx\n", "20 KB", cold20, warm20, flat20, shaped20,
        cold20 > 0 ? flat20 / cold20 : 0, cold20 > 0 ? shaped20 / cold20 : 0);
    std::printf("(like/like: Qt's unshaped layout over the view's cold figure; above 1 the view is faster)\n");
    const LikeForLike likeFor2 = interleavedLikeForLike(1);
    const LikeForLike likeFor20 = interleavedLikeForLike(10);
    const benchsupport::MedianRatio &like2 = likeFor2.wall;
    const benchsupport::MedianRatio &like20 = likeFor20.wall;
    std::printf("\nin turn, every reply new to both (medians of %d):\n", benchsupport::iterations(kColdPasses));
    std::printf("  2 KB:  view %7.0f us, Qt setMarkdown + layout unshaped %7.0f us: %.2fx Qt's time\n", like2.first,
        like2.second, like2.ratio);
    std::printf("  20 KB: view %7.0f us, Qt setMarkdown + layout unshaped %7.0f us: %.2fx Qt's time\n", like20.first,
        like20.second, like20.ratio);
    std::printf("  processor time of the same passes: 2 KB %.0f / %.0f us = %.2fx, 20 KB %.0f / %.0f us = %.2fx\n",
        likeFor2.cpu.first, likeFor2.cpu.second, likeFor2.cpu.ratio, likeFor20.cpu.first, likeFor20.cpu.second,
        likeFor20.cpu.ratio);
    bool coloured2 = false;
    bool coloured20 = false;
    const benchsupport::MedianRatio colour2 = interleavedUntilColoured(1, coloured2);
    const benchsupport::MedianRatio colour20 = interleavedUntilColoured(10, coloured20);
    std::printf("until the code shows in colour, in turn with Qt's unshaped layout (medians of %d):\n",
        benchsupport::iterations(kColdPasses));
    std::printf("  2 KB:  view %7.0f us / %7.0f us = %.2fx Qt's time\n", colour2.first, colour2.second, colour2.ratio);
    std::printf(
        "  20 KB: view %7.0f us / %7.0f us = %.2fx Qt's time\n", colour20.first, colour20.second, colour20.ratio);
    benchsupport::Verdicts verdicts;
    verdicts.check("every document laid out as written", !g_failed);
    verdicts.check("every code block coloured", coloured2 && coloured20);
    verdicts.goal(
        "2 KB reply until its code is coloured <= 0.4x Qt's unshaped setMarkdown + layout", colour2.ratio <= 0.4);
    verdicts.goal("2 KB reply, new to both, <= 0.3x Qt's unshaped setMarkdown + layout", like2.ratio <= 0.3);
    if (cold2 > 0 && cold20 > 0)
        verdicts.goal("20 KB reply <= 10x the 2 KB one, colouring cold", cold20 <= 10 * cold2);
    return verdicts.exitCode();
}
