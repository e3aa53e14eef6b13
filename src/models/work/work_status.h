#pragma once

#include <QString>
#include <optional>

// The statuses of projects, routines, sequences and enrollments. Every one has
// an `unknown` member for an unrecognised, missing or null word; the client
// never sends `unknown`: a status change maps it to the resource's default word.
enum class ProjectStatus { active, done, abandoned, unknown };
enum class RoutineStatus { scheduled, paused, completed, cancelled, unknown };
enum class SequenceStatus { active, paused, archived, unknown };
enum class EnrollmentStatus { active, paused, replied, completed, stopped, unknown };

// Project words arrive in any case and are compared lower-cased.
namespace ProjectStatusX {
ProjectStatus fromWire(const std::optional<QString> &word);
// The word a status change sends: "done", "abandoned", else "active".
QString toWire(ProjectStatus status);
} // namespace ProjectStatusX

// The other three are compared upper-cased.
namespace RoutineStatusX {
RoutineStatus fromWire(const std::optional<QString> &word);
// "PAUSED", "COMPLETED", "CANCELLED", else "SCHEDULED".
QString toWire(RoutineStatus status);
} // namespace RoutineStatusX

namespace SequenceStatusX {
SequenceStatus fromWire(const std::optional<QString> &word);
// "PAUSED", "ARCHIVED", else "ACTIVE".
QString toWire(SequenceStatus status);
} // namespace SequenceStatusX

namespace EnrollmentStatusX {
EnrollmentStatus fromWire(const std::optional<QString> &word);
// "PAUSED", "REPLIED", "COMPLETED", "STOPPED", else "ACTIVE".
QString toWire(EnrollmentStatus status);
} // namespace EnrollmentStatusX
