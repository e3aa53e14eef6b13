// Memory of a deck open in the client's deck view beside the web engine's own
// bare QWebEngineView loading the same page, on one X server (Xvfb, the xcb
// platform: as users run it), in turn so a busy moment of the machine hits
// both alike:
//   bare    bench_bare_web_view: a QWebEngineView and nothing else
//   deck    bench_deck_view: the client's DeckArtifactView, its theme and the
//           web engine plugin, as the side panel shows a deck
// Both load the stand-in service's deck page (fake_service_server on free
// ports). Once the deck is on screen each runs the same probe of the page
// (its title, its slide count and the counter it shows), idles, and the
// bench reads the PSS of the whole process tree from /proc/PID/smaps: the
// program and the web engine's helpers (QtWebEngineProcess: zygote,
// renderer, GPU, utility), broken down by process and by mapping kind.
// Prints every run, the medians, the difference and the goal.
//
// A side whose page does not load, whose probe does not find the deck's
// slides, or whose tree has no web engine helper fails the bench; so does
// the goal outside smoke runs.
//
//   bench_deck_memory [rounds=3]
#include "bench_support.h"
#include "child_processes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {
using benchprocess::Child;
using benchprocess::childEnvironment;
using benchprocess::mb;
using benchprocess::memoryOfTree;
using benchprocess::TreeMemory;
using benchprocess::XServer;

constexpr double kGoalOverBareMb = 30.0;
// The stand-in's deck: its page's title, three slides, the first one shown.
const QByteArray kExpectedProbe = "deck|3|1 / 3";

int idleMs()
{
    return benchsupport::smoke() ? 500 : 3000;
}

struct Run
{
    QByteArray probe;
    TreeMemory memory;
    int engineHelpers = 0; // QtWebEngineProcess processes in the tree
};

std::optional<Run> runOne(const char *side, const QString &executable, const QString &url, const QString &display)
{
    QTemporaryDir home;
    QProcessEnvironment env = childEnvironment(home, display);
    // The browser's own sandbox cannot start as root (CI and this machine
    // run as root); users' sessions keep it.
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    Child child(env);
    if (!child.start(executable, { url })) {
        std::fprintf(stderr, "%s: could not start %s\n", side, qPrintable(executable));
        return std::nullopt;
    }
    const std::optional<QByteArray> probe = child.waitFor("[BENCH] ready deck");
    if (!probe) {
        std::fprintf(stderr, "%s: %s\n", side, child.failure().constData());
        return std::nullopt;
    }
    QThread::msleep(idleMs());
    const std::optional<TreeMemory> memory = memoryOfTree(child.pid());
    if (!memory) {
        std::fprintf(stderr, "%s: could not read its memory\n", side);
        return std::nullopt;
    }
    Run run { *probe, *memory, 0 };
    for (const auto &[name, kb] : memory->byProcess)
        run.engineHelpers += name.startsWith(QLatin1String("QtWebEngine")) ? 1 : 0;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const Run &medianRun(const std::vector<Run> &runs)
{
    std::vector<const Run *> sorted;
    sorted.reserve(runs.size());
    for (const Run &run : runs)
        sorted.push_back(&run);
    std::sort(sorted.begin(), sorted.end(),
        [](const Run *a, const Run *b) { return a->memory.total.pssKb < b->memory.total.pssKb; });
    return *sorted[sorted.size() / 2];
}

void printProcesses(const char *title, const Run &run)
{
    std::printf(
        "\n%s: PSS %.1f MB over %zu processes\n", title, mb(run.memory.total.pssKb), run.memory.byProcess.size());
    for (const auto &[name, kb] : run.memory.byProcess)
        std::printf("    %-34s %7.1f MB\n", qPrintable(name), mb(kb));
}

void printKinds(const Run &deck, const Run &bare)
{
    std::printf("\nby mapping kind, the whole tree:          deck view   bare view\n");
    std::map<QString, std::pair<qint64, qint64>> kinds;
    for (const auto &[kind, kb] : deck.memory.total.byKind)
        kinds[kind].first = kb;
    for (const auto &[kind, kb] : bare.memory.total.byKind)
        kinds[kind].second = kb;
    for (const auto &[kind, both] : kinds)
        std::printf("    %-34s %7.1f MB  %7.1f MB\n", qPrintable(kind), mb(both.first), mb(both.second));
    std::vector<std::pair<qint64, QString>> mappings;
    for (const auto &[name, kb] : deck.memory.total.byMapping) {
        const auto inBare = bare.memory.total.byMapping.find(name);
        mappings.emplace_back(kb - (inBare == bare.memory.total.byMapping.end() ? 0 : inBare->second), name);
    }
    std::sort(mappings.rbegin(), mappings.rend());
    std::printf("  mappings the deck view holds most over the bare view:\n");
    for (size_t i = 0; i < std::min<size_t>(10, mappings.size()); ++i)
        std::printf("    %-34s %+7.1f MB\n", qPrintable(mappings[i].second), mb(mappings[i].first));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = benchsupport::rounds(args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3);
    benchsupport::Verdicts verdicts;
    const QDir here(app.applicationDirPath());
    const QString bareExecutable = here.filePath(QStringLiteral("bench_bare_web_view"));
    const QString deckExecutable = here.filePath(QStringLiteral("../app/bench_deck_view"));
    const QString serviceExecutable = here.filePath(QStringLiteral("../tools/fake_service/fake_service_server"));
    if (!benchprocess::allBuilt({ bareExecutable, deckExecutable, serviceExecutable }, "bench_deck_memory"))
        return 2;

    XServer x;
    const std::optional<QString> screen = benchprocess::displayFor(x, "deck memory");
    if (!screen)
        return 2;
    const QString display = *screen;

    QProcess service;
    const QString said = benchprocess::startEphemeralService(service, serviceExecutable);
    const QRegularExpressionMatch api = QRegularExpression(QStringLiteral("api=(\\S+)")).match(said);
    if (!api.hasMatch()) {
        std::fprintf(stderr, "the stand-in service did not start: %s\n", qPrintable(said));
        return 2;
    }
    // The address the deck view loads (its presenter mode); the bare view
    // gets the same.
    const QString url = api.captured(1) + QStringLiteral("/documents/deck/deck-spring-pitch/page#present");

    std::vector<Run> bares, decks;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<Run> bare = runOne("bare web view", bareExecutable, url, display);
        const std::optional<Run> deck = bare ? runOne("deck view", deckExecutable, url, display) : std::nullopt;
        if (!verdicts.check("the bare web view and the deck view both showed the deck", bare && deck)) {
            service.kill();
            service.waitForFinished(2'000);
            return verdicts.exitCode();
        }
        std::printf("round %d: bare web view %6.1f MB (%zu processes, probe \"%s\") | deck view %6.1f MB (%zu "
                    "processes, probe \"%s\")\n",
            i + 1, mb(bare->memory.total.pssKb), bare->memory.byProcess.size(), bare->probe.constData(),
            mb(deck->memory.total.pssKb), deck->memory.byProcess.size(), deck->probe.constData());
        bares.push_back(*bare);
        decks.push_back(*deck);
    }
    service.terminate();
    service.waitForFinished(5'000);

    const auto medianMb = [](const std::vector<Run> &runs) {
        std::vector<double> values;
        values.reserve(runs.size());
        for (const Run &run : runs)
            values.push_back(mb(run.memory.total.pssKb));
        return median(values);
    };
    const double bareMb = medianMb(bares);
    const double deckMb = medianMb(decks);
    printProcesses("bare web view (median run)", medianRun(bares));
    printProcesses("deck view (median run)", medianRun(decks));
    printKinds(medianRun(decks), medianRun(bares));

    std::printf("\nmedians of %d rounds in turn (%s):\n", rounds, display.isEmpty() ? "offscreen" : "Xvfb, xcb");
    std::printf("  %-52s %8.1f MB\n", "PSS, bare QWebEngineView on the deck page", bareMb);
    std::printf(
        "  %-52s %8.1f MB  %5.2fx the bare view\n", "PSS, the deck view on the same page", deckMb, deckMb / bareMb);
    std::printf("  %-52s %+8.1f MB  (goal <= +%.0f MB)\n\n", "difference", deckMb - bareMb, kGoalOverBareMb);

    const auto all
        = [](const std::vector<Run> &runs, auto test) { return std::all_of(runs.begin(), runs.end(), test); };
    verdicts.check("both pages show the stand-in's deck: title, 3 slides, \"1 / 3\"", all(bares, [](const Run &r) {
        return r.probe == kExpectedProbe;
    }) && all(decks, [](const Run &r) { return r.probe == kExpectedProbe; }));
    verdicts.check("both trees hold the web engine's helper processes", all(bares, [](const Run &r) {
        return r.engineHelpers > 0;
    }) && all(decks, [](const Run &r) { return r.engineHelpers > 0; }));
    verdicts.goal("PSS with a deck open <= the bare web view + 30 MB", deckMb <= bareMb + kGoalOverBareMb);
    return verdicts.exitCode();
}
