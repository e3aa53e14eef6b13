/*
 * Turns an interrupt's JSON payload into a batch approval record, working from the outside in:
 * fromPayload picks the object, the batch's fromJson reads its keys, and the channel, preview and
 * media readers build the nested parts. Required keys are all read before any is tested, so one of
 * the wrong type throws even when another is missing. A nested part that lacks a required key is
 * dropped without losing the batch, but a throw inside it ends the whole read.
 */
#include "models/chat_substrate_contract/broadcast_batch_approval.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"

#include <QJsonArray>

std::optional<BroadcastChannelSummary> BroadcastChannelSummary::fromJson(const QJsonObject &json)
{
    const std::optional<QString> platform = chat_payload::text(json, QStringLiteral("platform"));
    const std::optional<qint64> count = chat_payload::numberAsInteger(json, QStringLiteral("count"));
    const std::optional<QString> mode = chat_payload::text(json, QStringLiteral("mode"));
    // mode is required but has no member to go to: a channel without it is refused, otherwise its
    // value is dropped.
    if (!platform || !count || !mode)
        return std::nullopt;
    return BroadcastChannelSummary { *platform, *count };
}

std::optional<BroadcastSingleItemMedia> BroadcastSingleItemMedia::fromJson(const QJsonObject &json)
{
    const std::optional<QString> type = chat_payload::text(json, QStringLiteral("type"));
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("name"));
    const std::optional<QString> url = chat_payload::text(json, QStringLiteral("url"));
    const std::optional<QString> thumbnail = chat_payload::text(json, QStringLiteral("thumbnailUrl"));
    if (!type)
        return std::nullopt;
    // Filled by position in the header's member order, so name goes last although it was read
    // second. The last three share one type, and swapping them would still compile.
    return BroadcastSingleItemMedia { *type, url, thumbnail, name };
}

std::optional<BroadcastSingleItemPreview> BroadcastSingleItemPreview::fromJson(const QJsonObject &json)
{
    const std::optional<QString> platform = chat_payload::text(json, QStringLiteral("platform"));
    const std::optional<QString> text = chat_payload::text(json, QStringLiteral("text"));
    if (!platform || !text)
        return std::nullopt;
    BroadcastSingleItemPreview out;
    out.platform = *platform;
    out.text = *text;
    out.media = chat_payload::recordList<BroadcastSingleItemMedia>(
        json, QStringLiteral("media"), BroadcastSingleItemMedia::fromJson);
    out.targetLabel = chat_payload::text(json, QStringLiteral("targetLabel"));
    return out;
}

std::optional<BroadcastBatchApprovalPayloadV1> BroadcastBatchApprovalPayloadV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> sagaId = chat_payload::text(json, QStringLiteral("sagaId"));
    const std::optional<QString> title = chat_payload::text(json, QStringLiteral("title"));
    const std::optional<qint64> total = chat_payload::numberAsInteger(json, QStringLiteral("totalPosts"));
    const std::optional<QString> state = chat_payload::text(json, QStringLiteral("reviewState"));
    if (!sagaId || !title || !total || !state)
        return std::nullopt;
    BroadcastBatchApprovalPayloadV1 out;
    out.sagaId = *sagaId;
    out.title = *title;
    out.totalPosts = *total;
    out.reviewState = *state;
    out.channelSummary = chat_payload::recordList<BroadcastChannelSummary>(
        json, QStringLiteral("channelSummary"), BroadcastChannelSummary::fromJson);
    // Read leniently: a text or a number under this key counts as no preview instead of throwing.
    const std::optional<QJsonObject> preview = chat_payload::object(json, QStringLiteral("singleItemPreview"));
    out.flaggedCount = chat_payload::numberAsInteger(json, QStringLiteral("flaggedCount")).value_or(0);
    // A preview without platform or text leaves singleItemPreview empty, and the batch is still
    // returned.
    if (preview)
        out.singleItemPreview = BroadcastSingleItemPreview::fromJson(*preview);
    return out;
}

std::optional<BroadcastBatchApprovalPayloadV1> BroadcastBatchApprovalPayloadV1::fromPayload(const QJsonValue &payload)
{
    if (payload.isObject())
        return fromJson(payload.toObject());
    if (payload.isArray()) {
        const QJsonArray list = payload.toArray();
        // Only the first element counts: [{A}, {B}] reads A, while [5, {B}] gives none because the
        // search does not move on to B.
        if (!list.isEmpty() && list.first().isObject())
            return fromJson(list.first().toObject());
    }
    return std::nullopt;
}
