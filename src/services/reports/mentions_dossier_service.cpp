#include "services/reports/mentions_dossier_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// The body's "message" in its text form, else "Unknown error".
[[noreturn]] void throwDossierFailure(const QJsonValue &body)
{
    const QJsonValue message = body.isObject() ? body.toObject().value(QStringLiteral("message")) : QJsonValue();
    const bool hasMessage = !message.isNull() && !message.isUndefined();
    throw std::runtime_error((hasMessage ? json::textForm(message) : QStringLiteral("Unknown error")).toStdString());
}

// A note id as one path segment; "", "." and ".." would reach another route.
QString noteUrl(const QString &id)
{
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("no usable note id");
    return DioClient::url(QStringLiteral("/notes/") + ConversationService::segment(id));
}

} // namespace

MentionsDossierService::MentionsDossierService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QJsonObject> MentionsDossierService::getCurrentMentions()
{
    QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/dossier/mentions/current")));
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue body = response.json();
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QStringLiteral("data"));
    // The boolean true exactly: "true" and 1 do not count.
    if (!body.isObject() || object.value(QStringLiteral("success")) != QJsonValue(true) || !data.isObject())
        throwDossierFailure(body);
    co_return data.toObject();
}

QCoro::Task<QJsonObject> MentionsDossierService::getReport(QString id)
{
    // One path segment; "", "." and ".." would reach another route.
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("no usable dossier id");
    QCoro::Task<HttpResponse> sending
        = m_client.get(DioClient::url(QStringLiteral("/dossier/mentions/reports/") + ConversationService::segment(id)));
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue body = response.json();
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!body.isObject() || object.value(QStringLiteral("status")) != QLatin1String("success") || !data.isObject())
        throwDossierFailure(body);
    co_return data.toObject();
}

namespace {

[[noreturn]] void rejectDossier(const char *what, const QString &message)
{
    qDebug().noquote() << QStringLiteral("[MentionsDossierService] %1: ").arg(QLatin1String(what)) + message;
    throw DossierRejected(message);
}

bool given(const std::optional<QString> &handle)
{
    return handle && !handle->isEmpty();
}

// The "data" object of a memory GET. A reply of another shape is a failure
// the memory views show with their retry, not an empty record.
QCoro::Task<QJsonObject> memoryData(
    DioClient *client, QString path, QUrlQuery query, QString shapeMessage, QString missingMessage)
{
    const QString url = DioClient::url(path);
    QCoro::Task<HttpResponse> sending = client->get(url, query);
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw HttpError(
            HttpError::Kind::Unknown, shapeMessage, response.statusCode, response.body, QStringLiteral("GET"), url);
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw HttpError(
            HttpError::Kind::Unknown, missingMessage, response.statusCode, response.body, QStringLiteral("GET"), url);
    co_return data.toObject();
}

} // namespace

QCoro::Task<SelfDossierResult> MentionsDossierService::requestSelfDossier(QString period)
{
    OrderedJson body = OrderedJson::object();
    body["period"] = ordered_json::text(period);
    QCoro::Task<HttpResponse> sending = m_client.post(DioClient::url(QStringLiteral("/dossier/mentions/self")),
        RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json").sentOnce());
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue reply = response.json();
    const QJsonObject object = reply.toObject();
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!reply.isObject() || object.value(QStringLiteral("status")) != QLatin1String("success")) {
        rejectDossier("Self-dossier rejected",
            message.isString() ? message.toString()
                               : QStringLiteral("I couldn't start your dossier just now. Please try again."));
    }
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    const QJsonValue reportId = data.value(QStringLiteral("reportId"));
    co_return SelfDossierResult { data.value(QStringLiteral("dispatched")) == QJsonValue(true),
        message.isString() ? message.toString() : QStringLiteral("I'm on it."),
        reportId.isString() ? reportId.toString() : QString() };
}

QCoro::Task<void> MentionsDossierService::requestDossier(DossierRequest request)
{
    OrderedJson body = OrderedJson::object();
    body["subjectName"] = ordered_json::text(request.subjectName);
    body["recipientEmail"] = ordered_json::text(request.recipientEmail);
    if (!request.aliases.isEmpty())
        body["aliases"] = ordered_json::texts(request.aliases);
    if (given(request.twitterHandle) || given(request.linkedinHandle)) {
        OrderedJson handles = OrderedJson::object();
        if (given(request.twitterHandle))
            handles["twitter"] = ordered_json::text(*request.twitterHandle);
        if (given(request.linkedinHandle))
            handles["linkedin"] = ordered_json::text(*request.linkedinHandle);
        body["socialHandles"] = handles;
    }
    if (!request.regions.isEmpty())
        body["regions"] = ordered_json::texts(request.regions);
    if (!request.languages.isEmpty())
        body["languages"] = ordered_json::texts(request.languages);
    if (!request.period.isEmpty())
        body["period"] = ordered_json::text(request.period);
    // Sent once: a repeat would e-mail the recipient a second dossier.
    QCoro::Task<HttpResponse> sending = m_client.post(DioClient::url(QStringLiteral("/dossier/mentions")),
        RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json").sentOnce());
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue reply = response.json();
    if (reply.isObject() && reply.toObject().value(QStringLiteral("status")) != QLatin1String("success")) {
        const QJsonValue message = reply.toObject().value(QStringLiteral("message"));
        const bool hasMessage = !message.isNull() && !message.isUndefined();
        rejectDossier("Backend rejected", hasMessage ? json::textForm(message) : QStringLiteral("Unknown error"));
    }
}

QCoro::Task<std::optional<QString>> MentionsDossierService::getReportPdfUrl(QString reportId)
{
    // One path segment; "", "." and ".." would reach another route.
    if (!ConversationService::isUsableId(reportId))
        throw std::invalid_argument("no usable dossier id");
    QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/dossier/mentions/reports/")
        + ConversationService::segment(reportId) + QStringLiteral("/pdf")));
    const HttpResponse response = co_await std::move(sending);
    const QJsonObject body = response.json().toObject();
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (body.value(QStringLiteral("status")) != QLatin1String("success") || !data.isObject())
        co_return std::nullopt;
    const QJsonValue url = data.toObject().value(QStringLiteral("signedUrl"));
    co_return url.isString() ? std::optional<QString>(url.toString()) : std::nullopt;
}

MemoryApi::MemoryApi(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<MemoryInventory> MemoryApi::getInventory(QString search)
{
    QUrlQuery query;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.addQueryItem(QStringLiteral("search"), trimmed);
    const QJsonObject data = co_await memoryData(&m_client, QStringLiteral("/notes/memory"), query,
        QStringLiteral("Unexpected memory inventory response shape"),
        QStringLiteral("Memory inventory missing data field"));
    co_return MemoryInventory::fromJson(data);
}

QCoro::Task<PeriodActivityReport> MemoryApi::getActivityReport(QString window, QString module, QString subjectId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("window"), window);
    if (!subjectId.isEmpty())
        query.addQueryItem(QStringLiteral("subjectId"), subjectId);
    if (!module.isEmpty())
        query.addQueryItem(QStringLiteral("module"), module);
    const QJsonObject data = co_await memoryData(&m_client, QStringLiteral("/memory/activity-report"), query,
        QStringLiteral("Unexpected activity-report response shape"),
        QStringLiteral("Activity report missing data field"));
    co_return PeriodActivityReport::fromJson(data);
}

QCoro::Task<void> MemoryApi::updatePlaybook(QString id, QString content, QString title)
{
    const QString url = noteUrl(id);
    OrderedJson body = OrderedJson::object();
    body["title"] = ordered_json::text(title);
    body["content"] = ordered_json::text(content);
    QCoro::Task<HttpResponse> sending
        = m_client.put(url, RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json"));
    co_await std::move(sending);
}

QCoro::Task<void> MemoryApi::deleteNote(QString id)
{
    const QString url = noteUrl(id);
    QCoro::Task<HttpResponse> sending = m_client.del(url);
    co_await std::move(sending);
}
