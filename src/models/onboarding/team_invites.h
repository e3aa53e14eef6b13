#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The team-invitation step: who is invited with which role, and what the
// service stored and e-mailed.

enum class TeamInviteRole { admin, editor, viewer };

// "ADMIN", "EDITOR", "VIEWER": the wire words.
QString teamInviteRoleWord(TeamInviteRole role);
// "Admin", "Editor", "Viewer": the card's labels.
QString teamInviteRoleLabel(TeamInviteRole role);
// "TeamInviteRole.admin" and so on.
QString teamInviteRolePrinted(TeamInviteRole role);

struct TeamInvite
{
    QString email; // already trimmed by the caller
    TeamInviteRole role = TeamInviteRole::viewer;
    QStringList moduleIds;
    QJsonObject toJson() const;
};

struct TeamInviteDispatchFailure
{
    std::optional<QString> email;
    std::optional<QString> reason;
    static TeamInviteDispatchFailure fromJson(const QJsonObject &json);
    bool operator==(const TeamInviteDispatchFailure &) const = default;
};

// Read strictly: a key of another JSON type than the expected one raises
// JsonShapeError, so the save fails as a whole.
struct TeamInvitesSaveResult
{
    int storedInvites = 0;
    std::optional<int> sent;
    std::optional<int> failed;
    QList<TeamInviteDispatchFailure> failures;
    static TeamInvitesSaveResult fromJson(const QJsonObject &json);
};
