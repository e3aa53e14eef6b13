#include "platform/core/relocation_pages.h"

#if defined(__linux__)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

struct Range
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// glibc rewrites the dynamic section's addresses to run-time ones as it
// loads; other loaders leave them relative to the load address, which is
// told apart by being below it.
std::uintptr_t runTimeAddress(const dl_phdr_info &info, std::uintptr_t address)
{
    return address != 0 && address < info.dlpi_addr ? address + info.dlpi_addr : address;
}

// Whether [range) lies in one of the object's segments that the process
// cannot write: only there are its pages the file's own.
bool inReadOnlySegment(const dl_phdr_info &info, Range range)
{
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info.dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0)
            continue;
        const std::uintptr_t begin = info.dlpi_addr + header.p_vaddr;
        if (begin <= range.begin && range.end <= begin + header.p_memsz)
            return true;
    }
    return false;
}

// The object's relocation tables the loader has done with: its data
// relocations, and its call relocations when it was bound at load.
std::vector<Range> finishedTables(const dl_phdr_info &info, bool callsToo)
{
    std::uintptr_t data = 0;
    std::uintptr_t dataSize = 0;
    std::uintptr_t calls = 0;
    std::uintptr_t callsSize = 0;
    bool boundAtLoad = false;
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        // The loader hands out addresses as integers.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            switch (entry->d_tag) {
            case DT_RELA:
                data = runTimeAddress(info, entry->d_un.d_ptr);
                break;
            case DT_RELASZ:
                dataSize = entry->d_un.d_val;
                break;
            case DT_JMPREL:
                calls = runTimeAddress(info, entry->d_un.d_ptr);
                break;
            case DT_PLTRELSZ:
                callsSize = entry->d_un.d_val;
                break;
            case DT_BIND_NOW:
                boundAtLoad = true;
                break;
            case DT_FLAGS:
                boundAtLoad = boundAtLoad || (entry->d_un.d_val & DF_BIND_NOW) != 0;
                break;
            case DT_FLAGS_1:
                boundAtLoad = boundAtLoad || (entry->d_un.d_val & DF_1_NOW) != 0;
                break;
            default:
                break;
            }
        }
    }
    std::vector<Range> tables;
    if (data != 0 && dataSize != 0)
        tables.push_back({ data, data + dataSize });
    if (callsToo && boundAtLoad && calls != 0 && callsSize != 0)
        tables.push_back({ calls, calls + callsSize });
    return tables;
}

// Only pages a table fills: its first and last pages share the file with
// the symbol table and the read-only data, which stay in use.
RelocationPages::Dropped dropWholePages(const dl_phdr_info &info, Range table)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (table.begin + page - 1) / page * page;
    const std::uintptr_t end = table.end / page * page;
    if (end <= begin || !inReadOnlySegment(info, { begin, end }))
        return {};
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto *first = reinterpret_cast<std::byte *>(begin);
    if (madvise(first, end - begin, MADV_DONTNEED) != 0)
        return {};
    return { first, end - begin };
}

int dropExecutableTable(dl_phdr_info *info, size_t, void *data)
{
    auto *dropped = static_cast<RelocationPages::Dropped *>(data);
    // Its data relocations, the one table it says: the call relocations
    // are a few pages, and go with the read-only segments at the login.
    for (const Range table : finishedTables(*info, false))
        *dropped = dropWholePages(*info, table);
    return 1; // the first object listed is the executable
}

int dropLibraries(dl_phdr_info *info, size_t, void *data)
{
    auto *dropped = static_cast<std::vector<RelocationPages::Dropped> *>(data);
    // Only objects loaded from a file: the executable comes unnamed, the
    // kernel's own shared object by a bare name.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] != '/')
        return 0;
    for (const Range table : finishedTables(*info, true)) {
        const RelocationPages::Dropped pages = dropWholePages(*info, table);
        if (pages.bytes != 0)
            dropped->push_back(pages);
    }
    return 0;
}

// Drops the pages of [range) that hold the file's bytes or are not mapped,
// in runs, and keeps each page the process has a copy of its own of (a
// present page that is not the file's, or one in the swap, by the page
// map's flags).
std::size_t dropFilePages(int pageMap, Range range, std::uintptr_t page)
{
    constexpr std::uint64_t kPresent = std::uint64_t(1) << 63;
    constexpr std::uint64_t kSwapped = std::uint64_t(1) << 62;
    constexpr std::uint64_t kFileOrShared = std::uint64_t(1) << 61;
    std::vector<std::uint64_t> entries((range.end - range.begin) / page);
    const auto bytes = ssize_t(entries.size() * sizeof(std::uint64_t));
    if (pread(pageMap, entries.data(), size_t(bytes), off_t(range.begin / page * sizeof(std::uint64_t))) != bytes)
        return 0;
    std::size_t dropped = 0;
    std::size_t runStart = 0;
    const auto dropRun = [&](std::size_t runEnd) {
        if (runEnd <= runStart)
            return;
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        auto *first = reinterpret_cast<std::byte *>(range.begin + runStart * page);
        if (madvise(first, (runEnd - runStart) * page, MADV_DONTNEED) == 0)
            dropped += (runEnd - runStart) * page;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A copy of its own may also sit in the swap.
        const bool ownCopy
            = (entries[i] & kSwapped) != 0 || ((entries[i] & kPresent) != 0 && (entries[i] & kFileOrShared) == 0);
        if (!ownCopy)
            continue;
        dropRun(i);
        runStart = i + 1;
    }
    dropRun(entries.size());
    return dropped;
}

struct ReadOnlySegments
{
    int pageMap = -1;
    std::uintptr_t page = 0;
    bool executableSeen = false;
    std::size_t dropped = 0;
    std::vector<Range> ofObject; // the whole pages of the object's read-only segments
};

// Drops the file's pages of each of the object's read-only segments, the
// whole pages inside each (a page shared with a neighbouring segment is
// left to it). Called with the loader's lock held, so no object is loaded
// or unloaded, and no mapping takes a place of one, meanwhile.
int dropReadOnlySegments(dl_phdr_info *info, size_t, void *data)
{
    auto *segments = static_cast<ReadOnlySegments *>(data);
    // The executable comes first and unnamed, a library by its path, the
    // kernel's own shared object by a bare name (it is no file).
    const bool executable = !std::exchange(segments->executableSeen, true);
    if (!executable && (info->dlpi_name == nullptr || info->dlpi_name[0] != '/'))
        return 0;
    const std::uintptr_t page = segments->page;
    // The program headers lie in the object's first read-only segment: all
    // read before any page goes, or reading the next header would map that
    // segment's first 64 KB straight back, in every object.
    segments->ofObject.clear();
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0)
            continue;
        const std::uintptr_t begin = (info->dlpi_addr + header.p_vaddr + page - 1) / page * page;
        const std::uintptr_t end = (info->dlpi_addr + header.p_vaddr + header.p_memsz) / page * page;
        if (begin < end)
            segments->ofObject.push_back({ begin, end });
    }
    for (const Range range : segments->ofObject)
        segments->dropped += dropFilePages(segments->pageMap, range, page);
    return 0;
}

} // namespace

std::size_t RelocationPages::releaseReadOnlySegments()
{
    ReadOnlySegments segments;
    segments.pageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (segments.pageMap < 0)
        return 0;
    segments.page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    dl_iterate_phdr(dropReadOnlySegments, &segments);
    close(segments.pageMap);
    return segments.dropped;
}

std::size_t RelocationPages::releaseReadOnlyFiles()
{
    // Every mapping first, then the drops: the list is read as the kernel
    // writes it, and a drop changes no mapping.
    std::vector<Range> ranges;
    if (FILE *maps = std::fopen("/proc/self/maps", "re")) {
        char *line = nullptr;
        size_t capacity = 0;
        while (getline(&line, &capacity, maps) > 0) {
            unsigned long begin = 0;
            unsigned long end = 0;
            char permissions[5] = {};
            unsigned long inode = 0;
            int pathAt = 0;
            // A line that does not parse is skipped.
            if (std::sscanf(line, "%lx-%lx %4s %*s %*s %lu %n", &begin, &end, permissions, &inode, &pathAt) < 4)
                continue;
            const char *path = line + pathAt;
            // Read-only and not code, of a file on disk that is still there.
            const bool readOnly = permissions[0] == 'r' && permissions[1] == '-' && permissions[2] == '-';
            if (!readOnly || inode == 0 || pathAt == 0 || path[0] != '/' || std::strstr(path, " (deleted)") != nullptr)
                continue;
            ranges.push_back({ std::uintptr_t(begin), std::uintptr_t(end) });
        }
        std::free(line);
        std::fclose(maps);
    }
    const int pageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pageMap < 0)
        return 0;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::size_t dropped = 0;
    for (const Range range : ranges)
        dropped += dropFilePages(pageMap, range, page);
    close(pageMap);
    return dropped;
}

RelocationPages::Dropped RelocationPages::release()
{
    Dropped dropped;
    dl_iterate_phdr(dropExecutableTable, &dropped);
    return dropped;
}

std::vector<RelocationPages::Dropped> RelocationPages::releaseLibraries()
{
    std::vector<Dropped> dropped;
    dl_iterate_phdr(dropLibraries, &dropped);
    return dropped;
}

#else

RelocationPages::Dropped RelocationPages::release()
{
    return {};
}

std::vector<RelocationPages::Dropped> RelocationPages::releaseLibraries()
{
    return {};
}

std::size_t RelocationPages::releaseReadOnlySegments()
{
    return 0;
}

std::size_t RelocationPages::releaseReadOnlyFiles()
{
    return 0;
}

#endif
