#include "theme/ui/media/capped_fetch.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Why the caps aborted a reply, kept on the reply itself so the reason
// travels with it to whoever reads it when it finishes.
constexpr const char *kRefusal = "cappedFetchRefusal";

void refuse(QNetworkReply *reply, const QString &why)
{
    if (reply->property(kRefusal).toString().isEmpty())
        reply->setProperty(kRefusal, why);
    reply->abort();
}

} // namespace

namespace cappedfetch {

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QNetworkReply *start(QNetworkAccessManager &network, const QUrl &url, const Limits &limits)
{
    QNetworkRequest request(url);
    // Same origin only: a picture host cannot bounce the load to a private
    // address or another scheme.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(limits.timeoutMs);
    QNetworkReply *reply = network.get(request);
    if (limits.imagesOnly) {
        // A video given as its own thumbnail must not be downloaded whole.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
            const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            if (!type.isEmpty() && !type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
                refuse(reply, QStringLiteral("not an image (%1)").arg(type.left(60)));
        });
    }
    const qint64 maxBytes = limits.maxBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            refuse(reply, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    });
    return reply;
}

QString failureOf(QNetworkReply *reply)
{
    QString refusal = reply->property(kRefusal).toString();
    if (!refusal.isEmpty())
        return refusal;
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return {};
}

QCoro::Task<Result> get(QNetworkAccessManager *network, QUrl url, Limits limits)
{
    if (!isFetchable(url))
        co_return Result { {}, QStringLiteral("only http and https addresses with a host are fetched") };
    QPointer<QNetworkReply> reply = start(*network, url, limits);
    co_await reply.data();
    if (!reply)
        co_return Result { {}, QStringLiteral("the download went away") };
    reply->deleteLater();
    Result result { {}, failureOf(reply) };
    if (result.ok()) {
        result.bytes = reply->readAll();
        // A body without a length can still end past the cap.
        if (result.bytes.size() > limits.maxBytes)
            result = Result { {}, QStringLiteral("larger than %1 bytes").arg(limits.maxBytes) };
    }
    co_return result;
}

} // namespace cappedfetch
