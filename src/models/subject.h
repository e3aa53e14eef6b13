#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A subject the user runs or tracks (a constituency, branch, site, farm ...).
// Read leniently: scalars of any kind are taken in their text form.
struct Subject
{
    QString id;
    QString name;
    QString category = QStringLiteral("OTHER");
    std::optional<QString> canonicalId;
    std::optional<QJsonObject> metadata;
    QStringList aliases;

    static Subject fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const Subject &) const = default;
};
