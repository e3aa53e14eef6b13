#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// A failure of a call to the service: a sentence ready to show, and the
// reply's status when there was a reply. toString() and what() read
// "<Kind>(<status or null>): <message>" for the log.
class StatusError : public std::exception
{
public:
    const QString &message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    StatusError(QString kind, QString message, std::optional<int> statusCode);

private:
    QString m_kind;
    QString m_message;
    std::optional<int> m_statusCode;
    QByteArray m_what;
};
