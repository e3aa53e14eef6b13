/*
 * Builds what()'s text once, at construction; m_what must stay declared after the two strings it
 * joins.
 */
#include "utils/user_facing_error.h"

UserFacingError::UserFacingError(QString kind, QString message)
    : m_kind(std::move(kind))
    , m_message(std::move(message))
    , m_what(toString().toUtf8())
{ }

QString UserFacingError::toString() const
{
    return m_kind + QLatin1Char('(') + m_message + QLatin1Char(')');
}
