/*
 * Loads, saves and resets the dashboard layout and loads the widget catalogue. Each call awaits
 * its request inside a try that turns an HttpError into a DashboardConfigException with that
 * call's own fallback sentence. Status and shape are checked after the try, so a JsonShapeError
 * from a malformed list reaches the caller as it is.
 */
#include "services/dashboard/dashboard_config_service.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <nlohmann/json.hpp>

namespace {

// These sentences are the last choice, used when neither the server's reply nor the client's error
// has a text to show.
const QString kLoadFallback = QStringLiteral("Couldn't load dashboard config");
const QString kCatalogFallback = QStringLiteral("Couldn't load widget catalog");
const QString kSaveFallback = QStringLiteral("Couldn't save dashboard changes");
const QString kResetFallback = QStringLiteral("Couldn't reset dashboard");

// The status goes into both the text and the field: 204 gives "Unexpected response (204)" with
// statusCode 204.
DashboardConfigException unexpectedReply(int status)
{
    return DashboardConfigException(QStringLiteral("Unexpected response (%1)").arg(status), status);
}

// The body when the reply is exactly 200 with a JSON object.
QJsonObject objectBodyOf(const HttpResponse &response)
{
    // Malformed or empty bytes give a null document, which is not an object either, so they fail
    // like a top-level list does. The message may therefore name a 200.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (response.statusCode != 200 || !document.isObject())
        throw unexpectedReply(response.statusCode);
    return document.object();
}

// Each element must be an object: a stray element is a shape fault, not a
// server refusal, so it is not turned into the user's sentence.
template<typename Record> QList<Record> recordsUnder(const QJsonObject &body, const QString &key)
{
    QList<Record> records;
    const QJsonValue list = body.value(key);
    // An absent or null list counts as empty, while a value of another type is a fault.
    if (list.isUndefined() || list.isNull())
        return records;
    if (!list.isArray())
        throw JsonShapeError(QStringLiteral("\"%1\" is not a list").arg(key));
    for (const QJsonValue &element : list.toArray()) {
        if (!element.isObject())
            throw JsonShapeError(QStringLiteral("an element of \"%1\" is not an object").arg(key));
        // There is no handler here, so a record whose fromJson throws fails the whole call; no
        // partial list is returned.
        records.append(Record::fromJson(element.toObject()));
    }
    return records;
}

} // namespace

DashboardConfigException DashboardConfigService::toException(const HttpError &error, const QString &fallback)
{
    QString message;
    const QJsonValue body = error.jsonBody();
    // "message" is used only when it is text: with {"message": 5} the client's own description is
    // shown instead.
    if (body.isObject() && body.toObject().value(QStringLiteral("message")).isString())
        message = body.toObject().value(QStringLiteral("message")).toString();
    else if (!error.message().isEmpty())
        message = error.message();
    else
        message = fallback;
    // Empty when the failure came without a reply; the debug line then prints "null" in its place.
    const std::optional<int> status = error.statusCode();
    qDebug().noquote() << QStringLiteral("[DashboardConfigService] ") + HttpError::kindName(error.kind())
            + QLatin1Char(' ') + (status ? QString::number(*status) : QStringLiteral("null")) + QStringLiteral(": ")
            + message;
    // Returned rather than thrown, so each caller has to write the throw itself.
    return DashboardConfigException(message, status);
}

DashboardConfigService::DashboardConfigService(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<DashboardConfig> DashboardConfigService::getConfig()
{
    // Taken before the first wait: the request needs only the client.
    DioClient &client = *m_client;
    HttpResponse response;
    try {
        response = co_await client.get(DioClient::url(QStringLiteral("/dashboard/config")));
    } catch (const HttpError &error) {
        throw toException(error, kLoadFallback);
    }
    co_return DashboardConfig::fromJson(objectBodyOf(response));
}

QCoro::Task<QList<CatalogEntry>> DashboardConfigService::getWidgetCatalog()
{
    DioClient &client = *m_client;
    HttpResponse response;
    try {
        response = co_await client.get(DioClient::url(QStringLiteral("/dashboard/widget-catalog")));
    } catch (const HttpError &error) {
        throw toException(error, kCatalogFallback);
    }
    // The status and body are checked before the key is looked up, so an empty catalogue can only
    // come from a 200 reply with a JSON object.
    co_return recordsUnder<CatalogEntry>(objectBodyOf(response), QStringLiteral("entries"));
}

QCoro::Task<QList<WidgetCustomization>> DashboardConfigService::patchConfig(QList<WidgetCustomization> customizations)
{
    DioClient &client = *m_client;
    // Written by the ordered writer and sent as raw bytes, because a QJsonObject would sort the
    // keys. The content type is therefore named by hand below.
    const QByteArray body = ordered_json::writeOrderedJson(DashboardConfig::customizationsBody(customizations));
    HttpResponse response;
    try {
        response = co_await client.patch(
            DioClient::url(QStringLiteral("/dashboard/config")), RequestBody::raw(body, "application/json"));
    } catch (const HttpError &error) {
        throw toException(error, kSaveFallback);
    }
    // A reply without "customizations" gives an empty list; the list passed in is not used as a
    // substitute.
    co_return recordsUnder<WidgetCustomization>(objectBodyOf(response), QStringLiteral("customizations"));
}

QCoro::Task<void> DashboardConfigService::resetConfig()
{
    DioClient &client = *m_client;
    HttpResponse response;
    try {
        response = co_await client.del(DioClient::url(QStringLiteral("/dashboard/config/customizations")));
    } catch (const HttpError &error) {
        throw toException(error, kResetFallback);
    }
    // The body is not read, so it may be empty, but the status must be exactly 200: a 204 throws
    // as well.
    if (response.statusCode != 200)
        throw unexpectedReply(response.statusCode);
}
