#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The signed-in account, as the authentication host and the profile endpoint
// describe it. Kept between runs as the text of toJson() in "user_data".
struct User
{
    QString id;
    QString email;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> avatar;
    std::optional<QString> role;
    std::optional<QString> status;
    std::optional<bool> emailVerified;
    std::optional<bool> phoneVerified;
    std::optional<QString> onboardingStatus;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // "id" and "email" must be texts; every other key may be missing or null.
    // A wrong type or an unparsable date throws JsonShapeError.
    static User fromJson(const QJsonObject &json);
    // All twelve keys, absent ones as null, in the record's order.
    QJsonObject toJson() const;
    nlohmann::ordered_json toOrderedJson() const;
    // The exact text stored in "user_data".
    QByteArray toJsonText() const;

    bool operator==(const User &) const = default;
};
