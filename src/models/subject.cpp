#include "models/subject.h"

#include "utils/json_reader.h"

#include <QJsonArray>

namespace {
std::optional<QString> optTextForm(const QJsonObject &json, const QString &key)
{
    if (json::isAbsent(json, key))
        return std::nullopt;
    return json::textForm(json.value(key));
}
} // namespace

Subject Subject::fromJson(const QJsonObject &json)
{
    Subject s;
    s.id = optTextForm(json, QStringLiteral("id")).value_or(QString());
    s.name = optTextForm(json, QStringLiteral("name")).value_or(QString());
    s.category = optTextForm(json, QStringLiteral("category")).value_or(QStringLiteral("OTHER"));
    s.canonicalId = optTextForm(json, QStringLiteral("canonicalId"));
    if (const QJsonValue metadata = json.value(QStringLiteral("metadata")); metadata.isObject())
        s.metadata = metadata.toObject();
    if (const QJsonValue aliases = json.value(QStringLiteral("aliases")); aliases.isArray()) {
        for (const QJsonValue &alias : aliases.toArray())
            s.aliases.append(json::textForm(alias));
    }
    return s;
}

QJsonObject Subject::toJson() const
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("category"), category } };
    out.insert(QStringLiteral("canonicalId"), canonicalId ? QJsonValue(*canonicalId) : QJsonValue());
    out.insert(QStringLiteral("metadata"), metadata ? QJsonValue(*metadata) : QJsonValue());
    out.insert(QStringLiteral("aliases"), QJsonArray::fromStringList(aliases));
    return out;
}
