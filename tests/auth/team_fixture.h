/*
 * Builds team memberships and session JSON for tests, and makes the authentication service hold
 * such a session before a test drives the team context. A test passes memberships from team()
 * through sessionJson() into holdSession(), then works on teamContext, which is bound to the same
 * AuthService instance.
 */
#pragma once

#include "services/auth/auth_service.h"
#include "session_fixture.h"
#include "utils/route_context.h"
#include "view_models/team_context_view_model.h"

#include <QTimeZone>

// The session fixture plus an app-wide team context and a few memberships.
class TeamTest : public SessionTest
{
protected:
    static SessionTeamMembership team(
        const QString &leaderId, const QString &name, TeamMemberPermissions permissions = {})
    {
        SessionTeamMembership membership;
        membership.operatorId = leaderId;
        membership.leaderId = leaderId;
        membership.leaderName = name;
        membership.permissions = permissions;
        membership.joinedAt = QDateTime(QDate(2026, 1, 10), QTime(9, 0), Qt::UTC);
        return membership;
    }

    // Leaving out a key differs from giving it empty: without a value in onboarded there is no
    // ownWorkspace, and membershipsListed = false drops teamMemberships instead of sending [].
    // supporterOf = 2 lists op0 and op1.
    static QJsonObject sessionJson(bool own, std::optional<bool> onboarded, const QList<SessionTeamMembership> &teams,
        int supporterOf = 0, bool membershipsListed = true)
    {
        QJsonObject json { { "userId", "u1" }, { "hasOwnWorkspace", own } };
        if (onboarded)
            json["ownWorkspace"] = QJsonObject { { "onboardingComplete", *onboarded } };
        if (membershipsListed) {
            QJsonArray list;
            for (const SessionTeamMembership &m : teams)
                list.append(m.toJson());
            json["teamMemberships"] = list;
        }
        QJsonArray supporters;
        for (int i = 0; i < supporterOf; ++i)
            supporters.append(QJsonObject { { "operatorId", QStringLiteral("op%1").arg(i) } });
        json["supporterOf"] = supporters;
        return json;
    }

    // Makes the authentication service hold this session context.
    void holdSession(const QJsonObject &json)
    {
        // Tokens and the session route must be in place before the fetch below, which uses both.
        storeTokens();
        serveSession(json);
        ASSERT_TRUE(testsupport::await(auth().fetchSessionContext()).has_value());
    }

    RouteContext context(int width = 1200) { return RouteContext { &teamContext, width, {} }; }

    TeamContextViewModel teamContext { AuthService::instance() };
};
