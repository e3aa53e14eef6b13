// The service's ISO-8601 form: which texts are dates, and the instant and
// time spec each gives.
#include "utils/iso8601.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

namespace {

// Expected instant for texts that carry a Z or an offset, which are both read into UTC.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Expected instant for texts without a zone, which are read in the machine's local time.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

TEST(Iso8601, ReadsTheServiceForms)
{
    // An offset is subtracted to reach UTC: 09:00 at -0130 becomes 10:30, and 09:00 at +05:30
    // becomes 03:30. Extra fraction digits are cut, so ",1239999" gives 123 ms, while ".5" gives
    // 500.
    const struct
    {
        const char *text;
        QDateTime expected;
    } cases[] = {
        { "2026-02-01T09:00:00.125Z", utc(2026, 2, 1, 9, 0, 0, 125) },
        { "2026-02-01T09:00:00Z", utc(2026, 2, 1, 9) },
        { "2026-02-01t09:30z", utc(2026, 2, 1, 9, 30) },
        { "2026-02-01 09:00:00.5", local(2026, 2, 1, 9, 0, 0, 500) },
        { "2026-02-01", local(2026, 2, 1) },
        { "2026-02-01 Z", utc(2026, 2, 1) },
        { "  2026-02-01T09:00:00,1239999+05:30 \n", utc(2026, 2, 1, 3, 30, 0, 123) },
        { "2026-02-01T09:00:00-0130", utc(2026, 2, 1, 10, 30) },
        { "2026-02-01T09:00:00+05", utc(2026, 2, 1, 4) },
        { "2026-02-01T09:00:00\t+01:00", utc(2026, 2, 1, 8) },
        { "2026-02-01 09:00 +01:00", utc(2026, 2, 1, 8) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDateTime> parsed = parseIso8601(QString::fromLatin1(c.text));
        // Stops here on a refused text, since the next lines dereference the optional.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, c.expected);
        // QDateTime equality compares instants alone, so a local result could equal a UTC one on a
        // machine running in UTC; the time spec needs a check of its own.
        EXPECT_EQ(parsed->timeSpec(), c.expected.timeSpec());
    }
}

TEST(Iso8601, RefusesWhatIsNotADate)
{
    // Covers short fields, impossible dates, hour 24, second 61, a dot without digits, incomplete
    // offsets and trailing characters.
    for (const char *text : { "", "later", "2026-2-1", "-2026-02-01", "2026-02-30", "2026-13-01", "2026-02-01T",
             "2026-02-01T9:00", "2026-02-01T24:00:00Z", "2026-02-01T09:00:61Z", "2026-02-01T09:00:.5Z",
             "2026-02-01T09:00:00.Z", "2026-02-01T09:00:00zz", "2026-02-01T09:00:00+05:", "2026-02-01T09:00:00+053",
             "2026-02-01T09:00:00+0530x", "2026-02-01X" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseIso8601(QString::fromLatin1(text)));
    }
    // Digits of other scripts are not ASCII digits.
    EXPECT_FALSE(parseIso8601(QStringLiteral("２０２６-02-01")));
}
