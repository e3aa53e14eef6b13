/*
 * Reads a proposed story project from JSON and writes an edited one back. Only the id and title
 * are required on reading; an absent descriptive text becomes an empty one. Writing emits eight
 * keys whatever their content and adds cadence and target date only when they hold text, so a
 * payload that is read and written again can gain or lose keys.
 */
#include "models/chat_substrate_contract/story_project_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

StoryWorkKind storyWorkKindFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<StoryWorkKind>::words, word, StoryWorkKind::story);
}

std::optional<StoryProjectProposalPayloadV1> StoryProjectProposalPayloadV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> proposalId = chat_payload::text(json, QStringLiteral("proposalId"));
    const std::optional<QString> title = chat_payload::text(json, QStringLiteral("title"));
    // Decided before the other keys are read, so a proposal without an id or title gives none
    // whatever the rest holds.
    if (!proposalId || !title)
        return std::nullopt;
    StoryProjectProposalPayloadV1 out;
    out.proposalId = *proposalId;
    out.title = *title;
    out.chapterPlan = chat_payload::textList(json, QStringLiteral("chapterPlan"));
    out.workKind = storyWorkKindFromWire(chat_payload::text(json, QStringLiteral("workKind")));
    // The default passed here makes the result a plain text, while cadence and targetDate below
    // have no default and stay optional.
    out.premise = chat_payload::text(json, QStringLiteral("premise"), QString());
    out.characters = chat_payload::text(json, QStringLiteral("characters"), QString());
    out.setting = chat_payload::text(json, QStringLiteral("setting"), QString());
    out.visualStyle = chat_payload::text(json, QStringLiteral("visualStyle"), QString());
    out.cadence = chat_payload::text(json, QStringLiteral("cadence"));
    out.targetDate = chat_payload::text(json, QStringLiteral("targetDate"));
    return out;
}

OrderedJson StoryProjectProposalPayloadV1::toJson() const
{
    OrderedJson plan = ordered_json::texts(chapterPlan);
    OrderedJson out = OrderedJson::object();
    out["proposalId"] = ordered_json::text(proposalId);
    // An unmatched kind is not preserved: "poem" is read as story and goes back out as "story".
    out["workKind"] = ordered_json::text(toWire(workKind));
    out["title"] = ordered_json::text(title);
    out["premise"] = ordered_json::text(premise);
    out["characters"] = ordered_json::text(characters);
    out["setting"] = ordered_json::text(setting);
    out["visualStyle"] = ordered_json::text(visualStyle);
    out["chapterPlan"] = std::move(plan);
    ordered_json::putNonEmptyText(out, "cadence", cadence);
    ordered_json::putNonEmptyText(out, "targetDate", targetDate);
    return out;
}
