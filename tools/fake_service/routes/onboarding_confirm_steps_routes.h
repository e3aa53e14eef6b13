#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace fake {

// What the walk's confirm-list steps (footprint, competitors, important
// dates, outcomes) carry in their substep's "config" on GET
// "/onboarding/state": a small restaurant's research findings. None for a
// module that is not one of them. Their commits go through the walker's
// commit route, whose failure switches they share.
std::optional<QJsonObject> confirmStepConfig(const QString &moduleId);

} // namespace fake
