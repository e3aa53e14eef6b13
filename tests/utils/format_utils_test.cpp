#include "utils/format_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatCount, CompactsThousandsAndMillionsWithOneDecimal)
{
    struct Case
    {
        qint64 n;
        const char *expected;
    };
    const Case cases[] = {
        { 0, "0" },
        { 999, "999" },
        { -5000, "-5000" },
        { 1000, "1.0K" },
        { 1049, "1.0K" },
        { 1050, "1.1K" }, // 1.05 is stored just above half
        { 1150, "1.1K" }, // 1.15 is stored just below half
        { 1250, "1.3K" }, // an exact tie goes up
        { 1500, "1.5K" },
        { 999'949, "999.9K" },
        // These round to a thousand thousands: they read as a million.
        { 999'950, "1.0M" },
        { 999'999, "1.0M" },
        { 1'000'000, "1.0M" },
        { 1'250'000, "1.3M" },
        { 2'000'000'000, "2000.0M" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatCount(c.n), c.expected) << c.n;
}

TEST(FormatRelativeTime, TruncatesToTheLargestWholeUnit)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    struct Case
    {
        qint64 secondsAgo;
        const char *expected;
    };
    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    const Case cases[] = {
        { 0, "0s ago" },
        { 59, "59s ago" },
        { 60, "1m ago" },
        { hour - 1, "59m ago" },
        { 23 * hour + 59 * minute, "23h ago" },
        { day, "1d ago" },
        { 29 * day, "29d ago" },
        { 30 * day, "1mo ago" },
        { 364 * day, "12mo ago" },
        { 365 * day, "1y ago" },
        { 800 * day, "2y ago" },
        // A time ahead of this clock reads as now, never as a negative age.
        { -300, "0s ago" },
        { -3 * day, "0s ago" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatRelativeTime(now.addSecs(-c.secondsAgo), now), c.expected) << c.secondsAgo;

    // Fractions of a second are cut, not rounded.
    EXPECT_EQ(formatRelativeTime(now.addMSecs(-59'999), now), "59s ago");
    // Zones do not matter: the same instant in local time.
    EXPECT_EQ(formatRelativeTime(now.addSecs(-90).toLocalTime(), now), "1m ago");
    EXPECT_EQ(formatRelativeTime(std::nullopt, now), "Never");
}

TEST(CurrencySymbol, LooksUpTheUpperCasedCode)
{
    struct Case
    {
        const char *code;
        QString expected;
    };
    const Case cases[] = {
        { "eur", QStringLiteral("€") },
        { "USD", QStringLiteral("$") },
        { "hkd", QStringLiteral("HK$") },
        { "cny", QStringLiteral("¥") },
        { "Chf", QStringLiteral("CHF") },
        { "SAR", QString(QChar(0xFDFC)) },
        { "aed", QStringLiteral("د.إ") },
        { "XYZ", QStringLiteral("XYZ") },
        { "nzd", QStringLiteral("NZD") },
        { "", QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(currencySymbol(QString::fromUtf8(c.code)), c.expected) << c.code;
}

} // namespace
