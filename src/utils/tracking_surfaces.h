#pragma once

#include <QList>
#include <QString>

// One thing a connected business tool can be watched for.
struct TrackingSurface
{
    QString key;
    QString label;
    QString description;
    bool defaultOn = false;

    bool operator==(const TrackingSurface &) const = default;
};

// The surfaces of the product key when it is in the catalogue, else those of
// the provider key, else none.
QList<TrackingSurface> trackingSurfacesFor(const QString &productKey = {}, const QString &providerKey = {});
