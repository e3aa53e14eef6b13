/*
 * Fetches preview pictures from the web and keeps the decoded ones in a cache. image() answers at
 * once, from the cache or with a null image, and queues an unknown URL; a limited number of
 * downloads run together, and each hands its bytes to a worker thread to decode. The results come
 * back to the loader's own thread, where all the shared sets and counters are changed. Each step
 * carries the generation it began in, so results from before a reset are dropped.
 */
#include "widgets/chat/attachment_image_loader.h"

#include "theme/ui/media/capped_fetch.h"
#include "utils/process_wide.h"

#include <QBuffer>
#include <QDebug>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

namespace {

QImage decodeScaled(const QByteArray &bytes, int maxEdge, int decodeLimitMb)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(decodeLimitMb);
    const QSize full = reader.size();
    // The scaled size must be set before read(). With an edge of 400, a 1600 x 1200 picture comes
    // out at 400 x 300; smaller ones keep their size.
    if (full.isValid() && (full.width() > maxEdge || full.height() > maxEdge))
        reader.setScaledSize(full.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

AttachmentImageLoader &AttachmentImageLoader::instance()
{
    // Never deleted, so the reset hook can use the pointer for the whole run.
    static AttachmentImageLoader *loader = new AttachmentImageLoader;
    static const ProcessWide::Registrar reset("AttachmentImageLoader", [] { loader->resetForTesting(); });
    return *loader;
}

AttachmentImageLoader::AttachmentImageLoader()
    : m_network(new QNetworkAccessManager(this))
{
    // No cookie jar: a preview never carries the user's cookies.
    m_network->setCookieJar(nullptr);
    m_images.setMaxCost(64 * 1024 * 1024);
}

void AttachmentImageLoader::setLimitsForTesting(Limits limits)
{
    m_limits = limits;
}

void AttachmentImageLoader::resetForTesting()
{
    // Running downloads and decodes are not cancelled; the new number makes their handlers return
    // early.
    ++m_generation;
    m_images.clear();
    m_failed.clear();
    m_loading.clear();
    m_queue.clear();
    m_inFlight = 0;
    m_limits = {};
}

AttachmentImageLoader::State AttachmentImageLoader::state(const QString &url) const
{
    // A picture the cache has evicted reads as None, and the next image() call loads it again.
    if (m_images.contains(url))
        return State::Ready;
    if (m_failed.contains(url))
        return State::Failed;
    if (m_loading.contains(url))
        return State::Loading;
    return State::None;
}

QImage AttachmentImageLoader::image(const QString &url)
{
    if (const QImage *cached = m_images.object(url))
        return *cached;
    if (m_failed.contains(url) || m_loading.contains(url))
        return {};
    // A refused URL emits imageFailed before image() returns.
    if (!cappedfetch::isFetchable(QUrl(url, QUrl::StrictMode))) {
        fail(url, QStringLiteral("only http and https previews load"));
        return {};
    }
    // Marked before the download starts, so repeated paints do not queue the same URL twice.
    m_loading.insert(url);
    m_queue.enqueue(url);
    startNext();
    return {};
}

void AttachmentImageLoader::startNext()
{
    while (m_inFlight < m_limits.maxInFlight && !m_queue.isEmpty())
        start(m_queue.dequeue());
}

void AttachmentImageLoader::start(const QString &url)
{
    ++m_inFlight;
    const int generation = m_generation;
    QNetworkReply *reply = cappedfetch::start(
        *m_network, QUrl(url), { m_limits.maxBytes, m_limits.timeoutMs, m_limits.maxRedirects, false });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, generation] {
        reply->deleteLater();
        // Must come before the decrement: the reset has already set the counter to zero.
        if (generation != m_generation)
            return;
        // The slot is freed before decoding, so maxInFlight limits downloads and not decodes.
        --m_inFlight;
        if (const QString failure = cappedfetch::failureOf(reply); !failure.isEmpty())
            fail(url, failure);
        else
            decode(url, reply->readAll());
        startNext();
    });
}

void AttachmentImageLoader::decode(const QString &url, QByteArray bytes)
{
    const int generation = m_generation;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QImage image = watcher->result();
        if (image.isNull()) {
            fail(url, QStringLiteral("not a picture that decodes within the limits"));
            return;
        }
        m_loading.remove(url);
        // The cost is the picture's bytes, capped at the cache's maximum because insert() discards
        // anything dearer. The cache owns the copy.
        m_images.insert(url, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), 64 * 1024 * 1024)));
        emit imageReady(url);
    });
    // Copied so that the worker does not read m_limits from its own thread.
    const int maxEdge = m_limits.maxEdge;
    const int limit = m_limits.decodeLimitMb;
    watcher->setFuture(
        QtConcurrent::run([bytes = std::move(bytes), maxEdge, limit] { return decodeScaled(bytes, maxEdge, limit); }));
}

void AttachmentImageLoader::fail(const QString &url, const QString &reason)
{
    // The sets change before the signal, so a slot that asks state() sees Failed.
    m_loading.remove(url);
    m_failed.insert(url);
    qDebug().noquote() << QStringLiteral("[AttachmentImage] %1 not loaded: %2").arg(url, reason);
    emit imageFailed(url);
}
