#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One entry of the constituency catalogue. Scalars are taken in their text
// form; "aliases" is read by nobody and not kept.
struct CanonicalConstituency
{
    QString id;
    QString name;
    QString state;
    QString level;
    std::optional<QString> district;

    static CanonicalConstituency fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const CanonicalConstituency &) const = default;
};
