#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One drafted action of the assistant (a direct-message reply) as the client
// last saw it.
struct PendingActionSnapshot
{
    QString id;
    QString status = QStringLiteral("PENDING"); // PENDING, APPROVED, REJECTED, EXPIRED, SUPERSEDED
    QDateTime createdAt = QDateTime::currentDateTime();
    std::optional<QString> rejectionReason;
    QJsonObject payload;
    bool isOptimistic = false; // a local copy showing a change not yet confirmed

    static PendingActionSnapshot fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    PendingActionSnapshot copyWith(const QString &newStatus) const;

    // Read from the payload; none when the key holds no text.
    std::optional<QString> draftText() const;
    std::optional<QString> contactDisplay() const;
    std::optional<QString> contactPhone() const;
    // Who the reply goes to, for sentences such as "Send to …": the display
    // name, else the phone, else "this contact"; untrimmed.
    QString recipientDisplay() const;
    // The payload's "channel" as given, else its "platform" lower-cased.
    std::optional<QString> channel() const;
    // "WhatsApp", "Instagram DM", "Messenger" or "this channel".
    QString channelDisplay() const;
};
