#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>

namespace testsupport {

// Whether a library whose file name starts with name (e.g. "libQt6Widgets")
// is mapped into this process, as /proc/self/maps lists it.
inline bool libraryMapped(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The file reports no size, so read it whole rather than up to atEnd().
    const QStringList lines = QString::fromLocal8Bit(maps.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const qsizetype slash = line.indexOf(u'/');
        if (slash >= 0 && QFileInfo(line.mid(slash)).fileName().startsWith(name))
            return true;
    }
    return false;
}

// The files mapped into this process from a folder whose path holds
// folder (e.g. "/imageformats/"), each named once.
inline QStringList filesMappedFrom(const QString &folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList files;
    for (const QString &line : QString::fromLocal8Bit(maps.readAll()).split(u'\n')) {
        const qsizetype slash = line.indexOf(u'/');
        if (slash >= 0 && line.indexOf(folder, slash) >= 0 && !files.contains(line.mid(slash)))
            files << line.mid(slash);
    }
    return files;
}

// A mapping of this process as /proc/self/smaps lists it: its range, its
// name ("[heap]", a path, or empty) and its VmFlags ("hg": advised for
// large pages).
struct MemoryArea
{
    quintptr begin = 0;
    quintptr end = 0;
    QByteArray name;
    QList<QByteArray> flags;
};

inline QList<MemoryArea> memoryAreas()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    QList<MemoryArea> areas;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype dash = fields.value(0).indexOf('-');
        if (dash > 0 && !fields.at(0).endsWith(':')) {
            areas.append({ fields.at(0).left(dash).toULongLong(nullptr, 16),
                fields.at(0).mid(dash + 1).toULongLong(nullptr, 16), fields.value(5), {} });
        } else if (!areas.isEmpty() && fields.value(0) == "VmFlags:") {
            areas.last().flags = fields.mid(1);
        }
    }
    return areas;
}

inline MemoryArea memoryAreaOf(const void *address)
{
    const auto at = reinterpret_cast<quintptr>(address);
    for (const MemoryArea &area : memoryAreas()) {
        if (area.begin <= at && at < area.end)
            return area;
    }
    return {};
}

// The bytes of the heap advised for large pages.
inline quintptr heapBytesOnLargePages()
{
    quintptr bytes = 0;
    for (const MemoryArea &area : memoryAreas()) {
        if (area.name == "[heap]" && area.flags.contains("hg"))
            bytes += area.end - area.begin;
    }
    return bytes;
}

// How many of the pages of [begin, begin + bytes) are in memory; a page not
// mapped counts as given back.
inline long residentPages(const void *begin, std::size_t bytes)
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    // From the page that holds `begin`, as mincore asks.
    char *const first = const_cast<char *>(static_cast<const char *>(begin)) - reinterpret_cast<quintptr>(begin) % page;
    const std::size_t pages = (bytes + reinterpret_cast<quintptr>(begin) % page) / page;
    long resident = 0;
    for (std::size_t k = 0; k < pages; ++k) {
        unsigned char in = 0;
        if (mincore(first + k * page, page, &in) == 0 && (in & 1))
            ++resident;
    }
    return resident;
}

// The same over a mapping's range, as /proc lists it.
inline long residentPages(const MemoryArea &area)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): an address read from /proc
    return residentPages(reinterpret_cast<const void *>(area.begin), std::size_t(area.end - area.begin));
}

// Whether this kernel gives large pages to the memory advised for them
// alone (its "madvise" mode), where asking for them changes anything.
inline bool largePagesOnRequest()
{
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return mode.open(QIODevice::ReadOnly) && mode.readAll().contains("[madvise]");
}

// A sanitizer brings its own allocator, which places the blocks itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

// Why blocks asked onto large pages cannot be told apart here, or null where
// they can: a sanitizer's allocator places them itself, and a kernel in
// another mode than "madvise" gives large pages to every mapping or none.
inline const char *whyNoLargePagesOnRequest()
{
    if (kSanitizerAllocator)
        return "the sanitizer's allocator places the blocks";
    if (!largePagesOnRequest())
        return "this kernel gives large pages on request only in madvise mode";
    return nullptr;
}

} // namespace testsupport
