#pragma once

#include "models/reports/report_detail.h"
#include "models/reports/report_list.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DioClient;

// The reports hub, the special reports and one periodic report, from the api
// host through the shared client. Every failure (transport, error status, a
// reader's type error, a reply of no known shape) writes one
// "[ReportsService] ..." debug line and is thrown on, so the screen shows its
// error state. Nothing is cached.
class ReportsService
{
public:
    // Through the given client (the page's).
    explicit ReportsService(DioClient &client);

    // Data first, else a bare body with a "groups" list, else the empty response.
    QCoro::Task<ReportsListResponse> list();
    // A bare body with a "rows" list first, else an object "data", else no
    // rows. The capability ("mentions_dossier", "sm_audit") filters when given.
    QCoro::Task<SpecialReportsListResponse> listSpecial(std::optional<QString> capability = std::nullopt);
    // A body with a text "id" first, else an object "data"; anything else
    // throws "Unexpected /reports/:id response shape".
    QCoro::Task<ReportDetail> getReport(QString id);

    // The report to open for a subject: its group's first weekly report,
    // else the group's first; none without a group or reports. Never throws:
    // a failure writes one debug line and gives none.
    QCoro::Task<std::optional<QString>> getLatestReportIdForSubject(QString subjectId);

private:
    DioClient &m_client;
};
