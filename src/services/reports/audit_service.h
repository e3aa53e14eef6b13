#pragma once

#include "models/reports/audit_report.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The audit to start: the dates are texts as the caller formatted them.
struct AuditTriggerRequest
{
    QStringList userIds;
    QString startDate;
    QString endDate;
    bool includeCompetitors = false;
    std::optional<QStringList> competitorUserIds; // sent only when given
};

struct AuditTriggerResult
{
    bool success = false;
    std::optional<QString> message; // why the audit was not started
};

// The social-media audits on the api host. A failure writes one
// "[AuditService] Failed to fetch ...: <error>" debug line; every call but
// listReports, readReportDetail and readLatestReport then gives the empty list or none and
// never throws, as does a reply whose "status" is not "success". Nothing is
// cached.
class AuditService
{
public:
    explicit AuditService(DioClient &client);

    // The ten most recent audits, in the order sent.
    QCoro::Task<QList<AuditReport>> getReports();
    // The same, for a page that must tell a failed read from no audits:
    // a failure or a refusing reply throws (after the same debug line).
    QCoro::Task<QList<AuditReport>> listReports();
    QCoro::Task<std::optional<AuditReport>> getReportDetail(QString id);
    // The same for a page that must tell a failed read from a missing audit:
    // none when the service has no such audit (404, or a refusing reply),
    // any other failure throws (after the same debug line).
    QCoro::Task<std::optional<AuditReport>> readReportDetail(QString id);
    // None when there is no audit yet.
    QCoro::Task<std::optional<AuditReport>> getLatestReport();
    // The same for a page that must tell a failed read from no audit yet:
    // a failure or a refusing reply throws (after the same debug line).
    QCoro::Task<std::optional<AuditReport>> readLatestReport();

    // Starts an audit; never throws. Accepted only with "status" "success".
    // An HTTP error gives its reply's "message" text, any other failure
    // "Failed to start audit", both after a "[AuditService] Failed to
    // trigger audit: ..." line.
    QCoro::Task<AuditTriggerResult> triggerAudit(AuditTriggerRequest request);
    // The time-limited download link of an audit's PDF; none on any failure.
    QCoro::Task<std::optional<QString>> getPdfUrl(QString reportId);

private:
    DioClient &m_client;
};
