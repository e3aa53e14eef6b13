#include "platform/core/relocation_pages.h"

#if defined(__linux__)
#include <cstdint>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Range
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The executable's DT_RELA table. glibc rewrites the dynamic section's
// addresses to run-time ones as it loads; other loaders leave them relative
// to the load address, which is told apart by being below it.
int findRelocations(dl_phdr_info *info, size_t, void *data)
{
    auto *range = static_cast<Range *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        std::uintptr_t table = 0;
        std::uintptr_t size = 0;
        // The loader hands out addresses as integers.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_RELA)
                table = entry->d_un.d_ptr;
            else if (entry->d_tag == DT_RELASZ)
                size = entry->d_un.d_val;
        }
        if (table != 0 && table < info->dlpi_addr)
            table += info->dlpi_addr;
        if (table != 0 && size != 0)
            *range = { table, table + size };
    }
    return 1; // the first object listed is the executable
}

} // namespace

RelocationPages::Dropped RelocationPages::release()
{
    Range range;
    dl_iterate_phdr(findRelocations, &range);
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Only pages the table fills: its first and last pages share the file
    // with the symbol table and the read-only data, which stay in use.
    const std::uintptr_t begin = (range.begin + page - 1) / page * page;
    const std::uintptr_t end = range.end / page * page;
    if (range.end == 0 || end <= begin)
        return {};
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto *first = reinterpret_cast<std::byte *>(begin);
    if (madvise(first, end - begin, MADV_DONTNEED) != 0)
        return {};
    return { first, end - begin };
}

#else

RelocationPages::Dropped RelocationPages::release()
{
    return {};
}

#endif
