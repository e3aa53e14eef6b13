#include "models/user.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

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
} // namespace

User User::fromJson(const QJsonObject &json)
{
    User user;
    user.id = requiredText(json, QStringLiteral("id"));
    user.email = requiredText(json, QStringLiteral("email"));
    user.name = json::optString(json, QStringLiteral("name"));
    user.phone = json::optString(json, QStringLiteral("phone"));
    user.avatar = json::optString(json, QStringLiteral("avatar"));
    user.role = json::optString(json, QStringLiteral("role"));
    user.status = json::optString(json, QStringLiteral("status"));
    user.emailVerified = json::optBool(json, QStringLiteral("emailVerified"));
    user.phoneVerified = json::optBool(json, QStringLiteral("phoneVerified"));
    user.onboardingStatus = json::optString(json, QStringLiteral("onboardingStatus"));
    user.createdAt = json::optDateTime(json, QStringLiteral("createdAt"));
    user.updatedAt = json::optDateTime(json, QStringLiteral("updatedAt"));
    return user;
}

nlohmann::ordered_json User::toOrderedJson() const
{
    using namespace ordered_json;
    OrderedJson out = OrderedJson::object();
    out["id"] = text(id);
    out["email"] = text(email);
    out["name"] = optText(name);
    out["phone"] = optText(phone);
    out["avatar"] = optText(avatar);
    out["role"] = optText(role);
    out["status"] = optText(status);
    out["emailVerified"] = optBool(emailVerified);
    out["phoneVerified"] = optBool(phoneVerified);
    out["onboardingStatus"] = optText(onboardingStatus);
    out["createdAt"] = optDate(createdAt);
    out["updatedAt"] = optDate(updatedAt);
    return out;
}

QJsonObject User::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

QByteArray User::toJsonText() const
{
    return ordered_json::writeOrderedJson(toOrderedJson());
}
