#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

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

// A compile-time text, so that a failure's printed form can name its type.
template<std::size_t N> struct FailureText
{
    // Not explicit: the literal itself stands for the text.
    consteval FailureText(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    char text[N] {};
};

// A failure that carries nothing but its fixed printed form; each text is a
// type of its own, so callers catch each failure by its name.
template<typename Base, FailureText Printed> class FixedFailure : public Base
{
public:
    FixedFailure()
        : Base(QString::fromUtf8(Printed.text))
    { }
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
using ConnectionPlanNoGoalsException
    = FixedFailure<OnboardingError, "ConnectionPlanNoGoalsException: no committed goals">;
using PlanSheetsNoGoalsException = FixedFailure<OnboardingError, "PlanSheetsNoGoalsException: no committed goals">;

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

// The service's refusals of a plan commit. 409 means the step is already
// done (the pages treat it as locked in); the ones with a message carry a
// sentence the page can show.
class OnboardingRefusal : public OnboardingError
{
public:
    using OnboardingError::OnboardingError;
};

class OnboardingRefusalWithMessage : public OnboardingRefusal
{
public:
    OnboardingRefusalWithMessage(const QString &printedPrefix, QString message)
        : OnboardingRefusal(printedPrefix + message)
        , m_message(std::move(message))
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A refusal that prints as its name and the service's sentence.
template<FailureText Prefix> class MessageRefusal : public OnboardingRefusalWithMessage
{
public:
    explicit MessageRefusal(QString message)
        : OnboardingRefusalWithMessage(QString::fromUtf8(Prefix.text), std::move(message))
    { }
};
using WatchPlanConflictException = FixedFailure<OnboardingRefusal, "WatchPlanConflictException: already activated">;
using WatchPlanValidationException = MessageRefusal<"WatchPlanValidationException: ">;
using PlanSheetAlreadyApprovedException = FixedFailure<OnboardingRefusal, "PlanSheetAlreadyApprovedException">;
using PlanSheetValidationException = MessageRefusal<"PlanSheetValidationException: ">;
using RulesPlanConflictException = FixedFailure<OnboardingRefusal, "RulesPlanConflictException: already committed">;
using RulesPlanValidationException = MessageRefusal<"RulesPlanValidationException: ">;
using ReviewPlanAlreadyActivatedException
    = FixedFailure<OnboardingRefusal, "ReviewPlanAlreadyActivatedException: already activated">;
using ReviewPlanGoalNotFoundException = FixedFailure<OnboardingRefusal, "ReviewPlanGoalNotFoundException">;
using RowPatchConflictException = FixedFailure<OnboardingRefusal, "RowPatchConflictException: sheet already approved">;
using RowPatchUnprocessableException = MessageRefusal<"RowPatchUnprocessableException: ">;
using BrandKitAckValidationException = MessageRefusal<"BrandKitAckValidationException: ">;

// The cron expression was refused; it has no printed form of its own, so it
// prints as its name and keeps the service's sentence apart.
class ReviewPlanInvalidCronException : public OnboardingRefusal
{
public:
    explicit ReviewPlanInvalidCronException(QString message)
        : OnboardingRefusal(QStringLiteral("ReviewPlanInvalidCronException"))
        , m_message(std::move(message))
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Activation is blocked until these are resolved.
class ReviewPlanBlockersException : public OnboardingRefusal
{
public:
    explicit ReviewPlanBlockersException(QStringList blockers)
        : OnboardingRefusal(QStringLiteral("ReviewPlanBlockersException: ") + blockers.join(QStringLiteral("; ")))
        , m_blockers(std::move(blockers))
    { }
    const QStringList &blockers() const { return m_blockers; }

private:
    QStringList m_blockers;
};

namespace onboardingreply {
// The text form of a reply body in the shape errors: compact JSON for JSON,
// the bytes as text otherwise, "" for no body.
QString bodyText(const QByteArray &body);
// The error body's "message" when the body is an object and it is text.
std::optional<QString> errorMessage(const QByteArray &body);
} // namespace onboardingreply
