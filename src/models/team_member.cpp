#include "models/team_member.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <nlohmann/json.hpp>

namespace {
OrderedJson textOrNull(const std::optional<QString> &value)
{
    return value ? ordered_json::text(*value) : OrderedJson(nullptr);
}

QString isoText(const QDateTime &time)
{
    return time.timeSpec() == Qt::UTC ? formatIso8601Utc(time) : formatIso8601Local(time);
}
} // namespace

TeamMember TeamMember::fromJson(const QJsonObject &json)
{
    TeamMember out;
    out.id = json::string(json, QStringLiteral("id"));
    out.userId = json::string(json, QStringLiteral("userId"));
    out.name = json::string(json, QStringLiteral("name"));
    out.email = json::string(json, QStringLiteral("email"));
    out.phone = json::optString(json, QStringLiteral("phone"));
    out.avatar = json::optString(json, QStringLiteral("avatar"));
    out.introduction = json::optString(json, QStringLiteral("introduction"));
    out.smLinks = json::optObject(json, QStringLiteral("smLinks"));
    out.languages = json::optArray(json, QStringLiteral("languages"));
    out.onboardingStatus = json::string(json, QStringLiteral("onboardingStatus"), QStringLiteral("PENDING"));
    out.twitterId = json::optString(json, QStringLiteral("twitterId"));
    out.role = json::string(json, QStringLiteral("role"), QStringLiteral("MEMBER"));
    out.isPrimary = json::boolean(json, QStringLiteral("isPrimary"));
    out.joinedAt = json::optDateTime(json, QStringLiteral("joinedAt"));
    out.status = json::string(json, QStringLiteral("status"), QStringLiteral("ACTIVE"));
    const QDateTime now = QDateTime::currentDateTime();
    out.createdAt = json::optDateTime(json, QStringLiteral("createdAt")).value_or(now);
    out.updatedAt = json::optDateTime(json, QStringLiteral("updatedAt")).value_or(now);
    return out;
}

OrderedJson TeamMember::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["userId"] = ordered_json::text(userId);
    out["name"] = ordered_json::text(name);
    out["email"] = ordered_json::text(email);
    out["phone"] = textOrNull(phone);
    out["avatar"] = textOrNull(avatar);
    out["introduction"] = textOrNull(introduction);
    out["smLinks"] = smLinks ? ordered_json::fromQt(*smLinks) : OrderedJson(nullptr);
    out["languages"] = languages ? ordered_json::fromQt(*languages) : OrderedJson(nullptr);
    out["onboardingStatus"] = ordered_json::text(onboardingStatus);
    out["twitterId"] = textOrNull(twitterId);
    out["role"] = ordered_json::text(role);
    out["isPrimary"] = isPrimary;
    out["joinedAt"] = joinedAt ? ordered_json::text(isoText(*joinedAt)) : OrderedJson(nullptr);
    out["status"] = ordered_json::text(status);
    out["createdAt"] = ordered_json::text(isoText(createdAt));
    out["updatedAt"] = ordered_json::text(isoText(updatedAt));
    return out;
}
