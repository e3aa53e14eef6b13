#pragma once

#include "models/api_enums.h"
#include "models/attachment.h"
#include "models/bound_artifact.h"
#include "models/thinking_round.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One chat message. Immutable: the chat engine replaces a streamed message
// by a new copy from copyWith.
//
// `type` is the media kind; `messageType` is the message's part in the chat
// protocol ("interrupt", "progress"), free text. Both come from the key
// "type" when it holds text, so a message written by toJson reads back with
// messageType equal to its media word: toJson is a wire form, not storage.
struct Message
{
    QString id;
    QString conversationId;
    QString content;
    MessageType type = MessageType::TEXT;
    MessageDirection direction = MessageDirection::OUTBOUND;
    std::optional<QJsonObject> metadata;
    Status status = Status::ACTIVE;
    // A message the client builds itself is dated now, like one read without
    // dates: an invalid date would write "" and not read back.
    QDateTime createdAt = QDateTime::currentDateTime();
    QDateTime updatedAt = createdAt;
    std::optional<QString> messageType;
    std::optional<QString> interruptId;
    std::optional<QString> reasoning;
    std::optional<QList<Attachment>> attachments; // none and empty differ
    std::optional<QString> sentBy; // team conversations
    std::optional<QString> senderName;

    // Throws JsonShapeError when a present key holds the wrong JSON type
    // (a non-text "direction", a non-object "metadata", a list item that is
    // not an object). Missing dates are the local time of parsing.
    static Message fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // Each set member replaces its field; unset ones keep theirs, so no field
    // can be cleared. type, direction, createdAt, attachments, sentBy and
    // senderName always stay.
    struct Changes
    {
        std::optional<QString> content;
        std::optional<QString> conversationId;
        std::optional<QString> id;
        std::optional<QString> interruptId;
        std::optional<QString> messageType;
        std::optional<QJsonObject> metadata;
        std::optional<QString> reasoning;
        std::optional<Status> status;
        std::optional<QDateTime> updatedAt;
    };
    Message copyWith(const Changes &changes) const;

    // "user" or "assistant" as the history of a chat turn names it: metadata
    // "role" when it is text, else by direction.
    QString role() const;

    // Views over metadata (none counts as {}). Pure: they never throw, and
    // items of the wrong kind are skipped.
    QList<QJsonObject> reasoningSteps() const;
    QList<ThinkingRound> thinkingRounds() const;
    std::optional<qint64> thinkingDuration() const; // milliseconds
    std::optional<QString> thinkingDurationLabel() const;
    QList<QJsonObject> toolProgressSources() const;
    QStringList suggestedPrompts() const;
    QList<BoundArtifact> artifacts() const;
    bool isProgress() const;
    bool isPendingInterrupt() const;
    bool isMultiItemInterrupt() const;
    QList<QJsonObject> multiItemHitlItems() const;
    std::optional<QJsonObject> multiItemMandateContext() const;
    std::optional<QString> multiItemHeader() const;

    // "get_calendar_events" -> "Get calendar events".
    static QString _humanizeToolName(const QString &name);
    // The icon word of a tool step, by the first word its name contains.
    static QString _iconForTool(const QString &name);

    bool operator==(const Message &) const = default;
};
