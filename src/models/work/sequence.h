#pragma once

#include "models/work/work_status.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One timed message of a sequence.
struct SequenceStep
{
    qint64 order = 0;
    qint64 offsetMinutes = 0;
    std::optional<QString> brief;

    static SequenceStep fromJson(const QJsonObject &json);
};

// A series of timed outreach messages, shown to the user as a plan.
struct Sequence
{
    QString id;
    QString name = QStringLiteral("Untitled plan");
    SequenceStatus status = SequenceStatus::unknown;
    std::optional<QString> description;
    // Ascending by order; steps of equal order keep the service's order.
    QList<SequenceStep> steps;
    bool stopOnReply = true;
    std::optional<qint64> maxSteps;
    // "_count" → "enrollments".
    std::optional<qint64> enrollments;

    // Throws JsonShapeError for a value of the wrong kind under a checked key.
    static Sequence fromJson(const QJsonObject &json);
};
