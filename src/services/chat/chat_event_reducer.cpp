/*
 * Turns one decoded stream event into a ChatEventOutcome, the effects the caller then applies to
 * the transcript, timeline and turn flags. reduce() reads the event's own type and the type in its
 * metadata, then walks a chain of branches where the first match returns, so branch order decides
 * which meaning wins. Nothing here writes to the transcript: changed messages leave as copies
 * paired with the row they replace. reduceToken() is the short path for tokens already read into
 * fields and shares tokenOutcome() with reduce(). interruptCard() copies the placeholder's
 * timeline from its metadata, so readsTimeline() tells the caller when to write it there first.
 */
#include "services/chat/chat_event_reducer.h"

#include "models/chat_substrate_contract/chat_entity_changed_event.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonArray>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace {

// noquote() keeps qDebug from quoting and escaping the line, which would make the JSON text logged
// here hard to read.
void log(const QString &line)
{
    qDebug().noquote() << line;
}

// Gives a copy, empty when the message has no metadata, so a branch can insert one key and hand
// the whole object to copyWith() without losing the keys already there.
QJsonObject metaOf(const Message &message)
{
    return message.metadata.value_or(QJsonObject());
}

// An empty string counts as missing, and so does a value of another type. Calls can therefore nest
// into a chain: the tool name below is taken from data, then from metadata, then from the constant
// "tool".
QString textOr(const QJsonValue &value, const QString &fallback = {})
{
    return value.isString() && !value.toString().isEmpty() ? value.toString() : fallback;
}

// Milliseconds are padded to three digits, so 45 ms ends in .045. No zone offset is written: the
// text is the clock time in whatever zone the given time carries.
QString stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The icon a timeline step names: the event data's, else its metadata's,
// else `fallback`.
QString stepIcon(const QJsonObject &data, const QJsonObject &metadata, const QString &fallback)
{
    return textOr(data.value(QStringLiteral("icon")), textOr(metadata.value(QStringLiteral("icon")), fallback));
}

// A timeline step as the chat shows it.
QJsonObject timelineStep(const QString &type, const QString &message, const QString &icon, const QDateTime &now)
{
    return { { QStringLiteral("type"), type }, { QStringLiteral("message"), message }, { QStringLiteral("icon"), icon },
        { QStringLiteral("timestamp"), stamp(now) } };
}

// Searches from the end, where the streamed reply normally sits. Returns -1 when the id is not
// there; if an id occurred twice, the later row would win.
int indexOf(const QList<Message> &messages, const QString &id)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i)
        if (messages[i].id == id)
            return int(i);
    return -1;
}

// The prefix followed by epoch milliseconds, so a clock at 1500 ms gives progress-1500. Two calls
// with the same prefix and the same time give the same id.
QString tempId(const char *prefix, const QDateTime &now)
{
    return QString::fromLatin1(prefix) + QString::number(now.toMSecsSinceEpoch());
}

// Logging alone; the outcome does not depend on it.
void logFinalMessage(const QJsonObject &event, const QJsonObject &metadata)
{
    if (metadata.contains(QStringLiteral("toolCallBreakdown")))
        log(QStringLiteral("[ChatService] tool_call_breakdown for this turn: ")
            + json::textForm(metadata.value(QStringLiteral("toolCallBreakdown"))));
    const QJsonValue metaArtifacts = metadata.value(QStringLiteral("artifacts"));
    // An array is listed by fileName, then artifactId, then "?", so an unnamed entry still counts.
    // A value of another shape is logged as it came, while null or absent logs nothing.
    if (metaArtifacts.isArray()) {
        QStringList names;
        for (const QJsonValue &item : metaArtifacts.toArray())
            names.append(textOr(item.toObject().value(QStringLiteral("fileName")),
                textOr(item.toObject().value(QStringLiteral("artifactId")), QStringLiteral("?"))));
        log(QStringLiteral("[ChatService] artifacts in final message metadata: %1 item(s) — [%2]")
                .arg(names.size())
                .arg(names.join(QStringLiteral(", "))));
    } else if (!metaArtifacts.isUndefined() && !metaArtifacts.isNull()) {
        log(QStringLiteral("[ChatService] artifacts field present but non-List shape: ")
            + json::textForm(metaArtifacts));
    }
    if (event.value(QStringLiteral("artifacts")).isArray())
        log(QStringLiteral("[ChatService] artifacts at top-level (legacy shape): %1 item(s)")
                .arg(event.value(QStringLiteral("artifacts")).toArray().size()));
}

} // namespace

// Uses the same test as the interrupt branch of reduce(), and the two must stay in step, or a card
// would be built from a placeholder whose timeline is not written yet. reduce() tries other types
// first, so a true answer may cost a write that no card uses.
bool ChatEventReducer::readsTimeline(const QJsonObject &event)
{
    return event.value(QStringLiteral("type")).toString() == QStringLiteral("interrupt")
        || event.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("type")).toString()
        == QStringLiteral("interrupt");
}

namespace {

// A text token: reply text when it is the synthesis, else a reasoning chunk.
ChatEventOutcome tokenOutcome(StreamEvent::Token token, const QString &text, bool synthesis, bool segmentBoundary)
{
    // Three cases: an Llm token of the synthesis is reply text; another Llm token is a reasoning
    // chunk that may open a new segment; a token of another kind is a chunk joined directly, with
    // its segment flag ignored.
    ChatEventOutcome out;
    if (token == StreamEvent::Token::Llm && synthesis) {
        out.replyText = text;
    } else {
        out.timeline = ChatEventOutcome::Timeline::ReasoningChunk;
        out.chunk = text;
        if (token == StreamEvent::Token::Llm)
            out.segmentBoundary = segmentBoundary;
        else
            out.directConcat = true;
    }
    // Set instead of changed, so the caller asks for the text notice with its own throttle rather
    // than the ordinary one.
    out.streamedText = true;
    return out;
}

} // namespace

// A flag the token lacks counts as false, just as toBool() gives false for a missing key in
// reduce().
ChatEventOutcome ChatEventReducer::reduceToken(const StreamEvent &token)
{
    return tokenOutcome(
        token.token, token.text, token.synthesis.value_or(false), token.segmentBoundary.value_or(false));
}

// Wrong types mostly read as empty, because toObject() and toString() do not fail. The explicit
// throws are for a poll that is not an object and for text of another type that no branch has
// claimed; a throw discards the outcome as a whole.
ChatEventOutcome ChatEventReducer::reduce(const QJsonObject &event, const ChatEventInput &input)
{
    ChatEventOutcome out;
    const QString type = event.value(QStringLiteral("type")).toString();
    const QJsonValue metadataValue = event.value(QStringLiteral("metadata"));
    const QJsonObject metadata = metadataValue.toObject();
    const QJsonObject data = metadata.value(QStringLiteral("data")).toObject();
    const QString kind = metadata.value(QStringLiteral("type")).toString();
    const QString text
        = event.value(QStringLiteral("text")).isString() ? event.value(QStringLiteral("text")).toString() : QString();
    // When the placeholder is gone, index is -1 and reply is null, so branches test reply before
    // writing. The pointer aims into input.messages and is good no longer than that list.
    const int index = indexOf(input.messages, input.placeholderId);
    const Message *reply = index >= 0 ? &input.messages[index] : nullptr;
    const QString conversationId = input.conversationId.value_or(QString());

    if (type == QStringLiteral("meta")) {
        const QJsonValue id = event.value(QStringLiteral("conversationId"));
        // The id in force after this event. The user message below gets it in the same pass,
        // before the caller has applied adoptConversationId.
        std::optional<QString> adopted = input.conversationId;
        if (id.isString() && !id.toString().isEmpty()) {
            // The conversation is adopted once; a later meta naming another one
            // must not redirect stop, run-status and resume requests.
            if (!input.conversationId) {
                out.adoptConversationId = id.toString();
                adopted = id.toString();
                log(QStringLiteral("[ChatService] Received conversation ID: ") + id.toString());
            } else if (*input.conversationId != id.toString()) {
                log(QStringLiteral("[ChatService] Ignoring meta for another conversation: ") + id.toString());
            }
        }
        const QString userMessageId = textOr(event.value(QStringLiteral("userMessageId")));
        if (!userMessageId.isEmpty()) {
            // Finds the newest message still under a temporary id, gives it the server's id and
            // stops; older ones stay as they are. If no conversation id is known, the message
            // keeps its own.
            for (qsizetype i = input.messages.size() - 1; i >= 0; --i) {
                const Message &message = input.messages[i];
                if (!message.id.startsWith(QStringLiteral("temp-user-")))
                    continue;
                out.revisions.append({ int(i),
                    message.copyWith(
                        { .conversationId = adopted.value_or(message.conversationId), .id = userMessageId }) });
                out.changed = true;
                break;
            }
        }
        return out;
    }
    if (type == QStringLiteral("interrupt_created")) {
        log(QStringLiteral("[ChatService] interrupt_created — id: ")
            + json::textForm(event.value(QStringLiteral("interruptId"))) + QStringLiteral(", kind: ")
            + json::textForm(event.value(QStringLiteral("payloadKind"))));
        // The outer optional says that the status is to be set, the empty inner one says to
        // nothing. Assigning std::nullopt would leave the old status standing.
        out.workflowStatus = std::optional<QString>();
        // While the stream runs a reload would drop the streaming placeholder
        // and duplicate the card the stream is about to deliver.
        out.reloadTranscript = true;
        out.changed = true;
        return out;
    }
    if (type == QStringLiteral("entity_changed")) {
        const std::optional<ChatEntityChangedSseEvent> changedEvent = ChatEntityChangedSseEvent::fromJson(event);
        if (!changedEvent) {
            log(QStringLiteral("[ChatService] Skipping malformed entity_changed: ") + json::textForm(event));
            return out;
        }
        log(QStringLiteral("[ChatService] entity_changed — kind: ") + changedEvent->entityKind
            + QStringLiteral(", ids: ") + changedEvent->entityIds.join(QStringLiteral(", ")));
        // The transcript is untouched, so changed stays false and no notice goes out for this
        // event.
        out.changedEntityKind = changedEvent->entityKind;
        return out;
    }
    // The reply becomes ACTIVE even when it has no text. That spares it from the removal of empty
    // PENDING placeholders at the end of the turn, so the stoppedByUser mark stays visible.
    if (type == QStringLiteral("stopped")) {
        if (reply) {
            QJsonObject meta = metaOf(*reply);
            meta.insert(QStringLiteral("stoppedByUser"), true);
            out.revisions.append({ index, reply->copyWith({ .metadata = meta, .status = Status::ACTIVE }) });
        }
        out.workflowStatus = std::optional<QString>();
        out.endsTurn = true;
        return out;
    }
    if (type == QStringLiteral("message") || kind == QStringLiteral("message")) {
        logFinalMessage(event, metadata);
        log(QStringLiteral(
            "[ChatService] type:message received - aiIndex: %1, currentContent.isEmpty: %2, messageText.length: %3")
                .arg(index)
                .arg(!reply || reply->content.isEmpty() ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(text.size()));
        // The full text is a fallback for a reply that received no tokens. A reply that already
        // has content keeps it, since the same text would otherwise come twice.
        if (reply && reply->content.isEmpty() && !text.isEmpty()) {
            out.revisions.append({ index, reply->copyWith({ .content = text, .conversationId = conversationId }) });
            out.changed = true;
        }
        // Set whether or not the text was used, as the final message may bring documents along
        // with a reply that was streamed.
        out.capturesArtifacts = true;
        return out;
    }
    if (kind == QStringLiteral("artifacts")) {
        out.capturesArtifacts = true;
        return out;
    }
    if (kind == QStringLiteral("suggestedPrompts")) {
        const QJsonValue suggestions = metadata.value(QStringLiteral("suggestions"));
        if (!suggestions.isArray())
            return out;
        // Entries that are not strings are dropped. If none are left, prompts already on the reply
        // are kept.
        QJsonArray prompts;
        for (const QJsonValue &item : suggestions.toArray())
            if (item.isString())
                prompts.append(item);
        if (reply && !prompts.isEmpty()) {
            QJsonObject meta = metaOf(*reply);
            meta.insert(QStringLiteral("suggestedPrompts"), prompts);
            out.revisions.append({ index, reply->copyWith({ .metadata = meta }) });
            out.changed = true;
        }
        return out;
    }
    // The card takes over the placeholder's row, so an unfinished reply does not stay beside it;
    // without a placeholder it goes at the end. Its id differs from the one in that row, which the
    // caller takes as the sign to forget the old timeline.
    if (type == QStringLiteral("interrupt") || kind == QStringLiteral("interrupt")) {
        const Message card = interruptCard(event, reply, input);
        if (reply)
            out.revisions.append({ index, card });
        else
            out.appended.append(card);
        out.workflowStatus = std::optional<QString>();
        out.endsTurn = true;
        return out;
    }
    if (kind == QStringLiteral("status") || kind == QStringLiteral("node_transition")) {
        const QString message = textOr(metadata.value(QStringLiteral("message")));
        // Without a message no step is added, but a duration in the same event is still stored.
        if (!message.isEmpty()) {
            out.timeline = ChatEventOutcome::Timeline::Step;
            out.step = timelineStep(
                QStringLiteral("status"), message, stepIcon(data, metadata, QStringLiteral("settings")), input.now);
        }
        const QJsonValue duration = data.value(QStringLiteral("thinkingDuration"));
        if (duration.isDouble() && reply) {
            QJsonObject meta = metaOf(*reply);
            // Rounded to a whole number with halves going away from zero, so 2.5 is stored as 3.
            meta.insert(QStringLiteral("thinkingDuration"), qint64(std::llround(duration.toDouble())));
            out.revisions.append({ index, reply->copyWith({ .metadata = meta }) });
        }
        // With no message the outer optional is still filled, so the old status is cleared rather
        // than left.
        out.workflowStatus = message.isEmpty() ? std::nullopt : std::optional<QString>(message);
        out.changed = true;
        return out;
    }
    // Becomes a row of its own instead of a step on the streamed reply, and takes the event's
    // metadata along whole.
    if (kind == QStringLiteral("progress")) {
        Message progress;
        progress.id = tempId("progress-", input.now);
        progress.conversationId = conversationId;
        progress.content = textOr(metadata.value(QStringLiteral("message")));
        progress.direction = MessageDirection::INBOUND;
        progress.status = Status::ACTIVE;
        progress.metadata = metadata;
        progress.messageType = QStringLiteral("progress");
        progress.createdAt = input.now;
        progress.updatedAt = progress.createdAt;
        out.appended.append(progress);
        out.changed = true;
        return out;
    }
    // Clears the status but does not end the turn; that is left to a later event or to the end of
    // the stream.
    if (kind == QStringLiteral("complete")) {
        out.workflowStatus = std::optional<QString>();
        const QJsonValue poll = metadata.value(QStringLiteral("poll"));
        // Null means no poll. Any other value that is not an object throws, and the cleared status
        // above is then lost with the outcome.
        if (!poll.isUndefined() && !poll.isNull()) {
            if (!poll.isObject())
                throw std::runtime_error("complete: poll is not an object");
            out.resultPoll = poll.toObject();
        }
        return out;
    }
    if (kind == QStringLiteral("thinking")) {
        const QString message = textOr(event.value(QStringLiteral("text")),
            textOr(metadata.value(QStringLiteral("message")), QStringLiteral("Thinking...")));
        out.timeline = ChatEventOutcome::Timeline::Step;
        out.step = timelineStep(
            QStringLiteral("thinking"), message, stepIcon(data, metadata, QStringLiteral("thinking")), input.now);
        out.workflowStatus = std::optional<QString>(message);
        out.changed = true;
        return out;
    }
    if (kind == QStringLiteral("tool_execution")) {
        const QString toolName = textOr(data.value(QStringLiteral("toolName")),
            textOr(metadata.value(QStringLiteral("toolName")), QStringLiteral("tool")));
        const QString message = textOr(event.value(QStringLiteral("text")),
            textOr(metadata.value(QStringLiteral("message")), QStringLiteral("Working on ") + toolName));
        QJsonObject step = timelineStep(
            QStringLiteral("tool_execution"), message, stepIcon(data, metadata, QStringLiteral("settings")), input.now);
        step.insert(QStringLiteral("toolName"), toolName);
        step.insert(QStringLiteral("status"), QStringLiteral("executing"));
        // The call id and digest are looked up in metadata before data, while the tool name is
        // looked up in data first. The order matters when both places hold a value.
        const QString toolCallId
            = textOr(metadata.value(QStringLiteral("toolCallId")), textOr(data.value(QStringLiteral("toolCallId"))));
        const QString argsDigest
            = textOr(metadata.value(QStringLiteral("argsDigest")), textOr(data.value(QStringLiteral("argsDigest"))));
        // A key is inserted when there is text for it, so a step without toolCallId is one whose
        // event named no call. A later tool_result refers to its call by this id.
        if (!toolCallId.isEmpty())
            step.insert(QStringLiteral("toolCallId"), toolCallId);
        if (!argsDigest.isEmpty())
            step.insert(QStringLiteral("argsDigest"), argsDigest);
        out.timeline = ChatEventOutcome::Timeline::Step;
        out.step = step;
        out.workflowStatus = std::optional<QString>(message);
        // These tools may create a document, and the caller then lets ArtifactTracker::preOpen()
        // decide. A new tool of that sort must be added here for its loading state to appear.
        out.mayPreOpenArtifact = toolName == QStringLiteral("create_artifact")
            || toolName == QStringLiteral("generate_image") || toolName == QStringLiteral("edit_image");
        out.changed = true;
        return out;
    }
    // The metadata is passed on unread and changed stays false: the caller sends the notice itself
    // when the timeline reports a difference.
    if (kind == QStringLiteral("tool_progress")) {
        out.timeline = ChatEventOutcome::Timeline::ToolProgress;
        out.toolMetadata = metadata;
        return out;
    }
    if (kind == QStringLiteral("tool_result")) {
        const QString toolCallId = textOr(metadata.value(QStringLiteral("toolCallId")));
        // Without the call id there is no telling which step the result belongs to.
        if (toolCallId.isEmpty()) {
            log(QStringLiteral("[ChatService] tool_result missing toolCallId — dropping: ") + json::textForm(event));
            return out;
        }
        const QJsonValue duration = metadata.value(QStringLiteral("durationMs"));
        const QJsonValue digest = metadata.value(QStringLiteral("resultDigest"));
        out.timeline = ChatEventOutcome::Timeline::ToolResult;
        // A duration that is not a number stays unset instead of becoming 0, which keeps unknown
        // apart from instant. 12.6 becomes 13.
        out.durationMs = duration.isDouble() ? std::optional<qint64>(std::llround(duration.toDouble())) : std::nullopt;
        out.resultDigest = digest.isString() ? std::optional<QString>(digest.toString()) : std::nullopt;
        out.toolStatus = textOr(metadata.value(QStringLiteral("status")), QStringLiteral("ok"));
        out.toolCallId = toolCallId;
        return out;
    }
    // An empty token falls through to the end, where it adds no text.
    if (kind == QStringLiteral("llm_token") && !text.isEmpty())
        return tokenOutcome(StreamEvent::Token::Llm, text, metadata.value(QStringLiteral("isSynthesis")).toBool(),
            metadata.value(QStringLiteral("segmentBoundary")).toBool());
    if (kind == QStringLiteral("reasoning_token") && !text.isEmpty())
        return tokenOutcome(StreamEvent::Token::Reasoning, text, false, false);
    // Empties the text but keeps the row, its id and its metadata, so tokens that follow build the
    // reply anew in the same place.
    if (kind == QStringLiteral("content_reset")) {
        if (reply)
            out.revisions.append({ index, reply->copyWith({ .content = QString() }) });
        out.changed = true;
        return out;
    }
    // The message is written over the reply, partial text included, and out.error stays unset.
    // Having content also keeps the row from being removed as an empty placeholder. The text is
    // trimmed, so blanks lead to the standard sentence.
    if (kind == QStringLiteral("error")) {
        const QString message = metadata.value(QStringLiteral("message")).toString().trimmed();
        if (reply)
            out.revisions.append({ index,
                reply->copyWith({ .content
                    = message.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : message,
                    .conversationId = conversationId }) });
        out.workflowStatus = std::optional<QString>();
        out.endsTurn = true;
        return out;
    }
    // Looks at the raw value again, because the text variable above has already turned a wrong
    // type into an empty string.
    const QJsonValue textValue = event.value(QStringLiteral("text"));
    if (!textValue.isUndefined() && !textValue.isNull() && !textValue.isString())
        throw std::runtime_error("text is not text");
    // Plain text counts as reply text when the event has no metadata. Text under a kind that no
    // branch knows is therefore not mixed into the reply.
    if (!text.isEmpty() && (metadataValue.isUndefined() || metadataValue.isNull())) {
        out.replyText = text;
        out.streamedText = true;
    }
    // May come with text in the same event: both are set, and the caller appends the text before
    // it ends the turn.
    const QJsonValue error = event.value(QStringLiteral("error"));
    if (!error.isUndefined() && !error.isNull()) {
        out.error = json::textForm(error);
        out.endsTurn = true;
        return out;
    }
    out.changed = true;
    return out;
}

// Works on a copy of the event's metadata: fields are lifted out of its data object where the top
// level lacks them, so a value at the top level wins.
Message ChatEventReducer::interruptCard(
    const QJsonObject &event, const Message *placeholder, const ChatEventInput &input)
{
    QJsonObject metadata = event.value(QStringLiteral("metadata")).toObject();
    const QJsonObject data = metadata.value(QStringLiteral("data")).toObject();
    // Null counts as lacking. The lambda reads metadata by reference and so sees the keys inserted
    // before each call.
    const auto lacks = [&](const char *key) {
        const QJsonValue value = metadata.value(QLatin1String(key));
        return value.isUndefined() || value.isNull();
    };
    // Lifted when the nested value is a string; a value of another type stays in data, and the key
    // remains missing at the top.
    for (const char *key :
        { "payloadKind", "interruptId", "batchId", "headline", "proposalEffectedUserId", "proposalEffectorUserId" })
        if (lacks(key) && data.value(QLatin1String(key)).isString())
            metadata.insert(QLatin1String(key), data.value(QLatin1String(key)));
    // The payload may have any JSON type, so absent and null are the two cases ruled out.
    if (lacks("payload") && !data.value(QStringLiteral("payload")).isUndefined()
        && !data.value(QStringLiteral("payload")).isNull())
        metadata.insert(QStringLiteral("payload"), data.value(QStringLiteral("payload")));
    if (lacks("prerequisiteInterruptIds") && data.value(QStringLiteral("prerequisiteInterruptIds")).isArray())
        metadata.insert(
            QStringLiteral("prerequisiteInterruptIds"), data.value(QStringLiteral("prerequisiteInterruptIds")));
    if (lacks("proposalIsActingOnBehalf") && data.value(QStringLiteral("proposalIsActingOnBehalf")).isBool())
        metadata.insert(
            QStringLiteral("proposalIsActingOnBehalf"), data.value(QStringLiteral("proposalIsActingOnBehalf")));
    // The card replaces the placeholder, whose reasoning would disappear with the row if it were
    // not carried over. These values overwrite the event's own under the same keys; an empty
    // segment list does not.
    if (placeholder) {
        const QJsonObject placeholderMeta = metaOf(*placeholder);
        const QJsonValue segments = placeholderMeta.value(QStringLiteral("thinkingSegments"));
        if (segments.isArray() && !segments.toArray().isEmpty())
            metadata.insert(QStringLiteral("thinkingSegments"), segments);
        const QJsonValue duration = placeholderMeta.value(QStringLiteral("thinkingDuration"));
        if (!duration.isUndefined() && !duration.isNull())
            metadata.insert(QStringLiteral("thinkingDuration"), duration);
    }
    Message card;
    card.id = tempId("interrupt-", input.now);
    card.conversationId = input.conversationId.value_or(QString());
    card.content = event.value(QStringLiteral("text")).toString();
    card.direction = MessageDirection::INBOUND;
    card.status = Status::ACTIVE;
    card.messageType = QStringLiteral("interrupt");
    // The id is kept both as a field and inside the metadata. If it is not a string, the field
    // keeps its default.
    if (metadata.value(QStringLiteral("interruptId")).isString())
        card.interruptId = metadata.value(QStringLiteral("interruptId")).toString();
    card.metadata = metadata;
    card.createdAt = input.now;
    card.updatedAt = card.createdAt;
    return card;
}
