#pragma once

#include "models/message.h"
#include "services/chat/stream_event.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// What one stream event does to the turn. The reducer only computes it; the
// chat applies it (transcript, timeline, documents, flags, notices).
struct ChatEventOutcome
{
    enum class Timeline { None, Step, ReasoningChunk, ToolProgress, ToolResult };

    // Transcript.
    std::optional<QString> adoptConversationId;
    QList<QPair<int, Message>> revisions; // index in the transcript, new revision
    QList<Message> appended;
    QString replyText; // appended in place to the streamed reply

    // Reasoning timeline of the streamed reply.
    Timeline timeline = Timeline::None;
    QJsonObject step; // Step
    QString chunk; // ReasoningChunk
    bool directConcat = false;
    bool segmentBoundary = false;
    QJsonObject toolMetadata; // ToolProgress
    std::optional<qint64> durationMs; // ToolResult
    std::optional<QString> resultDigest;
    QString toolStatus;
    QString toolCallId;

    // The turn.
    std::optional<std::optional<QString>> workflowStatus; // set; nullopt inside clears it
    std::optional<QString> error;
    bool endsTurn = false;
    bool reloadTranscript = false; // the stream does not own what changed
    std::optional<QJsonObject> resultPoll; // a poll to start
    std::optional<QString> changedEntityKind;
    bool capturesArtifacts = false;
    bool mayPreOpenArtifact = false;
    bool streamedText = false; // notices for it are throttled
    bool changed = false; // something shown changed
};

// The transcript state an event is applied to.
struct ChatEventInput
{
    const QList<Message> &messages;
    QString placeholderId; // the reply being streamed
    std::optional<QString> conversationId;
    QDateTime now;
};

// Stream events in, transcript revisions and effects out, with no state of
// its own: what each event kind means is decided here.
class ChatEventReducer
{
public:
    // Throws when a field holds the wrong kind of value; the event is skipped.
    static ChatEventOutcome reduce(const QJsonObject &event, const ChatEventInput &input);
    // A text token the stream reader read into its fields: the same outcome
    // reduce() gives for the token as an object.
    static ChatEventOutcome reduceToken(const StreamEvent &token);
    // An interrupt card takes the placeholder's timeline, so it must be written first.
    static bool readsTimeline(const QJsonObject &event);
    static Message interruptCard(const QJsonObject &event, const Message *placeholder, const ChatEventInput &input);
};
