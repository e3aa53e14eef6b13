// Cold start and idle memory of the real client beside a bare Qt Widgets
// window built in the same tree. Three kinds of run, interleaved so a busy
// moment of the machine hits all of them alike:
//   bare    the bare window (bench_bare_window)
//   login   the velmorin client, nobody signed in: the login screen
//   shell   the client as a signed-in user (bench_signed_in_client) against
//           the stand-in service (fake_service_server): the signed-in shell
// Each run starts offscreen in a throwaway home, takes spawn → first frame
// from the probe's lines (the same monotonic clock on both sides), idles 2 s
// and reads the proportional set size from /proc/PID/smaps_rollup. A run
// without its first-frame line fails the bench. Prints every run, the
// medians and the ratios to the bare window.
//
//   bench_startup [runs=7]
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {
constexpr char kProbeVariable[] = "VELMORIN_STARTUP_PROBE";
constexpr int kIdleMs = 2000;
constexpr double kColdStartGoal = 3.0; // × the bare window
constexpr double kLoginPssGoalMb = 40.0; // MB at the login screen

qint64 monotonicNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

struct Memory
{
    qint64 pssKb = 0;
    qint64 anonKb = 0;
    qint64 fileKb = 0;
};

std::optional<Memory> memoryOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromLatin1(rollup.readAll());
    const auto field = [&text](const char *name) -> std::optional<qint64> {
        const QRegularExpression line(
            QStringLiteral("^%1:\\s+(\\d+)\\s+kB").arg(QLatin1String(name)), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(text);
        return match.hasMatch() ? std::optional<qint64>(match.captured(1).toLongLong()) : std::nullopt;
    };
    const std::optional<qint64> pss = field("Pss");
    if (!pss)
        return std::nullopt;
    return Memory { *pss, field("Pss_Anon").value_or(0), field("Pss_File").value_or(0) };
}

std::optional<QString> probeValue(const QByteArray &output, const char *key)
{
    const QRegularExpression pattern(QStringLiteral("\\[STARTUP_PROBE\\] %1=(\\S+)").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

struct Kind
{
    const char *name;
    QString executable;
    std::optional<bool> signedIn; // what the client must report; unset for the bare window
};

struct Run
{
    double coldMs = 0; // spawn → first frame
    double inProcessMs = 0; // process entry → first frame
    Memory memory;
    QStringList steps; // "name ms" of the client's start-up steps
};

std::optional<Run> runOnce(const Kind &kind)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.path() + QStringLiteral("/Documents"));
    env.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 spawned = monotonicNs();
    process.start(kind.executable, {});
    if (!process.waitForStarted(10'000)) {
        std::fprintf(stderr, "%s: could not start %s\n", kind.name, qPrintable(kind.executable));
        return std::nullopt;
    }
    QByteArray output;
    std::optional<QString> frame;
    while (!frame && process.state() == QProcess::Running && process.waitForReadyRead(30'000)) {
        output += process.readAllStandardOutput();
        frame = probeValue(output, "first_frame_ns");
    }
    std::optional<Memory> memory;
    if (frame) {
        // Idle: the process keeps running its deferred steps meanwhile.
        QThread::msleep(kIdleMs);
        memory = memoryOf(process.processId());
    }
    process.closeWriteChannel(); // the probe quits when its stdin closes
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(2'000);
    }
    output += process.readAllStandardOutput();
    const std::optional<QString> start = probeValue(output, "process_start_ns");
    if (!frame || !start || !memory) {
        std::fprintf(stderr, "%s: no first frame reported (exit %d)\n%s\n", kind.name, process.exitCode(),
            process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    if (kind.signedIn) {
        const std::optional<QString> signedIn = probeValue(output, "signed_in");
        if (signedIn != (*kind.signedIn ? QStringLiteral("true") : QStringLiteral("false"))) {
            std::fprintf(stderr, "%s: expected signed_in=%s, the client said %s\n", kind.name,
                *kind.signedIn ? "true" : "false", qPrintable(signedIn.value_or(QStringLiteral("nothing"))));
            return std::nullopt;
        }
    }
    Run run { double(frame->toLongLong() - spawned) / 1e6, double(frame->toLongLong() - start->toLongLong()) / 1e6,
        *memory, {} };
    static const QRegularExpression step(QStringLiteral("\\[STARTUP_PROBE\\] step=(\\S+) ms=(\\S+)"));
    for (auto it = step.globalMatch(QString::fromUtf8(output)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        run.steps << match.captured(1) + u' ' + match.captured(2);
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double mb(double kb)
{
    return kb * 1024.0 / 1e6;
}

struct Summary
{
    double coldMs;
    double inProcessMs;
    double pssMb;
    double anonMb;
    double fileMb;
};

Summary summarise(const std::vector<Run> &runs)
{
    std::vector<double> cold, inProcess, pss, anon, file;
    for (const Run &r : runs) {
        cold.push_back(r.coldMs);
        inProcess.push_back(r.inProcessMs);
        pss.push_back(mb(double(r.memory.pssKb)));
        anon.push_back(mb(double(r.memory.anonKb)));
        file.push_back(mb(double(r.memory.fileKb)));
    }
    return { median(cold), median(inProcess), median(pss), median(anon), median(file) };
}

// The stand-in service on its fixed local ports; nullptr when another copy
// already holds them (its demo routes are the same).
std::unique_ptr<QProcess> startService(const QString &executable)
{
    auto service = std::make_unique<QProcess>();
    service->setProcessChannelMode(QProcess::MergedChannels);
    service->start(executable, {});
    if (!service->waitForStarted(10'000))
        return nullptr;
    QByteArray said;
    while (!said.contains("listening") && service->state() == QProcess::Running && service->waitForReadyRead(10'000))
        said += service->readAll();
    if (!said.contains("listening")) {
        std::fprintf(stderr, "note: the stand-in service did not start (%s); using the one on the ports\n",
            said.trimmed().constData());
        return nullptr;
    }
    return service;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    const QDir here(app.applicationDirPath());
    const Kind kinds[] = {
        { "bare", here.filePath(QStringLiteral("bench_bare_window")), std::nullopt },
        { "login", here.filePath(QStringLiteral("../app/velmorin")), false },
        { "shell", here.filePath(QStringLiteral("../app/bench_signed_in_client")), true },
    };
    const QString serviceExecutable = here.filePath(QStringLiteral("../tools/fake_service/fake_service_server"));
    for (const QString &path : { kinds[0].executable, kinds[1].executable, kinds[2].executable, serviceExecutable }) {
        if (!QFileInfo(path).isExecutable()) {
            std::fprintf(stderr, "missing %s (build the bench_startup target)\n", qPrintable(path));
            return 2;
        }
    }
    const std::unique_ptr<QProcess> service = startService(serviceExecutable);

    std::map<std::string, std::vector<Run>> results;
    for (int i = 0; i < runs; ++i) {
        for (const Kind &kind : kinds) {
            const std::optional<Run> run = runOnce(kind);
            if (!run)
                return 1;
            std::printf("run %d %-5s: spawn to first frame %6.1f ms (in process %6.1f ms), PSS %5.1f MB "
                        "(anon %5.1f, file %5.1f)\n",
                i + 1, kind.name, run->coldMs, run->inProcessMs, mb(double(run->memory.pssKb)),
                mb(double(run->memory.anonKb)), mb(double(run->memory.fileKb)));
            if (i == 0 && !run->steps.isEmpty())
                std::printf("        steps: %s\n", qPrintable(run->steps.join(QStringLiteral(", "))));
            results[kind.name].push_back(*run);
        }
    }
    if (service) {
        service->terminate();
        service->waitForFinished(5'000);
    }

    const Summary bare = summarise(results["bare"]);
    std::printf("\nmedians of %d interleaved runs:\n", runs);
    std::printf("%-6s %10s %12s %9s %9s %9s %11s %9s\n", "", "cold ms", "in-proc ms", "PSS MB", "anon MB", "file MB",
        "cold ratio", "PSS ratio");
    for (const Kind &kind : kinds) {
        const Summary s = summarise(results[kind.name]);
        std::printf("%-6s %10.1f %12.1f %9.1f %9.1f %9.1f %10.2fx %8.2fx\n", kind.name, s.coldMs, s.inProcessMs,
            s.pssMb, s.anonMb, s.fileMb, s.coldMs / bare.coldMs, s.pssMb / bare.pssMb);
    }
    const Summary login = summarise(results["login"]);
    std::printf("\ngoal: cold start at the login screen <= %.0fx the bare window: %.2fx, %s\n", kColdStartGoal,
        login.coldMs / bare.coldMs, login.coldMs / bare.coldMs <= kColdStartGoal ? "met" : "NOT met");
    std::printf("goal: PSS at the login screen <= %.0f MB: %.1f MB, %s\n", kLoginPssGoalMb, login.pssMb,
        login.pssMb <= kLoginPssGoalMb ? "met" : "NOT met");
    return 0;
}
