/*
 * Builds three small records about a module from JSON: the analysis, the audio bar and a suggested
 * action. Only the action can be written back, and its reader and writer share one field table, so
 * a key added there serves both directions. The other two are read key by key.
 */
#include "models/dashboard/home_widget_summary.h"

#include "models/dashboard/preview_tone_field.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {
// An absent description leaves its key out of the written object.
constexpr std::tuple kActionFields {
    record::field<json::optString>("title", &SuggestedAction::title),
    record::field<json::optString>("description", &SuggestedAction::description, record::Emit::unlessNull),
    record::field<record::wordField<previewToneFromName>, previewToneWord>("tone", &SuggestedAction::tone),
    record::field<json::optString>("actionLabel", &SuggestedAction::actionLabel),
    record::field<json::optString>("route", &SuggestedAction::route),
};
} // namespace

HomeWidgetAnalysis HomeWidgetAnalysis::fromJson(const QJsonObject &json)
{
    HomeWidgetAnalysis out;
    out.bullets = jsonrules::textElements(json.value(QStringLiteral("bullets")));
    out.headline = json::optString(json, QStringLiteral("headline"));
    // Checked but not kept: the record has no member for either key, yet a value of the wrong type
    // still rejects the analysis.
    jsonrules::checkText(json, QStringLiteral("source"));
    jsonrules::checkText(json, QStringLiteral("generatedAt"));
    return out;
}

HomeWidgetPlaybar HomeWidgetPlaybar::fromJson(const QJsonObject &json)
{
    HomeWidgetPlaybar out;
    out.digestId = json::string(json, QStringLiteral("digestId"));
    // This fallback repeats the member's default in the header, so the two must change together.
    out.title = json::string(json, QStringLiteral("title"), QStringLiteral("Audio summary"));
    out.audioReady = json::boolean(json, QStringLiteral("audioReady"));
    jsonrules::checkNumber(json, QStringLiteral("durationMs"));
    return out;
}

SuggestedAction SuggestedAction::fromJson(const QJsonObject &json)
{
    return record::read<SuggestedAction>(json, kActionFields);
}

OrderedJson SuggestedAction::toJson() const
{
    return record::write(*this, kActionFields);
}
