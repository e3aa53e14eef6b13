#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Which daily brief is current, by the local hour: early morning 6-9, late
// morning 10-13, afternoon 14-19, evening 20-5. No network access.
class DigestService
{
public:
    using Clock = std::function<QDateTime()>;

    // "EARLY_MORNING", "LATE_MORNING", "AFTERNOON" or "EVENING".
    static QString getCurrentDigestType();
    // "Early Morning Brief" and so on.
    static QString getCurrentDigestName();

    static QString digestTypeAt(int hour);
    static QString digestNameOf(const QString &type);

    // The local time the brief is picked by; none restores the system clock.
    static void setClock(Clock clock);
};
