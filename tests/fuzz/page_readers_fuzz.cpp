// Feeds arbitrary bytes to what the pages read from a reply or a record
// before they draw it, where no record type stands between: the live floor's
// metrics reply (with the camera title, the tones and the screen entry drawn
// from it) and a team member's permissions as the member editor reads them.
// The first byte picks the reader from kReaders by remainder; the rest is
// decoded as JSON (an object, or a list whose objects are each read). A
// reader may answer only with its result or JsonShapeError; any other
// exception, a crash or a sanitizer report is a fault.
#include "pages/demo_floors/live_floor_rules.h"
#include "pages/team/team_permissions.h"
#include "record_fuzz.h"

#include <QDateTime>
#include <QJsonObject>
#include <cstdint>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("page_readers_fuzz", what);
}

const QDateTime kNow(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC);

void readLiveMetrics(const QJsonObject &json)
{
    const std::optional<livefloor::LiveMetrics> metrics = livefloor::parseMetrics(json, kNow);
    if (livefloor::parseMetrics(json, kNow) != metrics)
        fault("the metrics differ on a second reading");
    for (const livefloor::Venue venue : { livefloor::Venue::Restaurant, livefloor::Venue::Retail }) {
        const livefloor::ZoneConfig config = livefloor::configFor(venue, json.value(QStringLiteral("zone")).toString());
        const QString title = livefloor::cameraTitle(config, metrics, kNow);
        if (!title.startsWith(config.label))
            fault("a camera title that does not start with the zone's label");
        const QJsonObject entry = livefloor::serialize(QStringLiteral("zone"), config, metrics);
        if (entry.contains(QStringLiteral("liveHeadcount")) != metrics.has_value())
            fault("a screen entry with a headcount the reply did not give");
    }
    (void)livefloor::statusTone(metrics);
    if (!metrics)
        return;
    (void)livefloor::peopleTone(metrics->people);
    (void)livefloor::activityTone(metrics->activity);
    (void)livefloor::alertTone(metrics->alerts);
    if (!livefloor::relativeTime(metrics->lastUpdated, kNow).endsWith(QStringLiteral(" ago")))
        fault("an age that does not read as one");
}

void readPermissions(const QJsonObject &json)
{
    for (const QJsonValue &record : { QJsonValue(json), json.value(QStringLiteral("permissions")) }) {
        teampermissions::Grants grants = teampermissions::fromRecord(record);
        if (grants.size() != teampermissions::allKeys().size())
            fault("grants for keys the editor does not show");
        for (const QString &key : teampermissions::allKeys()) {
            if (!grants.contains(key))
                fault("a key of the editor left out");
            if (grants.value(key) != (record.toObject().value(key) == QJsonValue(true)))
                fault("a key granted that the record does not grant");
        }
        const int granted = teampermissions::grantedCount(grants);
        if (granted < 0 || granted > teampermissions::allKeys().size())
            fault("a granted count outside the keys");
        // Granting a key grants the view it carries; refusing a view refuses
        // every key that carries it.
        for (const QString &key : teampermissions::allKeys()) {
            teampermissions::Grants on = grants;
            teampermissions::toggle(on, key, true);
            if (!on.value(key))
                fault("a granted key reads refused");
            teampermissions::Grants off = on;
            teampermissions::toggle(off, key, false);
            if (off.value(key) || teampermissions::isImplicitlyEnabled(off, key))
                fault("a refused key still carried");
        }
    }
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "live floor metrics", &readLiveMetrics },
    { "team permissions", &readPermissions },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("page_readers_fuzz", kReaders, data, size);
}
