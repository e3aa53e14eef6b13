#pragma once

#include "models/reports/report_detail.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The reports hub: periodic reports per watched subject and per goal, and the
// special reports (press-mentions dossiers, social-media audits). Read-only.
//
// Missing keys, nulls, unknown words and non-object list elements never
// fail; a non-text under a key read as optional text throws JsonShapeError.

// The latest report of one window.
struct ReportSlot
{
    QString id; // the report to open
    QString summary;

    static ReportSlot fromJson(const QJsonObject &json);
    bool operator==(const ReportSlot &) const = default;
};

// Where a subject belongs; the hub groups subject rows by state, then district.
struct SubjectRegion
{
    std::optional<QString> state;
    std::optional<QString> district;

    static SubjectRegion fromJson(const QJsonObject &json);
    bool operator==(const SubjectRegion &) const = default;
};

struct SubjectReportRow
{
    QString subjectId;
    QString subjectName;
    QString subjectCategory;
    std::optional<SubjectRegion> region;
    std::optional<ReportSlot> yesterday;
    std::optional<ReportSlot> lastWeek;
    std::optional<ReportSlot> lastMonth;
    qint64 olderCount = 0;

    static SubjectReportRow fromJson(const QJsonObject &json);
    bool operator==(const SubjectReportRow &) const = default;
};

struct GoalReportRow
{
    QString goalId;
    QString goalName;
    QString anchorSubjectName;
    std::optional<ReportSlot> yesterday;
    std::optional<ReportSlot> lastWeek;
    std::optional<ReportSlot> lastMonth;
    qint64 olderCount = 0;

    static GoalReportRow fromJson(const QJsonObject &json);
    bool operator==(const GoalReportRow &) const = default;
};

struct ReportListItem
{
    QString id;
    ReportPeriod period = ReportPeriod::unknown;

    static ReportListItem fromJson(const QJsonObject &json);
    bool operator==(const ReportListItem &) const = default;
};

struct ReportGroup
{
    QString subjectId;
    QList<ReportListItem> reports; // in the order sent

    static ReportGroup fromJson(const QJsonObject &json);
    bool operator==(const ReportGroup &) const = default;
};

struct ReportsListResponse
{
    QList<SubjectReportRow> subjects;
    QList<GoalReportRow> goals;
    QList<ReportGroup> subjectGroups; // "subjectGroups", else "groups"
    QList<ReportGroup> goalGroups;

    static ReportsListResponse fromJson(const QJsonObject &json);
    // The subject groups under the name the latest-report lookup reads.
    const QList<ReportGroup> &groups() const { return subjectGroups; }
    // Subjects, goals and both group lists all empty.
    bool isEmpty() const;
    bool operator==(const ReportsListResponse &) const = default;
};

enum class SpecialReportStatus { pending, processing, completed, failed, unknown };

namespace special_report_status {
// Upper-cased: "PENDING", "PROCESSING" or "RUNNING", "COMPLETED", "FAILED".
SpecialReportStatus fromWire(const std::optional<QString> &word);
QString debugName(SpecialReportStatus status);
} // namespace special_report_status

struct SpecialReportItem
{
    QString id;
    QString capabilityLabel; // display name of the kind of report
    QString title;
    std::optional<QString> subtitle;
    SpecialReportStatus status = SpecialReportStatus::unknown;
    QDateTime generatedAt; // the time of parsing when missing or unreadable
    // An in-app route; empty opens nothing. Never handed to the system's URL
    // opener: it comes from the service.
    QString detailRoute;

    static SpecialReportItem fromJson(const QJsonObject &json);
    bool operator==(const SpecialReportItem &) const = default;
};

struct SpecialReportsListResponse
{
    QList<SpecialReportItem> rows;

    static SpecialReportsListResponse fromJson(const QJsonObject &json);
    bool operator==(const SpecialReportsListResponse &) const = default;
};
