#include "models/social/sm_account.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <initializer_list>

// Hand-written rather than declared with the record field table: every field
// tries a list of alias keys (and some the platforms' nested objects), which
// the table's one key per field cannot express.

namespace {

bool smHasValue(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

// The value of the first key that has one; undefined when none has.
QJsonValue smFirstValue(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    const std::optional<QString> key = json::firstPresentKey(json, keys);
    return key ? json.value(*key) : QJsonValue(QJsonValue::Undefined);
}

// An integer as it is, a numeric text parsed, any other number truncated
// toward zero (none beyond the 64-bit range); anything else none.
std::optional<qint64> smParseInt(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    if (!value.isDouble())
        return std::nullopt;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || number >= 9.2e18 || number <= -9.2e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

bool smIsWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.2e18;
}

// A count under key, with the platforms' nested form
// {"summary": {"total_count": n}} and the spellings key + "Count" and
// key + "_count".
qint64 smExtractCount(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (smIsWholeNumber(value))
        return static_cast<qint64>(value.toDouble());
    if (value.isString())
        return smParseInt(value).value_or(0);
    if (value.isObject()) {
        const std::optional<QJsonObject> summary = json::optObject(value.toObject(), QStringLiteral("summary"));
        return summary ? smParseInt(summary->value(QStringLiteral("total_count"))).value_or(0) : 0;
    }
    if (const std::optional<qint64> camel = smParseInt(json.value(key + QStringLiteral("Count"))))
        return *camel;
    return smParseInt(json.value(key + QStringLiteral("_count"))).value_or(0);
}

// The winning value of the keys as a text: none when no key has a value, a
// present value of another type throws.
std::optional<QString> smText(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    const QJsonValue value = smFirstValue(json, keys);
    if (!smHasValue(value))
        return std::nullopt;
    if (!value.isString())
        throw JsonShapeError(QStringLiteral("expected a text under \"%1\"").arg(*json::firstPresentKey(json, keys)));
    return value.toString();
}

std::optional<QDateTime> smDateTime(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    const std::optional<QString> text = smText(json, keys);
    return text ? parseIso8601(*text) : std::nullopt;
}

std::optional<qint64> smInt(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    return smParseInt(smFirstValue(json, keys));
}

QStringList smExtractImageUrls(const QJsonObject &json)
{
    const QJsonValue list = json.value(QStringLiteral("imageUrls"));
    if (list.isArray() && !list.toArray().isEmpty()) {
        QStringList urls;
        for (const QJsonValue &url : list.toArray()) {
            if (url.isString() && !url.toString().isEmpty())
                urls.append(url.toString());
        }
        return urls;
    }
    QJsonValue single = json.value(QStringLiteral("imageUrl"));
    if (!smHasValue(single))
        single = json.value(QStringLiteral("full_picture"));
    if (single.isString() && !single.toString().isEmpty())
        return { single.toString() };
    return {};
}

// picture.data.url of the platform's picture object.
std::optional<QString> smExtractPictureUrl(const QJsonValue &picture)
{
    if (!picture.isObject())
        return std::nullopt;
    const QJsonValue data = picture.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue url = data.toObject().value(QStringLiteral("url"));
    if (!smHasValue(url))
        return std::nullopt;
    return json::textForm(url);
}

QString smId(const QJsonObject &json)
{
    return smText(json, { "id" }).value_or(QString());
}

// A count that takes the listed keys first and the nested forms only when
// those give nothing.
qint64 smPostCount(const QJsonObject &json, std::initializer_list<const char *> keys, const char *nested)
{
    if (const std::optional<qint64> direct = smInt(json, keys))
        return *direct;
    return smExtractCount(json, QLatin1String(nested));
}

FacebookComment readFacebookComment(const QJsonObject &json, int depth)
{
    FacebookComment comment;
    comment.id = smId(json);
    comment.message = smText(json, { "message" });
    comment.createdTime = smDateTime(json, { "created_time" });
    const std::optional<QJsonObject> from = json::optObject(json, QStringLiteral("from"));
    comment.fromName = from ? smText(*from, { "name" }) : std::nullopt;
    if (!comment.fromName)
        comment.fromName = smText(json, { "fromName" });
    if (!(from && smText(*from, { "id" })))
        smText(json, { "fromId" });
    comment.likeCount = smInt(json, { "like_count", "likeCount" }).value_or(0);
    comment.isHidden = json.value(QStringLiteral("is_hidden")) == QJsonValue(true)
        || json.value(QStringLiteral("isHidden")) == QJsonValue(true);
    const std::optional<QJsonObject> thread = json::optObject(json, QStringLiteral("comments"));
    const QJsonValue replies = thread ? thread->value(QStringLiteral("data")) : QJsonValue();
    if (replies.isArray() && depth < FacebookComment::kMaxReplyDepth) {
        for (const QJsonValue &reply : replies.toArray()) {
            if (!reply.isObject())
                throw JsonShapeError(QStringLiteral("a reply comment is not an object"));
            comment.replies.append(readFacebookComment(reply.toObject(), depth + 1));
        }
    }
    return comment;
}

} // namespace

SMAccount SMAccount::fromJson(const QJsonObject &json)
{
    SMAccount account;
    account.id = smId(json);
    account.platform = smText(json, { "platform" }).value_or(QString());
    account.platformUserId = smText(json, { "platformUserId", "platform_user_id" });
    account.username = smText(json, { "username" });
    account.displayName = smText(json, { "displayName", "display_name" });
    account.accountStatus = smText(json, { "accountStatus", "account_status" });
    const QJsonValue metadata = json.value(QStringLiteral("metadata"));
    if (metadata.isObject())
        account.metadata = metadata.toObject();
    // Checked for their kind, not kept.
    smText(json, { "userId", "user_id" });
    smText(json, { "profileUrl", "profile_url" });
    return account;
}

InstagramPost InstagramPost::fromJson(const QJsonObject &json)
{
    InstagramPost post;
    post.id = smId(json);
    post.caption = smText(json, { "caption" });
    post.mediaUrl = smText(json, { "media_url", "mediaUrl" });
    post.thumbnailUrl = smText(json, { "thumbnail_url", "thumbnailUrl" });
    post.mediaType = smText(json, { "media_type", "mediaType" });
    post.timestamp = smDateTime(json, { "timestamp" });
    post.likeCount = smInt(json, { "like_count", "likeCount" }).value_or(0);
    post.commentCount = smInt(json, { "comments_count", "commentCount" }).value_or(0);
    smText(json, { "permalink" });
    return post;
}

FacebookPost FacebookPost::fromJson(const QJsonObject &json)
{
    FacebookPost post;
    post.id = smId(json);
    post.message = smText(json, { "message", "text" });
    post.type = smText(json, { "type" });
    post.imageUrl = smText(json, { "imageUrl", "full_picture", "picture" });
    post.imageUrls = smExtractImageUrls(json);
    post.videoUrl = smText(json, { "videoUrl", "source" });
    post.createdTime = smDateTime(json, { "created_time", "timestamp" });
    post.likeCount = smPostCount(json, { "likeCount", "like_count" }, "likes");
    post.commentCount = smPostCount(json, { "commentCount", "comment_count", "comments_count" }, "comments");
    post.shareCount = smPostCount(json, { "shareCount", "share_count", "shares_count" }, "shares");
    smText(json, { "permalink_url", "url" });
    return post;
}

bool FacebookPost::isVideo() const
{
    if (videoUrl && !videoUrl->isEmpty())
        return true;
    return type == QLatin1String("video") || type == QLatin1String("video_inline");
}

InstagramProfile InstagramProfile::fromJson(const QJsonObject &json)
{
    InstagramProfile profile;
    profile.name = smText(json, { "name" });
    profile.biography = smText(json, { "biography", "bio" });
    profile.followersCount = smInt(json, { "followers_count", "followerCount" });
    profile.followsCount = smInt(json, { "follows_count", "followingCount" });
    profile.mediaCount = smInt(json, { "media_count", "mediaCount", "postsCount" });
    profile.profilePictureUrl = smText(json, { "profile_picture_url", "profilePicture" });
    profile.username = smText(json, { "username" });
    return profile;
}

FacebookProfile FacebookProfile::fromJson(const QJsonObject &json)
{
    FacebookProfile profile;
    profile.name = smText(json, { "name" });
    profile.bio = smText(json, { "bio", "about" });
    profile.followerCount = smInt(json, { "followerCount", "followers_count" });
    profile.fanCount = smInt(json, { "fanCount", "fan_count", "likeCount" });
    profile.profilePicture = smText(json, { "profilePicture", "profile_picture" });
    if (!profile.profilePicture)
        profile.profilePicture = smExtractPictureUrl(json.value(QStringLiteral("picture")));
    smText(json, { "category" });
    return profile;
}

InstagramComment InstagramComment::fromJson(const QJsonObject &json)
{
    InstagramComment comment;
    comment.id = smId(json);
    comment.text = smText(json, { "text" });
    comment.timestamp = smDateTime(json, { "timestamp" });
    comment.username = smText(json, { "username" });
    comment.likeCount = smInt(json, { "like_count", "likeCount" }).value_or(0);
    comment.hidden = json.value(QStringLiteral("hidden")) == QJsonValue(true)
        || json.value(QStringLiteral("is_hidden")) == QJsonValue(true);
    return comment;
}

FacebookComment FacebookComment::fromJson(const QJsonObject &json)
{
    return readFacebookComment(json, 0);
}
