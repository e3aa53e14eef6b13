#include "models/dashboard/home_widget_summary.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <nlohmann/json.hpp>

HomeWidgetAnalysis HomeWidgetAnalysis::fromJson(const QJsonObject &json)
{
    HomeWidgetAnalysis out;
    out.bullets = jsonrules::textElements(json.value(QStringLiteral("bullets")));
    out.headline = json::optString(json, QStringLiteral("headline"));
    jsonrules::checkText(json, QStringLiteral("source"));
    jsonrules::checkText(json, QStringLiteral("generatedAt"));
    return out;
}

HomeWidgetPlaybar HomeWidgetPlaybar::fromJson(const QJsonObject &json)
{
    HomeWidgetPlaybar out;
    out.digestId = json::string(json, QStringLiteral("digestId"));
    out.title = json::string(json, QStringLiteral("title"), QStringLiteral("Audio summary"));
    out.audioReady = json::boolean(json, QStringLiteral("audioReady"));
    jsonrules::checkNumber(json, QStringLiteral("durationMs"));
    return out;
}

SuggestedAction SuggestedAction::fromJson(const QJsonObject &json)
{
    SuggestedAction out;
    out.title = json::string(json, QStringLiteral("title"));
    out.description = json::optString(json, QStringLiteral("description"));
    out.tone = previewToneFromName(json::optString(json, QStringLiteral("tone")));
    out.actionLabel = json::string(json, QStringLiteral("actionLabel"), QStringLiteral("Open"));
    out.route = json::string(json, QStringLiteral("route"));
    return out;
}

OrderedJson SuggestedAction::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["title"] = ordered_json::text(title);
    if (description)
        out["description"] = ordered_json::text(*description);
    out["tone"] = ordered_json::text(toWire(tone));
    out["actionLabel"] = ordered_json::text(actionLabel);
    out["route"] = ordered_json::text(route);
    return out;
}
