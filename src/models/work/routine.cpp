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
};
} // namespace

Routine Routine::fromJson(const QJsonObject &json)
{
    Routine routine = record::read<Routine>(json, kRoutineFields);
    // Read but not kept: they still have to be of their kind.
    jsonrules::checkText(json, QStringLiteral("timezone"));
    (void)work_rules::truncatedNumber(json, QStringLiteral("fireCount"));
    return routine;
}
