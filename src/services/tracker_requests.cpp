#include "services/tracker_requests.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <stdexcept>

namespace {

struct TrackerKind
{
    const char *type;
    const char *path;
    // The key the address goes under; none: the news body.
    const char *addressKey;
};

constexpr TrackerKind kKinds[] = {
    { "news", "/tracking/news/feeds", nullptr },
    { "twitter", "/tracking/twitter", "username" },
    { "youtube", "/tracking/youtube", "channelUrl" },
    { "facebook", "/tracking/facebook", "pageUrl" },
    { "instagram", "/tracking/instagram", "username" },
    { "reddit", "/tracking/reddit", "communityUrl" },
};

const TrackerKind *kindOf(const QString &type)
{
    for (const TrackerKind &kind : kKinds)
        if (type == QLatin1String(kind.type))
            return &kind;
    return nullptr;
}

} // namespace

std::optional<QString> TrackerRequests::addPath(const QString &type)
{
    const TrackerKind *kind = kindOf(type);
    if (!kind)
        return std::nullopt;
    return QString::fromLatin1(kind->path);
}

QJsonObject TrackerRequests::addBody(const QString &type, const TrackerFields &fields)
{
    const TrackerKind *kind = kindOf(type);
    if (kind && kind->addressKey)
        return { { QLatin1String(kind->addressKey), fields.url.trimmed() } };
    return { { QStringLiteral("name"), fields.name.trimmed() }, { QStringLiteral("url"), fields.url.trimmed() },
        { QStringLiteral("description"), fields.description.trimmed() } };
}

QCoro::Task<void> TrackerRequests::add(QString type, TrackerFields fields)
{
    const std::optional<QString> path = addPath(type);
    if (!path)
        throw std::invalid_argument(("Unknown tracker type: " + type).toStdString());
    // A source added twice would be tracked twice: the request is sent once.
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    QString url = DioClient::url(*path);
    RequestBody body = RequestBody::json(addBody(type, fields)).sentOnce();
    QCoro::Task<HttpResponse> sending = DioClient::instance().post(std::move(url), std::move(body));
    (void)co_await std::move(sending);
}
