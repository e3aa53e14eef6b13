#include "models/reports/audit_report.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <tuple>

namespace {

// Each value in its text form. A null name becomes the empty text rather
// than the word "null", so a screen falls back to the account id instead of
// showing "null" as a person's name.
std::optional<QMap<QString, QString>> auditedUserNames(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonObject> object = json::optObject(json, key);
    if (!object)
        return std::nullopt;
    QMap<QString, QString> names;
    for (auto it = object->begin(); it != object->end(); ++it)
        names.insert(it.key(), json::textForm(it.value()));
    return names;
}

constexpr std::tuple kAuditFields {
    record::field<json::optString>("id", &AuditReport::id),
    record::field<json::optString>("status", &AuditReport::status),
    record::field<json::optDateTime>("startDate", &AuditReport::startDate),
    record::field<json::optDateTime>("endDate", &AuditReport::endDate),
    record::field<json::optStringList>("platforms", &AuditReport::platforms),
    record::field<json::optBool>("includeCompetitors", &AuditReport::includeCompetitors),
    record::field<json::optStringList>("auditedUserIds", &AuditReport::auditedUserIds),
    record::field<json::optInt>("userCount", &AuditReport::userCount),
    record::field<json::optString>("dashboardTeaser", &AuditReport::dashboardTeaser),
    record::field<json::optString>("executiveBriefing", &AuditReport::executiveBriefing),
    record::field<json::optObject>("aiAnalysis", &AuditReport::aiAnalysis),
    record::field<json::optString>("errorMessage", &AuditReport::errorMessage),
    record::field<json::optDateTime>("createdAt", &AuditReport::createdAt),
    record::field<auditedUserNames>("auditedUsers", &AuditReport::auditedUsers),
    record::checked<json::optString>("pdfFileName"),
    record::checked<json::optStringList>("warnings"),
    record::checked<json::optDateTime>("completedAt"),
};

QString dayLabel(const QDateTime &time)
{
    const QDate day = time.date();
    return QStringLiteral("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year());
}

} // namespace

AuditReport AuditReport::fromJson(const QJsonObject &json)
{
    return record::read<AuditReport>(json, kAuditFields);
}

bool AuditReport::isCompleted() const
{
    return status == QLatin1String("COMPLETED");
}

bool AuditReport::isProcessing() const
{
    return status == QLatin1String("PROCESSING") || status == QLatin1String("PENDING");
}

bool AuditReport::isFailed() const
{
    return status == QLatin1String("FAILED");
}

std::optional<QString> AuditReport::displaySummary() const
{
    if (dashboardTeaser && !dashboardTeaser->isEmpty())
        return dashboardTeaser;
    if (executiveBriefing && !executiveBriefing->isEmpty())
        return executiveBriefing;
    return std::nullopt;
}

QString AuditReport::dateRangeLabel() const
{
    return dayLabel(startDate) + QStringLiteral(" - ") + dayLabel(endDate);
}
