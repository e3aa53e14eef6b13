#include "services/reports/digest_service.h"

#include "utils/process_wide.h"

namespace {

DigestService::Clock &digestClock()
{
    static DigestService::Clock clock;
    static const ProcessWide::Registrar reset("DigestService.clock", [] { clock = nullptr; });
    return clock;
}

struct DigestSlot
{
    const char *type;
    const char *name;
    int firstHour;
    int lastHour;
};

// In the order they are tested; the evening also covers 0 to 5.
constexpr DigestSlot kDigestSlots[] = {
    { "EARLY_MORNING", "Early Morning Brief", 6, 9 },
    { "LATE_MORNING", "Late Morning Brief", 10, 13 },
    { "AFTERNOON", "Afternoon Brief", 14, 19 },
    { "EVENING", "Evening Brief", 20, 23 },
};

} // namespace

QString DigestService::digestTypeAt(int hour)
{
    for (const DigestSlot &slot : kDigestSlots) {
        if (hour >= slot.firstHour && hour <= slot.lastHour)
            return QString::fromLatin1(slot.type);
    }
    return QStringLiteral("EVENING");
}

QString DigestService::digestNameOf(const QString &type)
{
    for (const DigestSlot &slot : kDigestSlots) {
        if (type == QLatin1String(slot.type))
            return QString::fromLatin1(slot.name);
    }
    return QStringLiteral("Evening Brief");
}

QString DigestService::getCurrentDigestType()
{
    const Clock &clock = digestClock();
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    return digestTypeAt(now.toLocalTime().time().hour());
}

QString DigestService::getCurrentDigestName()
{
    return digestNameOf(getCurrentDigestType());
}

void DigestService::setClock(Clock clock)
{
    digestClock() = std::move(clock);
}
