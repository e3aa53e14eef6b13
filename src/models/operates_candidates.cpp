/*
 * Reads a candidate list out of a JSON object: the list's own keys come first, then each object
 * under "candidates" goes through the single-candidate reader and is kept in the order sent. Some
 * keys have no field and are only checked for their type, so their values are dropped.
 */
#include "models/operates_candidates.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/json_reader.h"

#include <QJsonArray>

OperatesCandidate OperatesCandidate::fromJson(const QJsonObject &json)
{
    OperatesCandidate candidate;
    candidate.name = json::string(json, QStringLiteral("name"));
    candidate.canonicalId = json::optString(json, QStringLiteral("canonical_id"));
    chat_payload::checkOnly(json, QStringLiteral("confidence"), chat_payload::Kind::number);
    chat_payload::checkOnly(json, QStringLiteral("source_evidence"), chat_payload::Kind::text);
    return candidate;
}

OperatesCandidates OperatesCandidates::fromJson(const QJsonObject &json)
{
    OperatesCandidates result;
    result.categoryHint = json::string(json, QStringLiteral("category_hint"), result.categoryHint);
    result.discoveryMode = json::string(json, QStringLiteral("discovery_mode"), result.discoveryMode);
    result.state = json::optString(json, QStringLiteral("state"));
    chat_payload::checkOnly(json, QStringLiteral("country"), chat_payload::Kind::text);
    chat_payload::checkOnly(json, QStringLiteral("level"), chat_payload::Kind::text);
    if (const std::optional<QJsonArray> list = json::optArray(json, QStringLiteral("candidates"))) {
        for (const QJsonValue &item : *list) {
            // An element that is no object is skipped, so an object followed by a 3 gives one
            // candidate.
            if (item.isObject())
                result.candidates.append(OperatesCandidate::fromJson(item.toObject()));
        }
    }
    return result;
}
