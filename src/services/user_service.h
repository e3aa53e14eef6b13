#pragma once

#include <QCoroTask>
#include <QJsonObject>

// The user's profile as a map, through the preference cache ("profile",
// two hours), for pages that prefill the user's name and e-mail.
class UserService
{
public:
    static constexpr qint64 kProfileTtlSeconds = 7200;

    // Failures reach the caller.
    static QCoro::Task<QJsonObject> fetchUserProfile();
};
