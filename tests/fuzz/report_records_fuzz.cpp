// Feeds arbitrary bytes to the report, audit and mentions readers. The first
// byte picks the reader from kReaders by remainder; the rest is decoded as
// JSON (an object, or a list whose objects are each read). A reader may
// answer only with a record or JsonShapeError; any other exception, a crash
// or a sanitizer report is a fault.
#include "models/reports/audit_report.h"
#include "models/reports/mentions_report.h"
#include "models/reports/period_activity_report.h"
#include "models/reports/report_detail.h"
#include "models/reports/report_list.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("report_records_fuzz", what);
}

void readDetail(const QJsonObject &json)
{
    const ReportDetail detail = ReportDetail::fromJson(json);
    if (!detail.generatedAt.isValid())
        fault("a report without a generation time");
    if (detail.report && detail.report->whatMoved)
        (void)detail.report->whatMoved->isEmpty();
    (void)report_words::debugName(detail.period);
}

void readList(const QJsonObject &json)
{
    const ReportsListResponse list = ReportsListResponse::fromJson(json);
    if (list.isEmpty()
        != (list.subjects.isEmpty() && list.goals.isEmpty() && list.groups().isEmpty() && list.goalGroups.isEmpty()))
        fault("isEmpty disagrees with the lists");
    (void)SpecialReportsListResponse::fromJson(json);
}

void readAudit(const QJsonObject &json)
{
    const AuditReport audit = AuditReport::fromJson(json);
    (void)audit.dateRangeLabel();
    (void)audit.displaySummary();
    if (audit.isCompleted() && audit.isProcessing())
        fault("an audit both completed and processing");
}

void readPeriod(const QJsonObject &json)
{
    const PeriodActivityReport report = PeriodActivityReport::fromJson(json);
    const qsizetype expected = report.isBulletedContent() ? report.nonEmptyLines().size() : 0;
    if (report.bulletLines().size() != expected)
        fault("bullet lines disagree with the bullet check");
}

void readMentions(const QJsonObject &json)
{
    (void)MentionsCounters::fromJson(json);
    (void)MentionsSynthesis::fromLiveSynthesis(json);
    (void)MentionsSynthesis::fromReportAiAnalysis(json.value(QStringLiteral("aiAnalysis")));
    (void)MentionRowItem::fromLiveJson(json);
    (void)MentionRowItem::fromReportJson(json);
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "report detail", &readDetail },
    { "report list", &readList },
    { "audit", &readAudit },
    { "period activity", &readPeriod },
    { "mentions", &readMentions },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("report_records_fuzz", kReaders, data, size);
}
