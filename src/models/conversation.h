#pragma once

#include "models/api_enums.h"
#include "models/bound_artifact.h"
#include "models/message.h"
#include "models/screen_snapshot.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a strategy setup conversation is about, from its metadata.
struct SetupSessionContext
{
    QString kind = QStringLiteral("strategy");
    std::optional<QString> originHint;
    std::optional<QString> goalName;
    std::optional<QString> existingStrategyName;

    // Optional texts are kept only when non-empty; a "context" that is not
    // an object counts as empty.
    static SetupSessionContext fromMetadata(const QJsonObject &metadata);
    // "Strategy" for "strategy"; "Setup" when the kind is empty.
    QString kindLabel() const;

    bool operator==(const SetupSessionContext &) const = default;
};

// A chat with the assistant, and possibly one page of its messages.
struct Conversation
{
    QString id;
    QString userId;
    QString title;
    ConversationSource source = ConversationSource::OTHERS;
    std::optional<QString> sourceUrl;
    std::optional<QString> sourceId;
    Status status = Status::ACTIVE;
    QDateTime createdAt = QDateTime::currentDateTime();
    QDateTime updatedAt = createdAt;
    std::optional<QList<Message>> messages; // none: not loaded; empty: none on this page
    std::optional<qint64> totalMessages;
    std::optional<qint64> page; // from 1
    std::optional<qint64> limit;
    QList<BoundArtifact> openArtifacts;
    std::optional<QJsonObject> metadata;
    std::optional<QString> draftEntityType;
    std::optional<QString> draftEntityId;
    // Per module of metadata "screenSnapshot", its envelope's keys in reply
    // order (metadata, a QJsonObject, has them sorted); set by the service.
    QList<QStringList> snapshotEnvelopeOrders;

    // Throws JsonShapeError on a present key of the wrong type (a non-list
    // "messages", a message that does not parse). "openArtifacts",
    // "metadata" and the draft keys are read only when they hold their kind.
    static Conversation fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The snapshot carried in metadata "screenSnapshot"; none when absent or
    // unreadable.
    std::optional<ScreenSnapshot> screenSnapshot() const;
    std::optional<SetupSessionContext> setupSessionContext() const;
    QString sourceAsString() const { return toWire(source); }

    bool operator==(const Conversation &) const = default;
};
