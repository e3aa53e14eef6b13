#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The records of tracked competitors. Every key is type-checked: a value of
// the wrong kind throws JsonShapeError, which the service absorbs.

// One tracked social account of a person.
struct CompetitorAccount
{
    QString id;
    QString platform; // as the server sends it
    QString platformHandle;
    std::optional<QString> label;
    std::optional<QString> displayName;
    std::optional<QString> platformUsername;

    static CompetitorAccount fromJson(const QJsonObject &json);
};

// One flat row per tracked account, for pickers that list accounts.
struct Competitor
{
    QString id; // the account's id
    QString competitorUserId;
    QString platform;
    QString handle;
    QString name; // the person's

    bool operator==(const Competitor &) const = default;
};

// One tracked person with their accounts.
struct CompetitorPerson
{
    QString competitorUserId;
    QString name;
    QList<CompetitorAccount> accounts;

    static CompetitorPerson fromJson(const QJsonObject &json);

    // One row per account, in account order; none without accounts.
    QList<Competitor> toFlatRows() const;
    // Every account's platform upper-cased, without repeats, first seen first.
    QStringList platforms() const;
};

// One recent post or mention of a competitor.
struct CompetitorActivityItem
{
    QString title;
    QString source;
    QString platform;
    std::optional<QString> sourceUrl;
    // The epoch, held as local time, when absent or not a date-time.
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0);

    static CompetitorActivityItem fromJson(const QJsonObject &json);
};

// One person with their recent activity.
struct CompetitorDetail
{
    CompetitorPerson person;
    QList<CompetitorActivityItem> activity;
    qint64 activityWindowHours = 720;

    static CompetitorDetail fromJson(const QJsonObject &json);
};
