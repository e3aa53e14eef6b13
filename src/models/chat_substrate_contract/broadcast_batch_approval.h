#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The summary of a batch of outgoing messages or posts awaiting approval.
// fromJson gives none when a required key is missing and throws
// JsonShapeError when a present key has the wrong type.

// One channel of the batch.
struct BroadcastChannelSummary
{
    QString platform; // "whatsapp", "email", "voice", "twitter", ...
    qint64 count = 0;

    static std::optional<BroadcastChannelSummary> fromJson(const QJsonObject &json);
    bool operator==(const BroadcastChannelSummary &) const = default;
};

// A picture, clip or file of a drafted post, in the batch's single-item
// preview and in the rows of the broadcast review grid alike; the URLs are
// the service's and are fetched as plain images (no credentials).
struct BroadcastSingleItemMedia
{
    QString type; // "image", "gif", "video", "document", in any letter case
    std::optional<QString> url;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> name;

    static std::optional<BroadcastSingleItemMedia> fromJson(const QJsonObject &json);
    QString typeLower() const { return type.toLower(); }
    bool operator==(const BroadcastSingleItemMedia &) const = default;
};

struct BroadcastSingleItemPreview
{
    QString platform;
    QString text;
    QList<BroadcastSingleItemMedia> media;
    std::optional<QString> targetLabel; // who the item goes to

    static std::optional<BroadcastSingleItemPreview> fromJson(const QJsonObject &json);
    bool operator==(const BroadcastSingleItemPreview &) const = default;
};

struct BroadcastBatchApprovalPayloadV1
{
    QString sagaId;
    QString title;
    qint64 totalPosts = 0;
    // "AWAITING_REVIEW", "PARTIALLY_RELEASED", "IN_PROGRESS", "COMPLETED",
    // "ABANDONED", or another word kept as sent.
    QString reviewState;
    QList<BroadcastChannelSummary> channelSummary;
    std::optional<BroadcastSingleItemPreview> singleItemPreview;
    qint64 flaggedCount = 0;

    static std::optional<BroadcastBatchApprovalPayloadV1> fromJson(const QJsonObject &json);
    // An interrupt's "payload" may be the object or a list of them; the card
    // reads the first element of a list when that element is an object.
    static std::optional<BroadcastBatchApprovalPayloadV1> fromPayload(const QJsonValue &payload);
    bool operator==(const BroadcastBatchApprovalPayloadV1 &) const = default;
};
