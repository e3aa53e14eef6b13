#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The sender of a direct message.
struct SocialParticipant
{
    QString id;
    QString name;

    static SocialParticipant fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// One message of a direct-message thread (WhatsApp, Instagram, Messenger).
struct SocialDMMessage
{
    QString id;
    std::optional<QString> message;
    QString createdTime; // as sent ("created_time")
    std::optional<SocialParticipant> from;
    bool unsupported = false; // only an exact true counts

    // createdTime parsed; the current time when it cannot be parsed.
    QDateTime createdAt() const;

    static SocialDMMessage fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A page of a thread's messages, newest first as the services send them.
struct SocialMessagesResponse
{
    QList<SocialDMMessage> data;

    // Entries that are not objects are skipped.
    static SocialMessagesResponse fromJson(const QJsonObject &json);
};
