#include "services/reports/audit_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

void logAuditFailure(const char *what, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[AuditService] Failed to fetch %1: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(error.what()));
}

// The reply as an object to index. An empty or null body has nothing in it;
// a list or scalar cannot be indexed by key, which is a failure.
std::optional<QJsonObject> auditBody(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (body.isObject())
        return body.toObject();
    if (body.isNull() || response.body.trimmed().isEmpty())
        return std::nullopt;
    throw JsonShapeError(QStringLiteral("the audit reply is not an object"));
}

bool auditSucceeded(const std::optional<QJsonObject> &body)
{
    return body && body->value(QStringLiteral("status")) == QLatin1String("success");
}

// A reply that refuses the read: no failure line, as before, but no list.
class AuditRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What a refusing reply says, for the person who asked.
QString refusalText(const std::optional<QJsonObject> &body)
{
    const QString message = body ? body->value(QStringLiteral("message")).toString() : QString();
    return message.isEmpty() ? QStringLiteral("Unknown error") : message;
}

// The reply's "data"; a refusing reply throws AuditRefused with what it says.
QJsonValue grantedData(const HttpResponse &response)
{
    const std::optional<QJsonObject> body = auditBody(response);
    if (!auditSucceeded(body))
        throw AuditRefused(refusalText(body).toStdString());
    return body->value(QStringLiteral("data"));
}

AuditReport auditFromData(const QJsonValue &data)
{
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" of the audit reply is not an object"));
    return AuditReport::fromJson(data.toObject());
}

} // namespace

AuditService::AuditService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<AuditReport>> AuditService::listReports()
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("10"));
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/sm-audit/reports")), query);
        const HttpResponse response = co_await std::move(sending);
        // A refusal is not "no audits": the caller must be able to tell.
        const QJsonValue data = grantedData(response);
        if (data.isNull() || data.isUndefined())
            co_return {};
        if (!data.isArray())
            throw JsonShapeError(QStringLiteral("\"data\" of the audits reply is not a list"));
        QList<AuditReport> audits;
        for (const QJsonValue &item : data.toArray())
            audits.append(auditFromData(item));
        co_return audits;
    } catch (const AuditRefused &) {
        throw;
    } catch (const std::exception &error) {
        logAuditFailure("reports", error);
        throw;
    }
}

QCoro::Task<QList<AuditReport>> AuditService::getReports()
{
    try {
        QCoro::Task<QList<AuditReport>> reading = listReports();
        co_return co_await std::move(reading);
    } catch (const std::exception &) {
        // listReports wrote the line.
        co_return {};
    }
}

QCoro::Task<std::optional<AuditReport>> AuditService::readReportDetail(QString id)
{
    try {
        // One path segment; "", "." and ".." would reach another route.
        if (!ConversationService::isUsableId(id))
            throw std::invalid_argument("no usable audit id");
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/sm-audit/reports/") + ConversationService::segment(id)));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> body = auditBody(response);
        if (!auditSucceeded(body))
            co_return std::nullopt;
        co_return auditFromData(body->value(QStringLiteral("data")));
    } catch (const HttpError &error) {
        logAuditFailure("report detail", error);
        // The service knows no such audit: that is an answer, not a failure.
        if (error.statusCode() == 404)
            co_return std::nullopt;
        throw;
    } catch (const std::exception &error) {
        logAuditFailure("report detail", error);
        throw;
    }
}

QCoro::Task<std::optional<AuditReport>> AuditService::getReportDetail(QString id)
{
    try {
        QCoro::Task<std::optional<AuditReport>> reading = readReportDetail(std::move(id));
        co_return co_await std::move(reading);
    } catch (const std::exception &) {
        // readReportDetail wrote the line.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<AuditReport>> AuditService::readLatestReport()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/sm-audit/latest")));
        const HttpResponse response = co_await std::move(sending);
        // A refusal is not "no audit yet": the caller must be able to tell.
        const QJsonValue data = grantedData(response);
        // No audit yet.
        if (data.isNull() || data.isUndefined())
            co_return std::nullopt;
        co_return auditFromData(data);
    } catch (const AuditRefused &) {
        throw;
    } catch (const std::exception &error) {
        logAuditFailure("latest report", error);
        throw;
    }
}

QCoro::Task<std::optional<AuditReport>> AuditService::getLatestReport()
{
    try {
        QCoro::Task<std::optional<AuditReport>> reading = readLatestReport();
        co_return co_await std::move(reading);
    } catch (const std::exception &) {
        // readLatestReport wrote the line of a failed read.
        co_return std::nullopt;
    }
}

namespace {

void logTriggerFailure(const QString &error)
{
    qDebug().noquote() << QStringLiteral("[AuditService] Failed to trigger audit: ") + error;
}

} // namespace

QCoro::Task<AuditTriggerResult> AuditService::triggerAudit(AuditTriggerRequest request)
{
    OrderedJson body = OrderedJson::object();
    body["userIds"] = ordered_json::texts(request.userIds);
    body["startDate"] = ordered_json::text(request.startDate);
    body["endDate"] = ordered_json::text(request.endDate);
    body["includeCompetitors"] = request.includeCompetitors;
    if (request.competitorUserIds)
        body["competitorUserIds"] = ordered_json::texts(*request.competitorUserIds);
    try {
        QCoro::Task<HttpResponse> sending = m_client.post(DioClient::url(QStringLiteral("/sm-audit")),
            RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json").sentOnce());
        const HttpResponse response = co_await std::move(sending);
        const QJsonValue reply = response.json();
        co_return AuditTriggerResult { reply.toObject().value(QStringLiteral("status")) == QLatin1String("success"),
            std::nullopt };
    } catch (const HttpError &error) {
        logTriggerFailure(error.message());
        const QJsonValue message = error.jsonBody().toObject().value(QStringLiteral("message"));
        co_return AuditTriggerResult { false,
            message.isString() ? message.toString() : QStringLiteral("Failed to start audit") };
    } catch (const std::exception &error) {
        logTriggerFailure(QString::fromUtf8(error.what()));
        co_return AuditTriggerResult { false, QStringLiteral("Failed to start audit") };
    }
}

QCoro::Task<std::optional<QString>> AuditService::getPdfUrl(QString reportId)
{
    try {
        // One path segment; "", "." and ".." would reach another route.
        if (!ConversationService::isUsableId(reportId))
            throw std::invalid_argument("no usable audit id");
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(
            QStringLiteral("/sm-audit/reports/") + ConversationService::segment(reportId) + QStringLiteral("/pdf")));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> body = auditBody(response);
        if (!auditSucceeded(body))
            co_return std::nullopt;
        const QJsonValue data = body->value(QStringLiteral("data"));
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" of the PDF reply is not an object"));
        co_return json::optString(data.toObject(), QStringLiteral("signedUrl"));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[AuditService] Failed to get PDF URL: ")
                + QString::fromUtf8(error.what());
        co_return std::nullopt;
    }
}
