/*
 * Resolves addresses, packs each call into a PreparedRequest and hands it to the request pipeline.
 * The verb methods all funnel into request(), so a change there reaches every one of them. Private
 * owns the decorator, notices, refresher and pipeline, which are wired together once and shared by
 * all requests. Addresses are completed in two places: url() adds the base for hosts other than
 * Api, while Api paths stay relative until resolveUrl() runs.
 */
#include "services/http/dio_client.h"

#include "services/http/http_notices.h"
#include "services/http/request_pipeline.h"
#include "services/http/token_refresher.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace {
bool isAbsolute(const QString &url, bool withSockets)
{
    const QString lower = url.left(8).toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || (withSockets && (lower.startsWith(QLatin1String("ws://")) || lower.startsWith(QLatin1String("wss://"))));
}

// Query values are percent-encoded here: QUrlQuery would leave "+" alone,
// and the server reads it as a space.
QUrl resolveUrl(const QString &url, const QUrlQuery &query)
{
    QString text = url;
    if (!isAbsolute(text, true)) {
        QString base = EnvConfig::apiBaseUrl();
        // With the base's last slash removed and a leading one ensured on the path, a base ending
        // in "/v1/" and the path "subjects" join as "/v1/subjects".
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        text = base + (text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text);
    }
    QUrl resolved(text, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QStringList pairs;
        // Items are taken fully decoded so that encoding happens exactly once: a value of "a b&c"
        // becomes "a%20b%26c", and its "&" cannot split the pair.
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
        // A query already in the address is kept and goes first: "/list?x=1" with limit 5 becomes
        // "x=1&limit=5". StrictMode then takes the joined text as already encoded.
        const QString existing = resolved.query(QUrl::FullyEncoded);
        resolved.setQuery(existing.isEmpty() ? pairs.join(QLatin1Char('&'))
                                             : existing + QLatin1Char('&') + pairs.join(QLatin1Char('&')),
            QUrl::StrictMode);
    }
    return resolved;
}

} // namespace

// The four jobs of the client, composed: decoration, refresh, notices and
// the request/error pipeline.
class DioClient::Private
{
public:
    // The owner's d is still unset while this runs, so members may keep the reference they are
    // given but must not call owner methods that use d.
    explicit Private(DioClient *owner)
        : nam(new QNetworkAccessManager(owner))
        , notices(owner)
        , refresher(*owner, decorator)
        , pipeline(decorator, refresher, notices)
    { }

    // A raw pointer, because the manager is a QObject child of the client and is deleted with it.
    QNetworkAccessManager *nam;
    bool initialized = false;
    // Members are built in declaration order, not in the order of the initializer list. The
    // decorator has to stand before the refresher, and all three before the pipeline, since they
    // are constructor arguments of what follows.
    RequestDecorator decorator;
    HttpNotices notices;
    TokenRefresher refresher;
    RequestPipeline pipeline;
};

DioClient &DioClient::instance()
{
    // Lives for the process; never destroyed after the application object.
    static DioClient *client = new DioClient;
    // The lambda needs no capture because client is a static, and it is set before this line runs.
    // The registration happens once, on the first call.
    static const ProcessWide::Registrar reset("DioClient", [] { client->resetForTesting(); });
    return *client;
}

DioClient::DioClient()
    : d(std::make_unique<Private>(this))
{ }

// Defaulted here and not in the header because unique_ptr needs the complete Private type to
// delete it.
DioClient::~DioClient() = default;

QCoro::Task<void> DioClient::init()
{
    // No I/O here: the handlers are in place from the first request, so a
    // start-up failure can never leave the client without them.
    if (!d->initialized) {
        qDebug().noquote() << QStringLiteral("[DioClient] Initializing interceptors...");
        d->initialized = true;
    }
    co_return;
}

bool DioClient::isInitialized() const
{
    return d->initialized;
}

QString DioClient::url(const QString &path, MicroserviceHost host)
{
    if (isAbsolute(path, true))
        return path;
    QString withSlash = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    // An Api path comes back relative, for example "/subjects", and is only usable with this
    // client, which adds the base when the request is sent.
    if (host == MicroserviceHost::Api)
        return withSlash;
    QString base = baseUrlFor(host);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + withSlash;
}

QString DioClient::baseUrlFor(MicroserviceHost host)
{
    return EnvConfig::baseUrlFor(host);
}

QCoro::Task<HttpResponse> DioClient::get(QString url, QUrlQuery query, RequestOptions options)
{
    return request("GET", std::move(url), {}, std::move(options), query);
}

QCoro::Task<HttpResponse> DioClient::post(QString url, RequestBody body, RequestOptions options)
{
    return request("POST", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::put(QString url, RequestBody body, RequestOptions options)
{
    return request("PUT", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::patch(QString url, RequestBody body, RequestOptions options)
{
    return request("PATCH", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::del(QString url, RequestBody body, RequestOptions options)
{
    return request("DELETE", std::move(url), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::request(
    QByteArray method, QString url, RequestBody body, RequestOptions options, QUrlQuery query)
{
    PreparedRequest p;
    p.method = method.toUpper();
    p.url = resolveUrl(url, query);
    p.body = std::move(body);
    p.options = std::move(options);
    // Both values are read before the pipeline runs, so they describe the moment the request was
    // issued and not the moment its reply arrives.
    p.epoch = d->pipeline.epoch();
    p.generation = d->pipeline.generation();
    co_return co_await d->pipeline.run(d->nam, std::move(p));
}

QCoro::Task<bool> DioClient::ensureValidToken()
{
    // True covers two cases: the token was still good and nothing was sent, or it was expired and
    // the refresh worked.
    const bool expired = co_await d->refresher.isAccessTokenExpired();
    if (!expired)
        co_return true;
    const bool refreshed = co_await d->refresher.attemptTokenRefresh();
    co_return refreshed;
}

QNetworkAccessManager *DioClient::networkAccessManager() const
{
    return d->nam;
}

RequestDecorator &DioClient::decorator()
{
    return d->decorator;
}

void DioClient::setReconnectHandler(ReconnectHandler handler)
{
    d->notices.setReconnectHandler(std::move(handler));
}

void DioClient::markSessionEnded()
{
    d->pipeline.markSessionEnded();
}

void DioClient::resetForTesting()
{
    // The new manager takes over first, so later requests do not join the old one. A pointer got
    // earlier from networkAccessManager() refers to the old manager and must be fetched again.
    QNetworkAccessManager *old = d->nam;
    d->nam = new QNetworkAccessManager(this);
    d->refresher.reset();
    d->pipeline.reset();
    d->notices.reset();
    d->decorator.resetForTesting();
    // The old manager goes once what it still carries has ended: deleted at
    // once, it would take its replies along unfinished, and their requests
    // would wait for good.
    auto unfinished = std::make_shared<int>(0);
    // Replies are children of the manager that made them, so this finds what the old one still
    // carries.
    for (QNetworkReply *reply : old->findChildren<QNetworkReply *>()) {
        if (reply->isFinished())
            continue;
        ++*unfinished;
        // The shared counter outlives this function inside the lambdas. With two running replies
        // it goes 2, 1, 0, and the last to finish deletes the manager. Passing old as the context
        // drops the connection if the manager goes first.
        connect(reply, &QNetworkReply::finished, old, [old, unfinished] {
            if (--*unfinished == 0)
                old->deleteLater();
        });
    }
    // With nothing running, no finished signal would come to trigger the deletion, so it is done
    // here.
    if (*unfinished == 0)
        old->deleteLater();
}

void DioClient::setClockForTesting(std::function<qint64()> nowMs)
{
    d->refresher.setClock(std::move(nowMs));
}
