#include "services/personalize_client.h"

#include "config/env_config.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"

#include <QJsonValue>
#include <QLocale>

namespace personalize {

namespace {

QString promptsUrl()
{
    return EnvConfig::apiBaseUrl() + QStringLiteral("/user/prompts");
}

QString profileUrl()
{
    return EnvConfig::apiBaseUrl() + QStringLiteral("/user/profile");
}

QCoro::Task<QJsonValue> readPrompts()
{
    const QString url = promptsUrl();
    const HttpResponse response = co_await DioClient::instance().get(url);
    co_return response.json();
}

} // namespace

const QStringList &promptKeys()
{
    static const QStringList keys { QStringLiteral("relevancePrompt"), QStringLiteral("tweetCreationPrompt"),
        QStringLiteral("linkedinPostCreationPrompt"), QStringLiteral("posterCreationPrompt"),
        QStringLiteral("videoCreationPrompt"), QStringLiteral("memeCreationPrompt") };
    return keys;
}

QCoro::Task<QJsonObject> fetchPrompts()
{
    const QString key = QString::fromLatin1(kPromptsCacheKey);
    const QJsonValue read = co_await DataCache::getOrFetch(key, readPrompts, kCacheSeconds);
    co_return read.isObject() ? read.toObject() : QJsonObject {};
}

QCoro::Task<void> savePrompt(QString key, QString text)
{
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    const RequestBody body = RequestBody::json(QJsonObject { { key, text } });
    const QString url = promptsUrl();
    co_await DioClient::instance().put(url, body);
    DataCache::clear(QString::fromLatin1(kPromptsCacheKey));
}

QCoro::Task<QJsonObject> fetchProfile()
{
    const QString url = profileUrl();
    const HttpResponse response = co_await DioClient::instance().get(url);
    const QJsonValue body = response.json();
    co_return body.isObject() ? profileOf(body.toObject()) : QJsonObject {};
}

QCoro::Task<void> saveResearchContext(QString text)
{
    const RequestBody body = RequestBody::json(QJsonObject { { QStringLiteral("researchContext"), text } });
    const QString url = profileUrl();
    co_await DioClient::instance().put(url, body);
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

QJsonObject profileOf(const QJsonObject &reply)
{
    const QJsonValue nested = reply.value(QStringLiteral("user"));
    return nested.isObject() ? nested.toObject() : reply;
}

} // namespace personalize
