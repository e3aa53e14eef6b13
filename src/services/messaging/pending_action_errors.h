#pragma once

#include "utils/user_facing_error.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// An approve or decline of a thread's draft that failed; message is meant for
// the user, outcome is the server's word for what happened ("stale", ...).
class PendingActionApiError : public std::exception
{
public:
    PendingActionApiError(QString message, std::optional<QString> outcome, std::optional<int> status);

    // The server's "message" and "outcome" when the shared client's failure
    // carries a JSON object, else the fallback sentence.
    static PendingActionApiError fromDioError(const std::exception &error, const QString &fallbackMessage);

    const QString &message() const { return m_message; }
    const std::optional<QString> &outcome() const { return m_outcome; }
    std::optional<int> status() const { return m_status; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<QString> m_outcome;
    std::optional<int> m_status;
    QByteArray m_what;
};

// The assistant cannot draft: the thread has no messages yet and the user
// gave no guidance to start from.
class ColdStartNoSeedError : public std::exception
{
public:
    explicit ColdStartNoSeedError(std::optional<QString> message);

    const std::optional<QString> &message() const { return m_message; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    std::optional<QString> m_message;
    QByteArray m_what;
};

// Composing a rule's draft for a channel failed. error is a code the caller
// acts on ("channel_unavailable", "unexpected_response", "network_error");
// fallbackChannel is the channel the server suggests instead.
class DecisionComposeError : public std::exception
{
public:
    DecisionComposeError(QString error, QString reason, std::optional<QString> fallbackChannel = std::nullopt);

    const QString &error() const { return m_error; }
    const QString &reason() const { return m_reason; }
    const std::optional<QString> &fallbackChannel() const { return m_fallbackChannel; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_error;
    QString m_reason;
    std::optional<QString> m_fallbackChannel;
    QByteArray m_what;
};

// Sending a rule's draft with its final text failed; message is for the user.
class DecisionApproveError : public UserFacingError
{
public:
    explicit DecisionApproveError(QString message);
};
