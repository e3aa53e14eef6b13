#pragma once

// A team member holding exactly the permissions named, or, without a list,
// the user in their own workspace, where every permission passes. Tests of a
// gated control grant one permission or none, so a gate that checks the
// wrong name, or none, fails.
#include "config/routing/route_access.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

class GrantedAccess : public RouteAccess
{
public:
    explicit GrantedAccess(std::optional<QStringList> grants)
        : m_grants(std::move(grants))
    { }
    QString homeLocation() const override { return QStringLiteral("/unified-home"); }
    bool isTeamMember() const override { return m_grants.has_value(); }
    bool hasPermission(const QString &permission) const override { return !m_grants || m_grants->contains(permission); }

private:
    std::optional<QStringList> m_grants;
};

} // namespace testsupport
