// Cold start of the real client: starts the velmorin executable offscreen
// with a throwaway home (nobody signed in), reads the monotonic timestamps
// it prints at entry and at the first shown frame, and reads its resident
// memory right after that frame. Prints one line per run and the medians.
//
//   bench_startup [runs=5] [path/to/velmorin]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {
constexpr char kProbeVariable[] = "VELMORIN_STARTUP_PROBE";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::optional<qint64> residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+)\\s+kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<qint64> probeValue(const QByteArray &output, const char *key)
{
    const QRegularExpression pattern(QStringLiteral("\\[STARTUP_PROBE\\] %1=(\\d+)").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

struct Run
{
    double coldMs = 0;      // spawn → first frame
    double inProcessMs = 0; // process entry → first frame
    qint64 rssKb = 0;
};

std::optional<Run> runOnce(const QString &executable)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 spawned = monotonicNs();
    process.start(executable, {});
    if (!process.waitForStarted(10'000)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(executable));
        return std::nullopt;
    }
    QByteArray output;
    std::optional<qint64> frame;
    while (!frame && process.state() == QProcess::Running && process.waitForReadyRead(30'000)) {
        output += process.readAllStandardOutput();
        frame = probeValue(output, "first_frame_ns");
    }
    std::optional<qint64> rss;
    if (frame)
        rss = residentKb(process.processId());
    process.closeWriteChannel(); // the client quits when its stdin closes
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(2'000);
    }
    output += process.readAllStandardOutput();
    const std::optional<qint64> start = probeValue(output, "process_start_ns");
    if (!frame || !start || !rss) {
        std::fprintf(stderr, "no first frame reported (exit %d)\n%s\n", process.exitCode(),
                     process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    return Run{double(*frame - spawned) / 1e6, double(*frame - *start) / 1e6, *rss};
}

template<typename T, typename F>
double median(std::vector<T> runs, F value)
{
    std::vector<double> values;
    for (const T &run : runs)
        values.push_back(double(value(run)));
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;
    const QString executable = args.size() > 2
                                   ? args.at(2)
                                   : QDir(app.applicationDirPath()).filePath(QStringLiteral("../app/velmorin"));
    if (!QFileInfo(executable).isExecutable()) {
        std::fprintf(stderr, "no client executable at %s (build the velmorin target)\n", qPrintable(executable));
        return 2;
    }

    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = runOnce(executable);
        if (!run)
            return 1;
        std::printf("run %d: cold start to first frame %.1f ms (in process %.1f ms), VmRSS %lld kB\n", i + 1,
                    run->coldMs, run->inProcessMs, static_cast<long long>(run->rssKb));
        results.push_back(*run);
    }
    std::printf("median of %d: cold start to first frame %.1f ms (in process %.1f ms), VmRSS %.0f kB (%.1f MiB)\n",
                runs, median(results, [](const Run &r) { return r.coldMs; }),
                median(results, [](const Run &r) { return r.inProcessMs; }),
                median(results, [](const Run &r) { return r.rssKb; }),
                median(results, [](const Run &r) { return r.rssKb; }) / 1024.0);
    return 0;
}
