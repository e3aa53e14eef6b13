#include "models/user.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>

namespace {
QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        throw JsonShapeError(QStringLiteral("User: \"%1\" must be a text").arg(key));
    return value.toString();
}

OrderedJson optDate(const std::optional<QDateTime> &value)
{
    return value ? ordered_json::text(formatIso8601Utc(*value)) : OrderedJson(nullptr);
}

// All twelve keys are always written, absent ones as null.
constexpr std::tuple kUserFields {
    record::field<requiredText>("id", &User::id),
    record::field<requiredText>("email", &User::email),
    record::field<json::optString>("name", &User::name),
    record::field<json::optString>("phone", &User::phone),
    record::field<json::optString>("avatar", &User::avatar),
    record::field<json::optString>("role", &User::role),
    record::field<json::optString>("status", &User::status),
    record::field<json::optBool>("emailVerified", &User::emailVerified),
    record::field<json::optBool>("phoneVerified", &User::phoneVerified),
    record::field<json::optString>("onboardingStatus", &User::onboardingStatus),
    record::field<json::optDateTime, optDate>("createdAt", &User::createdAt),
    record::field<json::optDateTime, optDate>("updatedAt", &User::updatedAt),
};
} // namespace

User User::fromJson(const QJsonObject &json)
{
    return record::read<User>(json, kUserFields);
}

nlohmann::ordered_json User::toOrderedJson() const
{
    return record::write(*this, kUserFields);
}

QJsonObject User::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

QByteArray User::toJsonText() const
{
    return ordered_json::writeOrderedJson(toOrderedJson());
}
