/*
 * Reads and writes a subject through one table that ties each JSON key to its member and reading
 * rule. fromJson and toOrderedJson both use the table, while toJson lists the keys by hand, so a
 * new field has to be added in both places.
 */
#include "models/subject.h"

#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
// Never gives none, although its type allows it. List elements are converted and not filtered, so
// a number becomes text and the result has as many entries as the list.
std::optional<QStringList> subjectAliases(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return QStringList();
    QStringList out;
    for (const QJsonValue &alias : value.toArray())
        out.append(json::textForm(alias));
    return out;
}

constexpr std::tuple kSubjectFields {
    record::field<record::convertedText>("id", &Subject::id),
    record::field<json::optString>("name", &Subject::name),
    record::field<json::optString>("category", &Subject::category),
    record::field<json::optString>("canonicalId", &Subject::canonicalId),
    record::field<json::optObject>("metadata", &Subject::metadata),
    record::field<subjectAliases>("aliases", &Subject::aliases),
};
} // namespace

Subject Subject::fromJson(const QJsonObject &json)
{
    return record::read<Subject>(json, kSubjectFields);
}

QJsonObject Subject::toJson() const
{
    QJsonObject out { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("category"), category } };
    // A default QJsonValue is null, so an absent value keeps its key in the output.
    out.insert(QStringLiteral("canonicalId"), canonicalId ? QJsonValue(*canonicalId) : QJsonValue());
    out.insert(QStringLiteral("metadata"), metadata ? QJsonValue(*metadata) : QJsonValue());
    out.insert(QStringLiteral("aliases"), QJsonArray::fromStringList(aliases));
    return out;
}

OrderedJson Subject::toOrderedJson() const
{
    return record::write(*this, kSubjectFields);
}
