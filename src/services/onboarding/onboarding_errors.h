#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

// The failures the onboarding clients raise besides HttpError (the request
// failed) and JsonShapeError (a field of the wrong kind). Each has one
// printed form, which what() gives too; it is meant for the log, not for
// toasts, since some of them quote the reply.
class OnboardingError : public std::runtime_error
{
public:
    explicit OnboardingError(const QString &printed)
        : std::runtime_error(printed.toStdString())
    { }
    QString printed() const { return QString::fromStdString(what()); }
};

// A reply body of a shape the call does not accept; the text names the
// call and quotes the body.
class OnboardingShapeError : public OnboardingError
{
public:
    using OnboardingError::OnboardingError;
};

// An id that cannot be sent as one path segment ("", "." or ".."); raised
// before any request.
class OnboardingIdError : public OnboardingError
{
public:
    explicit OnboardingIdError(const QString &id)
        : OnboardingError(QStringLiteral("OnboardingIdError: unusable id \"%1\"").arg(id))
    { }
};

// The user has committed no goals yet, so there is no plan to read.
class ConnectionPlanNoGoalsException : public OnboardingError
{
public:
    ConnectionPlanNoGoalsException()
        : OnboardingError(QStringLiteral("ConnectionPlanNoGoalsException: no committed goals"))
    { }
};

class PlanSheetsNoGoalsException : public OnboardingError
{
public:
    PlanSheetsNoGoalsException()
        : OnboardingError(QStringLiteral("PlanSheetsNoGoalsException: no committed goals"))
    { }
};

class RulesPlanNoGoalsException : public OnboardingError
{
public:
    explicit RulesPlanNoGoalsException(std::optional<QString> message)
        : OnboardingError(QStringLiteral("RulesPlanNoGoalsException: ") + message.value_or(QString()))
        , m_message(std::move(message))
    { }
    // The service's sentence, when its reply carried one.
    const std::optional<QString> &message() const { return m_message; }

private:
    std::optional<QString> m_message;
};

namespace onboardingreply {
// The text form of a reply body in the shape errors: compact JSON for JSON,
// the bytes as text otherwise, "" for no body.
QString bodyText(const QByteArray &body);
} // namespace onboardingreply
