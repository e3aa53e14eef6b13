#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// One member of the signed-in leader's own team, as the team members
// endpoint lists it.
struct TeamMember
{
    QString id;
    QString userId; // used in the member URLs
    QString name;
    QString email;
    std::optional<QString> phone;
    std::optional<QString> avatar;
    std::optional<QString> introduction;
    std::optional<QJsonObject> smLinks;
    std::optional<QJsonArray> languages;
    QString onboardingStatus = QStringLiteral("PENDING");
    std::optional<QString> twitterId;
    QString role = QStringLiteral("MEMBER"); // ADMIN, MEMBER, VIEWER, or kept as sent
    bool isPrimary = false;
    std::optional<QDateTime> joinedAt;
    QString status = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;

    // Throws JsonShapeError for a present key of the wrong type or a date that
    // is not ISO-8601; missing dates default to the time of parsing.
    static TeamMember fromJson(const QJsonObject &json);
    // All seventeen keys, absent ones as null.
    OrderedJson toJson() const;

    bool operator==(const TeamMember &) const = default;
};
