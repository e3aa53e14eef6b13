#include "platform/core/freed_memory.h"

// <cstdlib> names the C library (__GLIBC__) before it is asked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <atomic>
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {
// glibc's starting value for both: blocks from here are mapped alone.
constexpr int kMappedAloneFrom = 128 * 1024;

// The main heap and one more for every other thread.
constexpr int kHeaps = 2;

#if defined(__GLIBC__)
std::atomic<bool> thresholdsFixed { false };

constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
// The highest glibc lets the mapping threshold go on 64-bit systems.
constexpr std::size_t kMostMappedAloneFrom = 32 * 1024 * 1024;

// "always" gives large pages to every large mapping already; "never" to
// none, whatever is asked.
bool largePagesOnRequest()
{
    static const bool onRequest = [] {
        std::FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
        if (!file)
            return false;
        char mode[128] = {};
        const bool read = std::fgets(mode, sizeof mode, file) != nullptr;
        std::fclose(file);
        return read && std::strstr(mode, "[madvise]") != nullptr;
    }();
    return onRequest;
}
#endif
} // namespace

void FreedMemory::keepThresholdsFixed()
{
#if defined(__GLIBC__)
    // Setting either stops glibc from moving both.
    mallopt(M_MMAP_THRESHOLD, kMappedAloneFrom);
    mallopt(M_TRIM_THRESHOLD, kMappedAloneFrom);
    thresholdsFixed = true;
#endif
}

void FreedMemory::shareThreadHeaps()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kHeaps);
#endif
}

void FreedMemory::onLargePages(std::size_t bytes, const std::function<void()> &make)
{
#if defined(__GLIBC__)
    if (bytes < 2 * kLargePage || bytes >= kMostMappedAloneFrom || !thresholdsFixed || !largePagesOnRequest()) {
        make();
        return;
    }
    // For the moment of `make`, a block this large comes from the top of
    // the calling thread's heap, not a mapping of its own, and that top is
    // advised for large pages first: room of the block's size is taken
    // there, advised, and handed back untouched (kept, not trimmed), so the
    // block `make` asks for is carved from the same place. Only the large
    // pages wholly inside it are advised: a large page the heap later hands
    // out in small pieces would be in memory whole. Should the block land
    // elsewhere, it only misses the large pages.
    mallopt(M_MMAP_THRESHOLD, int(kMostMappedAloneFrom));
    mallopt(M_TRIM_THRESHOLD, int(2 * kMostMappedAloneFrom));
    // Fixed again however `make` ends.
    struct Refix
    {
        ~Refix()
        {
            mallopt(M_MMAP_THRESHOLD, kMappedAloneFrom);
            mallopt(M_TRIM_THRESHOLD, kMappedAloneFrom);
        }
    } refix;
    if (void *room = std::malloc(bytes)) {
        char *const begin = static_cast<char *>(room);
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(room);
        char *const from = begin + (kLargePage - at % kLargePage) % kLargePage;
        char *const to = begin + bytes - (at + bytes) % kLargePage;
        if (to > from)
            madvise(from, std::size_t(to - from), MADV_HUGEPAGE);
        std::free(room);
    }
    make();
#else
    (void)bytes;
    make();
#endif
}

void FreedMemory::giveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
