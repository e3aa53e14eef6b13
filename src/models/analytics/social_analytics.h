#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One stored analytics snapshot of one social account. The server keeps the
// platform's numbers in a free-form "metrics" object whose key names vary,
// so the metrics stay as sent and the getters try the known spellings.
// Text keys and "metrics" are type-checked: another kind throws JsonShapeError.
struct AccountAnalyticsRecord
{
    QString platform;
    QString accountId;
    QString capturedAt; // kept as text; the consumer parses it
    QJsonObject metrics;

    static AccountAnalyticsRecord fromJson(const QJsonObject &json);

    // metrics[key]: an integer, a truncated fraction or an integer text; none
    // for anything else, so the next spelling is tried.
    std::optional<qint64> numMetric(const QString &key) const;
    // metrics["engagementRate"]: a number or a finite decimal text.
    std::optional<double> doubleMetric() const;

    qint64 followers() const; // 0 when no spelling holds a count
    qint64 postsCount() const;
};

// One point of a follower series.
struct FollowerDataPoint
{
    QDateTime date;
    qint64 followers = 0;
};

// The figures of one connected account, built by the analytics view model.
struct PlatformMetricData
{
    QString platform;
    QString accountName; // may be empty
    QList<FollowerDataPoint> followerHistory; // oldest first
    qint64 followers = 0;
    qint64 posts = 0;
    qint64 impressions = 0;
    double engagementRate = 0.0;

    // The account's name, else the platform word.
    QString displayName() const;
};

// Totals over every connected account; all zero stands for no data.
struct SocialMediaSummary
{
    qint64 totalFollowers = 0;
    double avgEngagementRate = 0.0;
    qint64 totalPosts = 0;
    qint64 totalImpressions = 0;
};
