#include "services/messaging/pending_action_errors.h"

#include "services/http/http_types.h"

#include <QJsonObject>

namespace {
QString orNull(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}
} // namespace

PendingActionApiError::PendingActionApiError(QString message, std::optional<QString> outcome, std::optional<int> status)
    : m_message(std::move(message))
    , m_outcome(std::move(outcome))
    , m_status(status)
    , m_what(toString().toUtf8())
{ }

PendingActionApiError PendingActionApiError::fromDioError(const std::exception &error, const QString &fallbackMessage)
{
    const auto *http = dynamic_cast<const HttpError *>(&error);
    if (!http)
        return { fallbackMessage, std::nullopt, std::nullopt };
    const QJsonValue body = http->jsonBody();
    if (!body.isObject())
        return { fallbackMessage, std::nullopt, http->statusCode() };
    const QJsonValue message = body.toObject().value(QStringLiteral("message"));
    const QJsonValue outcome = body.toObject().value(QStringLiteral("outcome"));
    return { message.isString() && !message.toString().isEmpty() ? message.toString() : fallbackMessage,
        outcome.isString() ? std::optional<QString>(outcome.toString()) : std::nullopt, http->statusCode() };
}

QString PendingActionApiError::toString() const
{
    const QString status = m_status ? QString::number(*m_status) : QStringLiteral("null");
    return QStringLiteral("PendingActionApiError(status=") + status + QStringLiteral(", outcome=") + orNull(m_outcome)
        + QStringLiteral(", message=") + m_message + QLatin1Char(')');
}

ColdStartNoSeedError::ColdStartNoSeedError(std::optional<QString> message)
    : m_message(std::move(message))
    , m_what(toString().toUtf8())
{ }

QString ColdStartNoSeedError::toString() const
{
    return m_message.value_or(QStringLiteral("cold_start_no_seed: no thread context and no guidance"));
}

DecisionComposeError::DecisionComposeError(QString error, QString reason, std::optional<QString> fallbackChannel)
    : m_error(std::move(error))
    , m_reason(std::move(reason))
    , m_fallbackChannel(std::move(fallbackChannel))
    , m_what(toString().toUtf8())
{ }

QString DecisionComposeError::toString() const
{
    return QStringLiteral("DecisionComposeError(") + m_error + QStringLiteral(": ") + m_reason + QLatin1Char(')');
}

DecisionApproveError::DecisionApproveError(QString message)
    : UserFacingError(QStringLiteral("DecisionApproveError"), std::move(message))
{ }
