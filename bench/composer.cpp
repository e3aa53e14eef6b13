// Typing and dictation costs of the floating composer, measured on the
// widgets as the shell shows them: a keystroke into a 5,000-character draft,
// from the key press until the window has painted it, and the dictation
// waveform redrawn at 60 frames a second, beside a bare QPlainTextEdit in the
// composer's own font. The program fails when a keystroke did not reach the
// screen or a budget is missed.
#include "bench_support.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "widget_bench.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/floating_composer_host.h"
#include "widgets/composer/voice_dictation_waveform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

bool g_failed = false;
bool g_missed = false; // a budget, not the work
double g_oursMeanMs = 0;
double g_bareMeanMs = 0;

// Counts the paints a widget receives, so a run can prove the text reached
// the screen and not only the document.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

// A page under the composer, busy enough that relaying it out would show.
QWidget *busyPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    for (int i = 0; i < 60; ++i) {
        auto *row = new QLabel(QStringLiteral("Message %1: the team shipped the weekly summary and the numbers look "
                                              "steady; two tasks wait for review before Friday.")
                                   .arg(i),
            page);
        row->setWordWrap(true);
        column->addWidget(row);
    }
    return page;
}

void BM_KeystrokeIntoLongDraftToPainted(benchmark::State &state)
{
    FloatingComposerSession session;
    QWidget window;
    window.resize(1280, 900);
    auto *page = busyPage(&window);
    page->setGeometry(0, 0, 1280, 900 - 144);
    FloatingComposerHost::Services services;
    services.session = &session;
    services.onSubmit = [](const QString &, const std::optional<QList<Attachment>> &) { return true; };
    auto *host = new FloatingComposerHost(std::move(services), &window);
    host->setPath(QStringLiteral("/dashboard"));
    window.show();
    host->place(window.rect());
    QString draft;
    while (draft.size() < 5000)
        draft += QStringLiteral("Please remind the venue about the deposit and the seating plan. ");
    draft.truncate(5000);
    session.setDraft(draft);
    QCoreApplication::processEvents();
    ComposerField *field = host->field();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    PaintCounter fieldPaints;
    PaintCounter pagePaints;
    field->viewport()->installEventFilter(&fieldPaints);
    page->installEventFilter(&pagePaints);
    QCoreApplication::processEvents();
    fieldPaints.paints = 0;
    pagePaints.paints = 0;

    qint64 worstNs = 0;
    qint64 totalNs = 0;
    int keys = 0;
    for (auto _ : state) {
        const int before = fieldPaints.paints;
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(field, &release);
        // The paint the key asked for happens in the next pass of the loop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const qint64 took = clock.nsecsElapsed();
        worstNs = std::max(worstNs, took);
        totalNs += took;
        ++keys;
        if (fieldPaints.paints == before) {
            std::fprintf(stderr, "a keystroke was not painted\n");
            g_failed = true;
        }
    }

    if (session.draft().size() != 5000 + keys || !session.draft().endsWith(QLatin1Char('a'))) {
        std::fprintf(stderr, "the typed text did not reach the draft\n");
        g_failed = true;
    }
    if (pagePaints.paints > 0) {
        std::fprintf(stderr, "the page repainted %d times while typing\n", pagePaints.paints);
        g_failed = true;
    }
    const double meanMs = keys ? static_cast<double>(totalNs) / keys / 1e6 : 0;
    state.counters["mean_ms"] = meanMs;
    state.counters["worst_ms"] = static_cast<double>(worstNs) / 1e6;
    g_oursMeanMs = meanMs;
    if (meanMs > 2.0) {
        std::fprintf(stderr, "a keystroke took %.2f ms to paint\n", meanMs);
        g_missed = true;
    }
    state.counters["page_paints"] = pagePaints.paints;
}
BENCHMARK(BM_KeystrokeIntoLongDraftToPainted)->Unit(benchmark::kMicrosecond)->Iterations(benchsupport::iterations(400));

// The same keystroke into a bare QPlainTextEdit of the same size, text and
// font (the composer's): the floor Qt's own
// layout and paint set on this machine.
void BM_KeystrokeIntoBarePlainTextEdit(benchmark::State &state)
{
    QWidget window;
    window.resize(1280, 900);
    auto *edit = new QPlainTextEdit(&window);
    edit->setGeometry(280, 700, 720, 150);
    edit->setFont(ComposerField().font());
    PaintCounter paints;
    edit->viewport()->installEventFilter(&paints);
    QString draft;
    while (draft.size() < 5000)
        draft += QStringLiteral("Please remind the venue about the deposit and the seating plan. ");
    draft.truncate(5000);
    edit->setPlainText(draft);
    window.show();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    paints.paints = 0;
    qint64 totalNs = 0;
    int keys = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(edit, &release);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        totalNs += clock.nsecsElapsed();
        ++keys;
    }
    if (edit->toPlainText().size() != 5000 + keys || paints.paints < keys) {
        std::fprintf(stderr, "the bare edit did not take or paint every keystroke\n");
        g_failed = true;
    }
    g_bareMeanMs = keys ? static_cast<double>(totalNs) / keys / 1e6 : 0;
    state.counters["mean_ms"] = g_bareMeanMs;
}
BENCHMARK(BM_KeystrokeIntoBarePlainTextEdit)->Unit(benchmark::kMicrosecond)->Iterations(benchsupport::iterations(400));

// One second of the waveform at 60 frames a second, with a new level list
// each frame: the time spent against one core's second.
void BM_WaveformSixtyFramesOneSecond(benchmark::State &state)
{
    QWidget window;
    window.resize(760, 120);
    auto *waveform = new VoiceDictationWaveform(28, &window);
    waveform->setGeometry(20, 40, 720, 28);
    PaintCounter paints;
    waveform->installEventFilter(&paints);
    window.show();
    QCoreApplication::processEvents();
    QList<double> levels;
    int frame = 0;
    double worstShare = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int before = paints.paints;
        for (int i = 0; i < 60; ++i, ++frame) {
            levels.append(0.04 + 0.04 * std::sin(frame * 0.3));
            if (levels.size() > 64)
                levels.removeFirst();
            waveform->setLevels(levels);
            QCoreApplication::processEvents();
        }
        const double share = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        worstShare = std::max(worstShare, share);
        if (paints.paints - before < 60) {
            std::fprintf(stderr, "the waveform skipped frames\n");
            g_failed = true;
        }
    }
    if (!(paints.painted.boundingRect() == waveform->rect())) {
        std::fprintf(stderr, "the waveform painted outside its own rectangle\n");
        g_failed = true;
    }
    state.counters["core_share_pct"] = worstShare * 100;
    if (worstShare > 0.05) {
        std::fprintf(stderr, "the waveform used %.1f%% of a core\n", worstShare * 100);
        g_missed = true;
    }
}
BENCHMARK(BM_WaveformSixtyFramesOneSecond)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On);
    benchsupport::runBenchmarks(&argc, argv);
    benchsupport::Verdicts verdicts;
    if (g_oursMeanMs > 0 && g_bareMeanMs > 0)
        std::printf("\nkeystroke to painted: composer %.2f ms, bare QPlainTextEdit in the same font %.2f ms: %.2fx\n",
            g_oursMeanMs, g_bareMeanMs, g_oursMeanMs / g_bareMeanMs);
    verdicts.check("every keystroke reached the draft and the screen; the waveform drew every frame", !g_failed);
    verdicts.goal("keystroke <= 2 ms; waveform <= 5 % of one core", !g_missed);
    return verdicts.exitCode();
}
