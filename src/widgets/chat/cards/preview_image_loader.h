#pragma once

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

// Loads the small pictures the chat cards preview (media chips, post image
// tiles, video thumbnails). Their URLs are third-party, so a load is a bare
// GET over http or https: no bearer, delegation or brand headers, no cookies,
// no stored credentials; redirects stay on the same origin and are few; the
// transfer is capped in time and bytes, and the decode in pixels. Any failure
// gives none and the card shows its placeholder. Decoded thumbnails are kept
// in a small memory cache; nothing goes to disk.
class PreviewImageLoader : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        qint64 maxBytes = 10 * 1024 * 1024;
        int maxRedirects = 3;
        int timeoutMs = 15000;
        int maxSidePx = 8192; // a larger source is not decoded at all
        int allocationLimitMb = 128;
    };

    static PreviewImageLoader &instance();

    static bool isFetchable(const QUrl &url);

    // The picture scaled to cover the box (aspect kept), or none.
    QCoro::Task<std::optional<QImage>> load(QString url, QSize box);

    void setLimitsForTesting(const Limits &limits) { m_limits = limits; }
    void resetForTesting();

private:
    PreviewImageLoader();
    ~PreviewImageLoader() override;

    void abortFetches();

    QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);

    QNetworkAccessManager *m_network;
    Limits m_limits;
    QCache<QString, QImage> m_cache;
};
