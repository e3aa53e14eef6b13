/*
 * Sends the set-up requests of the connector wizards through the shared client and turns failures
 * into text. Each request is built, marked to be sent once and awaited, and its errors pass to the
 * caller as exceptions. The caller then hands the caught exception to the static helpers, where
 * describe builds on refusalCode and withoutExceptionPrefix.
 */
#include "services/connections/connector_setup_service.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/path_segment.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <stdexcept>

namespace {

QJsonObject objectOf(const HttpResponse &response)
{
    // A reply that is a list, a string or a number reads as an empty object, so callers look up
    // keys without checking the kind first.
    const QJsonValue value = response.json();
    return value.isObject() ? value.toObject() : QJsonObject {};
}

QString textOf(const QJsonValue &value)
{
    // Strings come back without JSON quotes, which writing the value out as JSON would add.
    if (value.isString())
        return value.toString();
    // Up to 15 significant digits with no trailing zeros, so 429.0 reads "429" and 0.5 reads
    // "0.5".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isObject() || value.isArray())
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    // Only null and undefined get here.
    return {};
}

} // namespace

ConnectorSetupService::ConnectorSetupService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QJsonObject> ConnectorSetupService::postCheck(QString path, QJsonObject body) const
{
    const QString url = DioClient::url(path, MicroserviceHost::Auth);
    // A key setup or a provisioning: a dropped connection must not carry it out twice.
    QCoro::Task<HttpResponse> sending = m_client.post(url, RequestBody::json(body).sentOnce());
    const HttpResponse response = co_await std::move(sending);
    co_return objectOf(response);
}

QCoro::Task<QJsonObject> ConnectorSetupService::saveApiKey(
    QString provider, QString purpose, QString apiKey, std::optional<QJsonObject> config) const
{
    QJsonObject body { { QStringLiteral("provider"), provider }, { QStringLiteral("purpose"), purpose },
        { QStringLiteral("authType"), QStringLiteral("API_KEY") },
        { QStringLiteral("credentials"), QJsonObject { { QStringLiteral("apiKey"), apiKey } } } };
    if (config)
        body.insert(QStringLiteral("config"), *config);
    QCoro::Task<HttpResponse> sending
        = m_client.post(DioClient::url(QStringLiteral("/user-connections")), RequestBody::json(body).sentOnce());
    const HttpResponse response = co_await std::move(sending);
    co_return objectOf(response);
}

QCoro::Task<void> ConnectorSetupService::syncNow(QString connectionId) const
{
    // The id is checked before a request exists; the throw reaches the caller when it awaits the
    // task.
    const std::optional<QString> path
        = pathsegment::location(QStringLiteral("/connections"), connectionId, QStringLiteral("/sync-now"));
    if (!path)
        throw std::invalid_argument("not a usable connection id");
    QCoro::Task<HttpResponse> sending = m_client.post(DioClient::url(*path), RequestBody().sentOnce());
    co_await std::move(sending);
}

std::optional<QString> ConnectorSetupService::refusalCode(const std::exception &error)
{
    // A transport failure has no status, so it yields no code even when it is an HttpError.
    const auto *http = dynamic_cast<const HttpError *>(&error);
    if (!http || !http->statusCode())
        return std::nullopt;
    const QJsonValue body = http->jsonBody();
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    // A "message" that is null falls through to "error": {"message": null, "error": "BAD_KEY"}
    // gives "BAD_KEY".
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!message.isUndefined() && !message.isNull())
        return textOf(message);
    const QJsonValue code = object.value(QStringLiteral("error"));
    if (!code.isUndefined() && !code.isNull())
        return textOf(code);
    return std::nullopt;
}

std::optional<int> ConnectorSetupService::statusOf(const std::exception &error)
{
    const auto *http = dynamic_cast<const HttpError *>(&error);
    return http ? http->statusCode() : std::nullopt;
}

QString ConnectorSetupService::withoutExceptionPrefix(QString text)
{
    // 11 is the length of "Exception: ", so "Exception: bad key" becomes "bad key".
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

QString ConnectorSetupService::describe(const std::exception &error)
{
    // From the most specific wording to the least: the server's own, the client's, then plain
    // what().
    if (const std::optional<QString> code = refusalCode(error))
        return withoutExceptionPrefix(*code);
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return withoutExceptionPrefix(http->message());
    return withoutExceptionPrefix(QString::fromUtf8(error.what()));
}
