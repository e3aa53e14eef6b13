#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A leader's supporter network: the leader's card, the relationships with
// supporters and the request bodies that change them. Readers are strict
// (a wrong JSON type or a malformed date throws JsonShapeError); missing
// dates that must be there take the time of parsing.

enum class SupportLevel { sensitive, regular, full };
enum class SupporterStatus { pending, confirmed, declined, suspended, terminated };

namespace supporterwords {
// Upper-cased, then matched; anything else, none included, gives regular.
SupportLevel supportLevelFromApiValue(const std::optional<QString> &text);
// Upper-cased, then matched; anything else, none included, gives pending.
SupporterStatus supporterStatusFromApiValue(const std::optional<QString> &text);
QString wire(SupportLevel level);
QString wire(SupporterStatus status);
QString debugName(SupportLevel level);
QString debugName(SupporterStatus status);
} // namespace supporterwords

struct VelmorinCardLeaderInfo
{
    QString name;
    std::optional<QString> avatarUrl; // "avatarUrl", else "avatar"
    std::optional<QString> introduction;

    static VelmorinCardLeaderInfo fromJson(const QJsonObject &json);
    bool operator==(const VelmorinCardLeaderInfo &) const = default;
};

struct VelmorinCard
{
    QString id;
    QString cardId;
    std::optional<QString> leaderId;
    QString supportLink;
    QString qrCode;
    std::optional<QString> qrCodeDataUrl;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<VelmorinCardLeaderInfo> leader;

    static VelmorinCard fromJson(const QJsonObject &json);
    // Nine keys; "leader" is not written.
    OrderedJson toJson() const;
    bool operator==(const VelmorinCard &) const = default;
};

struct SupporterRelationship
{
    QString id;
    QString leaderId;
    QString supporterId;
    SupporterStatus status = SupporterStatus::pending;
    SupportLevel supportLevel = SupportLevel::regular;
    std::optional<QString> subcategory;
    std::optional<QString> message;
    std::optional<QStringList> skills;
    std::optional<QString> availability;
    std::optional<QDateTime> confirmedAt;
    QDateTime createdAt;
    QDateTime updatedAt;

    static SupporterRelationship fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const SupporterRelationship &) const = default;
};

struct SupporterUser
{
    QString id;
    QString name;
    QString email;
    std::optional<QString> phone;
    std::optional<QString> twitterId;

    static SupporterUser fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const SupporterUser &) const = default;
};

// A relationship as the leader's list delivers it: the same record, with the
// supporter's profile and the leader's tags after its own fields.
struct EnrichedSupporter : SupporterRelationship
{
    SupporterUser supporter;
    QStringList tags;

    static EnrichedSupporter fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const EnrichedSupporter &) const = default;
};

struct ConfirmSupportRequest
{
    QString cardId;
    SupportLevel supportLevel = SupportLevel::regular;
    std::optional<QString> subcategory;
    std::optional<QString> message;
    std::optional<QStringList> skills;
    std::optional<QString> availability;

    // All six keys, nulls written.
    OrderedJson toJson() const;
};

struct UpdateSupporterStatusRequest
{
    SupporterStatus status = SupporterStatus::terminated;

    OrderedJson toJson() const;
};
