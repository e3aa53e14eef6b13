#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/team_member.h"
#include "models/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The members of the signed-in leader's own team, on one client and with no
// other state; no operation throws: failures become the empty page, none or
// false, after a debug line. A reply counts only when its "status" is
// exactly "success".
class TeamService
{
public:
    explicit TeamService(DioClient &client);

    // A member's record with the order its grants came in: Qt's JSON objects
    // keep their keys sorted, and the profile shows the areas in the order the
    // server gave them.
    struct TeamMemberDetails
    {
        QJsonObject record;
        QStringList permissionOrder;
    };

    static constexpr char kMembersCacheKey[] = "team_members_raw";

    QCoro::Task<PaginatedResponse<TeamMember>> getTeamMembers(PaginationParams params);
    // One page of the roster as the reply's "data" (the items or a paginated
    // object); throws on a failed request, so a page can tell a failure from an
    // empty team.
    QCoro::Task<QJsonValue> getTeamMembersReply(PaginationParams params);
    // The roster as user records for assignee choosers, cached for 300 s.
    QCoro::Task<std::optional<QList<User>>> getTeamMembersAsUsers();
    QCoro::Task<std::optional<QJsonObject>> getTeamMemberDetails(QString userId);
    QCoro::Task<std::optional<TeamMemberDetails>> getTeamMemberDetailsInOrder(QString userId);
    // The keys of "data"."permissions" in a reply's bytes, in their order, each
    // once; none when the bytes are not JSON or hold no such object.
    static QStringList permissionKeyOrder(const QByteArray &replyBody);
    QCoro::Task<bool> updateMemberProfile(QString userId, std::optional<QString> introduction, QString role);
    QCoro::Task<bool> updateMemberPermissions(QString userId, QMap<QString, bool> permissions);
    QCoro::Task<bool> removeTeamMember(QString userId);
    static PaginatedResponse<TeamMember> emptyTeamResponse(const PaginationParams &params);

private:
    DioClient &m_client;
};
