#include "models/work/routine.h"

#include "models/work/work_record_rules.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <tuple>

namespace {
RoutineStatus routineStatus(const QJsonObject &json, const QString &key)
{
    return RoutineStatusX::fromWire(work_rules::statusWord(json, key));
}

constexpr std::tuple kRoutineFields {
    record::field<record::convertedText>("id", &Routine::id),
    record::field<work_rules::nonBlankName>("name", &Routine::name),
    record::field<routineStatus>("status", &Routine::status),
    record::field<json::optString>("description", &Routine::description),
    record::field<json::optString>("cronExpression", &Routine::cronExpression),
    record::field<work_rules::truncatedNumber>("intervalMinutes", &Routine::intervalMinutes),
    record::field<work_rules::lenientDate>("lastFiredAt", &Routine::lastFiredAt),
    record::field<json::optString>("lastErrorMessage", &Routine::lastErrorMessage),
    record::checked<json::optString>("timezone"),
    record::checked<work_rules::truncatedNumber>("fireCount"),
};
} // namespace

Routine Routine::fromJson(const QJsonObject &json)
{
    return record::read<Routine>(json, kRoutineFields);
}
