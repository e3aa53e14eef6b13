#pragma once

#include "models/attachment.h"
#include "models/message.h"
#include "models/screen_snapshot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a user turn asks the assistant with: the conversation so far, the
// turn's text, the page it started from, its files and the open document.
struct TurnBodyInput
{
    // The transcript before this turn.
    QList<Message> history;
    // Already trimmed.
    QString text;
    std::optional<QString> conversationId;
    std::optional<ScreenSnapshot> screenSnapshot;
    // Every attachment of the turn; only the uploaded ones are sent.
    std::optional<QList<Attachment>> attachments;
    std::optional<QString> activeArtifactId;
    std::optional<QString> activeArtifactFingerprint;
};

struct TurnBody
{
    // Ordered JSON: the service reads "history" before "command".
    QByteArray bytes;
    // With the turn itself.
    qsizetype historyEntries = 0;
    // What the console ring is told about the body, in order. Never a signed
    // link nor the history's text.
    QStringList notes;
};

// Whether an attachment went up and can be sent with a turn.
bool isUploadedAttachment(const Attachment &attachment);

// The request body of a user turn. A snapshot goes only with the first turn
// of a conversation: one with an id keeps the snapshot it started with.
TurnBody buildTurnBody(const TurnBodyInput &input);
