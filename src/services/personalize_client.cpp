/*
 * Reads and saves the user's prompts and profile, and adds tracked sources, through a client the
 * caller provides. Prompts are read through DataCache under one key, and a save clears that entry
 * so the next read asks the service again; the profile is requested anew on each call. Adding a
 * tracker rests on one table, which gives both the path and the shape of the body for a type. The
 * client is held by pointer while a request is waiting, so it must outlive the returned task.
 */
#include "services/personalize_client.h"

#include "config/env_config.h"
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QJsonValue>
#include <QLocale>
#include <stdexcept>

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

QCoro::Task<QJsonValue> readPrompts(DioClient *client)
{
    const QString url = promptsUrl();
    const HttpResponse response = co_await client->get(url);
    co_return response.json();
}

QCoro::Task<QJsonObject> promptsThrough(DioClient *client)
{
    const QString key = QString::fromLatin1(kPromptsCacheKey);
    // The cache may refresh behind the caller, after it is gone: the reader
    // holds the client, which outlives every page.
    DioClient *reader = client;
    const QJsonValue read = co_await DataCache::getOrFetch(
        key, [reader] { return readPrompts(reader); }, kCacheSeconds);
    // A reply that is not an object reads as an empty one, so callers can look up keys without
    // checking its shape.
    co_return read.isObject() ? read.toObject() : QJsonObject {};
}

QCoro::Task<void> savePromptThrough(DioClient *client, QString key, QString text)
{
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    const RequestBody body = RequestBody::json(QJsonObject { { key, text } });
    const QString url = promptsUrl();
    try {
        co_await client->put(url, body);
    } catch (...) {
        // What the service holds now is unknown: the next read asks it.
        DataCache::clear(QString::fromLatin1(kPromptsCacheKey));
        // The caller still learns of the failure; clearing the cache only keeps later reads from
        // showing a text that may be out of date.
        throw;
    }
    // Cleared after the request, not before: a read made while the save was under way could
    // otherwise put the old prompts back in the cache.
    DataCache::clear(QString::fromLatin1(kPromptsCacheKey));
}

// How one type of source is added. The fields point at string literals, which lets the table be
// constexpr and its rows be handed out by pointer.
struct TrackerKind
{
    const char *type;
    const char *path;
    // The key the address goes under; none: the news body.
    const char *addressKey;
};

constexpr TrackerKind kTrackerKinds[] = {
    { "news", "/tracking/news/feeds", nullptr },
    { "twitter", "/tracking/twitter", "username" },
    { "youtube", "/tracking/youtube", "channelUrl" },
    { "facebook", "/tracking/facebook", "pageUrl" },
    { "instagram", "/tracking/instagram", "username" },
    { "reddit", "/tracking/reddit", "communityUrl" },
};

// The match is exact, case included, and an unknown type gives null. The row returned lives in the
// static table, so the pointer stays valid.
const TrackerKind *trackerKindOf(const QString &type)
{
    for (const TrackerKind &kind : kTrackerKinds)
        if (type == QLatin1String(kind.type))
            return &kind;
    return nullptr;
}

} // namespace

const QStringList &promptKeys()
{
    // Built on the first call and shared afterwards, so the reference stays valid for callers that
    // keep it.
    static const QStringList keys { QStringLiteral("relevancePrompt"), QStringLiteral("tweetCreationPrompt"),
        QStringLiteral("linkedinPostCreationPrompt"), QStringLiteral("posterCreationPrompt"),
        QStringLiteral("videoCreationPrompt"), QStringLiteral("memeCreationPrompt") };
    return keys;
}

QCoro::Task<QJsonObject> fetchPrompts(DioClient &client)
{
    return promptsThrough(&client);
}

QCoro::Task<void> savePrompt(DioClient &client, QString key, QString text)
{
    // Not a coroutine itself: the key and text move into the parameters of savePromptThrough,
    // whose frame keeps them until the save ends.
    return savePromptThrough(&client, std::move(key), std::move(text));
}

QCoro::Task<QJsonObject> fetchProfile(DioClient *client)
{
    const QString url = profileUrl();
    const HttpResponse response = co_await client->get(url);
    const QJsonValue body = response.json();
    // Goes through profileOf, so callers get the same flat object whether or not the service
    // wrapped it.
    co_return body.isObject() ? profileOf(body.toObject()) : QJsonObject {};
}

QCoro::Task<void> saveResearchContext(DioClient *client, QString text)
{
    // Only this one key is sent. No cache entry needs clearing afterwards, since fetchProfile
    // keeps none.
    const RequestBody body = RequestBody::json(QJsonObject { { QStringLiteral("researchContext"), text } });
    const QString url = profileUrl();
    co_await client->put(url, body);
}

std::optional<QString> trackerAddPath(const QString &type)
{
    const TrackerKind *kind = trackerKindOf(type);
    if (!kind)
        return std::nullopt;
    return QString::fromLatin1(kind->path);
}

QJsonObject trackerAddBody(const QString &type, const TrackerFields &fields)
{
    const TrackerKind *kind = trackerKindOf(type);
    // For "twitter" a url field of " someone " becomes {"username": "someone"}; the name and
    // description are not sent for such types.
    if (kind && kind->addressKey)
        return { { QLatin1String(kind->addressKey), fields.url.trimmed() } };
    // News has no address key and sends all three fields. An unknown type would get this body too,
    // but addTracker refuses it before building one.
    return { { QStringLiteral("name"), fields.name.trimmed() }, { QStringLiteral("url"), fields.url.trimmed() },
        { QStringLiteral("description"), fields.description.trimmed() } };
}

QCoro::Task<void> addTracker(DioClient *client, QString type, TrackerFields fields)
{
    const std::optional<QString> path = trackerAddPath(type);
    // Thrown inside the coroutine, so the error reaches the caller when the task is awaited, and
    // before any request is made.
    if (!path)
        throw std::invalid_argument(("Unknown tracker type: " + type).toStdString());
    // A source added twice would be tracked twice: the request is sent once.
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    QString url = DioClient::url(*path);
    RequestBody body = RequestBody::json(trackerAddBody(type, fields)).sentOnce();
    // The reply's content is dropped: the caller learns how it went only by whether awaiting this
    // throws.
    QCoro::Task<HttpResponse> sending = client->post(std::move(url), std::move(body));
    (void)co_await std::move(sending);
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Writes the fewest digits that read back as the same number, so 42 gives "42" and 0.1 gives
    // "0.1" with no trailing noise. Booleans, null and nested values end as an empty text below.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

QJsonObject profileOf(const QJsonObject &reply)
{
    const QJsonValue nested = reply.value(QStringLiteral("user"));
    // Accepts both {"user": {...}} and the bare fields. A "user" that is missing or not an object
    // leaves the reply as it is.
    return nested.isObject() ? nested.toObject() : reply;
}

} // namespace personalize
