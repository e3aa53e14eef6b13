/*
 * Turns an address into a picture for the UI: load looks in a memory cache, downloads the bytes
 * through fetch, has decode run on a worker thread and stores the result. fetch reports a refusal
 * by throwing, and load turns that into a null image, so widgets have one failure to test for.
 * Both hold the shared Private while suspended. The current loader is kept in a plain pointer that
 * install replaces without deleting the earlier one.
 */
#include "theme/ui/media/image_loader.h"

#include "theme/ui/media/capped_fetch.h"
#include "utils/process_wide.h"

#include <QBuffer>
#include <QCache>
#include <QCoroFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QtConcurrent>
#include <stdexcept>

namespace {

ImageLoader *g_loader = nullptr;
const ProcessWide::Registrar kLoaderReset("ImageLoader.current", [] { g_loader = nullptr; });

// The decoder's own ceiling, in megabytes, as a second guard.
constexpr int kAllocationLimitMb = 256;
constexpr int kCacheCost = 64 * 1024 * 1024;

// The caps of every picture from outside: the download cap, a time-out, a
// few redirects on the same origin, and images only.
const cappedfetch::Limits kFetchLimits { ImageDecoding::kMaxDownloadBytes, 30000, 3, true };

QFuture<QImage> decodeOnWorker(const QByteArray &bytes, QSize target)
{
    // The lambda copies both arguments, as it may still run after the caller's own are gone.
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
    // The product is taken in 64 bits: 100000 by 100000 is 10^10 pixels, which would overflow an
    // int and could slip under the cap.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    // Has to be set before read(). A 4000x3000 picture for a 96x96 target is read at 128x96; one
    // already within the target keeps its own size.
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
    if (!cappedfetch::isFetchable(url))
        throw std::runtime_error("not an http(s) address");
    // Shared with the download, which may outlive the loader.
    const std::shared_ptr<Private> state = d;
    const cappedfetch::Result result = co_await cappedfetch::get(&state->network, url, kFetchLimits);
    if (!result.ok())
        throw std::runtime_error("the image could not be downloaded");
    co_return result.bytes;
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
    // A null result is not cached, so a later call tries again. The cache owns its copy, and the
    // cost is clipped to the whole budget because QCache drops an object at once when it costs
    // more.
    QImage image = co_await decodeOnWorker(bytes, target);
    if (!image.isNull())
        state->cache.insert(key, new QImage(image), int(std::min<qint64>(image.sizeInBytes(), kCacheCost)));
    co_return image;
}
