#pragma once

// What every bench shares: the smoke mode and the verdicts.
//
// Smoke mode (VELMORIN_BENCH_SMOKE set, as CTest runs the benches): one
// short iteration of everything, the checks of the work still enforced and
// the measurement goals only reported, so CI sees a bench that no longer
// builds, crashes or stops doing its work without timing a loaded machine.
// It is read from the environment because benchmarks are registered before
// main runs.

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace benchsupport {

inline bool smoke()
{
    static const bool on = qEnvironmentVariableIsSet("VELMORIN_BENCH_SMOKE");
    return on;
}

// A fixed iteration count, one in smoke mode.
inline int iterations(int n)
{
    return smoke() ? 1 : n;
}

// A repetition count of the bench's own loops, one in smoke mode.
inline int rounds(int n)
{
    return smoke() ? 1 : n;
}

// A minimum time per benchmark; next to nothing in smoke mode.
inline double minTime(double seconds)
{
    return smoke() ? 1e-6 : seconds;
}

// The middle of the values (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of two series timed in turn, and the first's over the
// second's (0 when the second is 0).
struct MedianRatio
{
    double first = 0;
    double second = 0;
    double ratio = 0;
};

inline MedianRatio medianRatio(std::vector<double> first, std::vector<double> second)
{
    MedianRatio out { median(std::move(first)), median(std::move(second)) };
    out.ratio = out.second > 0 ? out.first / out.second : 0;
    return out;
}

// Times ours and the peer once each, in turn: each goes first every other
// round, so both see the same machine. The two times (ms) are kept and
// their sum is the round's manual time.
template<typename Ours, typename Peer>
void timeInTurn(benchmark::State &state, bool &oursFirst, Ours &&ours, Peer &&peer, std::vector<double> &oursMs,
    std::vector<double> &peerMs)
{
    double first = 0;
    double second = 0;
    if (oursFirst) {
        first = ours();
        second = peer();
    } else {
        second = peer();
        first = ours();
    }
    oursFirst = !oursFirst;
    oursMs.push_back(first);
    peerMs.push_back(second);
    state.SetIterationTime((first + second) / 1000.0);
}

// The lines of the bytes counted with memchr: the floor of any reading of
// a text file, which must at least look at every byte.
inline qsizetype memchrLineCount(const QByteArray &bytes)
{
    qsizetype lines = 0;
    const char *at = bytes.constData();
    const char *end = at + bytes.size();
    while (at < end) {
        const void *found = std::memchr(at, '\n', size_t(end - at));
        if (!found)
            break;
        ++lines;
        at = static_cast<const char *>(found) + 1;
    }
    return lines;
}

// benchmark::Initialize with a near-zero minimum time in smoke mode, so the
// benchmarks without a count of their own run once too.
inline void initialize(int *argc, char **argv)
{
    static std::vector<char *> args;
    static std::string shortRun = "--benchmark_min_time=0.000001";
    args.assign(argv, argv + *argc);
    if (smoke())
        args.push_back(shortRun.data());
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

// Widgets paint offscreen unless the run chose a platform (a bench under X).
inline void defaultToOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs every registered benchmark once initialize() has read the arguments,
// through `reporter` when given, and shuts the library down.
inline void runBenchmarks(int *argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr)
{
    initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
}

// The bench's verdict: a failed check of the work always fails the run; a
// missed goal fails it unless the run is a smoke run (or the bench reports
// its goals only).
class Verdicts
{
public:
    explicit Verdicts(bool goalsEnforced = !smoke())
        : m_goalsEnforced(goalsEnforced)
    { }

    bool check(const char *what, bool ok)
    {
        std::printf("  check: %-64s %s\n", what, ok ? "ok" : "FAILED");
        m_failed = m_failed || !ok;
        return ok;
    }

    bool goal(const char *what, bool ok)
    {
        std::printf(
            "  goal:  %-64s %s%s\n", what, ok ? "met" : "MISSED", ok || m_goalsEnforced ? "" : " (reported only)");
        m_failed = m_failed || (!ok && m_goalsEnforced);
        return ok;
    }

    // Marks the run failed without a line (the reason was printed already).
    void fail() { m_failed = true; }
    bool failed() const { return m_failed; }

    int exitCode() const
    {
        std::printf("%s\n", m_failed ? "FAILED" : "ok");
        std::fflush(stdout);
        return m_failed ? 1 : 0;
    }

private:
    bool m_goalsEnforced;
    bool m_failed = false;
};

// The console's report, remembering whether a benchmark skipped with an
// error (how a benchmark says its work came out wrong).
class CheckingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_failed = m_failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

} // namespace benchsupport
