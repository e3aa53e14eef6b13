#pragma once

#include "models/reports/audit_report.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The social-media audits on the api host. Never throws: a failure writes one
// "[AuditService] Failed to fetch ...: <error>" debug line and gives the empty
// list or none; a reply whose "status" is not "success" gives the same
// without a line. Nothing is cached.
class AuditService
{
public:
    explicit AuditService(DioClient &client);

    // The ten most recent audits, in the order sent.
    QCoro::Task<QList<AuditReport>> getReports();
    QCoro::Task<std::optional<AuditReport>> getReportDetail(QString id);
    // None when there is no audit yet.
    QCoro::Task<std::optional<AuditReport>> getLatestReport();

private:
    DioClient &m_client;
};
