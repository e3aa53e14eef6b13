/*
 * Builds an entity change event from a stream object, keeping the ids in the order they were sent.
 */
#include "models/chat_substrate_contract/chat_entity_changed_event.h"

#include "utils/json_reader.h"

std::optional<ChatEntityChangedSseEvent> ChatEntityChangedSseEvent::fromJson(const QJsonObject &json)
{
    const std::optional<QString> kind = json::optString(json, QStringLiteral("entityKind"));
    const QJsonValue ids = json.value(QStringLiteral("entityIds"));
    if (!kind || !ids.isArray())
        return std::nullopt;
    // An empty list, or one without any texts, still gives an event, just with no ids.
    ChatEntityChangedSseEvent event { *kind, {} };
    for (const QJsonValue &id : ids.toArray()) {
        if (id.isString())
            event.entityIds.append(id.toString());
    }
    return event;
}
