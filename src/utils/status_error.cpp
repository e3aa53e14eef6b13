/*
 * Builds the log text once, on construction, so what() can return a pointer to stored bytes.
 */
#include "utils/status_error.h"

// m_what must stay declared last: toString() reads the three members initialised before it.
StatusError::StatusError(QString kind, QString message, std::optional<int> statusCode)
    : m_kind(std::move(kind))
    , m_message(std::move(message))
    , m_statusCode(statusCode)
    , m_what(toString().toUtf8())
{ }

QString StatusError::toString() const
{
    const QString status = m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("null");
    return m_kind + QLatin1Char('(') + status + QStringLiteral("): ") + m_message;
}
