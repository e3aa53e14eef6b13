/*
 * Holds what the live floor pages know without widgets: where the demonstration host is, each
 * zone's fixed notes, how a metrics answer becomes a LiveMetrics, and how that reads as tones,
 * titles and a snapshot. The JSON goes through parseMetrics, which yields a whole reading or none;
 * the tone and text functions then work on that reading, and those that take an optional one also
 * answer for the time before the first. The current time is passed in rather than read here, so
 * the same arguments give the same text. Apart from fromEnvironment, the results depend on nothing
 * but arguments and the host's own fields.
 */
#include "pages/demo_floors/live_floor_rules.h"

#include <QJsonValue>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>

namespace livefloor {

// Starts from the struct's defaults and replaces each one on its own, so one bad variable does not
// undo the others. A host of nothing but spaces counts as unset.
DemoHost DemoHost::fromEnvironment()
{
    DemoHost demo;
    const QString host = qEnvironmentVariable("DEMO_MEDIA_HOST").trimmed();
    if (!host.isEmpty())
        demo.host = host;
    bool ok = false;
    const int metrics = qEnvironmentVariableIntValue("DEMO_MEDIA_METRICS_PORT", &ok);
    // ok is false for an unset variable or one that is not a number, and the range keeps to real
    // ports, 1 to 65535. "abc", "0" and "70000" all leave the default in place.
    if (ok && metrics > 0 && metrics < 65536)
        demo.metricsPort = metrics;
    const int camera = qEnvironmentVariableIntValue("DEMO_MEDIA_CAMERA_PORT", &ok);
    if (ok && camera > 0 && camera < 65536)
        demo.cameraPort = camera;
    return demo;
}

// The address is put together by QUrl rather than by joining strings, so an IPv6 host gets the
// brackets it needs before the port.
QString DemoHost::metricsUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(metricsPort);
    url.setPath(QStringLiteral("/api/metrics"));
    return url.toString();
}

QString DemoHost::cameraUrl(Venue venue) const
{
    return cameraStreamUrl(venue == Venue::Restaurant ? QStringLiteral("demo3") : QStringLiteral("demo4"));
}

QString DemoHost::cameraStreamUrl(const QString &stream) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(cameraPort);
    url.setPath(QStringLiteral("/"));
    // The stream name goes into the query as it stands, so it must not hold an "&", which would
    // begin another parameter. "demo3" gives "video=demo3&mode=video_only".
    url.setQuery(QStringLiteral("video=") + stream + QStringLiteral("&mode=video_only"));
    return url.toString();
}

ZoneConfig configFor(Venue venue, const QString &zoneId)
{
    // Venue and id must both match: the café's id under the retail venue falls through to the
    // general record at the end.
    if (venue == Venue::Restaurant && zoneId == QLatin1String("bellwick-front-floor")) {
        return { QStringLiteral("Front Floor — Bellwick Café"), QStringLiteral("Bellwick Café · Front floor"),
            { QStringLiteral("Floor coverage matches lunch-rush staffing template — service zone fully staffed."),
                QStringLiteral("Seating turn-rate trending +9% vs last Friday — likely Nuvell Reel lift carrying into "
                               "walk-ins."),
                QStringLiteral("Lounge zone empty 22m+ — pre-rush dead time; queue management can wait until 12:30.") },
            { { QStringLiteral("Now"),
                  QStringLiteral("Pre-stage water + bread at 4 tables anticipating the next seating wave."),
                  ElegantTone::Info },
                { QStringLiteral("In 30 min"),
                    QStringLiteral("Service zone deserves a second runner once headcount crosses 8 — review at 12:45."),
                    ElegantTone::Warning },
                { QStringLiteral("Today"),
                    QStringLiteral("Log seating turn-rate vs Reel impressions — tighten the loop for next campaign."),
                    ElegantTone::Info } } };
    }
    if (venue == Venue::Retail && zoneId == QLatin1String("halvern-concourse")) {
        return { QStringLiteral("Main Concourse — Halvern Mall"), QStringLiteral("Halvern Mall · Main concourse"),
            { QStringLiteral("Entry zone steady — concourse pull from the morning anchor stores is on baseline."),
                QStringLiteral("Service zone hot — info-desk has been at 2+ for the last 40m; queue forming."),
                QStringLiteral("Lounge utilisation under-index 18% vs same-day last week — F&B tenants likely to "
                               "feel it post-lunch.") },
            { { QStringLiteral("Now"),
                  QStringLiteral(
                      "Pull a second info-desk staffer for the next 30 min — queue compression beats apology."),
                  ElegantTone::Warning },
                { QStringLiteral("Today"),
                    QStringLiteral(
                        "Run the lounge-zone music + scent reset at 13:00 — small intervention, measurable lift."),
                    ElegantTone::Info },
                { QStringLiteral("This week"),
                    QStringLiteral(
                        "Audit F&B tenant signage from entry — capture rate has been drifting since Tuesday."),
                    ElegantTone::Info } } };
    }
    // The fallback has one bullet and no advisories, so the page shows its second heading with
    // nothing beneath it.
    return { QStringLiteral("Floor"), QStringLiteral("—"), { QStringLiteral("No data available for this camera.") },
        {} };
}

QString firstTileLabel(Venue venue)
{
    return venue == Venue::Restaurant ? QStringLiteral("People on floor") : QStringLiteral("Footfall");
}

// Both venues have the same four zones in a different order. The names are also the keys by which
// the counts panel looks up the answer's zones, so they have to match the server's spelling; a
// renamed one would show 0.
QStringList zoneNames(Venue venue)
{
    if (venue == Venue::Restaurant)
        return { QStringLiteral("Seating Zone"), QStringLiteral("Service Zone"), QStringLiteral("Lounge Zone"),
            QStringLiteral("Entry Zone") };
    return { QStringLiteral("Entry Zone"), QStringLiteral("Service Zone"), QStringLiteral("Lounge Zone"),
        QStringLiteral("Seating Zone") };
}

QString snapshotId(Venue venue)
{
    return venue == Venue::Restaurant ? QStringLiteral("restaurant_floor.detail")
                                      : QStringLiteral("retail_floor.detail");
}

namespace {

// A number truncated toward zero; none for anything else, a number too
// large to be a count of anything included (it would not fit the count).
std::optional<qint64> wholeCount(const QJsonValue &value)
{
    // A number sent as a string, such as "5", is refused rather than converted.
    if (!value.isDouble())
        return std::nullopt;
    const double whole = std::trunc(value.toDouble());
    // 2^63 is the first whole double past the count's range, on both sides.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the range of qint64 is undefined, so the test comes before the
    // cast. The two ends differ because -2^63 itself still fits, while the largest value is 2^63 -
    // 1.
    if (!std::isfinite(whole) || whole >= limit || whole < -limit)
        return std::nullopt;
    return qint64(whole);
}

// 0 when absent or null.
std::optional<qint64> countOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return 0;
    return wholeCount(value);
}

// An absent or null member reads as an empty object, but one of another type, such as a list,
// gives none and makes parseMetrics refuse the whole answer.
std::optional<QJsonObject> objectOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QJsonObject();
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace

// All or nothing: one unusable value discards the answer, so old and new numbers are never mixed.
// What is merely absent counts as 0, so a total_humans of 7.8 and nothing else gives 7 people,
// activity 0, no alerts, no zones and now as its time.
std::optional<LiveMetrics> parseMetrics(const QJsonObject &reply, const QDateTime &now)
{
    const std::optional<QJsonObject> metrics = objectOf(reply.value(QStringLiteral("metrics")));
    const std::optional<QJsonObject> zones = objectOf(reply.value(QStringLiteral("zone_occupancy")));
    if (!metrics || !zones)
        return std::nullopt;
    LiveMetrics live;
    const std::optional<qint64> people = countOf(metrics->value(QStringLiteral("total_humans")));
    const std::optional<qint64> activity = countOf(metrics->value(QStringLiteral("avg_human_activity_score")));
    const std::optional<qint64> alerts = countOf(metrics->value(QStringLiteral("alert_count")));
    if (!people || !activity || !alerts)
        return std::nullopt;
    live.people = *people;
    live.activity = *activity;
    live.alerts = *alerts;
    for (auto it = zones->begin(); it != zones->end(); ++it) {
        // Stricter than the three counts above: a zone that is present but null goes through
        // wholeCount, not countOf, and so refuses the answer.
        const std::optional<qint64> count = wholeCount(it.value());
        if (!count)
            return std::nullopt;
        live.zones.insert(it.key(), *count);
    }
    const QJsonValue stamp = reply.value(QStringLiteral("last_updated"));
    QString text;
    if (stamp.isString())
        text = stamp.toString();
    else if (stamp.isDouble())
        text = QString::number(stamp.toDouble());
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // With no readable time stamp the reading counts as taken now, so its age starts from "0s
    // ago".
    live.lastUpdated = parsed.isValid() ? parsed : now;
    return live;
}

ElegantTone peopleTone(qint64 people)
{
    return people == 0 ? ElegantTone::Neutral : ElegantTone::Success;
}

// 70 is the first Success and 30 the first Info, so 69 is still Info and 29 is Neutral.
ElegantTone activityTone(qint64 activity)
{
    if (activity >= 70)
        return ElegantTone::Success;
    if (activity >= 30)
        return ElegantTone::Info;
    return ElegantTone::Neutral;
}

ElegantTone alertTone(qint64 alerts)
{
    if (alerts >= 2)
        return ElegantTone::Critical;
    if (alerts == 1)
        return ElegantTone::Warning;
    return ElegantTone::Success;
}

// Alerts outrank activity: one alert with an activity of 90 is Warning, and the activity decides
// only when there are no alerts. Without a reading both count as 0, which comes out as Neutral.
ElegantTone statusTone(const std::optional<LiveMetrics> &metrics)
{
    const qint64 alerts = metrics ? metrics->alerts : 0;
    if (alerts >= 2)
        return ElegantTone::Critical;
    if (alerts == 1)
        return ElegantTone::Warning;
    return activityTone(metrics ? metrics->activity : 0);
}

QString relativeTime(const QDateTime &then, const QDateTime &now)
{
    // The absolute value lets a server clock that runs ahead read as an age too, never as a
    // negative one. Each division drops the remainder: 59.9 seconds is "59s ago", 3599 seconds
    // "59m ago" and 7199 seconds "1h ago". Hours are the largest unit, so a day and an hour is
    // "25h ago".
    const qint64 seconds = qAbs(then.msecsTo(now) / 1000);
    if (seconds < 60)
        return QStringLiteral("%1s ago").arg(seconds);
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    return QStringLiteral("%1h ago").arg(minutes / 60);
}

// The age is worked out once, at the call, so the text grows old until the title is set again. A
// reading 12 seconds old ends in "live · updated 12s ago".
QString cameraTitle(const ZoneConfig &config, const std::optional<LiveMetrics> &metrics, const QDateTime &now)
{
    if (!metrics)
        return config.label + QStringLiteral(" · connecting…");
    return config.label + QStringLiteral(" · live · updated ") + relativeTime(metrics->lastUpdated, now);
}

QJsonObject serialize(const QString &zoneId, const ZoneConfig &config, const std::optional<LiveMetrics> &metrics)
{
    QJsonObject map { { QStringLiteral("id"), zoneId }, { QStringLiteral("title"), config.title },
        { QStringLiteral("label"), config.label } };
    // Without a reading the live keys are left out instead of being sent as 0, so a reader can
    // tell "not known yet" from "nobody there".
    if (metrics) {
        map.insert(QStringLiteral("liveHeadcount"), metrics->people);
        map.insert(QStringLiteral("liveAlertCount"), metrics->alerts);
    }
    return map;
}

} // namespace livefloor
