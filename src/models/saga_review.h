#pragma once

#include "models/chat_substrate_contract/broadcast_batch_approval.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The review of a broadcast before its drafts go out: one section per
// channel, one row per drafted post with its target, text, media, the checks
// that flagged it and its delivery status.
//
// Strict about kinds, forgiving about presence: a part without its
// identifying keys is left out (none from its fromJson), a present value of
// the wrong JSON kind throws JsonShapeError and so fails the whole review.
// Whole numbers are JSON numbers truncated toward zero; a text fails.

// A media file of a drafted post: the same wire object as the batch card's
// preview media.
using SagaReviewMediaItem = BroadcastSingleItemMedia;

// The paging window of the review. Kept so the grid can tell that a saga has
// more rows than the window it read.
struct SagaReviewPage
{
    qint64 offset = 0;
    qint64 limit = 100;
    qint64 total = 0;

    // No object gives (0, 100, 0).
    static SagaReviewPage fromJson(const std::optional<QJsonObject> &json);
};

struct SagaReviewCounts
{
    qint64 flagged = 0;
    qint64 released = 0;
    qint64 completed = 0;
    qint64 failed = 0;

    static SagaReviewCounts fromJson(const std::optional<QJsonObject> &json);
};

struct SagaReviewSaga
{
    QString status; // "COMPLETED" and "ABANDONED" end the grid's refreshing
    qint64 totalPosts = 0;
    qint64 releasedCount = 0;

    // None without "id" or "status".
    static std::optional<SagaReviewSaga> fromJson(const QJsonObject &json);
    bool isFinished() const;
};

// What a whole section shares.
struct SagaReviewHeader
{
    std::optional<QString> script; // with {{placeholder}} variables
    std::optional<QJsonObject> flow;
    std::optional<QJsonObject> brief;

    static SagaReviewHeader fromJson(const std::optional<QJsonObject> &json);
    bool isEmpty() const { return !script && !flow && !brief; }
};

struct SagaReviewTarget
{
    QString name = QStringLiteral("Unnamed");
    std::optional<QString> handle;
    std::optional<QString> phone;

    static SagaReviewTarget fromJson(const std::optional<QJsonObject> &json);
};

// One problem a check found in a drafted post.
struct SagaReviewFlag
{
    QString message;
};

// One drafted post for one target.
struct SagaReviewRow
{
    QString postId;
    SagaReviewTarget target;
    QJsonObject variables; // the values for the script's placeholders
    QJsonObject content; // the drafted text and its parts
    QList<SagaReviewMediaItem> media;
    QList<SagaReviewFlag> flags;
    QString status = QStringLiteral("PENDING");
    std::optional<QJsonObject> result; // what delivery reported

    // None without "postId".
    static std::optional<SagaReviewRow> fromJson(const QJsonObject &json);
    bool isFlagged() const { return !flags.isEmpty(); }
    // Only an unflagged row still waiting may be selected for release.
    bool isSelectable() const { return status == QLatin1String("PENDING") && !isFlagged(); }
};

// The rows of one channel.
struct SagaReviewSection
{
    QString channel; // "voice", "whatsapp", "email", "x", "linkedin", ...
    SagaReviewHeader header;
    QList<SagaReviewRow> rows;

    // None without "channel" or "mode".
    static std::optional<SagaReviewSection> fromJson(const QJsonObject &json);
    qint64 flaggedCount() const;
};

struct SagaReviewResponse
{
    SagaReviewSaga saga;
    QList<SagaReviewSection> sections;
    SagaReviewPage page;

    // None when "saga" is not an object that reads as a saga.
    static std::optional<SagaReviewResponse> fromJson(const QJsonObject &json);
};
