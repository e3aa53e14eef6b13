#pragma once

#include "models/reports/report_detail.h"
#include "models/reports/report_list.h"
#include "models/screen_snapshot.h"
#include "theme/ui/elegant/surfaces.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What the reports hub and the report page decide without drawing anything:
// texts, tones, grouping, ages and what the assistant is told. Kept apart
// from the widgets so each rule is checked on its own.
namespace reportrules {

// The hub's four views, each its own route and page.
enum class ReportsKind { subjects, goals, mentions, socialMedia };

QString kindName(ReportsKind kind); // "subjects", "goals", "mentions", "socialMedia"
QString routeOf(ReportsKind kind);
QString titleOf(ReportsKind kind);
QString introIdOf(ReportsKind kind);
QString introDescription(ReportsKind kind);
QString introExample(ReportsKind kind);
QString emptyText(ReportsKind kind);
bool isSpecial(ReportsKind kind);
// "mentions_dossier" or "sm_audit"; none for the periodic views.
std::optional<QString> capabilityOf(ReportsKind kind);

// The self-dossier's period choices: (label, value sent), in menu order.
struct PeriodChoice
{
    QString label;
    QString value;
};
QList<PeriodChoice> dossierPeriods();
// The toast text of a refused self-dossier: the first "Exception: " dropped,
// the fixed sentence when nothing is left.
QString dossierFailureText(const QString &failure);

// A subject's category word as a label; an unknown word as received.
QString humanCategory(const QString &category);
// A strip's summary: the slot's for a period strip ("—" without one), or
// the archive's sentence for an older count.
QString stripSummary(const std::optional<ReportSlot> &slot, std::optional<qint64> olderCount);
bool stripHasContent(const std::optional<ReportSlot> &slot, std::optional<qint64> olderCount);
// "1 Subject", "3 Subjects".
QString subjectCount(qsizetype n);

// Subject rows filed by state, then district, for the region sections:
// states in plain text order, districts in plain text order when drawn,
// rows of a district in the order received; rows with no usable region apart.
struct District
{
    QString name;
    QList<SubjectReportRow> rows;
};
struct RegionGroup
{
    QString state;
    QList<District> districts; // in the order first seen
    qsizetype rowCount() const;
    QList<District> sortedDistricts() const;
};
struct SubjectsLayout
{
    QList<RegionGroup> regions;
    QList<SubjectReportRow> unregioned;
};
SubjectsLayout fileByRegion(const QList<SubjectReportRow> &rows);

// The hub's snapshot for the assistant at that moment.
ScreenSnapshot hubSnapshot(
    ReportsKind kind, const ReportsListResponse &data, const QList<SpecialReportItem> &special, const QDateTime &now);

// A location the service handed over, pushed only when it is an in-app path
// that the route table knows: no scheme or host, no "." or ".." step.
std::optional<QString> inAppLocation(const QString &route, const std::function<bool(const QString &path)> &knows);

// --- the report page ---

ElegantTone goalStatusTone(const QString &status);
ElegantTone sentimentTone(const QString &sentiment);
// "Rival", "Vendor", "Dependency"; none for any other relationship.
std::optional<QString> relationshipLabel(const QString &relationship);
ElegantTone relationshipTone(const QString &relationship);
struct ActionChip
{
    QString label;
    ElegantTone tone;
};
ActionChip nextActionChip(NextWeekActionTone tone);
QString whoElseMovedTitle(WhoElseMovedFraming framing);
QString nextActionsTitle(ReportPeriod period);

// "12d to go", "overdue 3d", "today"; none when the horizon is unknown.
std::optional<QString> horizonLabel(const GoalProgressItem &goal, const QDateTime &now);
QString formatTarget(double value);
QString metricLine(const GoalProgressItem &goal);
// "3 pending actions resolved  ·  1 task completed"; none when both are 0.
std::optional<QString> countersLine(const WhatMoved &moved);
// "Generated " is the caller's: "just now", "1 minute ago", "4 weeks ago".
QString timeAgo(const QDateTime &then, const QDateTime &now);

enum class Section { whatImSeeing, whereYouStand, whatMoved, whoElseMoved, whatIdDoNext };
// The sections a body shows, in their fixed order; empty: the quiet period.
QList<Section> sectionsOf(const SubjectReport &body);

// What the assistant is told of the report on screen.
QJsonObject serializeReport(const ReportDetail &report);

} // namespace reportrules
