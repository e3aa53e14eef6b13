/*
 * Reads, writes and looks up permission flags by looping over one table, kFields, generated from
 * the header's macro list. Each row pairs the two JSON spellings with a pointer to its member, so
 * one loop body serves every flag.
 */
#include "models/team_member_permissions.h"

#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonValue>
#include <array>
#include <nlohmann/json.hpp>

namespace {
struct PermissionField
{
    const char *key;
    const char *alias;
    std::optional<bool> TeamMemberPermissions::*member;
};

constexpr std::array kFields = {
#define X(field, key, alias) PermissionField { key, alias, &TeamMemberPermissions::field },
    TEAM_MEMBER_PERMISSION_FIELDS(X)
#undef X
};
} // namespace

TeamMemberPermissions TeamMemberPermissions::fromJson(const QJsonObject &json)
{
    TeamMemberPermissions result;
    for (const PermissionField &field : kFields) {
        const QString key = QString::fromLatin1(field.key);
        // A key that is present wins even when it is false: {"ai_chat": false, "aiChat": true}
        // reads as refused.
        const QString readKey = json::isAbsent(json, key) ? QString::fromLatin1(field.alias) : key;
        result.*field.member = json::optBool(json, readKey);
    }
    return result;
}

nlohmann::ordered_json TeamMemberPermissions::toOrderedJson() const
{
    OrderedJson out = OrderedJson::object();
    for (const PermissionField &field : kFields)
        out[field.key] = ordered_json::optBool(this->*field.member);
    return out;
}

QJsonObject TeamMemberPermissions::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

bool TeamMemberPermissions::hasPermission(const QString &name) const
{
    for (const PermissionField &field : kFields) {
        // Aliases are not compared, so "aiChat" falls through to false even when the flag is
        // granted.
        if (name == QLatin1String(field.key))
            return (this->*field.member).value_or(false);
    }
    return false;
}
