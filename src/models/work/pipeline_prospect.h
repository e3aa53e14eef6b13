#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One prospect of the sales pipeline, read from a loosely shaped observation
// row: each field is the first of its column names holding a non-blank value.
struct PipelineProspect
{
    QString name = QStringLiteral("Unnamed prospect");
    std::optional<QString> company;
    std::optional<QString> stage;
    std::optional<QDateTime> nextFollowUp;
    std::optional<QDateTime> lastTouch;
    std::optional<QString> nextAction;

    // Never throws: every value counts in its text form.
    static PipelineProspect fromRow(const QJsonObject &row);

    // The follow-up's calendar day as parsed (a UTC value keeps its UTC day),
    // taken as a local day, is before today. Due today is not overdue.
    bool isOverdue(QDate today = QDate::currentDate()) const;
};

// What the pipeline page shows after one load.
struct PipelineData
{
    bool hasSalesSubject = false;
    std::optional<QString> subjectName;
    // Dated follow-ups first, earliest first; undated ones last.
    QList<PipelineProspect> prospects;

    // The value without a sales subject; the page starts from it too.
    static const PipelineData &noSalesSubject();
};
