#pragma once

#include "utils/ordered_json_writer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A brief the assistant writes for the user at set times of the day.
struct Digest
{
    QString id;
    QString userId;
    QString digestType = QStringLiteral("MORNING");
    QString content; // markdown
    std::optional<QString> audioUrl;
    std::optional<QString> summary;
    QDateTime createdAt; // the time of parsing when the reply has none
    std::optional<QDateTime> updatedAt;

    // Every key is type-checked and the dates parse strictly
    // (JsonShapeError otherwise).
    static Digest fromJson(const QJsonObject &json);
    // All eight keys, absent ones as null.
    OrderedJson toJson() const;

    bool hasAudio() const;
    // "1:07 PM", from the stored clock fields.
    QString timeOfDay() const;
    // "Today", "Yesterday" or "Mar 5", against the given local date.
    QString formattedDate(const QDate &today = QDate::currentDate()) const;
    // The content as one plain line, cut at 100 characters.
    QString contentPreview() const;

    bool operator==(const Digest &) const = default;
};

struct DigestPagination
{
    qint64 page = 1;
    qint64 totalPages = 1;

    // Integers are required; "total" and "limit" are checked, not kept.
    static DigestPagination fromJson(const QJsonObject &json);
};

// One page of the brief history.
struct DigestListResponse
{
    QList<Digest> digests;
    DigestPagination pagination;

    // Reads inside "data" when present; "digests", else "items".
    static DigestListResponse fromJson(const QJsonObject &json);
};
