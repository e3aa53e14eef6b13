#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The kinds of push notification the service sends, in the order the push
// diagnostics offer their test buttons.
enum class NotificationType {
    NEW_TWEET,
    NEW_NEWS,
    CONTENT_READY,
    RESPONSE_SUGGESTION,
    ONBOARDING,
    ACCOUNT,
    NEW_CONVERSATION,
    NEW_REEL,
    NEW_YOUTUBE_VIDEO,
    NEW_FACEBOOK_POST,
    NEW_INSTAGRAM_POST,
    NEW_REDDIT_POST,
    NEW_LINKEDIN_POST,
    PENDING_APPROVAL,
    CONTENT_PROPOSAL_READY,
    CONTACT_SPECIAL_DAY,
    BROADCAST_COMPLETE,
    ENGAGEMENT_ALERT,
    INCOMING_DM,
};

// Upper-cases the word (no trimming) and matches it and its aliases; every
// other word, and none, is ACCOUNT. Never fails.
NotificationType notificationTypeFromString(const std::optional<QString> &word);
QString toWire(NotificationType type);
QString debugName(NotificationType type);
const QList<NotificationType> &allNotificationTypes();

// One notification of the user's list.
struct NotificationModel
{
    // The id's text form. A notification sent without one has the empty id,
    // which callers treat as "cannot be marked read".
    QString id;
    QString title;
    QString body;
    QDateTime timestamp;
    bool isRead = false;
    std::optional<QJsonObject> data;

    // Throws JsonShapeError for a present key of the wrong type.
    static NotificationModel fromJson(const QJsonObject &json);
    // data is not written; the read flag goes under "read".
    OrderedJson toJson() const;

    bool operator==(const NotificationModel &) const = default;
};
