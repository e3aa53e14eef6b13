// Parse and layout of assistant replies in the markdown view, side by side
// with QTextDocument::setMarkdown and its layout in the same run, at 2 KB
// and 20 KB. Each run checks the laid-out result and the program fails when
// a document came out wrong, so a fast but broken renderer cannot pass.
#include "testing/build_tree_plugins.h"
#include "theme/app_theme.h"
#include "theme/ui/markdown/code_highlighter.h"
#include "theme/ui/markdown/markdown_document.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr qreal kWidth = 720;
bool g_failed = false;

// About 2 KB: headings, emphasis, links and inline code, a nested list, a
// 5×4 table and a tagged code block.
QString replyChunk(int n)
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
    # sum the open amounts
    result = 0
    for item in items:
        if item.open and item.amount > 0:
            result += item.amount
    return result

print(total([]))
```

A closing paragraph that wraps over a few lines at this width, so the layout has real work to do, with a final [link](mailto:team@example.test) at the end of it.

)")
        .arg(n);
}

QString reply(int chunks)
{
    QString text;
    for (int i = 0; i < chunks; ++i)
        text += replyChunk(i);
    return text;
}

// Blocks per chunk: heading, paragraph, 3 items + 2 nested, table, code, paragraph.
constexpr int kBlocksPerChunk = 10;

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

void BM_SetMarkdownBaseline(benchmark::State &state)
{
    const int chunks = int(state.range(0));
    const QString text = reply(chunks);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setDefaultFont(TextStyle { 16, 400, 0.15, 1.65, {} }.font());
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
BENCHMARK(BM_SetMarkdownBaseline)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Relayout)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamingAppend)->Arg(10)->Unit(benchmark::kMicrosecond);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    // The colouring plugin sits beside the client in the build tree.
    CodeHighlighter::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto at = [&](const char *name) {
        auto it = reporter.micros.find(name);
        return it == reporter.micros.end() ? 0.0 : it->second;
    };
    const double view2 = at("BM_MarkdownView/1");
    const double view20 = at("BM_MarkdownView/10");
    const double base2 = at("BM_SetMarkdownBaseline/1");
    const double base20 = at("BM_SetMarkdownBaseline/10");
    if (view2 > 0 && base2 > 0) {
        std::printf("\n2 KB: markdown view %.0f us, setMarkdown %.0f us, %.1fx faster (goal <= 300 us)\n", view2, base2,
            base2 / view2);
    }
    if (view2 > 0 && view20 > 0) {
        std::printf("20 KB: markdown view %.0f us = %.2fx the 2 KB figure (goal <= 10x); setMarkdown %.0f us\n", view20,
            view20 / view2, base20);
    }
    if (g_failed)
        std::printf("FAILED: a benchmark laid out the wrong document\n");
    return g_failed ? 1 : 0;
}
