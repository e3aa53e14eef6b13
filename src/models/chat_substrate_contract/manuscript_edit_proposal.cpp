/*
 * Converts a proposed manuscript edit between its JSON form and typed records. Reading goes from
 * the top down: the payload's own required texts are tested first, then the entries under
 * "changes" go through the reader for a single change. Both readers give none when a required text
 * is absent, so a caller must test the result before using it. Writing takes the same path back,
 * building the list of changes before the object that holds it.
 */
#include "models/chat_substrate_contract/manuscript_edit_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/wire_words.h"

#include <nlohmann/json.hpp>

std::optional<ManuscriptChangeOperation> manuscriptChangeOperationFromWire(const std::optional<QString> &word)
{
    // An unknown word stays none here instead of becoming the struct's default of replace, which
    // lets the change reader refuse the entry.
    return wire::valueOf(WireEnum<ManuscriptChangeOperation>::words, word);
}

std::optional<ManuscriptChangeV1> ManuscriptChangeV1::fromJson(const QJsonObject &json)
{
    const std::optional<ManuscriptChangeOperation> operation
        = manuscriptChangeOperationFromWire(chat_payload::text(json, QStringLiteral("operation")));
    const std::optional<QString> summary = chat_payload::text(json, QStringLiteral("summary"));
    // Only these two are required. Whether the optional fields suit the operation is not checked:
    // a retitle without newTitle still parses, with newTitle left unset.
    if (!operation || !summary)
        return std::nullopt;
    ManuscriptChangeV1 out;
    out.operation = *operation;
    out.summary = *summary;
    out.slug = chat_payload::text(json, QStringLiteral("slug"));
    out.chapterTitle = chat_payload::text(json, QStringLiteral("chapterTitle"));
    out.newTitle = chat_payload::text(json, QStringLiteral("newTitle"));
    out.toIndex = chat_payload::numberAsInteger(json, QStringLiteral("toIndex"));
    out.body = chat_payload::text(json, QStringLiteral("body"));
    return out;
}

OrderedJson ManuscriptChangeV1::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["operation"] = ordered_json::text(toWire(operation));
    out["summary"] = ordered_json::text(summary);
    ordered_json::putText(out, "slug", slug);
    ordered_json::putText(out, "chapterTitle", chapterTitle);
    ordered_json::putText(out, "newTitle", newTitle);
    // This tests for presence, not for the value, so a move to index 0 is still written.
    if (toIndex)
        out["toIndex"] = static_cast<std::int64_t>(*toIndex);
    ordered_json::putText(out, "body", body);
    return out;
}

std::optional<ManuscriptEditProposalPayloadV1> ManuscriptEditProposalPayloadV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> proposalId = chat_payload::text(json, QStringLiteral("proposalId"));
    const std::optional<QString> artifactId = chat_payload::text(json, QStringLiteral("artifactId"));
    const std::optional<QString> title = chat_payload::text(json, QStringLiteral("documentTitle"));
    if (!proposalId || !artifactId || !title)
        return std::nullopt;
    ManuscriptEditProposalPayloadV1 out;
    out.proposalId = *proposalId;
    out.artifactId = *artifactId;
    out.documentTitle = *title;
    // The list is read after the required texts, so a payload lacking one of them returns before a
    // change is parsed.
    out.changes
        = chat_payload::recordList<ManuscriptChangeV1>(json, QStringLiteral("changes"), ManuscriptChangeV1::fromJson);
    out.summary = chat_payload::text(json, QStringLiteral("summary"));
    return out;
}

OrderedJson ManuscriptEditProposalPayloadV1::toJson() const
{
    OrderedJson list = OrderedJson::array();
    for (const ManuscriptChangeV1 &change : changes)
        list.push_back(change.toJson());
    OrderedJson out = OrderedJson::object();
    out["proposalId"] = ordered_json::text(proposalId);
    out["artifactId"] = ordered_json::text(artifactId);
    out["documentTitle"] = ordered_json::text(documentTitle);
    out["changes"] = std::move(list);
    ordered_json::putText(out, "summary", summary);
    return out;
}
