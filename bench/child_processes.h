#pragma once

// What the benches that run programs beside each other share: an X server of
// their own (Xvfb, so the children draw with the xcb platform as users run
// them), a child process read line by line, and its proportional set size
// read from /proc, broken down by mapping and summed over the processes it
// started (the web engine's helpers).

#include "bench_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace benchprocess {

inline qint64 monotonicNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

inline double mb(qint64 kb)
{
    return double(kb) * 1024.0 / 1e6;
}

// PSS by mapping: each mapping's name (a file's name, [heap], [anon], ...).
struct Memory
{
    qint64 pssKb = 0;
    std::map<QString, qint64> byMapping;
    std::map<QString, qint64> byKind;

    void add(const Memory &other)
    {
        pssKb += other.pssKb;
        for (const auto &[name, kb] : other.byMapping)
            byMapping[name] += kb;
        for (const auto &[kind, kb] : other.byKind)
            byKind[kind] += kb;
    }
};

inline QString kindOf(const QString &name)
{
    if (name == QLatin1String("[heap]") || name == QLatin1String("[anon]") || name.startsWith(QLatin1String("[anon:")))
        return QStringLiteral("heap and anonymous");
    if (name.startsWith(QLatin1String("[stack")))
        return QStringLiteral("stacks");
    if (name.startsWith(QLatin1String("/SYSV")) || name.startsWith(QLatin1String("/memfd:"))
        || name.startsWith(QLatin1String("/dev/shm")))
        return QStringLiteral("shared memory (window images)");
    if (name.contains(QLatin1String("/fonts/")) || name.endsWith(QLatin1String(".ttf"))
        || name.endsWith(QLatin1String(".otf")) || name.endsWith(QLatin1String(".cache-8")))
        return QStringLiteral("fonts");
    if (name.contains(QLatin1String("libLLVM")) || name.contains(QLatin1String("_dri.so"))
        || name.contains(QLatin1String("libgallium")) || name.contains(QLatin1String("libGL"))
        || name.contains(QLatin1String("libEGL")) || name.contains(QLatin1String("libglapi")))
        return QStringLiteral("OpenGL driver");
    if (name.contains(QLatin1String("libQt6WebEngine")) || name.contains(QLatin1String("QtWebEngineProcess"))
        || name.endsWith(QLatin1String(".pak")) || name.endsWith(QLatin1String("icudtl.dat"))
        || name.endsWith(QLatin1String("v8_context_snapshot.bin")))
        return QStringLiteral("web engine");
    if (name.contains(QLatin1String("libQt6")))
        return QStringLiteral("Qt libraries");
    if (name.contains(QLatin1String("libclient_")) || name.contains(QLatin1String("bench_driven_client"))
        || name.contains(QLatin1String("bench_deck_view")) || name.contains(QLatin1String("/plugins/")))
        return QStringLiteral("client code");
    if (name.contains(QLatin1String(".so")))
        return QStringLiteral("other libraries");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("other files");
    return QStringLiteral("other");
}

// One process's PSS from /proc/PID/smaps; nothing when it is gone.
inline std::optional<Memory> memoryOf(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return std::nullopt;
    Memory memory;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$"));
    QString current;
    bool any = false;
    for (const QByteArray &raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch()) {
            current = m.captured(1).trimmed();
            current.remove(QStringLiteral(" (deleted)"));
            if (current.isEmpty())
                current = QStringLiteral("[anon]");
            continue;
        }
        if (line.startsWith(QLatin1String("Pss:"))) {
            const qint64 kb = line.mid(4).trimmed().section(u' ', 0, 0).toLongLong();
            const QString name = current.startsWith(u'/') ? QFileInfo(current).fileName() : current;
            memory
                .byMapping[current.startsWith(QLatin1String("/SYSV")) ? QStringLiteral("/SYSV (X shared image)") : name]
                += kb;
            memory.byKind[kindOf(current)] += kb;
            memory.pssKb += kb;
            any = true;
        }
    }
    return any ? std::optional<Memory>(memory) : std::nullopt;
}

// The CPU time a process has used so far, all its threads, user and system,
// in milliseconds (the kernel counts in clock ticks, 10 ms here). Unlike the
// wall clock, it does not grow with what else the machine runs.
inline std::optional<double> cpuMsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (comm) state ...": utime and stime are the 12th and 13th fields
    // after the name, which may hold spaces and ')'.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : text.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The process's name as /proc/PID/comm gives it.
inline QString commandOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
}

// The process and every process below it, parents first.
inline std::vector<qint64> processTree(qint64 root)
{
    std::multimap<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and ')'.
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(fields.at(1).toLongLong(), pid);
    }
    std::vector<qint64> tree { root };
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto [from, to] = children.equal_range(tree[i]);
        for (auto it = from; it != to; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

// The PSS of a process tree: the sum, and each process by its name.
struct TreeMemory
{
    Memory total;
    std::vector<std::pair<QString, qint64>> byProcess; // name, PSS in kB
};

inline std::optional<TreeMemory> memoryOfTree(qint64 root)
{
    TreeMemory tree;
    for (const qint64 pid : processTree(root)) {
        const std::optional<Memory> memory = memoryOf(pid);
        if (!memory) {
            // The root must be readable; a helper may have just gone.
            if (pid == root)
                return std::nullopt;
            continue;
        }
        tree.total.add(*memory);
        tree.byProcess.emplace_back(commandOf(pid), memory->pssKb);
    }
    return tree;
}

// A throwaway home and the display (offscreen when there is none), as a
// user's session would have them; the rest of the caller's environment.
inline QProcessEnvironment childEnvironment(const QTemporaryDir &home, const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("VELMORIN_STARTUP_PROBE"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.path() + QStringLiteral("/Documents"));
    return env;
}

// A child process read line by line.
class Child
{
public:
    explicit Child(const QProcessEnvironment &env, int lineTimeoutMs = 90'000)
        : m_lineTimeoutMs(lineTimeoutMs)
    {
        m_process.setProcessEnvironment(env);
        // To a file: a full pipe would stall a chatty client.
        m_process.setStandardErrorFile(m_errors.filePath(QStringLiteral("stderr")));
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10'000)) {
                m_process.kill();
                m_process.waitForFinished(2'000);
            }
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool start(const QString &executable, const QStringList &args = {})
    {
        m_spawnedNs = monotonicNs();
        m_process.start(executable, args);
        return m_process.waitForStarted(10'000);
    }

    // The rest of the first line starting with prefix; "[BENCH] failed"
    // lines end the wait.
    std::optional<QByteArray> waitFor(const QByteArray &prefix)
    {
        QDeadlineTimer deadline(m_lineTimeoutMs);
        while (true) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line.mid(prefix.size()).trimmed();
                if (line.startsWith("[BENCH] failed")) {
                    m_failure = line;
                    return std::nullopt;
                }
            }
            if (deadline.hasExpired() || m_process.state() != QProcess::Running)
                break;
            m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        }
        m_failure = QByteArray("no \"") + prefix + "\" line (exit " + QByteArray::number(m_process.exitCode())
            + "): " + errors().right(1500);
        return std::nullopt;
    }

    // The rest of the first line starting with each prefix, whatever order
    // the lines come in; "[BENCH] failed" lines end the wait.
    std::optional<std::vector<QByteArray>> waitForEach(const std::vector<QByteArray> &prefixes)
    {
        std::vector<std::optional<QByteArray>> found(prefixes.size());
        const auto all
            = [&found] { return std::all_of(found.begin(), found.end(), [](const auto &f) { return f.has_value(); }); };
        QDeadlineTimer deadline(m_lineTimeoutMs);
        while (!all()) {
            while (m_process.canReadLine() && !all()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("[BENCH] failed")) {
                    m_failure = line;
                    return std::nullopt;
                }
                for (size_t i = 0; i < prefixes.size(); ++i)
                    if (!found[i] && line.startsWith(prefixes[i]))
                        found[i] = line.mid(prefixes[i].size()).trimmed();
            }
            if (all())
                break;
            if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
                m_failure = "not every line of " + QByteArray::number(qsizetype(prefixes.size())) + " came (exit "
                    + QByteArray::number(m_process.exitCode()) + "): " + errors().right(1500);
                return std::nullopt;
            }
            m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        }
        std::vector<QByteArray> rests;
        rests.reserve(found.size());
        for (const std::optional<QByteArray> &f : found)
            rests.push_back(*f);
        return rests;
    }

    void send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(5'000);
    }

    QByteArray errors() const
    {
        QFile file(m_errors.filePath(QStringLiteral("stderr")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    qint64 pid() const { return m_process.processId(); }
    qint64 spawnedNs() const { return m_spawnedNs; }
    QByteArray failure() const { return m_failure; }

private:
    int m_lineTimeoutMs;
    QTemporaryDir m_errors;
    QProcess m_process;
    qint64 m_spawnedNs = 0;
    QByteArray m_failure;
};

// An X server of its own for the runs, at a user's screen size, with a black
// root window (a window not yet drawn shows black); start() fails when there
// is no Xvfb.
class XServer
{
public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        m_process.start(xvfb,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1440x900x24"), QStringLiteral("-br"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp") });
        if (!m_process.waitForStarted(10'000))
            return false;
        QDeadlineTimer deadline(20'000);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(500);
        const QByteArray number = m_process.readLine().trimmed();
        if (number.isEmpty())
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }
    ~XServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5'000))
            m_process.kill();
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The programs a bench runs beside itself, said by name when one is not built.
inline bool allBuilt(std::initializer_list<QString> paths, const char *target)
{
    for (const QString &path : paths) {
        if (!QFileInfo(path).isExecutable()) {
            std::fprintf(stderr, "missing %s (build the %s target)\n", qPrintable(path), target);
            return false;
        }
    }
    return true;
}

// The display the children draw on: the bench's own Xvfb, or none (the
// offscreen platform) in a smoke run on a machine without Xvfb. No value
// when a measured run has no Xvfb to run on.
inline std::optional<QString> displayFor(XServer &x, const char *bench)
{
    if (x.start()) {
        std::printf("Xvfb on %s, 1440x900x24, QT_QPA_PLATFORM=xcb\n", qPrintable(x.display()));
        return x.display();
    }
    if (benchsupport::smoke()) {
        std::printf("no Xvfb: the smoke run goes offscreen\n");
        return QString();
    }
    std::fprintf(stderr, "the %s bench runs on Xvfb (install xvfb)\n", bench);
    return std::nullopt;
}

// Starts the stand-in service on free ports and gives the line it names
// them on (what it said, when that is not such a line).
inline QString startEphemeralService(QProcess &service, const QString &executable)
{
    service.start(executable, { QStringLiteral("--ephemeral") });
    QByteArray said;
    while (!said.contains('\n') && service.waitForReadyRead(20'000))
        said += service.readAll();
    return QString::fromUtf8(said);
}

} // namespace benchprocess
