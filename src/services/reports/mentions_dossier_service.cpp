#include "services/reports/mentions_dossier_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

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

QCoro::Task<MemoryInventory> MemoryApi::getInventory(QString search)
{
    QUrlQuery query;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.addQueryItem(QStringLiteral("search"), trimmed);
    const QString url = DioClient::url(QStringLiteral("/notes/memory"));
    QCoro::Task<HttpResponse> sending = DioClient::instance().get(url, query);
    const HttpResponse response = co_await std::move(sending);
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw HttpError(HttpError::Kind::Unknown, QStringLiteral("Unexpected memory inventory response shape"),
            response.statusCode, response.body, QStringLiteral("GET"), url);
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw HttpError(HttpError::Kind::Unknown, QStringLiteral("Memory inventory missing data field"),
            response.statusCode, response.body, QStringLiteral("GET"), url);
    co_return MemoryInventory::fromJson(data.toObject());
}

QCoro::Task<PeriodActivityReport> MemoryApi::getActivityReport(QString window, QString module, QString subjectId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("window"), window);
    if (!subjectId.isEmpty())
        query.addQueryItem(QStringLiteral("subjectId"), subjectId);
    if (!module.isEmpty())
        query.addQueryItem(QStringLiteral("module"), module);
    QCoro::Task<HttpResponse> sending
        = DioClient::instance().get(DioClient::url(QStringLiteral("/memory/activity-report")), query);
    const HttpResponse response = co_await std::move(sending);
    co_return PeriodActivityReport::fromJson(response.json().toObject().value(QStringLiteral("data")).toObject());
}

QCoro::Task<void> MemoryApi::updatePlaybook(QString id, QString content, QString title)
{
    const QString url = noteUrl(id);
    OrderedJson body = OrderedJson::object();
    body["title"] = ordered_json::text(title);
    body["content"] = ordered_json::text(content);
    QCoro::Task<HttpResponse> sending
        = DioClient::instance().put(url, RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json"));
    co_await std::move(sending);
}

QCoro::Task<void> MemoryApi::deleteNote(QString id)
{
    const QString url = noteUrl(id);
    QCoro::Task<HttpResponse> sending = DioClient::instance().del(url);
    co_await std::move(sending);
}
