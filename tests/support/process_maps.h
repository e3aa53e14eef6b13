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

} // namespace testsupport
