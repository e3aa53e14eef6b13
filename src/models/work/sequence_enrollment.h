#pragma once

#include "models/work/work_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One contact enrolled in a sequence.
struct SequenceEnrollment
{
    QString id;
    EnrollmentStatus status = EnrollmentStatus::unknown;
    qint64 currentStep = 0;
    // "contact" → "name" and "email", when "contact" is an object.
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> stage;
    std::optional<QDateTime> nextFireAt;
    std::optional<QDateTime> lastTouchAt;

    // Throws JsonShapeError for a value of the wrong kind under a checked key.
    static SequenceEnrollment fromJson(const QJsonObject &json);

    // The trimmed name, else the trimmed e-mail, else "Unnamed contact".
    QString displayContact() const;
};
