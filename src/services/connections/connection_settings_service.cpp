/*
 * Talks to the server about connection settings: it lists health issues, looks up a connection's
 * input stream, changes the stream and attaches a widget to it. Each call awaits one HTTP reply
 * and converts its JSON into a model. Failures are treated in three ways: fetchHealthIssues() logs
 * them and returns an empty list, the two lookups share readStream(), which turns "not found" into
 * nullopt and logs and rethrows the rest, and patch() and attachWidget() let exceptions through
 * unlogged.
 */
#include "services/connections/connection_settings_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

void logConnectionSettingsError(const char *operation, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[ConnectionSettingsService] %1 error: %2")
                              .arg(QLatin1String(operation), QString::fromUtf8(error.what()));
}

// A reply that is valid JSON but no object, such as null or an array, becomes nullopt, which
// callers of the lookups cannot tell from a 404.
std::optional<ConnectionStreamSettings> streamFromReply(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return std::nullopt;
    return ConnectionStreamSettings::fromJson(body.toObject());
}

// "/bios/input-streams/<id>" with the id as one encoded segment.
QString streamUrl(const QString &streamId, const QString &tail = {})
{
    // Stops an unusable id before it gets into a path. The callers are coroutines, so the
    // exception reaches their own callers through the returned task.
    if (!ConversationService::isUsableId(streamId))
        throw std::invalid_argument("no usable input stream id");
    return DioClient::url(QStringLiteral("/bios/input-streams/") + ConversationService::segment(streamId) + tail);
}

// The path and the query are taken by value so that the coroutine owns them while it is suspended.
// The client and the operation name are bare pointers and must outlive the request; the callers
// pass string literals for the name.
QCoro::Task<std::optional<ConnectionStreamSettings>> readStream(
    DioClient *client, const char *operation, QString path, QUrlQuery query)
{
    try {
        QCoro::Task<HttpResponse> sending = client->get(DioClient::url(path), query);
        const HttpResponse response = co_await std::move(sending);
        co_return streamFromReply(response);
    } catch (const std::exception &error) {
        // Checked before logging, so a connection without a stream leaves no error line.
        if (ConnectionSettingsService::isNotFound(error))
            co_return std::nullopt;
        logConnectionSettingsError(operation, error);
        // A bare throw passes on the original exception with its own type, which callers need if
        // they want to inspect an HttpError.
        throw;
    }
}

} // namespace

ConnectionSettingsService::ConnectionSettingsService(DioClient &client)
    : m_client(client)
{ }

bool ConnectionSettingsService::isNotFound(const std::exception &error)
{
    // A known status code settles the question alone: an HttpError with status 500 is not "not
    // found", even if its text mentions 404. The text is searched only for other exceptions and
    // for an HttpError without a status.
    if (const auto *http = dynamic_cast<const HttpError *>(&error); http && http->statusCode())
        return *http->statusCode() == 404;
    const QString text = QString::fromUtf8(error.what());
    if (text.contains(QLatin1String("status code of 404")))
        return true;
    // "404" as a word of its own; "c-1404" in a quoted address is not one.
    static const QRegularExpression standalone(QStringLiteral("(?<![\\w-])404(?![\\w-])"));
    // Letters, digits, underscores and hyphens on either side rule a match out: "error 404: gone"
    // matches, "404-7" and "x_404" do not.
    return standalone.match(text).hasMatch();
}

// Callers cannot tell a failed request from a connection list without issues, since both give an
// empty list.
QCoro::Task<QList<ConnectionHealthIssue>> ConnectionSettingsService::fetchHealthIssues()
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/bios/connections/health-issues")));
        const HttpResponse response = co_await std::move(sending);
        const QJsonValue issues = response.jsonObject().value(QStringLiteral("issues"));
        QList<ConnectionHealthIssue> list;
        // A missing "issues" key reads as an undefined value and ends here too, without a log
        // line.
        if (!issues.isArray())
            co_return list;
        for (const QJsonValue &item : issues.toArray()) {
            // An entry that is no object is skipped and the others are kept. An exception during a
            // conversion, however, discards the whole list, including the entries already read.
            if (item.isObject())
                list.append(ConnectionHealthIssue::fromJson(item.toObject()));
        }
        co_return list;
    } catch (const std::exception &error) {
        logConnectionSettingsError("fetchHealthIssues", error);
        co_return {};
    }
}

QCoro::Task<std::optional<ConnectionStreamSettings>> ConnectionSettingsService::fetchByConnectionId(
    QString connectionId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("connectionId"), connectionId);
    QCoro::Task<std::optional<ConnectionStreamSettings>> reading
        = readStream(&m_client, "fetchByConnectionId", QStringLiteral("/bios/input-streams/by-connection"), query);
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<ConnectionStreamSettings>> ConnectionSettingsService::fetchByProduct(
    std::optional<QString> product, QString provider)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("provider"), provider);
    // An empty product counts as none: the query then carries the provider alone.
    if (product && !product->isEmpty())
        query.addQueryItem(QStringLiteral("product"), *product);
    QCoro::Task<std::optional<ConnectionStreamSettings>> reading
        = readStream(&m_client, "fetchByProduct", QStringLiteral("/bios/input-streams/by-product"), query);
    co_return co_await std::move(reading);
}

QCoro::Task<ConnectionStreamSettings> ConnectionSettingsService::patch(QString streamId, QString webhookMode,
    qint64 aggregationWindowMinutes, qint64 cadenceMinutes, QString status, QStringList watchedSurfaces)
{
    // Built first, so that an unusable id throws before anything is sent.
    const QString url = streamUrl(streamId);
    OrderedJson surfaces = ordered_json::texts(watchedSurfaces);
    OrderedJson body = OrderedJson::object();
    // All five settings go out on each call, so a caller who wants to change one must pass the
    // current values of the other four.
    body["webhookMode"] = ordered_json::text(webhookMode);
    body["aggregationWindowMinutes"] = aggregationWindowMinutes;
    body["cadenceMinutes"] = cadenceMinutes;
    body["status"] = ordered_json::text(status);
    body["watchedSurfaces"] = std::move(surfaces);
    QCoro::Task<HttpResponse> sending
        = m_client.patch(url, RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json"));
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue reply = response.json();
    // By now the server has answered, so this error does not mean that the change was refused; the
    // stream may already have the new settings.
    if (!reply.isObject())
        throw JsonShapeError(QStringLiteral("Unexpected PATCH response shape"));
    co_return ConnectionStreamSettings::fromJson(reply.toObject());
}

QCoro::Task<AttachedWidget> ConnectionSettingsService::attachWidget(QString streamId, QString subjectName)
{
    // For the id "abc" the path ends in /bios/input-streams/abc/attach-widget.
    const QString url = streamUrl(streamId, QStringLiteral("/attach-widget"));
    // Attaching may create a subject: a dropped connection must not make a second one.
    const RequestBody body
        = RequestBody::json(QJsonObject { { QStringLiteral("subjectName"), subjectName } }).sentOnce();
    QCoro::Task<HttpResponse> sending = m_client.post(url, body);
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue reply = response.json();
    // The widget may already be attached when this is thrown, so repeating the call on this error
    // could create a second subject.
    if (!reply.isObject())
        throw JsonShapeError(QStringLiteral("Unexpected attach-widget response shape"));
    co_return AttachedWidget::fromJson(reply.toObject());
}
