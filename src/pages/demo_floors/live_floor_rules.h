#pragma once

#include "theme/ui/elegant/surfaces.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// What the live-floor demonstration pages show, without widgets: the two
// venues, the fixed notes of their one configured zone, the metrics reply
// and the tones and ages drawn from it.
namespace livefloor {

enum class Venue { Restaurant, Retail };

// Where the demonstration media host serves the metrics and the camera
// streams; a setting, read from DEMO_MEDIA_HOST (and the two ports) when
// the route group is installed.
struct DemoHost
{
    QString host = QStringLiteral("localhost");
    int metricsPort = 8502;
    int cameraPort = 8501;

    static DemoHost fromEnvironment();
    QString metricsUrl() const;
    QString cameraUrl(Venue venue) const;
    // One of the host's camera streams ("demo1" .. "demo4"), video only.
    QString cameraStreamUrl(const QString &stream) const;
};

struct Advisory
{
    QString label;
    QString text;
    ElegantTone tone = ElegantTone::Info;
};

struct ZoneConfig
{
    QString title;
    QString label;
    QStringList bullets;
    QList<Advisory> advisories;
};

struct LiveMetrics
{
    qint64 people = 0;
    qint64 activity = 0;
    qint64 alerts = 0;
    QMap<QString, qint64> zones;
    QDateTime lastUpdated;

    bool operator==(const LiveMetrics &) const = default;
};

// The one configured zone of the venue, or the fallback for any other key.
ZoneConfig configFor(Venue venue, const QString &zoneId);
QString firstTileLabel(Venue venue);
// Top to bottom.
QStringList zoneNames(Venue venue);
QString snapshotId(Venue venue);
// None when a value has the wrong type (the whole reply is discarded).
std::optional<LiveMetrics> parseMetrics(const QJsonObject &reply, const QDateTime &now);
ElegantTone peopleTone(qint64 people);
ElegantTone activityTone(qint64 activity);
ElegantTone alertTone(qint64 alerts);
// The camera's accent: the alerts first, then the activity.
ElegantTone statusTone(const std::optional<LiveMetrics> &metrics);
// "5s ago", "1m ago", "50h ago"; the sign is dropped.
QString relativeTime(const QDateTime &then, const QDateTime &now);
QString cameraTitle(const ZoneConfig &config, const std::optional<LiveMetrics> &metrics, const QDateTime &now);
QJsonObject serialize(const QString &zoneId, const ZoneConfig &config, const std::optional<LiveMetrics> &metrics);

} // namespace livefloor
