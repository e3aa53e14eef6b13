/*
 * Gives the shared cache a fetch that GETs the profile over the service's client and rejects a
 * reply that isn't a JSON object.
 */
#include "services/user_service.h"

#include "config/env_config.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"

#include <stdexcept>

namespace {
QCoro::Task<QJsonValue> fetchProfile(DioClient *client)
{
    const HttpResponse response = co_await client->get(EnvConfig::apiBaseUrl() + QStringLiteral("/user/profile"));
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw std::runtime_error("the profile reply is not a JSON object");
    co_return body;
}
} // namespace

UserService::UserService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QJsonObject> UserService::fetchUserProfile()
{
    // Holds the client, not this, because a later refresh may run after the service is gone; the
    // client must outlive it.
    DataCache::Fetch fetch = [client = &m_client] { return fetchProfile(client); };
    QJsonObject profile
        = co_await DataCache::getOrFetchObject(QStringLiteral("profile"), std::move(fetch), kProfileTtlSeconds);
    co_return profile;
}
