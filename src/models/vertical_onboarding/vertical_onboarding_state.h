#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

// The kind of a step of the vertical configuration; every step is a choice
// whose picked option key is what the selections hold.
enum class StepType { choice };

// The line of work chosen in the vertical onboarding and the answers so far,
// kept on the device. "verticalId" is type-checked (JsonShapeError); the
// selections and the completion time are read leniently.
struct VerticalOnboardingState
{
    std::optional<QString> verticalId;
    QMap<QString, QString> selections; // step key ("role") -> chosen option
    std::optional<QDateTime> completedAt;

    static VerticalOnboardingState fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // A value not given keeps the current one, so no field can be cleared.
    struct Changes
    {
        std::optional<QString> verticalId;
        std::optional<QMap<QString, QString>> selections;
        std::optional<QDateTime> completedAt;
    };
    VerticalOnboardingState copyWith(const Changes &changes) const;

    bool operator==(const VerticalOnboardingState &) const = default;
};
