// Feeds arbitrary bytes to what the pages read from a reply or a record
// before they draw it, where no record type stands between: the live floor's
// metrics reply (with the camera title, the tones and the screen entry drawn
// from it), a team member's permissions as the member editor reads them, and
// the broadcast pages' replies (the activity list, the requests, one
// broadcast), whose only refusal is the page's own LoadFailed.
// The first byte picks the reader from kReaders by remainder; the rest is
// decoded as JSON (an object, or a list whose objects are each read). A
// reader may answer only with its result or JsonShapeError; any other
// exception, a crash or a sanitizer report is a fault.
#include "pages/demo_floors/live_floor_rules.h"
#include "pages/team/team_permissions.h"
#include "record_fuzz.h"
#include "services/messaging/broadcast_reads.h"

#include <QDateTime>
#include <QJsonObject>
#include <QtGlobal>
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

void checkPage(const broadcasts::Page &page)
{
    if (page.totalPages < 1 || page.totalPages > 1000000)
        fault("a broadcast page count outside 1 to a million");
}

// A broadcast list is read from an accepted reply and refused, in the page's
// own words, from any other.
void readBroadcastLists(const QJsonObject &json)
{
    const bool accepted = broadcasts::accepted(json);
    using Read = broadcasts::Page (*)(const QJsonValue &);
    for (const Read read : { Read(&broadcasts::readActivity), Read(&broadcasts::readRequests) }) {
        try {
            checkPage(read(json));
            if (!accepted)
                fault("a broadcast list read from a reply that was not accepted");
        } catch (const broadcasts::LoadFailed &) {
            if (accepted)
                fault("an accepted broadcast list refused");
        }
    }
}

// One broadcast: the object under "data", none for no data, refused for a
// reply not accepted or data that is no object.
void readBroadcast(const QJsonObject &json)
{
    const QJsonValue data = json.value(QStringLiteral("data"));
    const bool readable = broadcasts::accepted(json) && (data.isObject() || data.isNull() || data.isUndefined());
    try {
        const std::optional<QJsonObject> saga = broadcasts::readSaga(json);
        if (!readable)
            fault("a broadcast read from a reply that holds none");
        if (saga.has_value() != data.isObject())
            fault("a broadcast that is not the reply's data");
    } catch (const broadcasts::LoadFailed &) {
        if (readable)
            fault("a readable broadcast refused");
    }
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "live floor metrics", &readLiveMetrics },
    { "team permissions", &readPermissions },
    { "broadcast lists", &readBroadcastLists },
    { "one broadcast", &readBroadcast },
};

} // namespace

// The broadcast reads write debug lines of every reply; here they go nowhere.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("page_readers_fuzz", kReaders, data, size);
}
