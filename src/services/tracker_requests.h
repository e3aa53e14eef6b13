#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

// What the user typed to track one source.
struct TrackerFields
{
    QString name;
    QString url;
    QString description;
};

// Adding a tracker: one POST to the type's tracking endpoint on the api host.
// News feeds carry the name, address and description; each platform takes
// only its address, under its own key.
class TrackerRequests
{
public:
    // The endpoint of a tracker type; none for a word that is no type, so a
    // stale or mistyped link sends nothing.
    static std::optional<QString> addPath(const QString &type);
    // The body for the type, every text trimmed.
    static QJsonObject addBody(const QString &type, const TrackerFields &fields);
    // Throws std::invalid_argument for a word that is no type, before any request.
    static QCoro::Task<void> add(QString type, TrackerFields fields);
};
