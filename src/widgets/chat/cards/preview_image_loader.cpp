/*
 * Turns a picture URL into a decoded thumbnail in four steps: refuse URLs that cannot be fetched,
 * look in the memory cache, download under the limits, then decode on a worker thread. Steps that
 * fail give none and leave the cache as it was. The cache and the limits are members of the one
 * shared loader and are touched only outside the worker, which gets copies. Each wait in a load is
 * followed by a check that the loader still exists.
 */
#include "widgets/chat/cards/preview_image_loader.h"

#include "theme/ui/media/capped_fetch.h"
#include "utils/process_wide.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDebug>
#include <QImageReader>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
    // The size is read ahead of the pixels, so an oversized or unreadable picture is turned away
    // before the decoder allocates an image for it.
    if (!source.isValid() || source.width() > maxSidePx || source.height() > maxSidePx)
        return std::nullopt;
    // Decodes at up to twice the box, so a thumbnail keeps detail without holding the full source.
    // A 4000x3000 source for a 100x100 box is read at 266x200: the shorter side reaches 200 and
    // the longer one overshoots. A 150x150 source is read as it is.
    if (box.isValid() && (source.width() > box.width() * 2 || source.height() > box.height() * 2))
        reader.setScaledSize(source.scaled(box * 2, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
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

PreviewImageLoader::~PreviewImageLoader()
{
    abortFetches();
}

// A reply deleted with its manager never reports its end, so the load
// waiting on it would stay suspended for good, with all it holds: the
// downloads still going end now, while they can still finish (as failed
// loads, which show the placeholder).
void PreviewImageLoader::abortFetches()
{
    // The list is taken before the first abort, because aborting makes a reply report its end at
    // once and can resume the load that waits on it.
    const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reply : replies)
        reply->abort();
}

bool PreviewImageLoader::isFetchable(const QUrl &url)
{
    return cappedfetch::isFetchable(url);
}

void PreviewImageLoader::resetForTesting()
{
    abortFetches();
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
    // The box is part of the key, since one picture decoded for 64x48 and for 200x200 gives two
    // different images.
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
    // The cost is in kilobytes and at least 1, so tiny pictures still count: a 200x150 picture at
    // 4 bytes a pixel costs 117, one of 512 bytes costs 1. The cache owns the new copy and may
    // drop it at any insert, so the caller is given the local image instead.
    m_cache.insert(key, new QImage(*image), qMax<qsizetype>(1, image->sizeInBytes() / 1024));
    co_return image;
}

QCoro::Task<std::optional<QByteArray>> PreviewImageLoader::fetch(QUrl url)
{
    const cappedfetch::Limits limits { m_limits.maxBytes, m_limits.timeoutMs, m_limits.maxRedirects, false };
    cappedfetch::Result result = co_await cappedfetch::get(m_network, url, limits);
    if (!result.ok()) {
        qDebug().noquote() << "[PreviewImageLoader] load failed" << url.toString() << result.failure;
        co_return std::nullopt;
    }
    co_return std::move(result.bytes);
}
