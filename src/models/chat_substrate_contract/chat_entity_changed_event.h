#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The "entity_changed" stream event: the assistant changed stored entities
// ("goal", "source-adapter", "subject" are the kinds the chat acts on).
struct ChatEntityChangedSseEvent
{
    QString entityKind;
    QStringList entityIds;

    // Reads the whole stream event. A missing entityKind or a non-list
    // entityIds gives none; a non-text entityKind throws JsonShapeError.
    // Id elements that are not texts are dropped.
    static std::optional<ChatEntityChangedSseEvent> fromJson(const QJsonObject &json);

    bool operator==(const ChatEntityChangedSseEvent &) const = default;
};
