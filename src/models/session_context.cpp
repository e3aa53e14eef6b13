#include "models/session_context.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
// The items of a list must all be objects.
template<typename T> QList<T> objectList(const QJsonArray &array, const char *key)
{
    QList<T> result;
    result.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("\"%1\" must hold objects").arg(QLatin1String(key)));
        result.append(T::fromJson(item.toObject()));
    }
    return result;
}
} // namespace

OwnWorkspace OwnWorkspace::fromJson(const QJsonObject &json)
{
    OwnWorkspace w;
    w.onboardingComplete = json::boolean(json, QStringLiteral("onboardingComplete"));
    w.onboardingStep = json::optString(json, QStringLiteral("onboardingStep"));
    return w;
}

nlohmann::ordered_json OwnWorkspace::toOrderedJson() const
{
    OrderedJson out = OrderedJson::object();
    out["onboardingComplete"] = onboardingComplete;
    out["onboardingStep"] = ordered_json::optText(onboardingStep);
    return out;
}

QJsonObject OwnWorkspace::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

SupporterOf SupporterOf::fromJson(const QJsonObject &json)
{
    return SupporterOf { json::string(json, QStringLiteral("operatorId")) };
}

nlohmann::ordered_json SupporterOf::toOrderedJson() const
{
    OrderedJson out = OrderedJson::object();
    out["operatorId"] = ordered_json::text(operatorId);
    return out;
}

QJsonObject SupporterOf::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

SessionTeamMembership SessionTeamMembership::fromJson(const QJsonObject &json)
{
    SessionTeamMembership m;
    m.leaderId = json::string(json, QStringLiteral("leaderId"));
    const QString operatorId = json::string(json, QStringLiteral("operatorId"));
    m.operatorId = operatorId.isEmpty() ? m.leaderId : operatorId;
    m.leaderName = json::string(json, QStringLiteral("leaderName"));
    m.leaderEmail = json::string(json, QStringLiteral("leaderEmail"));
    m.role = json::string(json, QStringLiteral("role"), QStringLiteral("MEMBER"));
    m.isPrimary = json::boolean(json, QStringLiteral("isPrimary"));
    if (const auto permissions = json::optObject(json, QStringLiteral("permissions")))
        m.permissions = TeamMemberPermissions::fromJson(*permissions);
    m.joinedAt = json::optDateTime(json, QStringLiteral("joinedAt")).value_or(QDateTime::currentDateTime());
    m.leaderIsDemoAccount = json::boolean(json, QStringLiteral("leaderIsDemoAccount"));
    m.leaderPersonaLayoutId = json::optString(json, QStringLiteral("leaderPersonaLayoutId"));
    return m;
}

nlohmann::ordered_json SessionTeamMembership::toOrderedJson() const
{
    using namespace ordered_json;
    OrderedJson out = OrderedJson::object();
    out["operatorId"] = text(operatorId);
    out["leaderId"] = text(leaderId);
    out["leaderName"] = text(leaderName);
    out["leaderEmail"] = text(leaderEmail);
    out["role"] = text(role);
    out["isPrimary"] = isPrimary;
    out["permissions"] = permissions.toOrderedJson();
    out["joinedAt"] = text(formatIso8601Utc(joinedAt));
    out["leaderIsDemoAccount"] = leaderIsDemoAccount;
    out["leaderPersonaLayoutId"] = optText(leaderPersonaLayoutId);
    return out;
}

QJsonObject SessionTeamMembership::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

SessionContext SessionContext::fromJson(const QJsonObject &json)
{
    SessionContext c;
    c.userId = json::string(json, QStringLiteral("userId"));
    c.hasOwnWorkspace = json::boolean(json, QStringLiteral("hasOwnWorkspace"));
    if (const auto workspace = json::optObject(json, QStringLiteral("ownWorkspace")))
        c.ownWorkspace = OwnWorkspace::fromJson(*workspace);
    if (const auto supporters = json::optArray(json, QStringLiteral("supporterOf")))
        c.supporterOf = objectList<SupporterOf>(*supporters, "supporterOf");
    if (const auto memberships = json::optArray(json, QStringLiteral("teamMemberships")))
        c.teamMemberships = objectList<SessionTeamMembership>(*memberships, "teamMemberships");
    c.isDemoAccount = json::boolean(json, QStringLiteral("isDemoAccount"));
    c.personaLayoutId = json::optString(json, QStringLiteral("personaLayoutId"));
    return c;
}

nlohmann::ordered_json SessionContext::toOrderedJson() const
{
    using namespace ordered_json;
    OrderedJson out = OrderedJson::object();
    out["userId"] = text(userId);
    out["hasOwnWorkspace"] = hasOwnWorkspace;
    out["ownWorkspace"] = ownWorkspace ? ownWorkspace->toOrderedJson() : OrderedJson(nullptr);
    OrderedJson supporters = OrderedJson::array();
    for (const SupporterOf &s : supporterOf)
        supporters.push_back(s.toOrderedJson());
    out["supporterOf"] = supporters;
    if (teamMemberships) {
        OrderedJson memberships = OrderedJson::array();
        for (const SessionTeamMembership &m : *teamMemberships)
            memberships.push_back(m.toOrderedJson());
        out["teamMemberships"] = memberships;
    } else {
        out["teamMemberships"] = nullptr;
    }
    out["isDemoAccount"] = isDemoAccount;
    out["personaLayoutId"] = optText(personaLayoutId);
    return out;
}

QJsonObject SessionContext::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}
