#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failure whose message is written for the person using the client, so a
// banner or toast may show it as it is; what() is "<Kind>(<message>)" for
// the log.
class UserFacingError : public std::exception
{
public:
    const QString &message() const { return m_message; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    UserFacingError(QString kind, QString message);

private:
    QString m_kind;
    QString m_message;
    QByteArray m_what;
};
