#include "platform/core/freed_memory.h"

// <cstdlib> names the C library (__GLIBC__) before it is asked.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// glibc's starting value for both: blocks from here are mapped alone.
constexpr int kMappedAloneFrom = 128 * 1024;

// The main heap and one more for every other thread.
constexpr int kHeaps = 2;
} // namespace

void FreedMemory::keepThresholdsFixed()
{
#if defined(__GLIBC__)
    // Setting either stops glibc from moving both.
    mallopt(M_MMAP_THRESHOLD, kMappedAloneFrom);
    mallopt(M_TRIM_THRESHOLD, kMappedAloneFrom);
#endif
}

void FreedMemory::shareThreadHeaps()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kHeaps);
#endif
}

void FreedMemory::giveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void FreedMemory::setUpAsTheClient()
{
    keepThresholdsFixed();
    shareThreadHeaps();
}
