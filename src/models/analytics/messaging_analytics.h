#pragma once

#include <QJsonObject>

// The broadcast messaging summary. Its readers check the reply's shape and
// keep none of its values: a summary only says that one was received. A
// value of the wrong kind throws JsonShapeError.

// One channel's tallies ("sms", "whatsapp", "email", "ivrs").
struct MessagingPlatformStats
{
    static MessagingPlatformStats fromJson(const QJsonObject &json);
};

struct RecentCampaign
{
    static RecentCampaign fromJson(const QJsonObject &json);
};

struct MessagingSummary
{
    static MessagingSummary fromJson(const QJsonObject &json);
};
