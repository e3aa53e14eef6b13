#include "services/user_service.h"

#include "config/env_config.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"

#include <stdexcept>

namespace {
QCoro::Task<QJsonValue> fetchProfile()
{
    const HttpResponse response
        = co_await DioClient::instance().get(EnvConfig::apiBaseUrl() + QStringLiteral("/user/profile"));
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw std::runtime_error("the profile reply is not a JSON object");
    co_return body;
}
} // namespace

QCoro::Task<QJsonObject> UserService::fetchUserProfile()
{
    QJsonObject profile
        = co_await DataCache::getOrFetchObject(QStringLiteral("profile"), fetchProfile, kProfileTtlSeconds);
    co_return profile;
}
