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

// Blocks under the mapping threshold, side by side in the heap, every
// other one freed: the pages wholly inside the freed ones go back. Exits
// with the share of them still in memory, in percent (0 when under one in
// eight).
[[noreturn]] void halfOfSomeBlocksFreedAndGivenBack()
{
    // What the client's start-up sets.
    FreedMemory::keepThresholdsFixed();
    constexpr std::size_t kBlock = 96 * 1024;
    constexpr int kBlocks = 64;
    std::vector<char *> freed;
    std::vector<char *> kept;
    for (int i = 0; i < 2 * kBlocks; ++i) {
        auto *block = static_cast<char *>(std::malloc(kBlock));
        if (!block)
            std::exit(100);
        std::memset(block, 1, kBlock);
        (i % 2 == 0 ? freed : kept).push_back(block);
    }
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    // Clear of the heap's own bookkeeping at each block's ends.
    const auto residentInside = [&] {
        long resident = 0;
        for (char *block : freed)
            resident += testsupport::residentPages(block + 2 * page, kBlock - 4 * page);
        return resident;
    };
    const long filled = residentInside();
    if (filled < kBlocks * 16L)
        std::exit(101);
    for (char *block : freed)
        std::free(block);
    FreedMemory::giveBack();
    const long left = residentInside();
    std::exit(left < filled / 8 ? 0 : int(left * 100 / filled));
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

// A closed player's frames were blocks under the mapping threshold, freed
// among blocks that live on: the heap cannot shrink past those, and the
// freed blocks' pages stay in memory until they are given back.
TEST(FreedMemory, FreedBlocksAmongLiveOnesGoBackOnceGivenBack)
{
    if (testsupport::kSanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's allocator places the blocks";
    // A process of its own: the heap as a start-up leaves it, whatever
    // earlier tests allocated and freed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(halfOfSomeBlocksFreedAndGivenBack(), ::testing::ExitedWithCode(0), "");
}
#endif
