#pragma once

#include "utils/user_facing_error.h"

#include <QColor>
#include <QString>

// What the roster, the member profile and the member editor share.
namespace teammember {

// The service answers none for a missing member and a failed read alike.
class NotLoaded : public UserFacingError
{
public:
    explicit NotLoaded(QString message = QStringLiteral("Member not found"))
        : UserFacingError(QStringLiteral("MemberNotLoaded"), std::move(message))
    { }
};

// Role words are compared exactly: "admin" gets the neutral colour.
QColor roleColor(const QString &role);

} // namespace teammember
