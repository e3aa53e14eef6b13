#pragma once

#include "models/reports/audit_report.h"
#include "models/screen_snapshot.h"
#include "models/work/competitor.h"
#include "services/reports/audit_service.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// What the audit pages decide without drawing anything: the period chips,
// the competitor choice, the start request, status words and colours, the
// tabs of a finished audit, the section texts and what the assistant is told.
namespace auditrules {

// The period chips: key, label and length in seconds ("custom" has none).
struct Preset
{
    QString key;
    QString label;
    std::optional<qint64> seconds;
};
QList<Preset> presets();
// The period a preset chip sets when tapped at now; none for "custom" or an
// unknown key.
std::optional<std::pair<QDateTime, QDateTime>> presetRange(const QString &key, const QDateTime &now);

// The choices of the next audit.
struct AuditChoices
{
    QString rangeKey = QStringLiteral("30d");
    QDateTime start;
    QDateTime end;
    bool includeCompetitors = true;
    QSet<QString> selected; // competitor user ids
};

// A chip stands for a person: all their rows go in or out together.
void toggleCompetitor(AuditChoices &choices, const QString &competitorUserId);
bool allSelected(const QList<Competitor> &rows, const QSet<QString> &selected);
QSet<QString> everyone(const QList<Competitor> &rows);

// The start request for the effective user: dates as "yyyy-MM-dd"; the
// competitor list only with competitors included and some loaded (then an
// empty selection is sent as an empty list).
AuditTriggerRequest triggerRequest(const QString &userId, const AuditChoices &choices, const QList<Competitor> &rows);

// The report card's status word and colour: "Completed", "Failed", else "Processing".
QString cardStatus(const QString &status);
QColor statusColour(const QString &status);
// "Mar 1 — Mar 31, 2025".
QString cardPeriod(const AuditReport &report);

ScreenSnapshot auditSnapshot(
    const AuditChoices &choices, qsizetype competitorRows, const QList<AuditReport> &reports, const QDateTime &now);

// --- one audit ---

// Tabs of a finished audit with an analysis and more than one audited user:
// "Overview", "You", then each further user by name or "Competitor <n>".
QStringList tabLabels(const AuditReport &report);
QJsonObject serializeAudit(const AuditReport &report);

// A post's text cut to 100 characters and "...".
QString postText(const QString &content);
// The bar's segment weights (whole shares of 100, halves away from zero)
// and the legend's values as sent, rounded; none when the total is 0.
struct SentimentSplit
{
    int positive = 0;
    int neutral = 0;
    int negative = 0;
    QString positiveLabel;
    QString neutralLabel;
    QString negativeLabel;
};
std::optional<SentimentSplit> sentimentSplit(const QJsonObject &breakdown);
// The first of "details", "reason", "suggestedAction" present; empty when none.
QString opportunityDetail(const QJsonObject &item);
QColor trendColour(const QString &trend);
QColor priorityColour(const QString &priority);
// Text under a key; a value of another type reads as absent.
std::optional<QString> textAt(const QJsonObject &object, const char *key);

} // namespace auditrules
