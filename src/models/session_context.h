#pragma once

#include "models/team_member_permissions.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The user's own workspace.
struct OwnWorkspace
{
    bool onboardingComplete = false;
    std::optional<QString> onboardingStep;

    static OwnWorkspace fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    nlohmann::ordered_json toOrderedJson() const;
    bool operator==(const OwnWorkspace &) const = default;
};

// A leader whom the user supports.
struct SupporterOf
{
    QString operatorId;

    static SupporterOf fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    nlohmann::ordered_json toOrderedJson() const;
    bool operator==(const SupporterOf &) const = default;
};

// One leader's team in which the user works, with the user's permissions
// there. leaderId identifies the team everywhere in the client.
struct SessionTeamMembership
{
    QString operatorId;
    QString leaderId;
    QString leaderName;
    QString leaderEmail;
    QString role = QStringLiteral("MEMBER");
    bool isPrimary = false;
    TeamMemberPermissions permissions;
    QDateTime joinedAt;
    bool leaderIsDemoAccount = false;
    std::optional<QString> leaderPersonaLayoutId;

    // operatorId falls back to leaderId when missing or empty; a missing
    // joinedAt is the time of parsing.
    static SessionTeamMembership fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    nlohmann::ordered_json toOrderedJson() const;
    bool operator==(const SessionTeamMembership &) const = default;
};

// The answer of "/auth/me": the capacities in which the user works.
struct SessionContext
{
    QString userId;
    bool hasOwnWorkspace = false;
    std::optional<OwnWorkspace> ownWorkspace;
    QList<SupporterOf> supporterOf;
    // Absent in the reply is kept apart from an empty list.
    std::optional<QList<SessionTeamMembership>> teamMemberships;
    bool isDemoAccount = false;
    std::optional<QString> personaLayoutId;

    // A present key of the wrong type anywhere, nested records included,
    // throws JsonShapeError.
    static SessionContext fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    nlohmann::ordered_json toOrderedJson() const;
    bool operator==(const SessionContext &) const = default;
};
