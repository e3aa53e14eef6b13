#pragma once

#include "models/social/sm_account.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// One item a post list is handed: a page's own post, an Instagram media
// item, or a post of a page that is not the user's as the service sent it
// (any JSON value; one that is no object is still shown, as an empty post).
using SocialPostItem = std::variant<FacebookPost, InstagramPost, QJsonValue>;

// Every post in the one shape the card draws, whatever its source.
struct SocialPost
{
    // Never empty: made from the item's place when the source has none.
    QString id;
    std::optional<QString> text;
    std::optional<QString> imageUrl;
    QStringList imageUrls;
    std::optional<QString> videoUrl;
    bool isVideo = false;
    // The Facebook post type word (Facebook posts only).
    std::optional<QString> type;
    // Public metrics carried by a post of a page that is not the user's.
    std::optional<QJsonObject> metrics;
    std::optional<QDateTime> timestamp;
    qint64 likes = 0;
    qint64 comments = 0;
    qint64 shares = 0;

    // The pictures the card shows: the list when it has any, else the one
    // picture, else none.
    QStringList pictures() const;

    static SocialPost of(const SocialPostItem &item, int index);
    static SocialPost fromFacebook(const FacebookPost &post);
    static SocialPost fromInstagram(const InstagramPost &post);
    static SocialPost fromJson(const QJsonValue &value, int index);
};

namespace socialtext {
// A comment's or a post's age: "Just now" (also ahead of now), "5m ago",
// "3h ago", "12d ago", and past 30 whole days the date as month/day/year
// without padding ("3/7/2025").
QString ago(const QDateTime &time, const QDateTime &now);
} // namespace socialtext
