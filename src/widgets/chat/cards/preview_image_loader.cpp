#include "widgets/chat/cards/preview_image_loader.h"

#include "utils/process_wide.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDebug>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::optional<QImage> decodeScaled(const QByteArray &bytes, QSize box, int maxSidePx, int allocationLimitMb)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(allocationLimitMb);
    const QSize source = reader.size();
    if (!source.isValid() || source.width() > maxSidePx || source.height() > maxSidePx)
        return std::nullopt;
    if (box.isValid() && (source.width() > box.width() * 2 || source.height() > box.height() * 2))
        reader.setScaledSize(source.scaled(box * 2, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

constexpr const char *kTooLarge = "previewTooLarge";

// A body past the cap is not read to its end: the reply is aborted and marked.
void abortWhenLarger(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            reply->setProperty(kTooLarge, true);
            reply->abort();
        }
    });
}

// Decoding runs off the user interface thread.
QFuture<std::optional<QImage>> decodeInBackground(
    const QByteArray &bytes, QSize box, const PreviewImageLoader::Limits &limits)
{
    return QtConcurrent::run(
        [data = bytes, box, limits] { return decodeScaled(data, box, limits.maxSidePx, limits.allocationLimitMb); });
}

} // namespace

PreviewImageLoader &PreviewImageLoader::instance()
{
    static PreviewImageLoader loader;
    static const ProcessWide::Registrar reset("PreviewImageLoader", [] { loader.resetForTesting(); });
    return loader;
}

PreviewImageLoader::PreviewImageLoader()
    : m_network(new QNetworkAccessManager(this))
{
    // Cost in kilobytes: about 64 MB of decoded thumbnails.
    m_cache.setMaxCost(64 * 1024);
    m_network->setCookieJar(nullptr);
}

bool PreviewImageLoader::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void PreviewImageLoader::resetForTesting()
{
    m_cache.clear();
    m_limits = Limits {};
    m_network->clearAccessCache();
}

QCoro::Task<std::optional<QImage>> PreviewImageLoader::load(QString url, QSize box)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!isFetchable(parsed)) {
        qDebug().noquote() << "[PreviewImageLoader] not an http(s) picture:" << url.left(200);
        co_return std::nullopt;
    }
    const QString key = parsed.toString() + QLatin1Char('@') + QString::number(box.width()) + QLatin1Char('x')
        + QString::number(box.height());
    if (const QImage *cached = m_cache.object(key))
        co_return *cached;
    QPointer<PreviewImageLoader> self(this);
    const std::optional<QByteArray> bytes = co_await fetch(parsed);
    if (!self || !bytes)
        co_return std::nullopt;
    QFuture<std::optional<QImage>> decoding = decodeInBackground(*bytes, box, m_limits);
    const std::optional<QImage> image = co_await decoding;
    if (!self)
        co_return std::nullopt;
    if (!image) {
        qDebug().noquote() << "[PreviewImageLoader] could not decode" << parsed.toString();
        co_return std::nullopt;
    }
    m_cache.insert(key, new QImage(*image), qMax<qsizetype>(1, image->sizeInBytes() / 1024));
    co_return image;
}

QCoro::Task<std::optional<QByteArray>> PreviewImageLoader::fetch(QUrl url)
{
    QNetworkRequest request(url);
    // Same origin only: a picture host cannot bounce the load elsewhere (to
    // a private address or another scheme).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(m_limits.timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    const qint64 maxBytes = m_limits.maxBytes;
    abortWhenLarger(reply, maxBytes);
    co_await reply;
    reply->deleteLater();
    if (reply->property(kTooLarge).toBool()) {
        qDebug().noquote() << "[PreviewImageLoader] too large, dropped" << url.toString();
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "[PreviewImageLoader] load failed" << url.toString() << reply->errorString();
        co_return std::nullopt;
    }
    QByteArray bytes = reply->readAll();
    if (bytes.size() > maxBytes)
        co_return std::nullopt;
    co_return bytes;
}
