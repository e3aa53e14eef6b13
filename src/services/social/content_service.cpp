/*
 * Loads pages of social content and single posts, with pages going through DataCache. fetchContent
 * gives the cache a fetch function; when that runs, it requests the page, parses it, leaves the
 * parsed updates in a shared holder and returns their JSON for storing. If it does not run, the
 * updates are rebuilt from the stored JSON. The fetch methods turn exceptions into a debug line
 * and none, while readPostByPlatformId lets them through.
 */
#include "services/social/content_service.h"

#include "services/cache/data_cache.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QUrlQuery>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

void contentLine(const QString &text)
{
    qDebug().noquote() << QStringLiteral("[ContentService] ") + text;
}

// The decoded reply: null for an empty body; a body that is not JSON fails.
QJsonValue contentReply(const HttpResponse &response)
{
    // A body of nothing but whitespace counts as empty, and contentItems later turns the null into
    // an empty page instead of an error.
    if (response.body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonValue body = response.json();
    if (body.isUndefined())
        throw JsonShapeError(QStringLiteral("the feed reply is not JSON"));
    return body;
}

// The item list: the body itself, else the first of "items", "data" and
// "content" that is a list; only lists directly under those keys count.
QJsonArray contentItems(const QJsonValue &body)
{
    if (body.isArray()) {
        contentLine(QStringLiteral("Using direct list response"));
        return body.toArray();
    }
    if (body.isNull())
        return {};
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the feed reply is not a list or an object"));
    const QJsonObject object = body.toObject();
    static const char *const kListKeys[][2]
        = { { "items", "items field" }, { "data", "data field" }, { "content", "content field" } };
    // The first key holding a list wins, even if that list is empty: {"items": [], "data": [1, 2]}
    // gives no items, while {"items": {}, "data": [1, 2]} gives two. An object with none of them
    // gives an empty page.
    for (const auto &key : kListKeys) {
        const QJsonValue list = object.value(QLatin1String(key[0]));
        if (list.isArray()) {
            contentLine(QStringLiteral("Using %1 with %2 items").arg(QLatin1String(key[1])).arg(list.toArray().size()));
            return list.toArray();
        }
    }
    return {};
}

QJsonArray writtenUpdates(const QList<SocialUpdate> &updates)
{
    QJsonArray out;
    for (const SocialUpdate &update : updates)
        out.append(update.toJson());
    return out;
}

// Stricter than reading a live page: one bad item fails the whole stored page, which fetchContent
// then reports as none.
QList<SocialUpdate> storedUpdates(const QJsonValue &stored)
{
    if (!stored.isArray())
        throw JsonShapeError(QStringLiteral("the cached feed page is not a list"));
    QList<SocialUpdate> updates;
    for (const QJsonValue &item : stored.toArray()) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("a cached feed item is not an object"));
        updates.append(SocialUpdate::fromJson(item.toObject()));
    }
    return updates;
}

QCoro::Task<QList<SocialUpdate>> fetchContentPage(
    DioClient *client, QString contentType, std::optional<QString> date, int page)
{
    // The kind becomes a path segment, so an unusable one is refused before any request is made.
    if (!ConversationService::isUsableId(contentType))
        throw std::invalid_argument("unusable content kind");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(ContentService::kPageSize));
    if (date && !date->isEmpty())
        query.addQueryItem(QStringLiteral("date"), *date);
    QCoro::Task<HttpResponse> fetching
        = client->get(DioClient::url(QStringLiteral("/content/") + ConversationService::segment(contentType)), query);
    const HttpResponse response = co_await std::move(fetching);
    contentLine(QStringLiteral("Processing response for %1 content").arg(contentType));
    const QJsonValue body = contentReply(response);
    if (body.isObject())
        contentLine(
            QStringLiteral("Response is a Map with keys: ") + body.toObject().keys().join(QStringLiteral(", ")));
    else if (body.isArray())
        contentLine(QStringLiteral("Response is a List with %1 items").arg(body.toArray().size()));
    const QJsonArray items = contentItems(body);
    contentLine(QStringLiteral("Final items count: %1").arg(items.size()));
    // Skipped items make the result shorter than what the server sent, so a short page does not
    // prove that it was the last.
    QList<SocialUpdate> updates;
    // One unreadable item costs only itself, not the page around it.
    for (const QJsonValue &item : items) {
        if (!item.isObject()) {
            contentLine(QStringLiteral("Skipping a %1 item that is not an object").arg(contentType));
            continue;
        }
        // Only a shape error is confined to its item; another exception type leaves the loop and
        // fails the page.
        try {
            QJsonObject copy = item.toObject();
            // The platform is worked out from the item before it is overwritten, and set before
            // parsing, so SocialUpdate::fromJson finds the field filled in.
            copy.insert(QStringLiteral("platform"), ContentService::platformFor(contentType, copy));
            updates.append(SocialUpdate::fromJson(copy));
        } catch (const JsonShapeError &error) {
            contentLine(
                QStringLiteral("Skipping an unreadable %1 item: ").arg(contentType) + QString::fromUtf8(error.what()));
        }
    }
    co_return updates;
}

// The page in its written form for the cache, kept as read in fetched.
QCoro::Task<QJsonValue> fetchAndKeepPage(DioClient *client, QString contentType, std::optional<QString> date, int page,
    std::shared_ptr<std::optional<QList<SocialUpdate>>> fetched)
{
    // The parsed list is kept beside its JSON so that the caller who triggered the fetch need not
    // parse it back.
    QCoro::Task<QList<SocialUpdate>> reading = fetchContentPage(client, contentType, date, page);
    QList<SocialUpdate> updates = co_await std::move(reading);
    *fetched = updates;
    co_return writtenUpdates(updates);
}

} // namespace

// Kind, page, page size and date all shape the reply, so all are in the key; a new query parameter
// must be added here too, or different replies would share one entry. Page 2 of "news" without a
// date gives "content_news_2_" followed by the page size.
QString ContentService::cacheKey(const QString &contentType, const std::optional<QString> &date, int page)
{
    QString key = QStringLiteral("content_%1_%2_%3").arg(contentType).arg(page).arg(kPageSize);
    if (date)
        key += QLatin1Char('_') + *date;
    return key;
}

// Tries the item's own platform, then the feed's kind, then the item's "source" or "type", then
// "updates". An item without a platform in the "news" feed becomes "newspaper". The kind is
// matched with its case, so "News" misses the table and falls through to the item's keys.
QString ContentService::platformFor(const QString &contentType, const QJsonObject &item)
{
    QString own = json::textForm(item.value(QStringLiteral("platform")));
    if (!own.isEmpty())
        return own;
    static const QHash<QString, QString> kFeedPlatforms { { QStringLiteral("twitter"), QStringLiteral("twitter") },
        { QStringLiteral("youtube"), QStringLiteral("youtube") },
        { QStringLiteral("instagram"), QStringLiteral("instagram") },
        { QStringLiteral("reddit"), QStringLiteral("reddit") },
        { QStringLiteral("facebook"), QStringLiteral("facebook") },
        { QStringLiteral("news"), QStringLiteral("newspaper") } };
    if (const auto found = kFeedPlatforms.constFind(contentType); found != kFeedPlatforms.constEnd())
        return *found;
    const std::optional<QString> key = json::firstPresentKey(item, { "source", "type" });
    if (!key)
        return QStringLiteral("updates");
    return json::string(item, *key);
}

QCoro::Task<std::optional<QList<SocialUpdate>>> ContentService::fetchContent(
    QString contentType, std::optional<QString> date, bool forceRefresh, int page)
{
    try {
        // The updates this call fetched itself, handed back as read; a
        // cache hit rebuilds them from their stored form instead.
        auto fetched = std::make_shared<std::optional<QList<SocialUpdate>>>();
        // Bound by value: the coroutine owns copies that outlive the caller.
        DataCache::Fetch fetch = std::bind(&fetchAndKeepPage, &m_client, contentType, date, page, fetched);
        QCoro::Task<QJsonValue> caching
            = DataCache::getOrFetch(cacheKey(contentType, date, page), std::move(fetch), kCacheSeconds, forceRefresh);
        const QJsonValue stored = co_await std::move(caching);
        // This asks whether a fetch has filled the holder, not whether there are updates, so a
        // fetched empty page is returned here too. The first star goes through the shared pointer,
        // the second through the optional.
        if (*fetched)
            co_return **fetched;
        co_return storedUpdates(stored);
    } catch (const std::exception &error) {
        contentLine(QStringLiteral("Failed to fetch %1 content: ").arg(contentType) + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

// Gives none both for a post that does not exist and for a failed read; a caller that must tell
// them apart uses readPostByPlatformId.
QCoro::Task<std::optional<SocialUpdate>> ContentService::fetchPostByPlatformId(QString platform, QString postId)
{
    try {
        QCoro::Task<std::optional<SocialUpdate>> reading = readPostByPlatformId(platform, postId);
        co_return co_await std::move(reading);
    } catch (const std::exception &error) {
        contentLine(
            QStringLiteral("fetchPostByPlatformId(%1, %2): ").arg(platform, postId) + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SocialUpdate>> ContentService::readPostByPlatformId(QString platform, QString postId)
{
    // The platform needs no such check because it travels in the query and not in the path. It is
    // sent in upper case, so "twitter" goes out as "TWITTER".
    if (!ConversationService::isUsableId(postId))
        throw std::invalid_argument("unusable post id");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform.toUpper());
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> fetching = m_client.get(
            DioClient::url(QStringLiteral("/content/post/") + ConversationService::segment(postId)), query);
        response = co_await std::move(fetching);
    } catch (const HttpError &error) {
        // A 404 is an answer, the post is not there, and gives none. Other statuses are thrown on
        // unchanged, so a server error is not mistaken for a missing post.
        if (error.statusCode() == 404) {
            contentLine(QStringLiteral("readPostByPlatformId(%1, %2): not found").arg(platform, postId));
            co_return std::nullopt;
        }
        throw;
    }
    const QJsonValue body = response.json();
    if (!body.isObject())
        co_return std::nullopt;
    co_return SocialUpdate::fromJson(body.toObject());
}
