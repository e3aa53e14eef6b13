#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One goal the setup walk proposes. Every key is optional; a present key of
// another JSON type raises JsonShapeError. An integer confidence reads as a
// real number.
struct GoalProposalItem
{
    QString title;
    QString nlIntent;
    std::optional<QString> metric;
    std::optional<QString> targetKind;
    std::optional<QString> horizonKind;
    std::optional<double> confidence;
    // Trimmed; an empty result stays empty.
    std::optional<QString> rationale;
    std::optional<QString> anchorSubjectId;
    std::optional<QString> catalogType;

    static GoalProposalItem fromJson(const QJsonObject &json);
    // "title" and "nl_intent" always, every other key only when set, under
    // the wire names it was read from.
    QJsonObject toJson() const;
};

// The proposals of one subject the goals serve.
struct GoalProposalGroup
{
    QString subjectId;
    QString subjectLabel = QStringLiteral("Other");
    // Empty-titled proposals are dropped.
    QList<GoalProposalItem> proposals;

    static GoalProposalGroup fromJson(const QJsonObject &json);
};
