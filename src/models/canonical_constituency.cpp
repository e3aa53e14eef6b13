/*
 * Maps constituency records to and from JSON through one shared field table, so reading and
 * writing use the same keys.
 */
#include "models/canonical_constituency.h"

#include "utils/record_fields.h"

#include <tuple>

namespace {
// A member without a row here is neither read nor written. Only district, the one optional member,
// carries Emit::unlessNull.
constexpr std::tuple kConstituencyFields {
    record::field<record::convertedText>("id", &CanonicalConstituency::id),
    record::field<record::convertedText>("name", &CanonicalConstituency::name),
    record::field<record::convertedText>("state", &CanonicalConstituency::state),
    record::field<record::convertedText>("level", &CanonicalConstituency::level),
    record::field<record::convertedText>("district", &CanonicalConstituency::district, record::Emit::unlessNull),
};
} // namespace

CanonicalConstituency CanonicalConstituency::fromJson(const QJsonObject &json)
{
    return record::read<CanonicalConstituency>(json, kConstituencyFields);
}

QJsonObject CanonicalConstituency::toJson() const
{
    return record::writeQt(*this, kConstituencyFields);
}
