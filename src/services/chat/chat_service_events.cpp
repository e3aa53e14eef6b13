// Stream events, the reasoning timeline, documents and the result poll.
#include "services/chat/chat_service.h"

#include "models/chat_substrate_contract/chat_entity_changed_event.h"
#include "services/conversation_service.h"
#include "state/entity_refresh_bus.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <stdexcept>

// One line per streamed token: off unless asked for ("chat.tokens.debug=true").
Q_LOGGING_CATEGORY(lcChatTokens, "chat.tokens", QtInfoMsg)

namespace {

// noquote() stops QDebug from wrapping the line in quotes and escaping the quotes inside it, so
// JSON produced by compact() stays readable in the log.
void log(const QString &line)
{
    qDebug().noquote() << line;
}

// Returns a value, not a reference into the message: callers edit it and must write it back
// through replaceMessage(), or the change is lost. A message without metadata yields an empty
// object, so inserts work either way.
QJsonObject metaOf(const Message &message)
{
    return message.metadata.value_or(QJsonObject());
}

// Missing, null, non-string and empty values all yield the fallback, which lets nested calls
// express an order of preference: textOr(a, textOr(b, "x")) takes a, then b, then "x". A string of
// blanks still counts as text, since nothing is trimmed here.
QString textOr(const QJsonValue &value, const QString &fallback = {})
{
    return value.isString() && !value.toString().isEmpty() ? value.toString() : fallback;
}

// Milliseconds are padded to three digits and no zone or offset is written, so 45 ms past 09:03:07
// ends in "T09:03:07.045".
QString stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Objects and arrays become single-line JSON. Scalars go through QVariant instead, because
// QJsonDocument holds just an object or an array at its root; the number 3 gives "3" and a missing
// value gives an empty string.
QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// Matches anywhere in the text and respects case: "Partially sent" counts as finished through
// "Partial", while "completed" in lower case does not. pollTick() and
// resumeBroadcastPollingIfNeeded() share it, so both agree on what ends a wait.
const QRegularExpression &completionPattern()
{
    // A function-local static compiles the expression once, on first use.
    static const QRegularExpression pattern(QStringLiteral("Completed|Failed|Partial"));
    return pattern;
}

} // namespace

// An index outside the list is ignored, which includes the negative value that stands for "not
// found". Listeners are not told; each caller decides when to notify.
void ChatService::replaceMessage(int index, const Message &message)
{
    if (index >= 0 && index < m_messages.size())
        m_messages[index] = message;
}

// The pointer leads into m_messages itself and is null when the id is unknown. Use it at once:
// appending, replacing the list or copying it before a write can leave it dangling, so it must not
// be kept across such a step or a co_await.
Message *ChatService::streamedMessage(const QString &id)
{
    const int index = indexOfMessage(id);
    return index < 0 ? nullptr : &m_messages[index];
}

void ChatService::appendToContent(const QString &placeholderId, const QString &text)
{
    // In place: a copy per token would make a long reply quadratic.
    Message *message = streamedMessage(placeholderId);
    if (!message)
        return;
    message->content += text;
    // Once the id matches, later tokens skip the assignment. Before a conversation is adopted the
    // message carries an empty id.
    if (message->conversationId != m_conversationId.value_or(QString()))
        message->conversationId = m_conversationId.value_or(QString());
}

// Routes one stream event. The top-level "type" and the nested metadata "type" (kind) are tested
// in the order written, the first matching branch returns, and anything unmatched reaches the
// plain text and error handling at the end. Most updates target the message named by
// placeholderId, which is looked up afresh in each branch because the list can change between
// events. "stopped", "interrupt" and both forms of error end the stream through finishStreaming();
// "message" and "complete" do not. A malformed poll or text throws to the caller.
void ChatService::processEvent(const QJsonObject &event, const QString &placeholderId)
{
    const QString type = event.value(QStringLiteral("type")).toString();
    const QJsonValue metadataValue = event.value(QStringLiteral("metadata"));
    const QJsonObject metadata = metadataValue.toObject();
    const QJsonObject data = metadata.value(QStringLiteral("data")).toObject();
    const QString kind = metadata.value(QStringLiteral("type")).toString();
    // A text of the wrong type reads as empty here, and the branches below go on without it. Its
    // type is checked just for events that reach the fallback at the end.
    const QString text = event.value(QStringLiteral("text")).isString() ? event.value(QStringLiteral("text")).toString() : QString();

    if (type == QStringLiteral("meta")) {
        const QJsonValue id = event.value(QStringLiteral("conversationId"));
        if (id.isString() && !id.toString().isEmpty()) {
            // The conversation is adopted once; a later meta naming another one
            // must not redirect stop, run-status and resume requests.
            if (!m_conversationId) {
                // Assigned before the notifier fires, so anything reacting to the new id already
                // finds it in m_conversationId.
                m_conversationId = id.toString();
                log(QStringLiteral("[ChatService] Received conversation ID: ") + id.toString());
                newConversationNotifier().setValue(id.toString());
            } else if (*m_conversationId != id.toString()) {
                log(QStringLiteral("[ChatService] Ignoring meta for another conversation: ") + id.toString());
            }
        }
        const QString userMessageId = textOr(event.value(QStringLiteral("userMessageId")));
        if (!userMessageId.isEmpty()) {
            // Searches from the newest message back and stops at the first temporary one, so the
            // id is given to the message sent last and not to an older one still waiting for its
            // own.
            for (int i = m_messages.size() - 1; i >= 0; --i) {
                if (!m_messages[i].id.startsWith(QStringLiteral("temp-user-")))
                    continue;
                // The temporary id is swapped for the confirmed one while the message keeps its
                // place in the list. If no conversation has been adopted yet, the message's own
                // conversationId is kept.
                replaceMessage(i, m_messages[i].copyWith(
                                      {.conversationId = m_conversationId.value_or(m_messages[i].conversationId),
                                       .id = userMessageId}));
                notify();
                break;
            }
        }
        return;
    }
    if (type == QStringLiteral("interrupt_created")) {
        log(QStringLiteral("[ChatService] interrupt_created — id: ") + compact(event.value(QStringLiteral("interruptId")))
            + QStringLiteral(", kind: ") + compact(event.value(QStringLiteral("payloadKind"))));
        clearWorkflowStatus();
        // While the stream runs a reload would drop the streaming placeholder
        // and duplicate the card the stream is about to deliver.
        detachTask(loadMessages(false, true), this, "reload after interrupt_created");
        notify();
        return;
    }
    if (type == QStringLiteral("entity_changed")) {
        // A malformed event yields an empty optional and is logged and dropped, so a bad refresh
        // hint does not interrupt the reply being streamed.
        const std::optional<ChatEntityChangedSseEvent> changedEvent = ChatEntityChangedSseEvent::fromJson(event);
        if (!changedEvent) {
            log(QStringLiteral("[ChatService] Skipping malformed entity_changed: ") + compact(event));
            return;
        }
        log(QStringLiteral("[ChatService] entity_changed — kind: ") + changedEvent->entityKind + QStringLiteral(", ids: ")
            + changedEvent->entityIds.join(QStringLiteral(", ")));
        if (changedEvent->entityKind == QStringLiteral("goal"))
            EntityRefreshBus::instance().notifyGoalsChanged();
        else if (changedEvent->entityKind == QStringLiteral("source-adapter"))
            EntityRefreshBus::instance().notifySourceAdaptersChanged();
        else if (changedEvent->entityKind == QStringLiteral("subject"))
            EntityRefreshBus::instance().notifySubjectsChanged();
        else
            log(QStringLiteral("[ChatService] entity_changed kind \"") + changedEvent->entityKind
                + QStringLiteral("\" has no list-page subscriber yet — ignoring."));
        return;
    }
    if (type == QStringLiteral("stopped")) {
        const int index = indexOfMessage(placeholderId);
        if (index >= 0) {
            // The flag is added to a copy of the present metadata, so timeline and document
            // entries already stored there survive. The content is not named in the update: the
            // part of the reply received so far remains.
            QJsonObject meta = metaOf(m_messages[index]);
            meta.insert(QStringLiteral("stoppedByUser"), true);
            replaceMessage(index, m_messages[index].copyWith({.metadata = meta, .status = Status::ACTIVE}));
        }
        clearWorkflowStatus();
        finishStreaming();
        return;
    }
    if (type == QStringLiteral("message") || kind == QStringLiteral("message")) {
        // From here to the "type:message received" line the code just logs; documents are stored
        // by captureArtifacts() at the end of the branch.
        if (metadata.contains(QStringLiteral("toolCallBreakdown")))
            log(QStringLiteral("[ChatService] tool_call_breakdown for this turn: ")
                + compact(metadata.value(QStringLiteral("toolCallBreakdown"))));
        const QJsonValue metaArtifacts = metadata.value(QStringLiteral("artifacts"));
        if (metaArtifacts.isArray()) {
            QStringList names;
            for (const QJsonValue &item : metaArtifacts.toArray())
                names.append(textOr(item.toObject().value(QStringLiteral("fileName")),
                                    textOr(item.toObject().value(QStringLiteral("artifactId")), QStringLiteral("?"))));
            log(QStringLiteral("[ChatService] artifacts in final message metadata: %1 item(s) — [%2]")
                    .arg(names.size())
                    .arg(names.join(QStringLiteral(", "))));
        } else if (!metaArtifacts.isUndefined() && !metaArtifacts.isNull()) {
            log(QStringLiteral("[ChatService] artifacts field present but non-List shape: ") + compact(metaArtifacts));
        }
        if (event.value(QStringLiteral("artifacts")).isArray())
            log(QStringLiteral("[ChatService] artifacts at top-level (legacy shape): %1 item(s)")
                    .arg(event.value(QStringLiteral("artifacts")).toArray().size()));
        const int index = indexOfMessage(placeholderId);
        log(QStringLiteral("[ChatService] type:message received - aiIndex: %1, currentContent.isEmpty: %2, messageText.length: %3")
                .arg(index)
                .arg(index < 0 || m_messages[index].content.isEmpty() ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(text.size()));
        // The final text fills the reply only when nothing was streamed into it. If the tokens
        // "Hel" and "lo" already built "Hello", a final "Hello" is ignored instead of doubling or
        // overwriting the reply.
        if (index >= 0 && m_messages[index].content.isEmpty() && !text.isEmpty()) {
            replaceMessage(index, m_messages[index].copyWith(
                                      {.content = text, .conversationId = m_conversationId.value_or(QString())}));
            notify();
        }
        // Runs whether or not the text was used, since the final message can bring documents for a
        // reply whose content was streamed earlier.
        captureArtifacts(event, placeholderId);
        return;
    }
    if (kind == QStringLiteral("artifacts")) {
        captureArtifacts(event, placeholderId);
        return;
    }
    if (kind == QStringLiteral("suggestedPrompts")) {
        const QJsonValue suggestions = metadata.value(QStringLiteral("suggestions"));
        if (!suggestions.isArray())
            return;
        // Entries that are not strings are dropped. If none remain, the prompts already stored on
        // the message are left alone instead of being replaced by an empty list.
        QJsonArray prompts;
        for (const QJsonValue &item : suggestions.toArray())
            if (item.isString())
                prompts.append(item);
        const int index = indexOfMessage(placeholderId);
        if (index >= 0 && !prompts.isEmpty()) {
            QJsonObject meta = metaOf(m_messages[index]);
            meta.insert(QStringLiteral("suggestedPrompts"), prompts);
            replaceMessage(index, m_messages[index].copyWith({.metadata = meta}));
            notify();
        }
        return;
    }
    if (type == QStringLiteral("interrupt") || kind == QStringLiteral("interrupt")) {
        // Must come before the card is built: buildInterruptMessage() copies thinkingSegments out
        // of the placeholder's metadata, so the timeline has to be written there first.
        writeTimeline();
        const Message card = buildInterruptMessage(event, placeholderId);
        const int index = indexOfMessage(placeholderId);
        if (index >= 0) {
            // The card takes the placeholder's slot under a new id, so timeline state kept under
            // the old id no longer has a message to belong to.
            m_timeline.forget(placeholderId);
            replaceMessage(index, card);
        } else {
            // Without a placeholder the card goes to the end of the list, so the request for a
            // decision still reaches the user.
            m_messages.append(card);
        }
        clearWorkflowStatus();
        finishStreaming();
        return;
    }
    if (kind == QStringLiteral("status") || kind == QStringLiteral("node_transition")) {
        const QString message = textOr(metadata.value(QStringLiteral("message")));
        if (!message.isEmpty()) {
            // The icon inside "data" wins over the one directly in the metadata, and "settings" is
            // the last resort.
            const QString icon = textOr(data.value(QStringLiteral("icon")), textOr(metadata.value(QStringLiteral("icon")), QStringLiteral("settings")));
            addTimelineStep(placeholderId, event,
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("status")},
                                {QStringLiteral("message"), message},
                                {QStringLiteral("icon"), icon},
                                {QStringLiteral("timestamp"), stamp(nowTime())}});
        }
        // The duration is handled apart from the message, so an event with no text can still
        // deliver it. It is rounded to a whole number (1234.6 becomes 1235), and a duration sent
        // as a string is ignored.
        const QJsonValue duration = data.value(QStringLiteral("thinkingDuration"));
        const int index = indexOfMessage(placeholderId);
        if (duration.isDouble() && index >= 0) {
            QJsonObject meta = metaOf(m_messages[index]);
            meta.insert(QStringLiteral("thinkingDuration"), qint64(std::llround(duration.toDouble())));
            replaceMessage(index, m_messages[index].copyWith({.metadata = meta}));
        }
        // An event without a message clears the status line, so the text of the previous step does
        // not linger.
        setWorkflowStatus(message.isEmpty() ? std::nullopt : std::optional<QString>(message));
        return;
    }
    // Progress becomes a message of its own and not a timeline step. After this append the
    // placeholder is no longer last in the list, which is one reason to find it by id and not by
    // position.
    if (kind == QStringLiteral("progress")) {
        Message progress;
        progress.id = tempId("progress-");
        progress.conversationId = m_conversationId.value_or(QString());
        progress.content = textOr(metadata.value(QStringLiteral("message")));
        progress.direction = MessageDirection::INBOUND;
        progress.status = Status::ACTIVE;
        progress.metadata = metadata;
        progress.messageType = QStringLiteral("progress");
        progress.createdAt = nowTime();
        progress.updatedAt = progress.createdAt;
        m_messages.append(progress);
        notify();
        return;
    }
    // Clears the status line but does not finish the stream. A missing or null poll means there is
    // nothing to wait for, while any other value that is not an object is rejected with an
    // exception.
    if (kind == QStringLiteral("complete")) {
        clearWorkflowStatus();
        const QJsonValue poll = metadata.value(QStringLiteral("poll"));
        if (!poll.isUndefined() && !poll.isNull()) {
            if (!poll.isObject())
                throw std::runtime_error("complete: poll is not an object");
            // Forgets that an earlier poll ran out of time. Otherwise
            // resumeBroadcastPollingIfNeeded() would keep refusing to resume for this conversation
            // even though new results are now expected.
            m_pollExhaustedConversationId.clear();
            startAsyncPolling(poll.toObject());
        }
        return;
    }
    if (kind == QStringLiteral("thinking")) {
        // Preference runs from the event text to the metadata message to a fixed phrase, so there
        // is always something to show both as a step and as the status line.
        const QString message = textOr(event.value(QStringLiteral("text")),
                                       textOr(metadata.value(QStringLiteral("message")), QStringLiteral("Thinking...")));
        const QString icon = textOr(data.value(QStringLiteral("icon")), textOr(metadata.value(QStringLiteral("icon")), QStringLiteral("thinking")));
        addTimelineStep(placeholderId, event,
                QJsonObject{{QStringLiteral("type"), QStringLiteral("thinking")},
                            {QStringLiteral("message"), message},
                            {QStringLiteral("icon"), icon},
                            {QStringLiteral("timestamp"), stamp(nowTime())}});
        setWorkflowStatus(message);
        return;
    }
    if (kind == QStringLiteral("tool_execution")) {
        const QString toolName = textOr(data.value(QStringLiteral("toolName")), textOr(metadata.value(QStringLiteral("toolName")), QStringLiteral("tool")));
        const QString message = textOr(event.value(QStringLiteral("text")),
                                       textOr(metadata.value(QStringLiteral("message")), QStringLiteral("Working on ") + toolName));
        const QString icon = textOr(data.value(QStringLiteral("icon")), textOr(metadata.value(QStringLiteral("icon")), QStringLiteral("settings")));
        // The step starts as "executing"; a later tool_result is merged through mergeToolResult(),
        // which is given the toolCallId to identify the call.
        QJsonObject step{{QStringLiteral("type"), QStringLiteral("tool_execution")},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("icon"), icon},
                         {QStringLiteral("toolName"), toolName},
                         {QStringLiteral("status"), QStringLiteral("executing")},
                         {QStringLiteral("timestamp"), stamp(nowTime())}};
        // For the call id and the digest the metadata wins over "data", the reverse of the order
        // used for the tool name and icon.
        const QString toolCallId = textOr(metadata.value(QStringLiteral("toolCallId")), textOr(data.value(QStringLiteral("toolCallId"))));
        const QString argsDigest = textOr(metadata.value(QStringLiteral("argsDigest")), textOr(data.value(QStringLiteral("argsDigest"))));
        // Absent values leave their key out of the step instead of storing an empty string, so the
        // presence of a key means a value was sent.
        if (!toolCallId.isEmpty())
            step.insert(QStringLiteral("toolCallId"), toolCallId);
        if (!argsDigest.isEmpty())
            step.insert(QStringLiteral("argsDigest"), argsDigest);
        addTimelineStep(placeholderId, event, step);
        setWorkflowStatus(message);
        // These tools produce a document, so their arguments can already name it while the call
        // runs; maybeEmitArtifactPreOpen() uses that to announce it ahead of the result.
        if (toolName == QStringLiteral("create_artifact") || toolName == QStringLiteral("generate_image")
            || toolName == QStringLiteral("edit_image"))
            maybeEmitArtifactPreOpen(data, metadata);
        return;
    }
    if (kind == QStringLiteral("tool_progress")) {
        // Listeners are notified only if the placeholder exists and the timeline reports that it
        // took the progress in.
        if (Message *message = streamedMessage(placeholderId); message && m_timeline.addToolProgress(*message, metadata))
            notify();
        return;
    }
    if (kind == QStringLiteral("tool_result")) {
        const QString toolCallId = textOr(metadata.value(QStringLiteral("toolCallId")));
        // The id is what ties a result to its call. Without one the result could land on the wrong
        // step, so it is logged and dropped.
        if (toolCallId.isEmpty()) {
            log(QStringLiteral("[ChatService] tool_result missing toolCallId — dropping: ") + compact(event));
            return;
        }
        const QJsonValue duration = metadata.value(QStringLiteral("durationMs"));
        const QJsonValue digest = metadata.value(QStringLiteral("resultDigest"));
        Message *message = streamedMessage(placeholderId);
        // A missing or non-numeric duration and a missing digest are passed as "no value", which
        // keeps them distinct from 0 and an empty text. A result without a status counts as "ok".
        if (message
            && m_timeline.mergeToolResult(*message,
                                          duration.isDouble() ? std::optional<qint64>(std::llround(duration.toDouble())) : std::nullopt,
                                          digest.isString() ? std::optional<QString>(digest.toString()) : std::nullopt,
                                          textOr(metadata.value(QStringLiteral("status")), QStringLiteral("ok")), toolCallId))
            notify();
        return;
    }
    // A token with empty text misses this branch and falls to the end of the method, where it adds
    // nothing to the reply.
    if (kind == QStringLiteral("llm_token") && !text.isEmpty()) {
        const bool synthesis = metadata.value(QStringLiteral("isSynthesis")).toBool();
        qCDebug(lcChatTokens).noquote() << QStringLiteral("[ChatService] llm_token - isSynthesis: %1, sourceNode: %2, text.length: %3")
                                                  .arg(synthesis ? QStringLiteral("true") : QStringLiteral("false"),
                                                       compact(metadata.value(QStringLiteral("sourceNode"))))
                                                  .arg(text.size());
        // Synthesis tokens are the visible answer and go into the content; all other tokens are
        // working text and go into the reasoning timeline. A missing isSynthesis reads as false,
        // so unmarked tokens land in the timeline.
        if (synthesis) {
            appendToContent(placeholderId, text);
        } else if (Message *message = streamedMessage(placeholderId)) {
            message->conversationId = m_conversationId.value_or(QString());
            m_timeline.appendChunk(*message, event, text, false, metadata.value(QStringLiteral("segmentBoundary")).toBool());
        }
        notifyStreamedText();
        return;
    }
    if (kind == QStringLiteral("reasoning_token") && !text.isEmpty()) {
        if (Message *message = streamedMessage(placeholderId)) {
            message->conversationId = m_conversationId.value_or(QString());
            m_timeline.appendChunk(*message, event, text, true, false);
        }
        notifyStreamedText();
        return;
    }
    // Empties the reply but leaves its metadata, and with it the reasoning, in place. Tokens that
    // follow start a new text, and since the content is empty again a final "message" event can
    // fill it.
    if (kind == QStringLiteral("content_reset")) {
        const int index = indexOfMessage(placeholderId);
        if (index >= 0)
            replaceMessage(index, m_messages[index].copyWith({.content = QString()}));
        notify();
        return;
    }
    if (kind == QStringLiteral("error")) {
        // Trimmed first, so a message made of blanks also gets the general wording. The error text
        // replaces whatever part of the reply had arrived, unlike the top-level "error" field
        // below, which goes to setError() and leaves the content alone.
        const QString message = metadata.value(QStringLiteral("message")).toString().trimmed();
        const int index = indexOfMessage(placeholderId);
        if (index >= 0)
            replaceMessage(index, m_messages[index].copyWith(
                                      {.content = message.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : message,
                                       .conversationId = m_conversationId.value_or(QString())}));
        clearWorkflowStatus();
        finishStreaming();
        return;
    }
    // Reached by events no branch above has claimed. Missing and null texts are allowed here; a
    // number, object or other type is treated as a broken stream and thrown to the caller.
    const QJsonValue textValue = event.value(QStringLiteral("text"));
    if (!textValue.isUndefined() && !textValue.isNull() && !textValue.isString())
        throw std::runtime_error("text is not text");
    // Text counts as reply only when the event has no metadata at all. {"text":"Hi"} is appended,
    // whereas the same text with metadata of an unknown kind, or even with an empty metadata
    // object, is kept out of the reply.
    const bool streamedText = !text.isEmpty() && (metadataValue.isUndefined() || metadataValue.isNull());
    if (streamedText)
        appendToContent(placeholderId, text);
    // Checked after the text was appended, so an event carrying both keeps its text before the
    // stream ends.
    const QJsonValue error = event.value(QStringLiteral("error"));
    if (!error.isUndefined() && !error.isNull()) {
        setError(error.isString() ? error.toString() : compact(error));
        finishStreaming();
        return;
    }
    if (streamedText)
        notifyStreamedText();
    else
        notify();
}

// Builds the card without touching the message list. Fields found only in the nested "data" object
// are lifted to the top level of the metadata, and the reasoning gathered on the placeholder is
// copied over, because processEvent() then puts the card in the placeholder's place.
Message ChatService::buildInterruptMessage(const QJsonObject &event, const QString &placeholderId) const
{
    QJsonObject metadata = event.value(QStringLiteral("metadata")).toObject();
    const QJsonObject data = metadata.value(QStringLiteral("data")).toObject();
    // Null is treated like a missing key, so a null at the top level does not hide a real value in
    // "data".
    const auto lacks = [&](const char *key) {
        const QJsonValue value = metadata.value(QLatin1String(key));
        return value.isUndefined() || value.isNull();
    };
    // A top-level value wins and "data" just fills gaps, provided it holds a string. With a null
    // interruptId in the metadata and "i-7" in "data", the card gets "i-7"; a numeric headline in
    // "data" is not taken over.
    for (const char *key : {"payloadKind", "interruptId", "batchId", "headline", "proposalEffectedUserId", "proposalEffectorUserId"})
        if (lacks(key) && data.value(QLatin1String(key)).isString())
            metadata.insert(QLatin1String(key), data.value(QLatin1String(key)));
    // The payload may have any shape, so unlike its neighbours it is copied without a type check.
    if (lacks("payload") && !data.value(QStringLiteral("payload")).isUndefined() && !data.value(QStringLiteral("payload")).isNull())
        metadata.insert(QStringLiteral("payload"), data.value(QStringLiteral("payload")));
    if (lacks("prerequisiteInterruptIds") && data.value(QStringLiteral("prerequisiteInterruptIds")).isArray())
        metadata.insert(QStringLiteral("prerequisiteInterruptIds"), data.value(QStringLiteral("prerequisiteInterruptIds")));
    if (lacks("proposalIsActingOnBehalf") && data.value(QStringLiteral("proposalIsActingOnBehalf")).isBool())
        metadata.insert(QStringLiteral("proposalIsActingOnBehalf"), data.value(QStringLiteral("proposalIsActingOnBehalf")));
    const int index = indexOfMessage(placeholderId);
    if (index >= 0) {
        const QJsonObject placeholderMeta = metaOf(m_messages[index]);
        const QJsonValue segments = placeholderMeta.value(QStringLiteral("thinkingSegments"));
        // Replaces any segments the event itself carried. An empty array is not copied, so it
        // cannot wipe out those from the event.
        if (segments.isArray() && !segments.toArray().isEmpty())
            metadata.insert(QStringLiteral("thinkingSegments"), segments);
        const QJsonValue duration = placeholderMeta.value(QStringLiteral("thinkingDuration"));
        if (!duration.isUndefined() && !duration.isNull())
            metadata.insert(QStringLiteral("thinkingDuration"), duration);
    }
    Message card;
    card.id = tempId("interrupt-");
    card.conversationId = m_conversationId.value_or(QString());
    card.content = event.value(QStringLiteral("text")).toString();
    card.direction = MessageDirection::INBOUND;
    card.status = Status::ACTIVE;
    card.messageType = QStringLiteral("interrupt");
    // Read from the merged metadata, hence after the lifting above, so an id that arrived inside
    // "data" is found too. Without a string id the member stays unset.
    if (metadata.value(QStringLiteral("interruptId")).isString())
        card.interruptId = metadata.value(QStringLiteral("interruptId")).toString();
    card.metadata = metadata;
    card.createdAt = nowTime();
    card.updatedAt = card.createdAt;
    return card;
}

// Reconciles interrupt cards in a message list with answers given locally. A card that is pending
// or has no status takes on the local answer if there is one; any other status means the list
// already holds the outcome, so the local answer is discarded. A pending card without an answer is
// either shown as an action or marked expired. Order and number of messages stay the same.
QList<Message> ChatService::processInterrupts(const QList<Message> &list)
{
    QList<Message> result;
    result.reserve(list.size());
    for (const Message &message : list) {
        const QJsonObject metadata = metaOf(message);
        if (metadata.value(QStringLiteral("type")).toString() != QStringLiteral("interrupt")) {
            result.append(message);
            continue;
        }
        // Local answers are looked up under the interrupt id, or under the message id when the
        // metadata has none. Code that stores an answer has to use the same key.
        const QString key = textOr(metadata.value(QStringLiteral("interruptId")), message.id);
        const QJsonValue statusValue = metadata.value(QStringLiteral("interruptStatus"));
        const bool hasStatus = !statusValue.isUndefined() && !statusValue.isNull();
        const QString status = statusValue.toString();
        if (!hasStatus || status == QStringLiteral("PENDING")) {
            if (m_localInterruptResolutions.contains(key)) {
                QJsonObject merged = metadata;
                const QJsonObject resolution = m_localInterruptResolutions.value(key);
                // The local answer's keys overwrite those of the message and the remaining
                // metadata is kept. The entry stays in the map, so the next list that still says
                // "PENDING" gets the answer again and the card does not fall back to unanswered.
                for (auto it = resolution.begin(); it != resolution.end(); ++it)
                    merged.insert(it.key(), it.value());
                result.append(message.copyWith({.metadata = merged}));
                continue;
            }
        } else {
            // The list has caught up with a status of its own. Dropping the local answer keeps it
            // from overriding this outcome later and keeps the map from growing.
            m_localInterruptResolutions.remove(key);
            result.append(message);
            continue;
        }
        if (status == QStringLiteral("PENDING")) {
            // The limit is 3600000 ms, one hour, and must be exceeded: at exactly one hour the
            // card is still open, at 61 minutes (3660000 ms) it is expired. An expired card has
            // its text replaced and is not given the interrupt type here.
            if (now() - message.createdAt.toMSecsSinceEpoch() > 3600000)
                result.append(message.copyWith({.content = QStringLiteral("⏰ This action has expired (no response within 1 hour)")}));
            else
                result.append(message.copyWith({.interruptId = key, .messageType = QStringLiteral("interrupt")}));
            continue;
        }
        // Cards with neither a status nor a local answer pass through unchanged.
        result.append(message);
    }
    return result;
}

// ---- reasoning timeline ----

QString ChatService::joinReasoningChunk(const QString &existing, const QString &chunk, bool directConcat,
                                        bool forceParagraphBreak)
{
    return ReasoningTimeline::joinChunk(existing, chunk, directConcat, forceParagraphBreak);
}

void ChatService::addTimelineStep(const QString &messageId, const QJsonObject &event, const QJsonObject &step)
{
    Message *message = streamedMessage(messageId);
    // A step for a message that is gone is dropped without a notification, as nothing visible
    // changed.
    if (!message)
        return;
    m_timeline.addStep(*message, event, step);
    // Comes last because the pointer above leads into m_messages, and a listener that alters the
    // list could invalidate it.
    notify();
}

// ---- documents ----

void ChatService::captureArtifacts(const QJsonObject &event, const QString &placeholderId)
{
    const QJsonObject metadata = event.value(QStringLiteral("metadata")).toObject();
    const QJsonValue topLevel = event.value(QStringLiteral("artifacts"));
    const QJsonValue inMeta = metadata.value(QStringLiteral("artifacts"));
    log(QStringLiteral("[ChatService] _captureArtifacts called: metaType=%1 topLevelArtifacts=%2 metaArtifacts=%3 toolCallBreakdown=%4")
            .arg(metadata.value(QStringLiteral("type")).toString(), topLevel.isArray() ? QStringLiteral("true") : QStringLiteral("false"),
                 inMeta.isArray() ? QStringLiteral("true") : QStringLiteral("false"),
                 metadata.contains(QStringLiteral("toolCallBreakdown")) ? compact(metadata.value(QStringLiteral("toolCallBreakdown")))
                                                                        : QStringLiteral("<none>")));
    // One source is used, not both merged: a top-level array wins, even an empty one, and the
    // metadata is consulted only when there is none.
    const QJsonArray raw = topLevel.isArray() ? topLevel.toArray() : inMeta.isArray() ? inMeta.toArray() : QJsonArray();
    QList<BoundArtifact> parsed;
    for (const QJsonValue &entry : raw) {
        if (!entry.isObject())
            continue;
        try {
            parsed.append(BoundArtifact::fromJson(entry.toObject()));
        } catch (const std::exception &) {
            // A malformed entry is skipped like a non-object one.
        }
    }
    // Leaving here keeps an event without usable entries from writing an empty list into the
    // message or notifying anyone.
    if (parsed.isEmpty())
        return;
    const int index = indexOfMessage(placeholderId);
    if (index >= 0) {
        QJsonObject meta = metaOf(m_messages[index]);
        QJsonArray stored;
        QSet<QString> ids;
        // Entries already on the message come first and are kept as they are; new ones are added
        // only under an unseen artifactId. With a1 stored and a1 and a2 arriving, the result is
        // a1, a2. A message without the key yields an empty array and simply starts a new list.
        for (const QJsonValue &entry : meta.value(QStringLiteral("artifacts")).toArray()) {
            if (!entry.isObject())
                continue;
            stored.append(entry);
            ids.insert(entry.toObject().value(QStringLiteral("artifactId")).toString());
        }
        for (const BoundArtifact &artifact : parsed) {
            if (ids.contains(artifact.artifactId))
                continue;
            // Recording the id at once also removes duplicates within a single event.
            ids.insert(artifact.artifactId);
            stored.append(artifact.toJson());
        }
        meta.insert(QStringLiteral("artifacts"), stored);
        replaceMessage(index, m_messages[index].copyWith({.metadata = meta}));
        notify();
    }
    // Announcing is tracked separately from storing, and across messages. A document delivered by
    // an "artifacts" event and again by the final "message" is announced once, and it is announced
    // even if the placeholder no longer exists.
    QList<BoundArtifact> fresh;
    QStringList labels;
    for (const BoundArtifact &artifact : parsed) {
        if (m_announcedArtifactIds.contains(artifact.artifactId))
            continue;
        m_announcedArtifactIds.insert(artifact.artifactId);
        fresh.append(artifact);
        labels.append(artifact.kind + QLatin1Char(':') + artifact.fileName);
    }
    if (fresh.isEmpty())
        return;
    log(QStringLiteral("[ChatService] artifacts arrived (%1 new): %2").arg(fresh.size()).arg(labels.join(QStringLiteral(", "))));
    // Holds just the newest batch, not everything that has arrived so far. After disposal the
    // value is still updated but the signal is withheld.
    m_artifactsArrived = fresh;
    if (!m_disposed)
        emit artifactsArrivedChanged(fresh);
}

// Announces a document before it exists, based on the arguments of the running tool call. It needs
// a file name and a kind, and each file name is announced once for as long as it stays in
// m_preOpenedFileNames.
void ChatService::maybeEmitArtifactPreOpen(const QJsonObject &data, const QJsonObject &metadata)
{
    // If "data" has the key, its value counts even when it is null, and the metadata is not asked.
    // A null or missing status passes as still running; any value other than "executing" means the
    // moment for an early announcement has passed.
    const QJsonValue status = data.contains(QStringLiteral("status")) ? data.value(QStringLiteral("status"))
                                                                      : metadata.value(QStringLiteral("status"));
    if (!status.isUndefined() && !status.isNull() && status.toString() != QStringLiteral("executing"))
        return;
    const QJsonValue args = data.value(QStringLiteral("args"));
    if (!args.isObject())
        return;
    const QString fileName = textOr(args.toObject().value(QStringLiteral("fileName")));
    const QString kind = textOr(args.toObject().value(QStringLiteral("kind")));
    if (fileName.isEmpty() || kind.isEmpty() || m_preOpenedFileNames.contains(fileName))
        return;
    // Recorded before the signal goes out, so an event handled in response to it cannot announce
    // the same name twice.
    m_preOpenedFileNames.insert(fileName);
    const QJsonValue summary = args.toObject().value(QStringLiteral("summary"));
    // The file name is only a title for the panel; nothing here treats it as a path.
    ArtifactPreOpenSignal signal{fileName, kind, summary.isString() ? std::optional<QString>(summary.toString()) : std::nullopt};
    log(QStringLiteral("[ChatService] artifact pre-open: fileName=%1 kind=%2 summary=%3")
            .arg(fileName, kind, signal.summary ? QStringLiteral("<set>") : QStringLiteral("<none>")));
    m_artifactPreOpen = signal;
    if (!m_disposed)
        emit artifactPreOpenChanged(signal);
}

// ---- result poll and ordering ----

bool ChatService::isBroadcastProgress(const Message &message)
{
    // Either mark is enough. The flag must be a real JSON boolean: the string "true" reads as
    // false.
    const QJsonObject metadata = metaOf(message);
    return metadata.value(QStringLiteral("broadcastProgress")).toBool()
        || metadata.value(QStringLiteral("source")).toString() == QStringLiteral("broadcast_service");
}

// Accepts assistant messages that are neither broadcast progress nor interrupts. Interrupts are
// recognised both by metadata and by messageType, since a message can carry just one of the two.
// As progress is excluded, no message is both an acknowledgement and progress, which
// applyBroadcastOrdering() relies on to terminate.
bool ChatService::isSynthesisAck(const Message &message)
{
    return metaOf(message).value(QStringLiteral("type")).toString() != QStringLiteral("interrupt")
        && message.role() == QStringLiteral("assistant") && !isBroadcastProgress(message)
        && message.messageType != QStringLiteral("interrupt");
}

QList<Message> ChatService::applyBroadcastOrdering(QList<Message> messages)
{
    if (messages.size() < 2)
        return messages;
    // Flags computed once: the passes only swap, so they move with their message.
    QList<char> progress(messages.size()), ack(messages.size());
    for (int i = 0; i < messages.size(); ++i) {
        progress[i] = isBroadcastProgress(messages[i]);
        ack[i] = isSynthesisAck(messages[i]);
    }
    // Repeats neighbour swaps until a pass changes nothing. P1 P2 A becomes P1 A P2 in the first
    // pass and A P1 P2 in the second, so progress messages keep their order among themselves. Any
    // other message acts as a barrier: in P U A, with U from the user, nothing moves. Each swap
    // removes one progress-before-acknowledgement pair and creates none, so the loop ends.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < messages.size(); ++i) {
            if (progress[i] && ack[i + 1]) {
                messages.swapItemsAt(i, i + 1);
                std::swap(progress[i], progress[i + 1]);
                std::swap(ack[i], ack[i + 1]);
                swapped = true;
            }
        }
    }
    return messages;
}

void ChatService::startAsyncPolling(const QJsonObject &descriptor)
{
    // Any earlier poll ends first, even if the descriptor then turns out to have no conversation
    // id. This keeps the service to one poll timer at a time.
    stopPolling();
    const QString conversationId = textOr(descriptor.value(QStringLiteral("conversationId")));
    if (conversationId.isEmpty())
        return;
    const int interval = descriptor.value(QStringLiteral("interval")).isDouble() ? descriptor.value(QStringLiteral("interval")).toInt()
                                                                                 : m_timing.resultPollIntervalMs;
    m_pollMaxMs = descriptor.value(QStringLiteral("maxDuration")).isDouble()
        ? qint64(descriptor.value(QStringLiteral("maxDuration")).toDouble())
        : m_timing.resultPollMaxMs;
    const QString reason = descriptor.value(QStringLiteral("reason")).toString();
    m_pollConversationId = conversationId;
    m_pollStartedAt = now();
    // The reason is searched for a word, not compared whole, and "broadcast" is tested before
    // "email", so "broadcast_email" shows the broadcast wording.
    m_pollingStatus = reason.contains(QStringLiteral("broadcast")) ? QStringLiteral("Waiting for broadcast results...")
        : reason.contains(QStringLiteral("email"))                  ? QStringLiteral("Waiting for email delivery...")
                                                                    : QStringLiteral("Waiting for results...");
    notify();
    m_pollSeen.clear();
    // A snapshot of the texts already on screen. pollTick() compares fetched messages with it, so
    // messages known before the poll started are not reported as news.
    for (const Message &message : m_messages)
        m_pollSeen.insert(message.id, message.content);
    // Lets the first tick accept a completed message that is already in the snapshot; without it,
    // a result that arrived before the poll began would be waited for until time runs out.
    m_pollFirstTick = true;
    // Each poll gets a timer of its own, and its address serves as the poll's identity: pollTick()
    // compares it after waiting to learn whether its poll is still the current one.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(interval);
    // The first request goes out after one interval, not immediately. Using this as context drops
    // the connection when the service is destroyed.
    connect(m_pollTimer, &QTimer::timeout, this, [this] { detachTask(pollTick(), this, "result poll tick"); });
    m_pollTimer->start();
}

void ChatService::stopPolling()
{
    if (m_pollTimer) {
        m_pollTimer->stop();
        // pollTick() can stop the poll while the timer's own timeout signal is being delivered.
        // Deleting the timer directly would destroy the sender in the middle of that call, so
        // deletion waits for the event loop.
        m_pollTimer->deleteLater();
        m_pollTimer = nullptr;
    }
    m_pollStartedAt = 0;
    // A request may still be under way. Clearing the flag lets a following poll tick at once, and
    // the late reply is recognised by its outdated timer.
    m_pollInFlight = false;
    // Listeners hear of the stop only if a waiting text was showing, so calling this with no poll
    // running is silent.
    if (m_pollingStatus) {
        m_pollingStatus.reset();
        notify();
    }
}

// One round of the poll: check the time allowance, fetch the conversation, take over new or
// changed broadcast progress, and stop once a message reads as finished. The wait in the middle is
// the delicate part, since the service can be destroyed, disposed or given another poll meanwhile;
// everything checked before it has to be checked again after it.
QCoro::Task<void> ChatService::pollTick()
{
    // If the previous request has not come back, this tick is skipped, so slow replies do not pile
    // up.
    if (m_pollInFlight || m_disposed || !m_pollTimer)
        co_return;
    // Becomes null if the service is destroyed during the wait. It has to be tested before any
    // member is read afterwards, in the normal path and in the catch block alike.
    QPointer<ChatService> self(this);
    QTimer *timer = m_pollTimer;
    if (now() - m_pollStartedAt > m_pollMaxMs) {
        // Remembers which conversation used up its time, so that resumeBroadcastPollingIfNeeded()
        // does not start over on the next load. The limit must be exceeded: with 60000 ms, a tick
        // at exactly 60000 still asks and one at 60001 gives up.
        m_pollExhaustedConversationId = m_pollConversationId;
        stopPolling();
        co_return;
    }
    m_pollInFlight = true;
    try {
        const std::optional<Conversation> conversation =
            co_await ConversationService::getConversationById(m_pollConversationId);
        // A different timer means this poll was stopped or replaced. The method leaves without
        // clearing m_pollInFlight, because the flag now belongs to the newer poll.
        if (!self || m_disposed || timer != m_pollTimer)
            co_return;
        m_pollInFlight = false;
        // Nothing to read this time; the timer runs on and the next tick asks again, still counted
        // as the first since m_pollFirstTick is untouched.
        if (!conversation || !conversation->messages)
            co_return;
        bool changedAny = false;
        for (const Message &fetched : *conversation->messages) {
            if (fetched.id.isEmpty() || fetched.content.isEmpty() || !isBroadcastProgress(fetched))
                continue;
            // Both flags must be worked out before the insert below, which would make every
            // message look known and unchanged.
            const bool isNew = !m_pollSeen.contains(fetched.id);
            const bool isChanged = !isNew && m_pollSeen.value(fetched.id) != fetched.content;
            m_pollSeen.insert(fetched.id, fetched.content);
            // While a reply is streaming the list is left alone, so fetched messages do not
            // disturb the placeholder being filled.
            if (!m_isStreaming && (isNew || isChanged)) {
                const int index = indexOfMessage(fetched.id);
                if (index < 0) {
                    setNormalizedMessages(m_messages + QList<Message>{fetched});
                } else {
                    const Message &local = m_messages[index];
                    replaceMessage(index, local.copyWith({.content = fetched.content,
                                                          .metadata = fetched.metadata ? fetched.metadata : local.metadata,
                                                          .updatedAt = fetched.updatedAt}));
                }
                changedAny = true;
            }
            // On the first tick any finished progress message ends the poll, even one known
            // beforehand. Later it must be new or changed, so unchanged texts are not tested
            // again. "3 of 5 sent" keeps the poll going; "Completed: 5 of 5" ends it.
            if ((m_pollFirstTick || isNew || isChanged) && completionPattern().match(fetched.content).hasMatch()) {
                stopPolling();
                if (changedAny)
                    notify();
                // The loop stops at the first finished message, so those after it are not taken
                // over here; the reload fetches the full list instead. It is skipped during a
                // stream.
                if (!m_isStreaming && m_conversationId)
                    detachTask(loadMessages(false, true), this, "reload after the result poll");
                co_return;
            }
        }
        if (changedAny)
            notify();
        // Reached once a reply was worked through without a finished message; from then on the
        // comparison with the snapshot decides.
        m_pollFirstTick = false;
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return;
        // A failed request is just logged. The timer keeps running, so the next tick tries again
        // until the time allowance is used up.
        log(QStringLiteral("[ChatService] Polling error: ") + QString::fromUtf8(error.what()));
    }
    // Releases the flag after an error, which skipped the release in the try block; otherwise all
    // further ticks would be turned away. The comparison protects the flag of a newer poll.
    if (timer == m_pollTimer)
        m_pollInFlight = false;
}

void ChatService::resumeBroadcastPollingIfNeeded(const QList<Message> &messages)
{
    if (!m_conversationId)
        return;
    // A single unfinished progress message is enough, even if others in the list are already
    // finished.
    bool pending = false;
    for (const Message &message : messages)
        if (isBroadcastProgress(message) && !completionPattern().match(message.content).hasMatch())
            pending = true;
    if (!pending)
        return;
    // A poll already running for this conversation keeps its start time, so
    // periodic reloads cannot extend its allowance for ever.
    if (m_pollTimer && m_pollConversationId == *m_conversationId)
        return;
    // A poll that ran out of time is not revived by a reload. A "complete" event with a poll
    // descriptor clears this mark.
    if (m_pollExhaustedConversationId == *m_conversationId)
        return;
    // Uses the same descriptor shape as the stream, so both ways of starting a poll share one
    // path. The reason contains "broadcast", which selects the text "Waiting for broadcast
    // results...".
    startAsyncPolling(QJsonObject{{QStringLiteral("conversationId"), *m_conversationId},
                                  {QStringLiteral("interval"), m_timing.resultPollIntervalMs},
                                  {QStringLiteral("maxDuration"), double(m_timing.resultPollMaxMs)},
                                  {QStringLiteral("reason"), QStringLiteral("broadcast_pending")}});
}
