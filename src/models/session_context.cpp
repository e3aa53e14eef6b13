#include "models/session_context.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
// A missing joinedAt is the time of parsing.
QDateTime dateOrNow(const QJsonObject &json, const QString &key)
{
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

OrderedJson utcDate(const QDateTime &value)
{
    return ordered_json::text(formatIso8601Utc(value));
}

// Every key is always written, absent ones as null.
constexpr std::tuple kOwnWorkspaceFields {
    record::field<json::optBool>("onboardingComplete", &OwnWorkspace::onboardingComplete),
    record::field<json::optString>("onboardingStep", &OwnWorkspace::onboardingStep),
};

constexpr std::tuple kSupporterOfFields {
    record::field<json::optString>("operatorId", &SupporterOf::operatorId),
};

constexpr std::tuple kMembershipFields {
    record::field<json::optString>("operatorId", &SessionTeamMembership::operatorId),
    record::field<json::optString>("leaderId", &SessionTeamMembership::leaderId),
    record::field<json::optString>("leaderName", &SessionTeamMembership::leaderName),
    record::field<json::optString>("leaderEmail", &SessionTeamMembership::leaderEmail),
    record::field<json::optString>("role", &SessionTeamMembership::role),
    record::field<json::optBool>("isPrimary", &SessionTeamMembership::isPrimary),
    record::field<json::optObject>("permissions", &SessionTeamMembership::permissions),
    record::field<dateOrNow, utcDate>("joinedAt", &SessionTeamMembership::joinedAt),
    record::field<json::optBool>("leaderIsDemoAccount", &SessionTeamMembership::leaderIsDemoAccount),
    record::field<json::optString>("leaderPersonaLayoutId", &SessionTeamMembership::leaderPersonaLayoutId),
};

constexpr std::tuple kSessionContextFields {
    record::field<json::optString>("userId", &SessionContext::userId),
    record::field<json::optBool>("hasOwnWorkspace", &SessionContext::hasOwnWorkspace),
    record::field<json::optObject>("ownWorkspace", &SessionContext::ownWorkspace),
    record::field<record::checkedRecords<SupporterOf>>("supporterOf", &SessionContext::supporterOf),
    record::field<record::checkedRecords<SessionTeamMembership>>("teamMemberships", &SessionContext::teamMemberships),
    record::field<json::optBool>("isDemoAccount", &SessionContext::isDemoAccount),
    record::field<json::optString>("personaLayoutId", &SessionContext::personaLayoutId),
};
} // namespace

OwnWorkspace OwnWorkspace::fromJson(const QJsonObject &json)
{
    return record::read<OwnWorkspace>(json, kOwnWorkspaceFields);
}

nlohmann::ordered_json OwnWorkspace::toOrderedJson() const
{
    return record::write(*this, kOwnWorkspaceFields);
}

QJsonObject OwnWorkspace::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

SupporterOf SupporterOf::fromJson(const QJsonObject &json)
{
    return record::read<SupporterOf>(json, kSupporterOfFields);
}

nlohmann::ordered_json SupporterOf::toOrderedJson() const
{
    return record::write(*this, kSupporterOfFields);
}

QJsonObject SupporterOf::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

SessionTeamMembership SessionTeamMembership::fromJson(const QJsonObject &json)
{
    SessionTeamMembership m = record::read<SessionTeamMembership>(json, kMembershipFields);
    if (m.operatorId.isEmpty())
        m.operatorId = m.leaderId;
    return m;
}

nlohmann::ordered_json SessionTeamMembership::toOrderedJson() const
{
    return record::write(*this, kMembershipFields);
}

QJsonObject SessionTeamMembership::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

SessionContext SessionContext::fromJson(const QJsonObject &json)
{
    return record::read<SessionContext>(json, kSessionContextFields);
}

nlohmann::ordered_json SessionContext::toOrderedJson() const
{
    return record::write(*this, kSessionContextFields);
}

QJsonObject SessionContext::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}
