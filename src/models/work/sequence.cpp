#include "models/work/sequence.h"

#include "models/work/work_record_rules.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <algorithm>
#include <tuple>

namespace {
SequenceStatus sequenceStatus(const QJsonObject &json, const QString &key)
{
    return SequenceStatusX::fromWire(work_rules::statusWord(json, key));
}

// The count sits one level down; a "_count" that is no object gives none.
std::optional<qint64> enrollmentCount(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonObject> counts = work_rules::objectOrNone(json, key);
    if (!counts)
        return std::nullopt;
    return work_rules::truncatedNumber(*counts, QStringLiteral("enrollments"));
}

constexpr std::tuple kSequenceStepFields {
    record::field<work_rules::truncatedNumber>("order", &SequenceStep::order),
    record::field<work_rules::truncatedNumber>("offsetMinutes", &SequenceStep::offsetMinutes),
    record::field<json::optString>("brief", &SequenceStep::brief),
    record::checked<json::optString>("channel"),
};

constexpr std::tuple kSequenceFields {
    record::field<record::convertedText>("id", &Sequence::id),
    record::field<work_rules::nonBlankName>("name", &Sequence::name),
    record::field<sequenceStatus>("status", &Sequence::status),
    record::field<json::optString>("description", &Sequence::description),
    record::field<record::objectRecords<SequenceStep>>("steps", &Sequence::steps),
    record::field<json::optBool>("stopOnReply", &Sequence::stopOnReply),
    record::field<work_rules::truncatedNumber>("maxSteps", &Sequence::maxSteps),
    record::field<enrollmentCount>("_count", &Sequence::enrollments),
};
} // namespace

SequenceStep SequenceStep::fromJson(const QJsonObject &json)
{
    return record::read<SequenceStep>(json, kSequenceStepFields);
}

Sequence Sequence::fromJson(const QJsonObject &json)
{
    Sequence sequence = record::read<Sequence>(json, kSequenceFields);
    // Stable, so steps of equal (or missing) order keep the service's order.
    std::stable_sort(sequence.steps.begin(), sequence.steps.end(),
        [](const SequenceStep &a, const SequenceStep &b) { return a.order < b.order; });
    return sequence;
}
