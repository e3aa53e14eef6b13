#include "models/canonical_constituency.h"

#include "utils/json_reader.h"

namespace {
std::optional<QString> textOf(const QJsonObject &json, const QString &key)
{
    if (json::isAbsent(json, key))
        return std::nullopt;
    return json::textForm(json.value(key));
}
} // namespace

CanonicalConstituency CanonicalConstituency::fromJson(const QJsonObject &json)
{
    CanonicalConstituency entry;
    entry.id = textOf(json, QStringLiteral("id")).value_or(QString());
    entry.name = textOf(json, QStringLiteral("name")).value_or(QString());
    entry.state = textOf(json, QStringLiteral("state")).value_or(QString());
    entry.level = textOf(json, QStringLiteral("level")).value_or(QString());
    entry.district = textOf(json, QStringLiteral("district"));
    return entry;
}

QJsonObject CanonicalConstituency::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("state"), state }, { QStringLiteral("level"), level } };
    if (district)
        json.insert(QStringLiteral("district"), *district);
    return json;
}
