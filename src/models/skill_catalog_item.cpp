#include "models/skill_catalog_item.h"

#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {

constexpr std::tuple kSkillFields {
    record::field<json::optString>("key", &SkillCatalogItem::key),
    record::field<json::optString>("label", &SkillCatalogItem::label),
    record::field<json::optString>("description", &SkillCatalogItem::description),
    record::field<json::optString>("category", &SkillCatalogItem::category),
    record::field<json::optString>("status", &SkillCatalogItem::status),
    record::field<json::optBool>("isEnabled", &SkillCatalogItem::isEnabled),
};

} // namespace

SkillCatalogItem SkillCatalogItem::fromJson(const QJsonObject &json)
{
    return record::read<SkillCatalogItem>(json, kSkillFields);
}

SkillCatalogItem SkillCatalogItem::withEnabled(bool enabled) const
{
    SkillCatalogItem copy = *this;
    copy.isEnabled = enabled;
    return copy;
}
