#pragma once

#include "models/social/social_update.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The latest-updates feed on the api host: pages of collected items of one
// content kind, and one post by its platform id, over the client it is built
// on. No state beyond the client; pages are kept for five minutes in the
// shared reply cache (answered at once from the store, refreshed in the
// background). Nothing is thrown (but by readPostByPlatformId): a failure
// writes one "[ContentService] ..." debug line and gives none.
class ContentService
{
public:
    static constexpr int kPageSize = 20;
    static constexpr qint64 kCacheSeconds = 300;

    explicit ContentService(DioClient &client)
        : m_client(client)
    { }

    // contentType is the feed's kind word ("all", "news", "twitter", ...);
    // date a day as yyyy-MM-dd, sent only when not empty; the feed's first page is 0. An item that cannot be read is
    // left out with a debug line.
    QCoro::Task<std::optional<QList<SocialUpdate>>> fetchContent(
        QString contentType, std::optional<QString> date, bool forceRefresh, int page);
    QCoro::Task<std::optional<SocialUpdate>> fetchPostByPlatformId(QString platform, QString postId);
    // The same read for a caller that tells a failed read from a post that
    // is not there: none for a 404 or a reply that is no object, and the
    // failure thrown otherwise (an unusable id included, sent nowhere).
    QCoro::Task<std::optional<SocialUpdate>> readPostByPlatformId(QString platform, QString postId);

    // "content_<type>_<page>_20", plus "_<date>" whenever a date is given
    // (also an empty one).
    static QString cacheKey(const QString &contentType, const std::optional<QString> &date, int page);
    // The item's own platform word, else the feed's, else its source or type,
    // else "updates". A source or type that is not a text throws.
    static QString platformFor(const QString &contentType, const QJsonObject &item);

private:
    DioClient &m_client;
};
