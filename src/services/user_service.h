#pragma once

#include <QCoroTask>
#include <QJsonObject>

class DioClient;

// The user's profile as a map, through the preference cache ("profile",
// two hours), for pages that prefill the user's name and e-mail. No state
// but the client: a page makes its own on its context's client.
class UserService
{
public:
    static constexpr qint64 kProfileTtlSeconds = 7200;

    explicit UserService(DioClient &client);

    // Failures reach the caller. The cache may refresh the entry after the
    // call has returned; that read goes over the same client.
    QCoro::Task<QJsonObject> fetchUserProfile();

private:
    DioClient &m_client;
};
