#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/team_member.h"
#include "models/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

// The members of the signed-in leader's own team. Stateless; no operation
// throws: failures become the empty page, none or false, after a debug line.
// A reply counts only when its "status" is exactly "success".
namespace TeamService {

inline constexpr char kMembersCacheKey[] = "team_members_raw";

QCoro::Task<PaginatedResponse<TeamMember>> getTeamMembers(PaginationParams params);
// One page of the roster as the reply's "data" (the items or a paginated
// object); throws on a failed request, so a page can tell a failure from an
// empty team.
QCoro::Task<QJsonValue> getTeamMembersReply(PaginationParams params);
// The roster as user records for assignee choosers, cached for 300 s.
QCoro::Task<std::optional<QList<User>>> getTeamMembersAsUsers();
QCoro::Task<std::optional<QJsonObject>> getTeamMemberDetails(QString userId);
QCoro::Task<bool> updateMemberProfile(QString userId, std::optional<QString> introduction, QString role);
QCoro::Task<bool> updateMemberPermissions(QString userId, QMap<QString, bool> permissions);
QCoro::Task<bool> removeTeamMember(QString userId);
PaginatedResponse<TeamMember> emptyTeamResponse(const PaginationParams &params);

} // namespace TeamService
