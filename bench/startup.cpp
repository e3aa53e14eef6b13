// Start-up and memory of the real client beside a bare Qt Widgets window of
// the client's size, on one X server (Xvfb, the xcb platform: as users run
// it), interleaved so a busy moment of the machine hits both alike:
//   bare    the bare window (bench_bare_window): spawn to its first frame
//   shipped the shipped program (app/velmorin) as a user starts it: a
//           throwaway home, a private D-Bus session with an unlocked
//           throwaway keyring, the stand-in service on the local build's
//           own ports. Spawn to the first frame with the login screen's
//           content as the X server shows it (XFrameWatch), and to the
//           frame the program itself reports (its start-up probe), with
//           the CPU time it had used by then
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
// the medians, the ratios to the bare window and the goals; the login PSS
// goal holds the median of each run's shipped-to-bare ratio.
//
// Every window's frames are also timed on the X server. The start-up goal is
// the shipped program's content frame against the bare window's frame, both
// as the server shows them.
//
// A stage that does not come (no login content, the sign-in not reaching the
// shell, the conversation not opening) fails the bench, and so does a missed
// start-up or memory goal outside a smoke run (which only reports them).
//
//   bench_startup [runs=5] [--shipped PATH]
#include "bench_support.h"
#include "child_processes.h"
#include "x_frame_watch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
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
using benchprocess::XFrameWatch;
using benchprocess::XServer;

constexpr double kStartupGoal = 2.0; // × the bare window, to the first frame with content
constexpr double kLoginPssGoalMb = 40.0;
constexpr double kLoginPssGoalRatio = 1.5; // × the bare window's PSS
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

// The client's window on the bench's 1440x900 screen (the screen less a
// margin), which the bare window copies.
const QSize kClientWindow(1408, 868);

// Milliseconds from the spawn to a frame the X server showed; 0 for none.
double serverMs(qint64 frameNs, const Child &child)
{
    return frameNs ? double(frameNs - child.spawnedNs()) / 1e6 : 0;
}

// Arms a watch of the X server for the child's first window (none offscreen).
std::unique_ptr<XFrameWatch> watchDisplay(const QString &display, XFrameWatch::Until until)
{
    if (display.isEmpty())
        return nullptr;
    auto watch = std::make_unique<XFrameWatch>(display);
    if (!watch->arm(until)) {
        std::fprintf(stderr, "could not watch the X server %s\n", qPrintable(display));
        return nullptr;
    }
    return watch;
}

// A private D-Bus session with an unlocked gnome-keyring in a throwaway
// home, so the shipped program reads and writes a real keyring that is not
// the caller's. Both daemons are the bench's children and end with it.
class PrivateSession
{
public:
    ~PrivateSession()
    {
        for (QProcess *daemon : { &m_keyring, &m_bus }) {
            if (daemon->state() != QProcess::NotRunning) {
                daemon->terminate();
                if (!daemon->waitForFinished(3'000))
                    daemon->kill();
                daemon->waitForFinished(2'000);
            }
        }
    }

    // The bus address; empty when a daemon is missing or did not come up.
    QString start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_bus.setProcessEnvironment(env);
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        QByteArray address;
        while (!address.contains('\n') && m_bus.waitForReadyRead(10'000))
            address += m_bus.readAllStandardOutput();
        address = address.trimmed();
        if (address.isEmpty())
            return {};
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        m_keyring.setProcessEnvironment(env);
        m_keyring.setStandardOutputFile(QProcess::nullDevice());
        m_keyring.setStandardErrorFile(QProcess::nullDevice());
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
            { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets") });
        if (!m_keyring.waitForStarted(10'000))
            return {};
        // Its password, and the end of its input, which it waits for: no
        // event loop runs here to write them later.
        m_keyring.write("throwaway");
        m_keyring.waitForBytesWritten(5'000);
        m_keyring.closeWriteChannel();
        // Up once it owns the secret service's name on the bus.
        QDeadlineTimer deadline(15'000);
        while (!deadline.hasExpired()) {
            QProcess ask;
            ask.setProcessEnvironment(env);
            ask.start(QStringLiteral("dbus-send"),
                { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                    QStringLiteral("string:org.freedesktop.secrets") });
            ask.waitForFinished(5'000);
            if (ask.readAllStandardOutput().contains("boolean true"))
                return QString::fromUtf8(address);
            QThread::msleep(50);
        }
        return {};
    }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
};

struct BareRun
{
    double frameMs = 0;
    double frameCpuMs = 0;
    double serverFrameMs = 0; // spawn to its frame on the X server
    Memory memory;
};

std::optional<BareRun> runBare(const QString &executable, const QString &display)
{
    QTemporaryDir home;
    Child child(childEnvironment(home, display));
    std::unique_ptr<XFrameWatch> watch = watchDisplay(display, XFrameWatch::Until::Painted);
    if (!child.start(executable, { QStringLiteral("%1x%2").arg(kClientWindow.width()).arg(kClientWindow.height()) })) {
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
    const double server = watch ? serverMs(watch->wait().paintedNs, child) : 0;
    if (watch && !server) {
        std::fprintf(stderr, "bare: the X server never showed its window painted\n");
        return std::nullopt;
    }
    return BareRun { double(frame->toLongLong() - child.spawnedNs()) / 1e6, *cpu, server, *memory };
}

struct ShippedRun
{
    double serverContentMs = 0; // spawn to the login screen's content on the X server
    double serverPaintedMs = 0; // spawn to the window's first painted frame there
    double ownFrameMs = 0; // spawn to the first frame the program reports
    double frameCpuMs = 0; // the CPU time it had used when it reported that frame
    QSize window;
    Memory login; // at the login screen, idle
};

// The shipped program up to its login screen. The session's bus carries its
// keyring; its hosts are the local build's, where the stand-in listens.
std::optional<ShippedRun> runShipped(const QString &executable, const QString &display, const QString &bus)
{
    QTemporaryDir home;
    QProcessEnvironment env = childEnvironment(home, display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    env.insert(QStringLiteral("VELMORIN_STARTUP_PROBE"), QStringLiteral("1"));
    Child child(env);
    std::unique_ptr<XFrameWatch> watch = watchDisplay(display, XFrameWatch::Until::Content);
    if (!child.start(executable)) {
        std::fprintf(stderr, "shipped: could not start %s\n", qPrintable(executable));
        return std::nullopt;
    }
    const std::optional<std::vector<QByteArray>> lines
        = child.waitForEach({ "[STARTUP_PROBE] first_frame_ns=", "[STARTUP_PROBE] signed_in=" });
    if (!lines) {
        std::fprintf(stderr, "shipped: %s\n", child.failure().constData());
        return std::nullopt;
    }
    const QByteArray &frame = lines->at(0);
    const std::optional<double> cpu = cpuMsOf(child.pid());
    if (!cpu) {
        std::fprintf(stderr, "shipped: could not read its CPU time\n");
        return std::nullopt;
    }
    if (lines->at(1) != "false") {
        std::fprintf(stderr, "shipped: a throwaway keyring started signed in\n");
        return std::nullopt;
    }
    ShippedRun run;
    run.ownFrameMs = double(frame.toLongLong() - child.spawnedNs()) / 1e6;
    run.frameCpuMs = *cpu;
    if (watch) {
        const XFrameWatch::Frames frames = watch->wait();
        run.serverContentMs = serverMs(frames.contentNs, child);
        run.serverPaintedMs = serverMs(frames.paintedNs, child);
        run.window = frames.size;
        if (!run.serverContentMs) {
            std::fprintf(stderr, "shipped: the X server never showed the login screen's content\n");
            return std::nullopt;
        }
    }
    const std::optional<Memory> memory = idleThenMemory(child);
    if (!memory) {
        std::fprintf(stderr, "shipped: could not read its memory\n");
        return std::nullopt;
    }
    run.login = *memory;
    return run;
}

struct ClientRun
{
    double loginMs = 0; // spawn → first frame with the login screen's content
    double serverLoginMs = 0; // the same frame as the X server showed it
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
    std::unique_ptr<XFrameWatch> watch = watchDisplay(display, XFrameWatch::Until::Content);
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
    if (watch) {
        run.serverLoginMs = serverMs(watch->wait().contentNs, child);
        if (!run.serverLoginMs)
            return fail("the login screen's content on the X server");
    }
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
    // Accepted as before; the goals count outside a smoke run anyway.
    args.removeAll(QStringLiteral("--strict"));
    // Another build of the shipped program (a before and after of a change).
    QString shippedOverride;
    if (const qsizetype at = args.indexOf(QStringLiteral("--shipped")); at > 0 && at + 1 < args.size()) {
        shippedOverride = args.at(at + 1);
        args.remove(at, 2);
    }
    const int runs = benchsupport::rounds(args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5);
    benchsupport::Verdicts verdicts;
    const QDir here(app.applicationDirPath());
    const QString bareExecutable = here.filePath(QStringLiteral("bench_bare_window"));
    const QString clientExecutable = here.filePath(QStringLiteral("../app/bench_driven_client"));
    const QString shippedExecutable
        = shippedOverride.isEmpty() ? here.filePath(QStringLiteral("../app/velmorin")) : shippedOverride;
    const QString serviceExecutable = here.filePath(QStringLiteral("../tools/fake_service/fake_service_server"));
    if (!benchprocess::allBuilt(
            { bareExecutable, clientExecutable, shippedExecutable, serviceExecutable }, "bench_startup"))
        return 2;

    XServer x;
    const std::optional<QString> screen = benchprocess::displayFor(x, "start-up");
    if (!screen)
        return 2;
    const QString &display = *screen;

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
    // The shipped program talks to the local build's own ports; a stand-in
    // already listening there (a demo) answers it the same way. A smoke run
    // leaves the ports alone: its login screen asks the service for nothing,
    // and the ports are shared by every tree on the machine.
    QProcess localService;
    localService.setStandardOutputFile(QProcess::nullDevice());
    localService.setStandardErrorFile(QProcess::nullDevice());
    if (!benchsupport::smoke())
        localService.start(serviceExecutable);
    PrivateSession session;
    const QString bus = session.start();
    if (!verdicts.check("a private D-Bus session with an unlocked throwaway keyring", !bus.isEmpty())) {
        service.kill();
        service.waitForFinished(2'000);
        return verdicts.exitCode();
    }

    std::vector<BareRun> bares;
    std::vector<ShippedRun> shippeds;
    std::vector<ClientRun> clients;
    for (int i = 0; i < runs; ++i) {
        const std::optional<BareRun> bare = runBare(bareExecutable, display);
        const std::optional<ShippedRun> shipped = bare ? runShipped(shippedExecutable, display, bus) : std::nullopt;
        const std::optional<ClientRun> client = shipped ? runClient(clientExecutable, display, hostList) : std::nullopt;
        if (!verdicts.check("the bare window framed; the shipped program showed its login screen; the driven client "
                            "showed login, shell and chat",
                bare && shipped && client)) {
            service.kill();
            service.waitForFinished(2'000);
            return verdicts.exitCode();
        }
        std::printf("run %d: bare frame %6.1f ms on the server, %6.1f ms its own (CPU %5.0f ms), PSS %5.1f MB\n"
                    "       shipped login content %6.1f ms on the server (first painted %6.1f ms), %6.1f ms its own "
                    "(CPU %5.0f ms); PSS %5.1f MB (%4.2fx the bare window)\n"
                    "       driven client login content %6.1f ms on the server, %6.1f ms its own (CPU %5.0f ms), "
                    "sign-in to shell %6.1f ms, 1,000 messages in %7.1f ms; PSS %5.1f / %5.1f / %5.1f MB\n",
            i + 1, bare->serverFrameMs, bare->frameMs, bare->frameCpuMs, mb(bare->memory.pssKb),
            shipped->serverContentMs, shipped->serverPaintedMs, shipped->ownFrameMs, shipped->frameCpuMs,
            mb(shipped->login.pssKb), double(shipped->login.pssKb) / double(bare->memory.pssKb), client->serverLoginMs,
            client->loginMs, client->loginCpuMs, client->signInMs, client->openMs, mb(client->login.pssKb),
            mb(client->shell.pssKb), mb(client->chat.pssKb));
        if (!shipped->window.isEmpty() && shipped->window != kClientWindow)
            std::printf("       (the shipped window is %dx%d, the bare one %dx%d)\n", shipped->window.width(),
                shipped->window.height(), kClientWindow.width(), kClientWindow.height());
        bares.push_back(*bare);
        shippeds.push_back(*shipped);
        clients.push_back(*client);
    }
    service.terminate();
    service.waitForFinished(5'000);
    localService.terminate();
    localService.waitForFinished(5'000);

    const auto medianOf = [](const auto &items, auto field) {
        std::vector<double> values;
        values.reserve(items.size());
        for (const auto &item : items)
            values.push_back(field(item));
        return median(values);
    };
    const double bareMs = medianOf(bares, [](const BareRun &r) { return r.frameMs; });
    const double bareServerMs = medianOf(bares, [](const BareRun &r) { return r.serverFrameMs; });
    const double shippedServerMs = medianOf(shippeds, [](const ShippedRun &r) { return r.serverContentMs; });
    const double shippedPaintedMs = medianOf(shippeds, [](const ShippedRun &r) { return r.serverPaintedMs; });
    const double shippedOwnMs = medianOf(shippeds, [](const ShippedRun &r) { return r.ownFrameMs; });
    const double shippedCpuMs = medianOf(shippeds, [](const ShippedRun &r) { return r.frameCpuMs; });
    const double clientServerMs = medianOf(clients, [](const ClientRun &r) { return r.serverLoginMs; });
    const double loginMs = medianOf(clients, [](const ClientRun &r) { return r.loginMs; });
    const double bareCpuMs = medianOf(bares, [](const BareRun &r) { return r.frameCpuMs; });
    const double loginCpuMs = medianOf(clients, [](const ClientRun &r) { return r.loginCpuMs; });
    const double shellMs = medianOf(clients, [](const ClientRun &r) { return r.shellMs; });
    const double signInMs = medianOf(clients, [](const ClientRun &r) { return r.signInMs; });
    const double openMs = medianOf(clients, [](const ClientRun &r) { return r.openMs; });
    std::vector<const Memory *> bareMem, loginMem, shellMem, chatMem, shippedMem;
    for (const ShippedRun &r : shippeds)
        shippedMem.push_back(&r.login);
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
    const auto over = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("  %-52s %8.1f ms\n", "bare window, spawn to its frame on the X server", bareServerMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "shipped, spawn to login content on the X server",
        shippedServerMs, over(shippedServerMs, bareServerMs));
    std::printf("  %-52s %8.1f ms\n", "  of which its first painted frame there", shippedPaintedMs);
    std::printf("  %-52s %8.1f ms\n", "  the first frame the program reports", shippedOwnMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "driven client, login content on the X server",
        clientServerMs, over(clientServerMs, bareServerMs));
    std::printf("  %-52s %8.1f ms\n", "bare window, spawn to first frame (its own)", bareMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "driven client, login content (its own)", loginMs,
        loginMs / bareMs);
    std::printf("  %-52s %8.1f ms\n", "bare window, CPU time to its first frame", bareCpuMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "shipped, CPU time to the login screen's content",
        shippedCpuMs, shippedCpuMs / bareCpuMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "client, CPU time to the login screen's content",
        loginCpuMs, loginCpuMs / bareCpuMs);
    std::printf("  %-52s %8.1f ms  %5.2fx the bare window\n", "client, spawn to the signed-in shell's content", shellMs,
        shellMs / bareMs);
    std::printf("  %-52s %8.1f ms\n", "  of which Enter on the form to the shell's content", signInMs);
    std::printf("  %-52s %8.1f ms\n", "conversation asked for to its 1,000 messages in", openMs);
    std::printf("  %-52s %8.1f MB\n", "PSS, bare window", mb(bare.pssKb));
    const Memory &shippedLogin = medianMemory(shippedMem);
    // The bare window's PSS moves with the other Qt programs sharing its
    // libraries at the moment, by megabytes between runs on a busy machine;
    // a bare window and the shipped program read back to back share the
    // same moment, so the goal holds the median of those pairs' ratios.
    std::vector<double> loginRatios;
    loginRatios.reserve(shippeds.size());
    for (size_t i = 0; i < shippeds.size(); ++i)
        loginRatios.push_back(double(shippeds[i].login.pssKb) / double(bares[i].memory.pssKb));
    const double shippedLoginRatio = median(loginRatios);
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, the shipped program at the login screen",
        mb(shippedLogin.pssKb), double(shippedLogin.pssKb) / double(bare.pssKb));
    std::printf("  %-52s %8.2fx\n", "  the median of its ratios to the bare window run beside", shippedLoginRatio);
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, login screen", mb(login.pssKb),
        double(login.pssKb) / double(bare.pssKb));
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, signed in", mb(shell.pssKb),
        double(shell.pssKb) / double(bare.pssKb));
    std::printf("  %-52s %8.1f MB  %5.2fx the bare window\n", "PSS, 1,000-message conversation open", mb(chat.pssKb),
        double(chat.pssKb) / double(bare.pssKb));
    printBreakdown("bare window", bare, bare);
    printBreakdown("the shipped program at the login screen", shippedLogin, bare);
    printBreakdown("login screen", login, bare);
    printBreakdown("signed in", shell, bare);
    printBreakdown("1,000-message conversation open", chat, bare);

    std::printf("\n");
    if (display.isEmpty())
        std::printf("  (offscreen: no X server to time the frames on)\n");
    else
        verdicts.goal("the shipped program's login content on the X server <= 2x the bare window's frame",
            shippedServerMs <= kStartupGoal * bareServerMs);
    const auto emptyFirst = std::count_if(
        shippeds.begin(), shippeds.end(), [](const ShippedRun &r) { return r.serverPaintedMs < r.serverContentMs; });
    std::printf("  shipped runs whose window showed a frame before the login's content: %d of %d\n", int(emptyFirst),
        int(shippeds.size()));
    verdicts.goal("the shipped program's first frame on the X server is its login screen's content", emptyFirst == 0);
    verdicts.goal("PSS at the login screen <= 40 MB, the shipped program and the driven client",
        mb(shippedLogin.pssKb) <= kLoginPssGoalMb && mb(login.pssKb) <= kLoginPssGoalMb);
    verdicts.goal("PSS at the login screen <= 1.5x the bare window's run beside it, the shipped program",
        shippedLoginRatio <= kLoginPssGoalRatio);
    verdicts.goal("PSS signed in <= 60 MB", mb(shell.pssKb) <= kShellPssGoalMb);
    verdicts.goal("PSS with the 1,000-message conversation open <= 80 MB", mb(chat.pssKb) <= kChatPssGoalMb);
    // Until the dashboard's data layer is installed the signed-in figures
    // are of a shell without it.
    verdicts.goal("the signed-in client has its dashboard data layer",
        std::all_of(clients.begin(), clients.end(), [](const ClientRun &r) { return r.dashboardData; }));
    return verdicts.exitCode();
}
