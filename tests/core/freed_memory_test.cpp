#include "platform/core/freed_memory.h"
#include "process_maps.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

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
