// Start-up and memory of the real client beside a bare Qt Widgets window, on
// one X server (Xvfb, the xcb platform: as users run it), interleaved so a
// busy moment of the machine hits both alike:
//   bare    the bare window (bench_bare_window): spawn to its first frame
//   client  the client (bench_driven_client) in a throwaway home against the
//           stand-in service (fake_service_server on free ports):
//             login     spawn to the first frame with the login screen's
//                       content, in wall time and in the CPU time the
//                       process had used when it reported the frame (a
//                       busy machine stretches the one, not the other)
//             shell     the demo owner signed in through the form (typed,
//                       sent with Enter) to the signed-in shell's content
//             chat1000  the 1,000-message conversation opened and paged
//                       back to its start
// After each stage the process idles and the bench reads its proportional
// set size from /proc/PID/smaps, broken down by mapping. Prints every run,
// the medians, the ratios to the bare window and the goals.
//
// A stage that does not come (no login content, the sign-in not reaching the
// shell, the conversation not opening) fails the bench. The start-up and
// memory goals are reported; they fail it only with --strict.
//
//   bench_startup [runs=5] [--strict]
#include "bench_support.h"
#include "child_processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {
using benchprocess::Child;
using benchprocess::childEnvironment;
using benchprocess::cpuMsOf;
using benchprocess::mb;
using benchprocess::Memory;
using benchprocess::memoryOf;
using benchprocess::monotonicNs;
using benchprocess::XServer;

constexpr double kStartupGoal = 2.0; // × the bare window, to the first frame with content
constexpr double kLoginPssGoalMb = 40.0;
constexpr double kShellPssGoalMb = 60.0;
constexpr double kChatPssGoalMb = 80.0;

int idleMs()
{
    return benchsupport::smoke() ? 300 : 2000;
}

std::optional<Memory> idleThenMemory(const Child &child)
{
    QThread::msleep(idleMs());
    return memoryOf(child.pid());
}

struct BareRun
{
    double frameMs = 0;
    double frameCpuMs = 0;
    Memory memory;
};

std::optional<BareRun> runBare(const QString &executable, const QString &display)
{
    QTemporaryDir home;
    Child child(childEnvironment(home, display));
    if (!child.start(executable)) {
        std::fprintf(stderr, "bare: could not start %s\n", qPrintable(executable));
        return std::nullopt;
    }
    const std::optional<QByteArray> frame = child.waitFor("[STARTUP_PROBE] first_frame_ns=");
    const std::optional<double> cpu = frame ? cpuMsOf(child.pid()) : std::nullopt;
    const std::optional<Memory> memory = cpu ? idleThenMemory(child) : std::nullopt;
    if (!frame || !cpu || !memory) {
        std::fprintf(stderr, "bare: %s\n", child.failure().constData());
        return std::nullopt;
    }
    return BareRun { double(frame->toLongLong() - child.spawnedNs()) / 1e6, *cpu, *memory };
}

struct ClientRun
{
    double loginMs = 0; // spawn → first frame with the login screen's content
    double loginCpuMs = 0; // the CPU time used by then
    double signInMs = 0; // Enter → first frame with the shell's content
    double shellMs = 0; // spawn → the shell's content, the typing included
    double openMs = 0; // the conversation asked for → all 1,000 messages in
    bool dashboardData = false; // the signed-in client has its dashboard's data layer
    Memory login, shell, chat;
};

std::optional<ClientRun> runClient(const QString &executable, const QString &display, const QString &hosts)
{
    QTemporaryDir home;
    QProcessEnvironment env = childEnvironment(home, display);
    env.insert(QStringLiteral("VELMORIN_BENCH_HOSTS"), hosts);
    Child child(env);
    if (!child.start(executable)) {
        std::fprintf(stderr, "client: could not start %s\n", qPrintable(executable));
        return std::nullopt;
    }
    ClientRun run;
    const auto fail = [&](const char *stage) {
        std::fprintf(stderr, "client, %s: %s\n", stage, child.failure().constData());
        return std::nullopt;
    };
    const std::optional<QByteArray> login = child.waitFor("[BENCH] ready login");
    if (!login)
        return fail("login screen");
    run.loginMs = double(login->toLongLong() - child.spawnedNs()) / 1e6;
    const std::optional<double> loginCpu = cpuMsOf(child.pid());
    if (!loginCpu)
        return fail("CPU time at the login screen");
    run.loginCpuMs = *loginCpu;
    if (std::optional<Memory> m = idleThenMemory(child))
        run.login = *m;
    child.send("next");
    const std::optional<QByteArray> submitted = child.waitFor("[BENCH] submitted");
    const std::optional<QByteArray> shell = submitted ? child.waitFor("[BENCH] ready shell") : std::nullopt;
    if (!shell)
        return fail("sign-in through the form");
    run.signInMs = double(shell->toLongLong() - submitted->toLongLong()) / 1e6;
    run.shellMs = double(shell->toLongLong() - child.spawnedNs()) / 1e6;
    if (std::optional<Memory> m = idleThenMemory(child))
        run.shell = *m;
    const qint64 asked = monotonicNs();
    child.send("next");
    const std::optional<QByteArray> chat = child.waitFor("[BENCH] ready chat1000");
    if (!chat)
        return fail("the 1,000-message conversation");
    run.openMs = double(chat->toLongLong() - asked) / 1e6;
    if (std::optional<Memory> m = idleThenMemory(child))
        run.chat = *m;
    child.send("quit");
    run.dashboardData = !child.errors().contains("no dashboard data layer is installed");
    if (!run.login.pssKb || !run.shell.pssKb || !run.chat.pssKb) {
        std::fprintf(stderr, "client: could not read its memory\n");
        return std::nullopt;
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The run whose PSS is the median, for its breakdown.
const Memory &medianMemory(const std::vector<const Memory *> &runs)
{
    std::vector<const Memory *> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const Memory *a, const Memory *b) { return a->pssKb < b->pssKb; });
    return *sorted[sorted.size() / 2];
}

void printBreakdown(const char *title, const Memory &memory, const Memory &bare)
{
    std::printf("\n%s: PSS %.1f MB (bare window %.1f MB)\n  by kind:", title, mb(memory.pssKb), mb(bare.pssKb));
    std::vector<std::pair<qint64, QString>> kinds;
    kinds.reserve(memory.byKind.size());
    for (const auto &[kind, kb] : memory.byKind)
        kinds.emplace_back(kb, kind);
    std::sort(kinds.rbegin(), kinds.rend());
    for (const auto &[kb, kind] : kinds) {
        const auto inBare = bare.byKind.find(kind);
        std::printf("\n    %-34s %7.1f MB (bare %5.1f)", qPrintable(kind), mb(kb),
            inBare == bare.byKind.end() ? 0.0 : mb(inBare->second));
    }
    std::vector<std::pair<qint64, QString>> mappings;
    mappings.reserve(memory.byMapping.size());
    for (const auto &[name, kb] : memory.byMapping)
        mappings.emplace_back(kb, name);
    std::sort(mappings.rbegin(), mappings.rend());
    std::printf("\n  largest mappings:");
    for (size_t i = 0; i < std::min<size_t>(12, mappings.size()); ++i) {
        const auto inBare = bare.byMapping.find(mappings[i].second);
        std::printf("\n    %-34s %7.1f MB (bare %5.1f)", qPrintable(mappings[i].second), mb(mappings[i].first),
            inBare == bare.byMapping.end() ? 0.0 : mb(inBare->second));
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool strict = args.removeAll(QStringLiteral("--strict")) > 0;
    const int runs = benchsupport::rounds(args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5);
    benchsupport::Verdicts verdicts(strict && !benchsupport::smoke());
    const QDir here(app.applicationDirPath());
    const QString bareExecutable = here.filePath(QStringLiteral("bench_bare_window"));
    const QString clientExecutable = here.filePath(QStringLiteral("../app/bench_driven_client"));
    const QString serviceExecutable = here.filePath(QStringLiteral("../tools/fake_service/fake_service_server"));
    if (!benchprocess::allBuilt({ bareExecutable, clientExecutable, serviceExecutable }, "bench_startup"))
        return 2;

    XServer x;
    const std::optional<QString> screen = benchprocess::displayFor(x, "start-up");
    if (!screen)
        return 2;
    const QString display = *screen;

    QProcess service;
    const QString said = benchprocess::startEphemeralService(service, serviceExecutable);
    const QRegularExpressionMatch hosts
        = QRegularExpression(QStringLiteral("api=(\\S+) auth=(\\S+) sm=(\\S+) ai=(\\S+)")).match(said);
    if (!hosts.hasMatch()) {
        std::fprintf(stderr, "the stand-in service did not start: %s\n", qPrintable(said));
        return 2;
    }
    const QString hostList
        = hosts.captured(1) + u' ' + hosts.captured(2) + u' ' + hosts.captured(3) + u' ' + hosts.captured(4);

    std::vector<BareRun> bares;
    std::vector<ClientRun> clients;
    for (int i = 0; i < runs; ++i) {
        const std::optional<BareRun> bare = runBare(bareExecutable, display);
        const std::optional<ClientRun> client = bare ? runClient(clientExecutable, display, hostList) : std::nullopt;
        if (!verdicts.check("the bare window framed; the client showed login, shell and chat", bare && client)) {
            service.kill();
            service.waitForFinished(2'000);
            return verdicts.exitCode();
        }
        std::printf("run %d: bare first frame %6.1f ms (CPU %5.0f ms), PSS %5.1f MB | client login content %6.1f ms "
                    "(CPU %5.0f ms), sign-in to shell %6.1f ms, 1,000 messages in %7.1f ms; "
                    "PSS %5.1f / %5.1f / %5.1f MB\n",
            i + 1, bare->frameMs, bare->frameCpuMs, mb(bare->memory.pssKb), client->loginMs, client->loginCpuMs,
            client->signInMs, client->openMs, mb(client->login.pssKb), mb(client->shell.pssKb), mb(client->chat.pssKb));
        bares.push_back(*bare);
        clients.push_back(*client);
    }
    service.terminate();
    service.waitForFinished(5'000);

    const auto medianOf = [](const auto &items, auto field) {
        std::vector<double> values;
        values.reserve(items.size());
        for (const auto &item : items)
            values.push_back(field(item));
        return median(values);
    };
    const double bareMs = medianOf(bares, [](const BareRun &r) { return r.frameMs; });
    const double loginMs = medianOf(clients, [](const ClientRun &r) { return r.loginMs; });
    const double bareCpuMs = medianOf(bares, [](const BareRun &r) { return r.frameCpuMs; });
    const double loginCpuMs = medianOf(clients, [](const ClientRun &r) { return r.loginCpuMs; });
    const double shellMs = medianOf(clients, [](const ClientRun &r) { return r.shellMs; });
    const double signInMs = medianOf(clients, [](const ClientRun &r) { return r.signInMs; });
    const double openMs = medianOf(clients, [](const ClientRun &r) { return r.openMs; });
    std::vector<const Memory *> bareMem, loginMem, shellMem, chatMem;
    for (const BareRun &r : bares)
        bareMem.push_back(&r.memory);
    for (const ClientRun &r : clients) {
        loginMem.push_back(&r.login);
        shellMem.push_back(&r.shell);
        chatMem.push_back(&r.chat);
    }
    const Memory &bare = medianMemory(bareMem);
    const Memory &login = medianMemory(loginMem);
    const Memory &shell = medianMemory(shellMem);
    const Memory &chat = medianMemory(chatMem);

    std::printf("\nmedians of %d interleaved runs (%s):\n", runs, display.isEmpty() ? "offscreen" : "Xvfb, xcb");
    std::printf("  %-52s %8.1f ms\n", "bare window, spawn to first frame", bareMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "client, spawn to the login screen's content", loginMs,
        loginMs / bareMs);
    std::printf("  %-52s %8.1f ms\n", "bare window, CPU time to its first frame", bareCpuMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "client, CPU time to the login screen's content",
        loginCpuMs, loginCpuMs / bareCpuMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "client, spawn to the signed-in shell's content", shellMs,
        shellMs / bareMs);
    std::printf("  %-52s %8.1f ms\n", "  of which Enter on the form to the shell's content", signInMs);
    std::printf("  %-52s %8.1f ms\n", "conversation asked for to its 1,000 messages in", openMs);
    std::printf("  %-52s %8.1f MB\n", "PSS, bare window", mb(bare.pssKb));
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, login screen", mb(login.pssKb),
        double(login.pssKb) / double(bare.pssKb));
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, signed in", mb(shell.pssKb),
        double(shell.pssKb) / double(bare.pssKb));
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, 1,000-message conversation open", mb(chat.pssKb),
        double(chat.pssKb) / double(bare.pssKb));
    printBreakdown("bare window", bare, bare);
    printBreakdown("login screen", login, bare);
    printBreakdown("signed in", shell, bare);
    printBreakdown("1,000-message conversation open", chat, bare);

    std::printf("\n");
    verdicts.goal("start-up to the login screen's content <= 2x the bare window", loginMs <= kStartupGoal * bareMs);
    verdicts.goal("PSS at the login screen <= 40 MB", mb(login.pssKb) <= kLoginPssGoalMb);
    verdicts.goal("PSS signed in <= 60 MB", mb(shell.pssKb) <= kShellPssGoalMb);
    verdicts.goal("PSS with the 1,000-message conversation open <= 80 MB", mb(chat.pssKb) <= kChatPssGoalMb);
    // Until the dashboard's data layer is installed the signed-in figures
    // are of a shell without it.
    verdicts.goal("the signed-in client has its dashboard data layer",
        std::all_of(clients.begin(), clients.end(), [](const ClientRun &r) { return r.dashboardData; }));
    return verdicts.exitCode();
}
