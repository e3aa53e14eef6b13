#include "services/reports/reports_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonObject>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>

namespace {

void logReportsFailure(const QString &operation, const std::exception &error)
{
    qDebug().noquote()
        << QStringLiteral("[ReportsService] %1 failed: %2").arg(operation, QString::fromUtf8(error.what()));
}

} // namespace

ReportsService::ReportsService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<ReportsListResponse> ReportsService::list()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/reports")));
        const HttpResponse response = co_await std::move(sending);
        const QJsonValue body = response.json();
        if (!body.isObject())
            co_return ReportsListResponse {};
        const QJsonObject object = body.toObject();
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (data.isObject())
            co_return ReportsListResponse::fromJson(data.toObject());
        // A bare body counts only with its "groups" list; "subjects" alone does not.
        if (object.value(QStringLiteral("groups")).isArray())
            co_return ReportsListResponse::fromJson(object);
        co_return ReportsListResponse {};
    } catch (const std::exception &error) {
        logReportsFailure(QStringLiteral("list"), error);
        throw;
    }
}

QCoro::Task<SpecialReportsListResponse> ReportsService::listSpecial(std::optional<QString> capability)
{
    try {
        QUrlQuery query;
        if (capability)
            query.addQueryItem(QStringLiteral("capability"), *capability);
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/reports/special")), query);
        const HttpResponse response = co_await std::move(sending);
        const QJsonValue body = response.json();
        if (!body.isObject())
            co_return SpecialReportsListResponse {};
        const QJsonObject object = body.toObject();
        if (object.value(QStringLiteral("rows")).isArray())
            co_return SpecialReportsListResponse::fromJson(object);
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (data.isObject())
            co_return SpecialReportsListResponse::fromJson(data.toObject());
        co_return SpecialReportsListResponse {};
    } catch (const std::exception &error) {
        logReportsFailure(QStringLiteral("listSpecial"), error);
        throw;
    }
}

QCoro::Task<ReportDetail> ReportsService::getReport(QString id)
{
    try {
        // The id goes into the path as one segment; one that cannot be a
        // segment would reach another route.
        if (!ConversationService::isUsableId(id))
            throw std::invalid_argument("no usable report id");
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/reports/") + ConversationService::segment(id)));
        const HttpResponse response = co_await std::move(sending);
        const QJsonObject body = response.jsonObject();
        if (body.value(QStringLiteral("id")).isString())
            co_return ReportDetail::fromJson(body);
        const QJsonValue data = body.value(QStringLiteral("data"));
        if (data.isObject())
            co_return ReportDetail::fromJson(data.toObject());
        throw JsonShapeError(QStringLiteral("Unexpected /reports/:id response shape"));
    } catch (const std::exception &error) {
        logReportsFailure(QStringLiteral("getReport(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<QString>> ReportsService::getLatestReportIdForSubject(QString subjectId)
{
    try {
        QCoro::Task<ReportsListResponse> listing = list();
        const ReportsListResponse index = co_await std::move(listing);
        for (const ReportGroup &group : index.groups()) {
            if (group.subjectId != subjectId)
                continue;
            if (group.reports.isEmpty())
                co_return std::nullopt;
            for (const ReportListItem &report : group.reports) {
                if (report.period == ReportPeriod::weekly)
                    co_return report.id;
            }
            co_return group.reports.first().id;
        }
        co_return std::nullopt;
    } catch (const std::exception &error) {
        logReportsFailure(QStringLiteral("getLatestReportIdForSubject"), error);
        co_return std::nullopt;
    }
}
