// Typing and dictation costs of the floating composer, measured on the
// widgets as the shell shows them: a keystroke into a 5,000-character draft,
// from the key press until the window has painted it, and the dictation
// waveform redrawn at 60 frames a second. The keystroke is timed in turn with
// the same keystroke into a bare QPlainTextEdit in the composer's own font.
// The program fails when a keystroke did not reach the screen or a goal is
// missed.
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
#include <vector>

namespace {

bool g_failed = false;
bool g_missed = false; // a budget, not the work
// The composer's keystroke against the bare edit's: what it adds over
// Qt's own layout and paint of the same text.
constexpr double kKeystrokeGoal = 1.3;
benchsupport::MedianRatio g_keystrokes; // milliseconds, the composer's over the bare edit's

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

QString longDraft()
{
    QString draft;
    while (draft.size() < 5000)
        draft += QStringLiteral("Please remind the venue about the deposit and the seating plan. ");
    draft.truncate(5000);
    return draft;
}

// One "a" typed into the widget with the focus, until the paint it asked for
// (made in the next pass of the loop) is done; the nanoseconds it took.
qint64 typeAndPaint(QWidget *target)
{
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(target, &release);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

// A keystroke into a 5,000-character draft in the composer over a busy page,
// and in turn the same keystroke into a bare QPlainTextEdit of the same size,
// text and font (the composer's): the floor Qt's own layout and paint set on
// this machine. Taken in turn, a busy moment of the machine hits both alike.
void BM_KeystrokeComposerAndBareInTurn(benchmark::State &state)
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
    session.setDraft(longDraft());
    QCoreApplication::processEvents();
    ComposerField *field = host->field();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    PaintCounter fieldPaints;
    PaintCounter pagePaints;
    field->viewport()->installEventFilter(&fieldPaints);
    page->installEventFilter(&pagePaints);

    QWidget bareWindow;
    bareWindow.resize(1280, 900);
    auto *edit = new QPlainTextEdit(&bareWindow);
    edit->setGeometry(280, 700, 720, 150);
    edit->setFont(ComposerField().font());
    PaintCounter barePaints;
    edit->viewport()->installEventFilter(&barePaints);
    edit->setPlainText(longDraft());
    bareWindow.show();
    // Each window's focus on its editor; the keys are sent to the editors
    // themselves, so neither window is activated between them.
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    fieldPaints.paints = 0;
    pagePaints.paints = 0;
    barePaints.paints = 0;

    std::vector<double> oursMs;
    std::vector<double> bareMs;
    for (auto _ : state) {
        const int before = fieldPaints.paints;
        oursMs.push_back(double(typeAndPaint(field)) / 1e6);
        if (fieldPaints.paints == before) {
            std::fprintf(stderr, "a keystroke was not painted\n");
            g_failed = true;
        }
        bareMs.push_back(double(typeAndPaint(edit)) / 1e6);
    }
    const int keys = int(oursMs.size());

    if (session.draft().size() != 5000 + keys || !session.draft().endsWith(QLatin1Char('a'))) {
        std::fprintf(stderr, "the typed text did not reach the draft\n");
        g_failed = true;
    }
    if (pagePaints.paints > 0) {
        std::fprintf(stderr, "the page repainted %d times while typing\n", pagePaints.paints);
        g_failed = true;
    }
    if (edit->toPlainText().size() != 5000 + keys || barePaints.paints < keys) {
        std::fprintf(stderr, "the bare edit did not take or paint every keystroke\n");
        g_failed = true;
    }
    g_keystrokes = benchsupport::medianRatio(oursMs, bareMs);
    state.counters["ours_ms"] = g_keystrokes.first;
    state.counters["bare_ms"] = g_keystrokes.second;
    state.counters["page_paints"] = pagePaints.paints;
}
BENCHMARK(BM_KeystrokeComposerAndBareInTurn)->Unit(benchmark::kMicrosecond)->Iterations(benchsupport::iterations(400));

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
    std::printf("\nkeystroke to painted, in turn, medians: composer %.2f ms, bare QPlainTextEdit in the same font "
                "%.2f ms: %.2fx\n",
        g_keystrokes.first, g_keystrokes.second, g_keystrokes.ratio);
    verdicts.check("every keystroke reached the draft and the screen; the waveform drew every frame", !g_failed);
    verdicts.goal("keystroke <= 1.3x the bare edit's in the same run", g_keystrokes.ratio <= kKeystrokeGoal);
    verdicts.goal("waveform <= 5 % of one core", !g_missed);
    return verdicts.exitCode();
}
