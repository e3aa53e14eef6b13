#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The sender of a direct message, or one party of a thread.
struct SocialParticipant
{
    QString id;
    QString name = QStringLiteral("Unknown"); // "name", else "username"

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

// One direct-message thread of the inbox. The thread knows the user's own
// ids it was fetched under, so it can name the other person. Its keys are
// type-checked: a value of another kind throws JsonShapeError.
struct SocialConversation
{
    QString id;
    std::optional<QString> snippet; // the last message's text
    std::optional<QString> updatedTime; // as sent
    qint64 unreadCount = 0;
    QList<SocialParticipant> participants;
    // Not from the reply: the page the thread was fetched under ("self" for
    // WhatsApp), the platform word and the Instagram account, if any.
    QString pageId;
    QString platform;
    std::optional<QString> sourceIgAccountId;

    static SocialConversation fromJson(const QJsonObject &json, const QString &pageId, const QString &platform,
        const std::optional<QString> &sourceIgAccountId = std::nullopt);

    // The other person: in a thread of two or more, the first participant
    // who is not one of the user's own ids; otherwise the first participant.
    std::optional<QString> recipientId() const;
    QString displayName() const; // "Unknown" without participants

private:
    const SocialParticipant *otherParticipant() const;
};

// A page of the inbox's threads, in the server's order.
struct SocialConversationsResponse
{
    QList<SocialConversation> data;

    static SocialConversationsResponse fromJson(const QJsonObject &json, const QString &pageId, const QString &platform,
        const std::optional<QString> &sourceIgAccountId = std::nullopt);
};
