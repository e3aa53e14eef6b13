#pragma once

#include "models/api_enums.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One item of the latest-updates feed: a news article, post or video
// collected from a source the user tracks, with its relevance to the user.
// Every key is converted (its text form), so only an "engagement" that is not
// an object makes an item unreadable. Keys the record does not read into a
// field of its own are kept in extras and written back, because the feed's
// cache stores items in their written form.
struct SocialUpdate
{
    QString id; // when the item names none, a reading-time stamp (see fromJson)
    QString url;
    QString title;
    QString story;
    QDateTime publishedAt; // the parse time when absent or not ISO-8601
    bool isFresh = false;
    ContentType contentType = ContentType::TEXT;
    std::optional<ContentProcessingStatus> processingStatus;
    std::optional<double> relevanceScore;
    std::optional<QString> relevanceReason;
    std::optional<QString> source;
    std::optional<QString> category;
    std::optional<QString> imageUrl;
    std::optional<QJsonObject> engagement;
    // Every other key with its value as sent; none (never empty) when the
    // item had no other key. QJsonObject keeps its keys sorted, not in the
    // item's order; nothing reads them by position.
    std::optional<QJsonObject> extras;

    // An item without "id", "_id" or "uuid" gets the epoch milliseconds of
    // its reading, raised past the last such id given out so that two items
    // read in the same millisecond never share one.
    static SocialUpdate fromJson(const QJsonObject &json);
    OrderedJson toOrderedJson() const;
    QJsonObject toJson() const;

    // The content type's wire word ("TEXT", "VIDEO", ...).
    QString platform() const;
    // "05 Mar @ 09:07", in the zone publishedAt carries.
    QString formattedDate() const;
};
