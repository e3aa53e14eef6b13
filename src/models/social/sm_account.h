#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user's connected social accounts and what the client shows of them:
// posts, profile headers and comments with their moderation state.
//
// The platforms name one thing under several keys, so each field tries its
// keys in a fixed order and the first one with a value wins; later keys are
// not looked at even when the winner does not convert. Texts and date-times
// are type-checked (a present value of another JSON type throws
// JsonShapeError; a date text that does not parse gives none); counts never
// fail and fall back to 0 or none.

// One connected account.
struct SMAccount
{
    QString id;
    QString platform; // the platform word as sent, e.g. FACEBOOK
    std::optional<QString> platformUserId;
    std::optional<QString> username;
    std::optional<QString> displayName;
    std::optional<QString> accountStatus;
    std::optional<QJsonObject> metadata; // none when absent or not an object

    static SMAccount fromJson(const QJsonObject &json);
};

// One media item of an Instagram account.
struct InstagramPost
{
    QString id;
    std::optional<QString> caption;
    std::optional<QString> mediaUrl;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> mediaType;
    std::optional<QDateTime> timestamp;
    qint64 likeCount = 0;
    qint64 commentCount = 0;

    static InstagramPost fromJson(const QJsonObject &json);
};

// One post of a Facebook page.
struct FacebookPost
{
    QString id;
    std::optional<QString> message;
    std::optional<QString> type;
    std::optional<QString> imageUrl;
    QStringList imageUrls;
    std::optional<QString> videoUrl;
    std::optional<QDateTime> createdTime;
    qint64 likeCount = 0;
    qint64 commentCount = 0;
    qint64 shareCount = 0;

    static FacebookPost fromJson(const QJsonObject &json);
    bool isVideo() const;
};

// The profile header of an Instagram account.
struct InstagramProfile
{
    std::optional<QString> name;
    std::optional<QString> biography;
    std::optional<qint64> followersCount;
    std::optional<qint64> followsCount;
    std::optional<qint64> mediaCount;
    std::optional<QString> profilePictureUrl;
    std::optional<QString> username;

    static InstagramProfile fromJson(const QJsonObject &json);
};

// The header of a Facebook page.
struct FacebookProfile
{
    std::optional<QString> name;
    std::optional<QString> bio;
    std::optional<qint64> followerCount;
    std::optional<qint64> fanCount;
    std::optional<QString> profilePicture;

    static FacebookProfile fromJson(const QJsonObject &json);
};

// One comment under an Instagram post.
struct InstagramComment
{
    QString id;
    std::optional<QString> text;
    std::optional<QDateTime> timestamp;
    std::optional<QString> username;
    qint64 likeCount = 0;
    bool hidden = false;

    static InstagramComment fromJson(const QJsonObject &json);
};

// One comment under a Facebook post, with its replies.
struct FacebookComment
{
    QString id;
    std::optional<QString> message;
    std::optional<QDateTime> createdTime;
    std::optional<QString> fromName;
    qint64 likeCount = 0;
    bool isHidden = false;
    QList<FacebookComment> replies;

    // Replies nested deeper than this are not read: no real thread is that
    // deep, and a hostile reply must not exhaust the stack.
    static constexpr int kMaxReplyDepth = 16;

    static FacebookComment fromJson(const QJsonObject &json);
};
