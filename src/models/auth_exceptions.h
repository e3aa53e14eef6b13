#pragma once

#include <QString>
#include <exception>
#include <optional>

// The account belongs to the other edition of the client. Built by the shared
// client from an error reply whose "error" is "brand_mismatch".
class BrandMismatchException : public std::exception
{
public:
    // Absent fields take the texts the wrong-app dialog shows by default.
    explicit BrandMismatchException(
        std::optional<QString> message = std::nullopt, std::optional<QString> registrationBrand = std::nullopt);

    QString message() const { return m_message; }
    QString registrationBrand() const { return m_registrationBrand; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_registrationBrand;
    QByteArray m_what;
};

// A provider sign-in found no account for this identity.
class AccountNotProvisionedException : public std::exception
{
public:
    explicit AccountNotProvisionedException(std::optional<QString> errorDescription = std::nullopt);

    QString errorDescription() const { return m_errorDescription; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_errorDescription;
    QByteArray m_what;
};

// The user turned down the X consent page.
class UserCanceledSignInException : public std::exception
{
public:
    QString toString() const { return QStringLiteral("UserCanceledSignInException"); }
    const char *what() const noexcept override { return "UserCanceledSignInException"; }
};
