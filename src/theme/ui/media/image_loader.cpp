#include "theme/ui/media/image_loader.h"

#include "utils/process_wide.h"

#include <QBuffer>
#include <QCache>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent>
#include <stdexcept>

namespace {

ImageLoader *g_loader = nullptr;
const ProcessWide::Registrar kLoaderReset("ImageLoader.current", [] { g_loader = nullptr; });

// The decoder's own ceiling, in megabytes, as a second guard.
constexpr int kAllocationLimitMb = 256;
constexpr int kCacheCost = 64 * 1024 * 1024;

// Aborts a reply that is no image (a video given as its own thumbnail must
// not be downloaded whole) or that grows past the download cap.
void guardReply(QNetworkReply *reply, const std::shared_ptr<bool> &refused)
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refused] {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (!type.isEmpty() && !type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) {
            *refused = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, refused](qint64 received, qint64 total) {
        if (received > ImageDecoding::kMaxDownloadBytes || total > ImageDecoding::kMaxDownloadBytes) {
            *refused = true;
            reply->abort();
        }
    });
}

QFuture<QImage> decodeOnWorker(const QByteArray &bytes, QSize target)
{
    return QtConcurrent::run([bytes, target] { return ImageDecoding::decode(bytes, target); });
}

} // namespace

QImage ImageDecoding::decode(const QByteArray &bytes, QSize target)
{
    if (bytes.isEmpty() || bytes.size() > kMaxDownloadBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    if (target.isValid() && !target.isEmpty() && (size.width() > target.width() || size.height() > target.height()))
        reader.setScaledSize(size.scaled(target, Qt::KeepAspectRatioByExpanding));
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    QImage image = reader.read();
    return image;
}

QByteArray ImageDecoding::formatOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

ImageLoader *ImageLoader::current()
{
    return g_loader;
}

void ImageLoader::install(ImageLoader *loader)
{
    g_loader = loader;
}

struct NetworkImageLoader::Private
{
    QNetworkAccessManager network;
    QCache<QString, QImage> cache { kCacheCost };
};

NetworkImageLoader::NetworkImageLoader()
    : d(std::make_shared<Private>())
{ }

NetworkImageLoader::~NetworkImageLoader() = default;

QCoro::Task<QByteArray> NetworkImageLoader::fetch(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw std::runtime_error("not an http(s) address");
    const std::shared_ptr<Private> state = d;
    QNetworkRequest request(url);
    // Like every request of the client: a redirect only on the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QPointer<QNetworkReply> reply = state->network.get(request);
    // Shared with the handlers, which may outlive this frame.
    const auto refused = std::make_shared<bool>(false);
    guardReply(reply, refused);
    co_await reply.data();
    if (!reply)
        throw std::runtime_error("the download went away");
    reply->deleteLater();
    if (*refused || reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("the image could not be downloaded");
    co_return reply->readAll();
}

QCoro::Task<QImage> NetworkImageLoader::load(QUrl url, QSize target)
{
    const std::shared_ptr<Private> state = d;
    const QString key = url.toString() + QLatin1Char('@') + QString::number(target.width()) + QLatin1Char('x')
        + QString::number(target.height());
    if (QImage *cached = state->cache.object(key))
        co_return *cached;
    QByteArray bytes;
    try {
        bytes = co_await fetch(url);
    } catch (const std::exception &) {
        co_return QImage();
    }
    QImage image = co_await decodeOnWorker(bytes, target);
    if (!image.isNull())
        state->cache.insert(key, new QImage(image), int(std::min<qint64>(image.sizeInBytes(), kCacheCost)));
    co_return image;
}
