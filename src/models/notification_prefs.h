#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The user's notification preferences and the catalogue of categories they
// may tune. Every fromJson throws JsonShapeError for a present key of the
// wrong type; the preferences repository then falls back to the defaults,
// which a default-constructed NotificationPrefs holds.

// The channels of one category.
struct CategoryPrefs
{
    bool push = true;
    bool email = false;
    bool inApp = true;
    std::optional<int> minRelevanceScore;

    static CategoryPrefs fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // Left-out fields keep their value, so minRelevanceScore cannot be cleared.
    struct Changes
    {
        std::optional<bool> push;
        std::optional<bool> email;
        std::optional<bool> inApp;
        std::optional<int> minRelevanceScore;
    };
    CategoryPrefs copyWith(const Changes &changes) const;

    bool operator==(const CategoryPrefs &) const = default;
};

struct QuietHours
{
    bool enabled = false;
    int startMinutes = 1380; // 23:00
    int endMinutes = 420; // 07:00
    QStringList suppressedChannels { QStringLiteral("push") };

    static QuietHours fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    struct Changes
    {
        std::optional<bool> enabled;
        std::optional<int> startMinutes;
        std::optional<int> endMinutes;
        std::optional<QStringList> suppressedChannels;
    };
    QuietHours copyWith(const Changes &changes) const;

    bool operator==(const QuietHours &) const = default;
};

// The daily digest e-mails.
struct DigestPrefs
{
    bool emailEnabled = true;
    int morningHour = 8;
    int middayHour = 13;
    int eveningHour = 19;

    static DigestPrefs fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    struct Changes
    {
        std::optional<bool> emailEnabled;
        std::optional<int> morningHour;
        std::optional<int> middayHour;
        std::optional<int> eveningHour;
    };
    DigestPrefs copyWith(const Changes &changes) const;

    bool operator==(const DigestPrefs &) const = default;
};

struct NotificationPrefs
{
    int version = 1;
    QMap<QString, CategoryPrefs> categories;
    QuietHours quietHours;
    DigestPrefs digest;

    static NotificationPrefs fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // The version is always kept.
    struct Changes
    {
        std::optional<QMap<QString, CategoryPrefs>> categories;
        std::optional<QuietHours> quietHours;
        std::optional<DigestPrefs> digest;
    };
    NotificationPrefs copyWith(const Changes &changes) const;

    bool operator==(const NotificationPrefs &) const = default;
};

// One category of the catalogue that comes with the preferences (read only).
struct NotificationCategoryCatalogEntry
{
    QString key;
    QString label;
    QString description;
    CategoryPrefs defaultChannels;
    std::optional<int> defaultMinRelevance;
    bool userConfigurable = true;
    bool breachesQuietHours = false;

    static NotificationCategoryCatalogEntry fromJson(const QJsonObject &json);
    bool operator==(const NotificationCategoryCatalogEntry &) const = default;
};
