#include "platform/core/freed_memory.h"
#include "process_maps.h"

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {
// The heaps glibc has made so far, as its own report lists them.
int heapCount()
{
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *report = open_memstream(&text, &size);
    if (!report)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    const std::string xml(text, size);
    std::free(text);
    int count = 0;
    for (std::size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++count;
    return count;
}

// Six threads that each allocate while all six are alive, so none can take
// over a heap another one let go; exits 0 when they took no heap beyond
// the two the process shares.
[[noreturn]] void sixThreadsAllocatingAtOnce()
{
    FreedMemory::shareThreadHeaps();
    const int before = heapCount();
    constexpr int kThreads = 6;
    std::barrier allAllocated(kThreads + 1);
    std::barrier done(kThreads + 1);
    std::vector<std::jthread> threads;
    threads.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            void *block = std::malloc(1024);
            allAllocated.arrive_and_wait();
            done.arrive_and_wait();
            std::free(block);
        });
    }
    allAllocated.arrive_and_wait();
    const int after = heapCount();
    done.arrive_and_wait();
    threads.clear();
    std::exit(after <= std::max(before, 2) ? 0 : after);
}
} // namespace

// Every thread with a heap of its own kept that heap's touched pages for the
// whole session; the client's start-up limits them.
TEST(FreedMemory, ThreadsShareTwoHeaps)
{
    // A process of its own, where no earlier test has made heaps yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sixThreadsAllocatingAtOnce(), ::testing::ExitedWithCode(0), "");
}
#endif

// The grid's row header of a million rows is made this way: one block of
// megabytes filled at once, then freed when the grid closes.
TEST(FreedMemory, ALargeBlockIsMadeOnAdvisedPagesAndGivenBackOnceFreed)
{
    if (const char *why = testsupport::whyNoLargePagesOnRequest())
        GTEST_SKIP() << why;
    // What the client's start-up sets.
    FreedMemory::keepThresholdsFixed();

    constexpr std::size_t kBytes = 8 * 1024 * 1024;
    char *block = nullptr;
    int made = 0;
    FreedMemory::onLargePages(kBytes, [&] {
        ++made;
        block = static_cast<char *>(std::malloc(kBytes));
        if (block)
            std::memset(block, 1, kBytes);
    });
    ASSERT_EQ(made, 1);
    ASSERT_NE(block, nullptr);
    // Its middle lies where large pages were asked for: in the heap, not in
    // a mapping of its own, which no advice given before could reach.
    const testsupport::MemoryArea middle = testsupport::memoryAreaOf(block + kBytes / 2);
    EXPECT_EQ(middle.name, "[heap]");
    EXPECT_TRUE(middle.flags.contains("hg")) << middle.flags.join(' ').toStdString();

    // The thresholds are fixed again: a large block the heap's top cannot
    // hold is a mapping of its own, as every large block was before.
    void *next = std::malloc(3 * kBytes);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(testsupport::memoryAreaOf(next).name, "[heap]");
    std::free(next);

    // Freed among other blocks, its pages go back once they are asked for.
    void *above = std::malloc(64);
    std::free(block);
    FreedMemory::giveBack();
    EXPECT_LT(testsupport::residentPages(block + kBytes / 4, kBytes / 2), 16);
    std::free(above);
}
