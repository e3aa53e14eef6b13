/*
 * Reads report lists and single reports over HTTP and turns their JSON into models. The three
 * request methods follow one path: a lambda builds the GET, loggedrequest::sendLogged runs it
 * under a short name for the log, and a reader function picks the part of the body to parse. The
 * latest-report lookup builds no request of its own; it searches the result of list(). The service
 * holds nothing but a client reference, so both the client and the service must outlive a running
 * task.
 */
#include "services/reports/reports_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/logged_request.h"
#include "utils/json_reader.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>

namespace {

constexpr const char *kReportsLog = "ReportsService";

// Which shape of a list's body is read when a reply has both.
enum class Prefer { Envelope, Bare };

// A list sent in a success envelope ("data") or bare, the bare body counting
// only with its marker list; anything else reads as an empty list.
template<typename List> List readListBody(const HttpResponse &response, const QString &marker, Prefer prefer)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return {};
    const QJsonObject object = body.toObject();
    // The test is on the type and not the length, so an empty marker list still makes the body
    // count as bare.
    const bool bare = object.value(marker).isArray();
    if (bare && prefer == Prefer::Bare)
        return List::fromJson(object);
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isObject())
        return List::fromJson(data.toObject());
    // Reached with a bare body only under Prefer::Envelope, when "data" is absent or no object:
    // {"groups": [], "data": 3} is read from the top level.
    if (bare)
        return List::fromJson(object);
    return {};
}

// A bare body counts only with its "groups" list; "subjects" alone does not.
ReportsListResponse readReportsList(const HttpResponse &response)
{
    return readListBody<ReportsListResponse>(response, QStringLiteral("groups"), Prefer::Envelope);
}

SpecialReportsListResponse readSpecialReports(const HttpResponse &response)
{
    return readListBody<SpecialReportsListResponse>(response, QStringLiteral("rows"), Prefer::Bare);
}

ReportDetail readReport(const HttpResponse &response)
{
    const QJsonObject body = response.jsonObject();
    // A number does not count as an id: {"id": 7, "data": {}} is read from "data", and {"id": 7}
    // alone throws.
    if (body.value(QStringLiteral("id")).isString())
        return ReportDetail::fromJson(body);
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (data.isObject())
        return ReportDetail::fromJson(data.toObject());
    throw JsonShapeError(QStringLiteral("Unexpected /reports/:id response shape"));
}

} // namespace

ReportsService::ReportsService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<ReportsListResponse> ReportsService::list()
{
    const QString what = QStringLiteral("list");
    const auto send = [this] { return m_client.get(DioClient::url(QStringLiteral("/reports"))); };
    ReportsListResponse index = co_await loggedrequest::sendLogged(kReportsLog, what, send, &readReportsList);
    co_return index;
}

QCoro::Task<SpecialReportsListResponse> ReportsService::listSpecial(std::optional<QString> capability)
{
    const QString what = QStringLiteral("listSpecial");
    // Capturing by reference holds because the coroutine frame keeps capability until sendLogged
    // has finished. A capability that is present but empty is still sent.
    const auto send = [&] {
        QUrlQuery query;
        if (capability)
            query.addQueryItem(QStringLiteral("capability"), *capability);
        return m_client.get(DioClient::url(QStringLiteral("/reports/special")), query);
    };
    SpecialReportsListResponse special
        = co_await loggedrequest::sendLogged(kReportsLog, what, send, &readSpecialReports);
    co_return special;
}

QCoro::Task<ReportDetail> ReportsService::getReport(QString id)
{
    const QString what = QStringLiteral("getReport(%1)").arg(id);
    // The id check sits inside the lambda, so a bad id fails within sendLogged like a failed
    // request does.
    const auto send = [&] {
        // The id goes into the path as one segment; one that cannot be a
        // segment would reach another route.
        if (!ConversationService::isUsableId(id))
            throw std::invalid_argument("no usable report id");
        return m_client.get(DioClient::url(QStringLiteral("/reports/") + ConversationService::segment(id)));
    };
    ReportDetail report = co_await loggedrequest::sendLogged(kReportsLog, what, send, &readReport);
    co_return report;
}

QCoro::Task<std::optional<QString>> ReportsService::getLatestReportIdForSubject(QString subjectId)
{
    try {
        QCoro::Task<ReportsListResponse> listing = list();
        const ReportsListResponse index = co_await std::move(listing);
        // The first group with the subject's id decides, even when it is empty; a later group with
        // the same id is not looked at. Reports are taken in list order and no dates are compared:
        // for periods other, weekly, weekly the second report's id is returned, and with no weekly
        // one the first's.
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
        loggedrequest::logFailure(kReportsLog, QStringLiteral("getLatestReportIdForSubject"), error);
        co_return std::nullopt;
    }
}
