#include "platform/core/relocation_pages.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

const std::uintptr_t kPage = std::uintptr_t(sysconf(_SC_PAGESIZE));

// How many pages of [begin, begin + bytes) this process has mapped in.
int pagesPresent(const std::byte *begin, std::size_t bytes)
{
    const int map = open("/proc/self/pagemap", O_RDONLY);
    if (map < 0)
        return -1;
    int present = 0;
    for (std::uintptr_t at = std::uintptr_t(begin); at < std::uintptr_t(begin) + bytes; at += kPage) {
        std::uint64_t entry = 0;
        if (pread(map, &entry, sizeof entry, off_t(at / kPage * sizeof entry)) != sizeof entry) {
            close(map);
            return -1;
        }
        present += int(entry >> 63);
    }
    close(map);
    return present;
}

struct Mapping
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    QString permissions;
    std::uintptr_t fileOffset = 0;
    QString path;
};

Mapping mappingOf(const std::byte *address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 6)
            continue;
        const QStringList range = fields.at(0).split(u'-');
        Mapping m { range.at(0).toULongLong(nullptr, 16), range.at(1).toULongLong(nullptr, 16), fields.at(1),
            fields.at(2).toULongLong(nullptr, 16), fields.at(5) };
        if (m.begin <= std::uintptr_t(address) && std::uintptr_t(address) < m.end)
            return m;
    }
    return {};
}

// The file's bytes where the mapping holding `begin` maps them.
QByteArray fileBytes(const Mapping &mapping, const std::byte *begin, std::size_t bytes)
{
    const std::uintptr_t offset = mapping.fileOffset + (std::uintptr_t(begin) - mapping.begin);
    QFile file(mapping.path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(offset)))
        return {};
    return file.read(qint64(bytes));
}

// The kernel maps the file's pages around a page read in windows of 64 KB;
// a table on windows of its own comes back only when read itself.
constexpr std::size_t kFaultWindow = 64 * 1024;
constexpr std::size_t kTableBytes = 2 * kFaultWindow;

// Two tables of the executable's read-only data, on windows of their own
// (initialised when compiled, so they are the file's bytes).
alignas(kFaultWindow) constexpr std::array<unsigned char, kTableBytes> kReadTable { 7, 8, 9 };
alignas(kFaultWindow) constexpr std::array<unsigned char, kTableBytes> kWrittenTable { 11, 12, 13 };

const std::byte *bytesOf(const std::array<unsigned char, kTableBytes> &table)
{
    return reinterpret_cast<const std::byte *>(table.data());
}

// Read through a volatile pointer, so the compiler does not fold the table.
unsigned char byteAt(const std::array<unsigned char, kTableBytes> &table, std::size_t at)
{
    const volatile unsigned char *bytes = table.data();
    return bytes[at];
}

// The page holding each library's program headers where it is a whole page
// of a read-only segment (the first page of every library linked here).
std::vector<const std::byte *> headerPages()
{
    std::vector<const std::byte *> pages;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *found = static_cast<std::vector<const std::byte *> *>(data);
            // A library comes by its path; the executable unnamed, the
            // kernel's own object by a bare name.
            const bool library = info->dlpi_name != nullptr && info->dlpi_name[0] == '/';
            const std::uintptr_t at = std::uintptr_t(info->dlpi_phdr) / kPage * kPage;
            for (int i = 0; library && i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &header = info->dlpi_phdr[i];
                const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
                if (header.p_type == PT_LOAD && (header.p_flags & PF_W) == 0 && begin <= at
                    && at + kPage <= begin + header.p_memsz) {
                    // NOLINTNEXTLINE(performance-no-int-to-ptr)
                    found->push_back(reinterpret_cast<const std::byte *>(at));
                    break;
                }
            }
            return 0;
        },
        &pages);
    return pages;
}

} // namespace

// A test program is linked like the client, so it has a relocation table of
// many pages. Dropped, its pages leave the map; read again, they come back
// from the file unchanged.
TEST(RelocationPages, DropsWholePagesOfTheExecutablesTableAndTheyReadBackFromTheFile)
{
    const RelocationPages::Dropped first = RelocationPages::release();
    ASSERT_GT(first.bytes, 4 * kPage);
    EXPECT_EQ(std::uintptr_t(first.begin) % kPage, 0u);
    EXPECT_EQ(first.bytes % kPage, 0u);

    // The pages are the executable's own, read-only and not written over.
    const Mapping mapping = mappingOf(first.begin);
    ASSERT_FALSE(mapping.path.isEmpty());
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), mapping.path);
    EXPECT_EQ(mapping.permissions, QStringLiteral("r--p"));
    EXPECT_LE(std::uintptr_t(first.begin) + first.bytes, mapping.end);
    EXPECT_EQ(pagesPresent(first.begin, first.bytes), 0);

    const QByteArray onDisk = fileBytes(mapping, first.begin, first.bytes);
    const QByteArray inMemory(reinterpret_cast<const char *>(first.begin), qsizetype(first.bytes));
    EXPECT_TRUE(onDisk == inMemory);
    EXPECT_EQ(pagesPresent(first.begin, first.bytes), int(first.bytes / kPage));

    // Dropped again, the same pages go.
    const RelocationPages::Dropped second = RelocationPages::release();
    EXPECT_EQ(second.begin, first.begin);
    EXPECT_EQ(second.bytes, first.bytes);
    EXPECT_EQ(pagesPresent(second.begin, second.bytes), 0);
}

// The libraries loaded with the program: Qt Core's relocations (bound at
// load, thousands of them) leave the map; every page dropped is a library
// file's own, read-only, and reads back as the file holds it; and the
// process goes on calling into them.
TEST(RelocationPages, DropsTheLoadedLibrariesTablesFromTheirOwnReadOnlyPages)
{
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const Mapping core = mappingOf(reinterpret_cast<const std::byte *>(&qVersion));
    ASSERT_FALSE(core.path.isEmpty());
    // Whether the pages are mapped is read straight after the drop, with
    // calls already bound: binding a call looks its name up in the
    // libraries' symbol tables, and a read there maps the pages around it
    // back, the tables' among them.
    ASSERT_GE(pagesPresent(reinterpret_cast<const std::byte *>(&qVersion), kPage), 0);
    std::vector<int> present;
    present.reserve(1024);

    const std::vector<RelocationPages::Dropped> dropped = RelocationPages::releaseLibraries();
    for (const RelocationPages::Dropped &pages : dropped)
        present.push_back(pagesPresent(pages.begin, pages.bytes));

    std::size_t fromCore = 0;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        const RelocationPages::Dropped &pages = dropped[i];
        EXPECT_EQ(present[i], 0);
        EXPECT_EQ(std::uintptr_t(pages.begin) % kPage, 0u);
        ASSERT_EQ(pages.bytes % kPage, 0u);
        ASSERT_GT(pages.bytes, 0u);
        const Mapping mapping = mappingOf(pages.begin);
        ASSERT_FALSE(mapping.path.isEmpty());
        SCOPED_TRACE(mapping.path.toStdString());
        EXPECT_NE(mapping.path, executable);
        EXPECT_EQ(mapping.permissions, QStringLiteral("r--p"));
        EXPECT_LE(std::uintptr_t(pages.begin) + pages.bytes, mapping.end);
        const QByteArray inMemory(reinterpret_cast<const char *>(pages.begin), qsizetype(pages.bytes));
        EXPECT_TRUE(fileBytes(mapping, pages.begin, pages.bytes) == inMemory);
        if (mapping.path == core.path)
            fromCore += pages.bytes;
    }
    EXPECT_GT(fromCore, 4 * kPage);
    EXPECT_EQ(QString::fromLatin1(qVersion()).section(u'.', 0, 0), QStringLiteral("6"));
}

// The read-only pages the process maps leave the map and read back as the
// file holds them; a page the process made its own (written, as a loader
// patching code does) keeps what was written.
TEST(RelocationPages, DropsTheReadOnlySegmentsPagesButKeepsThoseTheProcessWrote)
{
    ASSERT_EQ(std::uintptr_t(bytesOf(kReadTable)) % kFaultWindow, 0u);
    for (std::size_t at = 0; at < kTableBytes; at += kPage)
        ASSERT_EQ(byteAt(kReadTable, at), at == 0 ? 7 : 0);
    ASSERT_EQ(pagesPresent(bytesOf(kReadTable), kTableBytes), int(kTableBytes / kPage));
    const Mapping mapping = mappingOf(bytesOf(kReadTable));
    ASSERT_EQ(mapping.path, QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    ASSERT_EQ(mapping.permissions, QStringLiteral("r--p"));

    // One page of the other table written over, then read-only again.
    auto *written = const_cast<unsigned char *>(kWrittenTable.data());
    ASSERT_EQ(mprotect(written, kPage, PROT_READ | PROT_WRITE), 0);
    written[1] = 0x5a;
    ASSERT_EQ(mprotect(written, kPage, PROT_READ), 0);

    const std::size_t dropped = RelocationPages::releaseReadOnlySegments();
    const int presentAfter = pagesPresent(bytesOf(kReadTable), kTableBytes);
    const int writtenPresentAfter = pagesPresent(bytesOf(kWrittenTable), kPage);

    EXPECT_GE(dropped, kTableBytes);
    EXPECT_EQ(presentAfter, 0);
    const QByteArray inMemory(reinterpret_cast<const char *>(kReadTable.data()), qsizetype(kTableBytes));
    EXPECT_TRUE(fileBytes(mapping, bytesOf(kReadTable), kTableBytes) == inMemory);
    EXPECT_EQ(byteAt(kReadTable, 2), 9);
    EXPECT_EQ(writtenPresentAfter, 1);
    EXPECT_EQ(byteAt(kWrittenTable, 1), 0x5a);
    EXPECT_EQ(byteAt(kWrittenTable, 2), 13);
    // The libraries' code maps back as it is called.
    EXPECT_EQ(QString::fromLatin1(qVersion()).section(u'.', 0, 0), QStringLiteral("6"));
}

// The drop reads each object's program headers, which lie in a page it
// drops: read one by one as the drop went, they mapped the first 64 KB of
// every library straight back. (The test program's own first pages hold its
// symbol table, which the loader reads as the test binds its calls lazily.)
TEST(RelocationPages, LeavesNoLibraryHeadersMappedBack)
{
    // Once first, so the calls it makes are bound: the loader's lookup for
    // a first call reads the symbol tables of the objects it searches, in
    // their first pages too.
    RelocationPages::releaseReadOnlySegments();
    const std::vector<const std::byte *> pages = headerPages();
    const auto present = [&pages] {
        int count = 0;
        for (const std::byte *page : pages)
            count += pagesPresent(page, kPage);
        return count;
    };
    // Qt Core, the C++ and C libraries at the least.
    ASSERT_GE(pages.size(), 3u);
    ASSERT_EQ(present(), int(pages.size()));

    RelocationPages::releaseReadOnlySegments();

    EXPECT_EQ(present(), 0);
}

// A file mapped read-only, as FreeType maps a font file or fontconfig its
// caches: the pages read from it go and read back from the file, while a
// page of a mapping the process wrote is its own copy and stays.
TEST(RelocationPages, DropsTheReadOnlyFilesPagesButKeepsThoseTheProcessWrote)
{
    constexpr std::size_t kPages = 16;
    // A file by its name, as a font is (an unnamed temporary one maps as
    // deleted).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("face.otf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes(qsizetype(kPages * kPage), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    void *readMap = mmap(nullptr, kPages * kPage, PROT_READ, MAP_PRIVATE, file.handle(), 0);
    void *writtenMap = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE, file.handle(), 0);
    ASSERT_NE(readMap, MAP_FAILED);
    ASSERT_NE(writtenMap, MAP_FAILED);
    auto *read = static_cast<const std::byte *>(readMap);
    auto *written = static_cast<unsigned char *>(writtenMap);
    // The second page written, then both made read-only like the first map.
    written[kPage + 1] = 0x5a;
    ASSERT_EQ(mprotect(written, 2 * kPage, PROT_READ), 0);
    ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(read), bytes.size()), bytes);
    ASSERT_EQ(written[3], (unsigned char)(3 * 7 % 251));
    ASSERT_EQ(pagesPresent(read, kPages * kPage), int(kPages));

    const std::size_t dropped = RelocationPages::releaseReadOnlyFiles();
    const int readPresent = pagesPresent(read, kPages * kPage);
    const int unwrittenPresent = pagesPresent(reinterpret_cast<const std::byte *>(written), kPage);
    const int writtenPresent = pagesPresent(reinterpret_cast<const std::byte *>(written) + kPage, kPage);

    EXPECT_GE(dropped, (kPages + 1) * kPage);
    EXPECT_EQ(readPresent, 0);
    EXPECT_EQ(unwrittenPresent, 0);
    EXPECT_EQ(writtenPresent, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read), bytes.size()), bytes) << "read back from the file";
    EXPECT_EQ(written[kPage + 1], 0x5a);
    EXPECT_EQ(written[3], (unsigned char)(3 * 7 % 251));
    munmap(readMap, kPages * kPage);
    munmap(writtenMap, 2 * kPage);
}
