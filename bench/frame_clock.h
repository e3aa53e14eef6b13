#pragma once

// One frame timed three ways: on the wall, on this thread's processor, and
// the time the thread stood ready on a run queue waiting for a core (the
// kernel's scheduler statistics). On a machine shared with other builds a
// frame long on the wall but short on the processor waited, not worked; a
// frame that is over only by its wait for a core would have made it on a
// machine of its own.

#include <QElapsedTimer>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace benchsupport {

// The calling thread's time on a processor, in milliseconds.
inline double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The calling thread's time spent ready on a run queue, from the kernel's
// scheduler statistics (their second figure, in nanoseconds); 0 where there
// are none.
class RunQueueWait
{
public:
    RunQueueWait()
        : m_fd(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    { }
    ~RunQueueWait()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    RunQueueWait(const RunQueueWait &) = delete;
    RunQueueWait &operator=(const RunQueueWait &) = delete;

    bool available() const { return m_fd >= 0; }
    double ms() const
    {
        char text[128] = {};
        if (m_fd < 0 || pread(m_fd, text, sizeof text - 1, 0) <= 0)
            return 0;
        unsigned long long onCpu = 0;
        unsigned long long waiting = 0;
        if (std::sscanf(text, "%llu %llu", &onCpu, &waiting) != 2)
            return 0;
        return double(waiting) / 1e6;
    }

private:
    int m_fd;
};

struct FrameTimes
{
    double wallMs = 0;
    double cpuMs = 0;
    double runWaitMs = 0; // ready to run, waiting for a core
    long blocked = 0; // gave the processor up to wait (for a helper thread, a lock)

    bool over(double budgetMs) const { return wallMs > budgetMs; }
    bool overOnProcessor(double budgetMs) const { return cpuMs > budgetMs; }
    // Over only for the time it waited for a core: the machine's load, not
    // the frame's work.
    bool lateForACore(double budgetMs) const
    {
        return over(budgetMs) && !overOnProcessor(budgetMs) && wallMs - runWaitMs <= budgetMs;
    }
};

// Times one call of `frame` on the wall, on the processor and in the run
// queue.
template<typename Frame> FrameTimes timeFrame(const RunQueueWait &runQueue, Frame &&frame)
{
    FrameTimes out;
    rusage before {};
    getrusage(RUSAGE_THREAD, &before);
    const double waitedBefore = runQueue.ms();
    const double cpuBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    frame();
    out.wallMs = double(wall.nsecsElapsed()) / 1e6;
    out.cpuMs = threadCpuMs() - cpuBefore;
    out.runWaitMs = runQueue.ms() - waitedBefore;
    rusage after {};
    getrusage(RUSAGE_THREAD, &after);
    out.blocked = after.ru_nvcsw - before.ru_nvcsw;
    return out;
}

} // namespace benchsupport
