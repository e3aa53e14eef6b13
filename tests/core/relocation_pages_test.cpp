#include "platform/core/relocation_pages.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

    QFile executable(mapping.path);
    ASSERT_TRUE(executable.open(QIODevice::ReadOnly));
    ASSERT_TRUE(executable.seek(qint64(mapping.fileOffset + (std::uintptr_t(first.begin) - mapping.begin))));
    const QByteArray onDisk = executable.read(qint64(first.bytes));
    const QByteArray inMemory(reinterpret_cast<const char *>(first.begin), qsizetype(first.bytes));
    EXPECT_TRUE(onDisk == inMemory);
    EXPECT_EQ(pagesPresent(first.begin, first.bytes), int(first.bytes / kPage));

    // Dropped again, the same pages go.
    const RelocationPages::Dropped second = RelocationPages::release();
    EXPECT_EQ(second.begin, first.begin);
    EXPECT_EQ(second.bytes, first.bytes);
    EXPECT_EQ(pagesPresent(second.begin, second.bytes), 0);
}
