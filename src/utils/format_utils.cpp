#include "utils/format_utils.h"

#include <QHash>
#include <algorithm>
#include <cstdio>

namespace {

// Rounds to the nearest tenth as the value is actually stored: the exact
// binary value of the double decides, and a tie goes up (1.25 -> "1.3",
// while 1.15, stored as 1.1499..., gives "1.1"). printf's own rounding would
// send ties to even.
QString oneDecimal(double value)
{
    char exact[128];
    // glibc prints the exact decimal expansion of the double.
    std::snprintf(exact, sizeof exact, "%.60f", value);
    QString digits = QString::fromLatin1(exact);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // The digit after the tenths decides: 5 or more means at or above half.
    const bool up = digits.size() > point + 2 && digits[point + 2] >= QLatin1Char('5');
    qint64 tenths = (digits.left(point) + digits.mid(point + 1, 1)).toLongLong();
    if (up)
        ++tenths;
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

} // namespace

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<QString> agoWithinAWeek(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds < 7 * 86400)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    return std::nullopt;
}

QString formatCount(qint64 n)
{
    if (n < 1000)
        return QString::number(n);
    if (n < 1'000'000) {
        const QString thousands = oneDecimal(static_cast<double>(n) / 1000.0);
        // 999,950 and up would read "1000.0K"; that is a million.
        if (thousands != QLatin1String("1000.0"))
            return thousands + QLatin1Char('K');
    }
    return oneDecimal(static_cast<double>(n) / 1'000'000.0) + QLatin1Char('M');
}

QString formatRelativeTime(const std::optional<QDateTime> &time, const QDateTime &now)
{
    if (!time || !time->isValid())
        return QStringLiteral("Never");
    // A time slightly ahead of this machine's clock (server clock skew) reads
    // as just now rather than as a negative age.
    const qint64 seconds = std::max<qint64>(0, time->msecsTo(now) / 1000);
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (seconds < 60)
        return QStringLiteral("%1s ago").arg(seconds);
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    if (hours < 24)
        return QStringLiteral("%1h ago").arg(hours);
    if (days < 30)
        return QStringLiteral("%1d ago").arg(days);
    if (days >= 365)
        return QStringLiteral("%1y ago").arg(days / 365);
    return QStringLiteral("%1mo ago").arg(days / 30);
}

QString currencySymbol(const QString &code)
{
    static const QHash<QString, QString> kSymbols {
        { QStringLiteral("USD"), QStringLiteral("$") },
        { QStringLiteral("CAD"), QStringLiteral("C$") },
        { QStringLiteral("AUD"), QStringLiteral("A$") },
        { QStringLiteral("EUR"), QStringLiteral("€") },
        { QStringLiteral("GBP"), QStringLiteral("£") },
        { QStringLiteral("INR"), QStringLiteral("₹") },
        { QStringLiteral("JPY"), QStringLiteral("¥") },
        { QStringLiteral("CNY"), QStringLiteral("¥") },
        { QStringLiteral("KRW"), QStringLiteral("₩") },
        { QStringLiteral("BRL"), QStringLiteral("R$") },
        { QStringLiteral("MXN"), QStringLiteral("$") },
        { QStringLiteral("CHF"), QStringLiteral("CHF") },
        { QStringLiteral("SGD"), QStringLiteral("S$") },
        { QStringLiteral("HKD"), QStringLiteral("HK$") },
        { QStringLiteral("AED"), QStringLiteral("د.إ") },
        { QStringLiteral("SAR"), QString(QChar(0xFDFC)) },
    };
    const QString upper = code.toUpper();
    return kSymbols.value(upper, upper);
}
