#pragma once

#include <QJsonObject>
#include <QString>

// One kind of output the assistant can make, which the user switches on or off.
struct SkillCatalogItem
{
    QString key; // used in the skill routes' paths
    QString label;
    QString description;
    QString category;
    QString status = QStringLiteral("tbd"); // carried along, not interpreted
    bool isEnabled = false;

    // Every key is type-checked (JsonShapeError on a wrong kind).
    static SkillCatalogItem fromJson(const QJsonObject &json);
    SkillCatalogItem withEnabled(bool enabled) const;
    bool operator==(const SkillCatalogItem &) const = default;
};
