#include "models/team_member.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

namespace {
QString isoText(const QDateTime &time)
{
    return time.timeSpec() == Qt::UTC ? formatIso8601Utc(time) : formatIso8601Local(time);
}

OrderedJson writeMemberDate(const QDateTime &time)
{
    return ordered_json::text(isoText(time));
}

OrderedJson writeOptionalMemberDate(const std::optional<QDateTime> &time)
{
    return time ? writeMemberDate(*time) : OrderedJson(nullptr);
}

constexpr std::tuple kTeamMemberFields {
    record::field<json::optString>("id", &TeamMember::id),
    record::field<json::optString>("userId", &TeamMember::userId),
    record::field<json::optString>("name", &TeamMember::name),
    record::field<json::optString>("email", &TeamMember::email),
    record::field<json::optString>("phone", &TeamMember::phone),
    record::field<json::optString>("avatar", &TeamMember::avatar),
    record::field<json::optString>("introduction", &TeamMember::introduction),
    record::field<json::optObject>("smLinks", &TeamMember::smLinks),
    record::field<json::optArray>("languages", &TeamMember::languages),
    record::field<json::optString>("onboardingStatus", &TeamMember::onboardingStatus),
    record::field<json::optString>("twitterId", &TeamMember::twitterId),
    record::field<json::optString>("role", &TeamMember::role),
    record::field<json::optBool>("isPrimary", &TeamMember::isPrimary),
    record::field<json::optDateTime, writeOptionalMemberDate>("joinedAt", &TeamMember::joinedAt),
    record::field<json::optString>("status", &TeamMember::status),
    record::field<json::optDateTime, writeMemberDate>("createdAt", &TeamMember::createdAt),
    record::field<json::optDateTime, writeMemberDate>("updatedAt", &TeamMember::updatedAt),
};
} // namespace

TeamMember TeamMember::fromJson(const QJsonObject &json)
{
    TeamMember out = record::read<TeamMember>(json, kTeamMemberFields);
    // A date the reply leaves out is the time of parsing, the same for both.
    // Asked of the reply, not of the date read: a local time the clocks skip
    // (02:30 on the night they go forward) reads as an invalid QDateTime,
    // and is still the reply's date, not now.
    const QDateTime now = QDateTime::currentDateTime();
    if (json::isAbsent(json, QStringLiteral("createdAt")))
        out.createdAt = now;
    if (json::isAbsent(json, QStringLiteral("updatedAt")))
        out.updatedAt = now;
    return out;
}

OrderedJson TeamMember::toJson() const
{
    return record::write(*this, kTeamMemberFields);
}
