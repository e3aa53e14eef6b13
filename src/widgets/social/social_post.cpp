/*
 * Turns a post from any of three sources into the one SocialPost shape. SocialPost::of picks the
 * converter by the type held: the Facebook and Instagram ones copy typed fields, while fromJson
 * reads loose JSON through the small helpers at the top, which turn a missing or ill-typed value
 * into none or zero instead of failing. The index handed along serves only to make up an id when
 * JSON has none. socialtext::ago stands apart and words the age of a time.
 */
#include "widgets/social/social_post.h"

#include <QJsonArray>
#include <cmath>

namespace {

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// The first key whose value is not null, for maps whose senders name one
// thing under several keys.
QJsonValue firstOf(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority: with likeCount null and likes 5 the result is 5. An
    // empty string is not null, so it still wins: text "" beside caption "Hi" yields "", which
    // textOf then turns into no text.
    for (const char *key : keys) {
        QJsonValue value = json.value(QLatin1String(key));
        if (!value.isNull() && !value.isUndefined())
            return value;
    }
    return QJsonValue();
}

// Numbers and booleans become text too, so an id sent as 42 reads "42". Null, a missing value, a
// list, a map and an empty string all give none.
std::optional<QString> textOf(const QJsonValue &value)
{
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 15);
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A count only when the value is a whole number: a numeric text, a list
// or a map counts nothing.
qint64 wholeCount(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    // 3.0 counts as 3, while 3.5 counts as 0 rather than being rounded.
    const double number = value.toDouble();
    if (number != std::floor(number))
        return 0;
    return qint64(number);
}

// Text is read as an ISO date, first with milliseconds and then without. A number is taken as
// whole seconds since the epoch and turned into local time; one with a fraction, like any other
// kind of value, gives none.
std::optional<QDateTime> timeOf(const QJsonValue &value)
{
    if (value.isString()) {
        QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (!time.isValid())
            time = QDateTime::fromString(value.toString(), Qt::ISODate);
        return time.isValid() ? std::optional(time) : std::nullopt;
    }
    if (value.isDouble() && value.toDouble() == std::floor(value.toDouble()))
        return QDateTime::fromSecsSinceEpoch(qint64(value.toDouble())).toLocalTime();
    return std::nullopt;
}

} // namespace

QStringList SocialPost::pictures() const
{
    if (!imageUrls.isEmpty())
        return imageUrls;
    if (imageUrl && !imageUrl->isEmpty())
        return { *imageUrl };
    return {};
}

SocialPost SocialPost::of(const SocialPostItem &item, int index)
{
    if (const auto *facebook = std::get_if<FacebookPost>(&item))
        return fromFacebook(*facebook);
    if (const auto *instagram = std::get_if<InstagramPost>(&item))
        return fromInstagram(*instagram);
    // The variant has three alternatives and two are ruled out above, so this std::get cannot
    // throw.
    return fromJson(std::get<QJsonValue>(item), index);
}

SocialPost SocialPost::fromFacebook(const FacebookPost &post)
{
    SocialPost shaped;
    shaped.id = post.id;
    shaped.text = nonEmpty(post.message);
    shaped.imageUrl = nonEmpty(post.imageUrl);
    shaped.imageUrls = post.imageUrls;
    shaped.videoUrl = nonEmpty(post.videoUrl);
    shaped.isVideo = post.isVideo();
    shaped.type = post.type;
    shaped.timestamp = post.createdTime;
    shaped.likes = post.likeCount;
    shaped.comments = post.commentCount;
    shaped.shares = post.shareCount;
    return shaped;
}

// For a video the media URL is the film itself, so the picture comes from the thumbnail and falls
// back to the media URL only when there is none. The list of pictures stays empty, which makes
// pictures() use imageUrl; shares stays 0.
SocialPost SocialPost::fromInstagram(const InstagramPost &post)
{
    SocialPost shaped;
    shaped.id = post.id;
    shaped.text = nonEmpty(post.caption);
    const QString kind = post.mediaType.value_or(QString());
    shaped.isVideo = kind == QLatin1String("VIDEO") || kind == QLatin1String("REEL");
    if (shaped.isVideo) {
        shaped.imageUrl = nonEmpty(post.thumbnailUrl) ? nonEmpty(post.thumbnailUrl) : nonEmpty(post.mediaUrl);
        shaped.videoUrl = nonEmpty(post.mediaUrl);
    } else {
        shaped.imageUrl = nonEmpty(post.mediaUrl);
    }
    shaped.timestamp = post.timestamp;
    shaped.likes = post.likeCount;
    shaped.comments = post.commentCount;
    return shaped;
}

SocialPost SocialPost::fromJson(const QJsonValue &value, int index)
{
    SocialPost shaped;
    // A value that is no object keeps every default but the id: the fourth item of a list (index
    // 3) becomes "unknown_3".
    if (!value.isObject()) {
        shaped.id = QStringLiteral("unknown_") + QString::number(index);
        return shaped;
    }
    const QJsonObject json = value.toObject();
    shaped.text = textOf(firstOf(json, { "text", "caption", "message" }));
    shaped.imageUrl = textOf(firstOf(json, { "imageUrl", "displayUrl", "mediaUrl" }));
    shaped.videoUrl = textOf(json.value(QLatin1String("videoUrl")));
    // One sign of a video is enough. videoUrl has to be read before this line, as having one is
    // the third sign.
    shaped.isVideo = json.value(QLatin1String("isVideo")).toBool(false)
        || json.value(QLatin1String("postType")).toString() == QLatin1String("video") || shaped.videoUrl.has_value();
    // Entries that are not text, or are empty, are skipped. If none is left the list stays empty
    // and pictures() falls back to imageUrl.
    if (const QJsonValue urls = json.value(QLatin1String("imageUrls")); urls.isArray()) {
        for (const QJsonValue &url : urls.toArray())
            if (url.isString() && !url.toString().isEmpty())
                shaped.imageUrls.append(url.toString());
    }
    shaped.timestamp = timeOf(firstOf(json, { "timestamp", "created_time", "takenAtTimestamp", "createdTime" }));
    shaped.likes = wholeCount(firstOf(json, { "likeCount", "likes" }));
    shaped.comments = wholeCount(firstOf(json, { "commentCount", "comments" }));
    shaped.shares = wholeCount(firstOf(json, { "shareCount", "shares" }));
    // A public metrics value that is not a map does not end the search; statistics is tried next.
    if (const QJsonValue metrics = firstOf(json, { "public_metrics", "publicMetrics" }); metrics.isObject())
        shaped.metrics = metrics.toObject();
    else if (const QJsonValue statistics = json.value(QLatin1String("statistics")); statistics.isObject())
        shaped.metrics = statistics.toObject();
    const QJsonValue id = json.value(QLatin1String("id"));
    if (std::optional<QString> text = textOf(id))
        shaped.id = *text;
    else
        shaped.id = QStringLiteral("scraped_") + QString::number(index);
    return shaped;
}

// Divisions drop the remainder, so 5400 seconds reads "1h ago" and 30 days 23 hours still "30d
// ago"; the date starts at 31 whole days. For a time ahead of now the seconds are negative: they
// pass every test for days and hours and end at "Just now".
QString socialtext::ago(const QDateTime &time, const QDateTime &now)
{
    const qint64 seconds = time.secsTo(now);
    const qint64 days = seconds / 86400;
    if (days > 30) {
        const QDate date = time.toLocalTime().date();
        return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
    }
    if (days > 0)
        return QString::number(days) + QStringLiteral("d ago");
    if (seconds / 3600 > 0)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds < 60)
        return QStringLiteral("Just now");
    return QString::number(seconds / 60) + QStringLiteral("m ago");
}
