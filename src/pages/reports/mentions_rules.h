#pragma once

#include "models/reports/mentions_report.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the mentions pages decide without drawing anything: the view model
// from the live reply and from a stored dossier, the layout and order of the
// mentions, their texts, and the dossier request's fields.
namespace mentionsrules {

// Today's live mentions ("/dossier/mentions/current"'s data).
MentionsReportViewModel liveViewModel(const QJsonObject &data, const QDateTime &now);
// "Today" unless the window started on another local day ("Mar 4, 2025").
QString liveDateLabel(const QJsonValue &windowStart, const QDateTime &now);
// One stored dossier.
MentionsReportViewModel dossierViewModel(const QJsonObject &dossier);
// "2025-03-04" from "completedAt" as written (no zone change); empty otherwise.
QString dossierDate(const QJsonValue &completedAt);
QString dossierTitle(const QJsonObject *dossier);
// "PENDING" or "PROCESSING" in any case.
bool dossierCollecting(const QJsonObject &dossier);

// The platform chips, highest count first.
QList<QPair<QString, qint64>> platformChips(const QMap<QString, qint64> &counts);
QString mentionNoun(qint64 total);
// Every mention without a title and with an author or content: the rich list.
bool richLayout(const QList<MentionRowItem> &rows);
// Negative, positive, neutral, then the rest; stable within a rank.
QList<MentionRowItem> richOrder(const QList<MentionRowItem> &rows);
QString richMeta(const MentionRowItem &row);
QString simpleTitle(const MentionRowItem &row);
QColor sentimentColour(const std::optional<QString> &sentiment);

// The dossier request: fields as typed.
struct DossierForm
{
    QString subject;
    QString recipient;
    QString aliases;
    QString twitter;
    QString linkedin;
    QString regions = QStringLiteral("IN, US");
    QString languages = QStringLiteral("en");
    QString period = QStringLiteral("7d");
};
QStringList splitCsv(const QString &text);
// The validators' messages; none when the field passes.
std::optional<QString> subjectProblem(const QString &subject);
std::optional<QString> recipientProblem(const QString &recipient);
// The POST body, with only what was given.
QJsonObject requestBody(const DossierForm &form);
QJsonObject snapshotEnvelope(const DossierForm &form);
bool isAdministrator(const std::optional<QString> &role);

} // namespace mentionsrules
