#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <exception>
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
    bool optimistic = false; // a local copy showing a change not yet confirmed

    static PendingActionSnapshot fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    PendingActionSnapshot copyWith(const QString &newStatus) const;
};

// An approve or decline that failed; message is meant for the user.
class PendingActionApiError : public std::exception
{
public:
    PendingActionApiError(QString message, std::optional<QString> outcome, std::optional<int> status);
    const QString &message() const { return m_message; }
    const std::optional<QString> &outcome() const { return m_outcome; }
    std::optional<int> status() const { return m_status; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<QString> m_outcome;
    std::optional<int> m_status;
    QByteArray m_what;
};
