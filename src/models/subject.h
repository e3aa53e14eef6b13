#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A subject the user runs or tracks (a person, an organisation, a region, a
// constituency ...). The id takes any value's text form; the name, category,
// canonical id and metadata are type-checked (JsonShapeError); a non-list
// "aliases" gives none. The category stays the server's own text: the
// subjects page classifies it with subjectCategoryFromString.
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
    // All six keys in the record's order, absent values as null.
    OrderedJson toOrderedJson() const;
    bool operator==(const Subject &) const = default;
};
