#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Loads the small pictures rows show (image attachments, previews) from
// outside URLs. Only http and https; no credentials and no cookies, ever;
// redirects only within the same origin and at most a few; a time-out, a
// byte cap (the download is aborted past it) and a decode cap, decoding
// scaled down on a worker thread. A failure is remembered and the caller
// draws its icon instead. Loads start when a row is painted, so visible
// rows load first; the view repaints on imageReady.
class AttachmentImageLoader : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        qint64 maxBytes = 10 * 1024 * 1024;
        int timeoutMs = 15000;
        int maxRedirects = 3;
        int maxEdge = 400; // decoded at most this big on its longer side
        int decodeLimitMb = 64;
        int maxInFlight = 4;
    };
    enum class State { None, Loading, Ready, Failed };

    static AttachmentImageLoader &instance();

    // The decoded picture, or a null image while it loads or after it
    // failed. Asking starts the load.
    QImage image(const QString &url);
    State state(const QString &url) const;

    void setLimitsForTesting(Limits limits);
    void resetForTesting();

signals:
    void imageReady(const QString &url);
    void imageFailed(const QString &url);

private:
    AttachmentImageLoader();
    void startNext();
    void start(const QString &url);
    void fail(const QString &url, const QString &reason);
    void decode(const QString &url, QByteArray bytes);

    Limits m_limits;
    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
    QSet<QString> m_loading;
    QQueue<QString> m_queue;
    int m_inFlight = 0;
    int m_generation = 0; // a reset drops what was on its way
};
