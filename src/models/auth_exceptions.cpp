/*
 * Fills in default texts for sign-in errors and renders each once as UTF-8, so that what() can
 * return a pointer without allocating.
 */
#include "models/auth_exceptions.h"

// m_what must stay declared last, since toString reads the members initialised before it.
BrandMismatchException::BrandMismatchException(std::optional<QString> message, std::optional<QString> registrationBrand)
    : m_message(message.value_or(QStringLiteral("Your account is registered on a different app.")))
    , m_registrationBrand(registrationBrand.value_or(QStringLiteral("unknown")))
    , m_what(toString().toUtf8())
{ }

QString BrandMismatchException::toString() const
{
    // The two-argument arg replaces both places in one pass, so a "%2" inside the message stays as
    // it is.
    return QStringLiteral("BrandMismatchException: %1 (correct brand: %2)").arg(m_message, m_registrationBrand);
}

AccountNotProvisionedException::AccountNotProvisionedException(std::optional<QString> errorDescription)
    : m_errorDescription(
        errorDescription.value_or(QStringLiteral("Your account has not been provisioned yet. Please contact your "
                                                 "organization administrator to obtain access.")))
    , m_what(toString().toUtf8())
{ }

QString AccountNotProvisionedException::toString() const
{
    return QStringLiteral("AccountNotProvisionedException: ") + m_errorDescription;
}
