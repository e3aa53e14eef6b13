/*
 * Translates status words to enum values and back, with one table per enum serving both
 * directions. Reading changes the word's case before the lookup and falls back to unknown; writing
 * falls back to a default word.
 */
#include "models/work/work_status.h"

#include "utils/wire_words.h"

#include <array>

namespace {
// The words here must stay lower-case, since the incoming word is lowered before it is compared.
constexpr std::array kProjectWords { WireWord { ProjectStatus::active, "active" },
    WireWord { ProjectStatus::done, "done" }, WireWord { ProjectStatus::abandoned, "abandoned" } };
constexpr std::array kRoutineWords { WireWord { RoutineStatus::scheduled, "SCHEDULED" },
    WireWord { RoutineStatus::paused, "PAUSED" }, WireWord { RoutineStatus::completed, "COMPLETED" },
    WireWord { RoutineStatus::cancelled, "CANCELLED" } };
constexpr std::array kSequenceWords { WireWord { SequenceStatus::active, "ACTIVE" },
    WireWord { SequenceStatus::paused, "PAUSED" }, WireWord { SequenceStatus::archived, "ARCHIVED" } };
constexpr std::array kEnrollmentWords { WireWord { EnrollmentStatus::active, "ACTIVE" },
    WireWord { EnrollmentStatus::paused, "PAUSED" }, WireWord { EnrollmentStatus::replied, "REPLIED" },
    WireWord { EnrollmentStatus::completed, "COMPLETED" }, WireWord { EnrollmentStatus::stopped, "STOPPED" } };
} // namespace

ProjectStatus ProjectStatusX::fromWire(const std::optional<QString> &word)
{
    // "Done" is lowered and gives done; "finished" is not in the table and gives unknown.
    return wire::valueOfLowered(kProjectWords, word).value_or(ProjectStatus::unknown);
}

QString ProjectStatusX::toWire(ProjectStatus status)
{
    // The table has no row for unknown, so it goes out as "active"; an unrecognised word therefore
    // does not survive a round trip.
    return wire::wordOf(kProjectWords, status, "active");
}

RoutineStatus RoutineStatusX::fromWire(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kRoutineWords, word).value_or(RoutineStatus::unknown);
}

QString RoutineStatusX::toWire(RoutineStatus status)
{
    return wire::wordOf(kRoutineWords, status, "SCHEDULED");
}

SequenceStatus SequenceStatusX::fromWire(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kSequenceWords, word).value_or(SequenceStatus::unknown);
}

QString SequenceStatusX::toWire(SequenceStatus status)
{
    return wire::wordOf(kSequenceWords, status, "ACTIVE");
}

EnrollmentStatus EnrollmentStatusX::fromWire(const std::optional<QString> &word)
{
    // Both a missing word and one without a row end as unknown.
    return wire::valueOfUpper(kEnrollmentWords, word).value_or(EnrollmentStatus::unknown);
}

QString EnrollmentStatusX::toWire(EnrollmentStatus status)
{
    return wire::wordOf(kEnrollmentWords, status, "ACTIVE");
}
