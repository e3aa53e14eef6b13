/*
 * Turns the answer to a card into a request that resumes the assistant's turn, and lays that
 * answer over later loads of the conversation. respond(), answerQuestion(), refineStrategyDraft()
 * and finalizeStrategyDraft() refuse while a turn is sending or streaming, stop the poller and
 * hand over to sendToApi(). Once the stream has opened, recordLocalResolution() marks the card in
 * the transcript and stores the same fields in m_localResolutions, which process() reads. These
 * are coroutines working on the ChatService's state, so a QPointer to it is tested after an await
 * before any member is used.
 */
#include "services/chat/interrupt_responder.h"

#include "config/env_config.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "services/chat/chat_service.h"
#include "services/chat/chat_transport.h"
#include "services/chat/result_poller.h"
#include "services/chat/transcript.h"
#include "services/conversation_service.h"
#include "utils/iso8601.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"
#include "utils/scope_exit.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace {

// noquote() keeps ids and reply bodies readable, since qDebug() would otherwise quote and escape a
// QString.
void logInterrupt(const QString &line)
{
    qDebug().noquote() << line;
}

// A value of another type counts as missing, just like an empty string.
QString nonEmptyTextOr(const QJsonValue &value, const QString &fallback)
{
    return value.isString() && !value.toString().isEmpty() ? value.toString() : fallback;
}

} // namespace

// Gives back as many messages as it gets, in the same order. The local answer is looked up before
// the expiry test, so a card answered here never turns into an expired one on reload, however old
// it is.
QList<Message> InterruptResponder::process(const QList<Message> &list)
{
    QList<Message> result;
    result.reserve(list.size());
    for (const Message &message : list) {
        const QJsonObject metadata = message.metadata.value_or(QJsonObject());
        if (metadata.value(QStringLiteral("type")).toString() != QStringLiteral("interrupt")) {
            result.append(message);
            continue;
        }
        // Must yield the id the answer was recorded under. recordLocalResolution() falls back to
        // the message's own id in the same way, so a card without an interrupt id is still found.
        const QString key = nonEmptyTextOr(metadata.value(QStringLiteral("interruptId")), message.id);
        const QJsonValue statusValue = metadata.value(QStringLiteral("interruptStatus"));
        // A missing status and a JSON null are treated alike: the server has not said how the card
        // went.
        const bool hasStatus = !statusValue.isUndefined() && !statusValue.isNull();
        const QString status = statusValue.toString();
        if (!hasStatus || status == QStringLiteral("PENDING")) {
            if (m_localResolutions.contains(key)) {
                QJsonObject merged = metadata;
                const QJsonObject resolution = m_localResolutions.value(key);
                // The recorded fields win over the server's, so PENDING becomes RESOLVED, while
                // unrelated metadata of the card is kept.
                for (auto it = resolution.begin(); it != resolution.end(); ++it)
                    merged.insert(it.key(), it.value());
                result.append(message.copyWith({ .metadata = merged }));
                continue;
            }
        } else {
            // The server now has a status of its own, so the local answer has done its work.
            // Keeping it would let it cover the card again if a later list had no status.
            m_localResolutions.remove(key);
            result.append(message);
            continue;
        }
        if (status == QStringLiteral("PENDING")) {
            // Both sides are milliseconds since the epoch. The comparison is strict: a card
            // exactly 3,600,000 ms old can still be answered, one a millisecond older has its text
            // replaced and is not given the interrupt type.
            if (m_chat.now() - message.createdAt.toMSecsSinceEpoch() > 3600000)
                result.append(message.copyWith(
                    { .content = QStringLiteral("⏰ This action has expired (no response within 1 hour)") }));
            else
                result.append(message.copyWith({ .interruptId = key, .messageType = QStringLiteral("interrupt") }));
            continue;
        }
        // Reached by a card with no status and no local answer; it passes through unchanged,
        // without an expiry test.
        result.append(message);
    }
    return result;
}

// Returns true once the server has opened the resumed stream, not when the reply is complete. A
// refusal because the chat is busy returns false and sets no error.
QCoro::Task<bool> InterruptResponder::respond(
    QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent)
{
    if (m_chat.m_isSending || m_chat.m_isStreaming)
        co_return false;
    m_chat.m_poller->stop();
    logInterrupt(
        QStringLiteral("[ChatService] Sending interrupt response: ") + action + QStringLiteral(" for ") + interruptId);
    // Only the two plain actions get the prefix; any other text, such as a multi-item card's
    // decisions, is sent as it stands. The unprefixed action travels along because
    // recordLocalResolution() compares against it.
    QString command = action;
    if (action == QStringLiteral("APPROVE"))
        command = QStringLiteral("HITL_ACTION::APPROVE");
    else if (action == QStringLiteral("REJECT"))
        command = QStringLiteral("HITL_ACTION::REJECT");
    m_chat.notify();
    co_return co_await sendToApi(command, interruptId, action, resumeEvent);
}

// An answered question goes out as an approval whatever was selected; the choices, free text and
// confirmation are carried by the event alone.
QCoro::Task<bool> InterruptResponder::answerQuestion(
    QString interruptId, QStringList selectedValues, std::optional<QString> freeText, std::optional<bool> confirmed)
{
    if (m_chat.m_isSending || m_chat.m_isStreaming)
        co_return false;
    m_chat.m_poller->stop();
    logInterrupt(QStringLiteral("[ChatService] Sending question-card response for ") + interruptId);
    m_chat.notify();
    auto event = std::make_shared<AnswerQuestionEventV1>(interruptId, selectedValues, freeText, confirmed);
    co_return co_await sendToApi(QStringLiteral("HITL_ACTION::APPROVE"), interruptId, QStringLiteral("APPROVE"), event);
}

// A request for changes is sent as a rejection, with the instructions in the event telling it
// apart from a plain decline.
QCoro::Task<bool> InterruptResponder::refineStrategyDraft(QString interruptId, QString instructions)
{
    if (m_chat.m_isSending || m_chat.m_isStreaming)
        co_return false;
    m_chat.m_poller->stop();
    logInterrupt(QStringLiteral("[ChatService] Refining strategy draft for ") + interruptId);
    auto event = std::make_shared<RefineProposalEventV1>(interruptId, instructions);
    co_return co_await sendToApi(QStringLiteral("HITL_ACTION::REJECT"), interruptId, QStringLiteral("REJECT"), event);
}

// Works in two steps: commit the draft over a plain request, then resume the turn as an approval.
// If the commit succeeds and the resume fails, calling this again with the same interrupt id skips
// straight to the resume.
QCoro::Task<bool> InterruptResponder::finalizeStrategyDraft(
    QString interruptId, std::optional<QString> name, std::optional<QString> narrative)
{
    if (m_chat.m_isSending || m_chat.m_isStreaming)
        co_return false;
    if (!m_chat.m_conversationId) {
        m_chat.setError(QStringLiteral("No active conversation — cannot finalize strategy."));
        co_return false;
    }
    // Taken before the first await, because this object is owned by the service and is destroyed
    // along with it.
    QPointer<ChatService> self(&m_chat);
    m_chat.m_poller->stop();
    logInterrupt(QStringLiteral("[ChatService] Finalizing strategy draft for ") + interruptId);
    const QString conversationId = *m_chat.m_conversationId;
    const auto event = std::make_shared<ConfirmProposalEventV1>(interruptId);
    // A commit already accepted is not repeated when only the resume failed:
    // committing is not idempotent on the server.
    if (!pathsegment::usable(conversationId)) {
        m_chat.setError(QStringLiteral("No active conversation — cannot finalize strategy."));
        co_return false;
    }
    if (!m_committedStrategyDrafts.contains(interruptId)) {
        // Busy before the commit goes out, so a second click cannot commit twice.
        m_chat.setSending(true);
        // Covers every way out of this block, the early returns included. It captures the QPointer
        // rather than this, since the service may be gone by the time it runs.
        ScopeExit settle([self] {
            if (self)
                self->settleAfterAttempt();
        });
        QJsonObject body;
        // Blank fields are left out rather than sent empty: "  Spring plan " is sent as "Spring
        // plan", and a name of spaces adds no key.
        if (const QString n = name.value_or(QString()).trimmed(); !n.isEmpty())
            body.insert(QStringLiteral("name"), n);
        if (const QString n = narrative.value_or(QString()).trimmed(); !n.isEmpty())
            body.insert(QStringLiteral("narrative"), n);
        const ChatTransport::PlainReply reply = co_await m_chat.m_transport->request("POST",
            QUrl(EnvConfig::apiBaseUrl() + QStringLiteral("/setup/sessions/")
                + ConversationService::segment(conversationId) + QStringLiteral("/commit")),
            QJsonDocument(body).toJson(QJsonDocument::Compact), 30000);
        // The null test has to come first, and neither m_chat nor a member of this object may be
        // touched before it.
        if (!self || self->m_disposed)
            co_return false;
        m_chat.setSending(false);
        if (!reply.error.isEmpty()) {
            m_chat.setError(QStringLiteral("Failed to commit strategy: ") + reply.error);
            logInterrupt(QStringLiteral("[ChatService] commit error: ") + reply.error);
            co_return false;
        }
        if (reply.status != 200) {
            const QString detail = QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body);
            m_chat.setError(QStringLiteral("Failed to commit strategy: ") + detail);
            logInterrupt(QStringLiteral("[ChatService] commit failed: ") + detail);
            co_return false;
        }
        // Inserted only after a 200 reply, so a failed commit can be tried again.
        // forgetLocalResolutions() leaves this set alone.
        m_committedStrategyDrafts.insert(interruptId);
    }
    co_return co_await sendToApi(QStringLiteral("HITL_ACTION::APPROVE"), interruptId, QStringLiteral("APPROVE"), event);
}

// The placeholder row is added before the request so the user sees progress at once; it is taken
// out again if the stream does not open.
QCoro::Task<bool> InterruptResponder::sendToApi(
    QString command, QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent)
{
    QPointer<ChatService> self(&m_chat);
    // Held in a local so that it lives until the coroutine ends, across the await below.
    const auto settle = m_chat.beginAttempt(QStringLiteral("Processing..."));
    const Message placeholder = m_chat.buildPlaceholder(QStringLiteral("temp-ai-"));
    m_chat.m_transcript->append(placeholder);
    m_chat.notify();

    OrderedJson body = OrderedJson::object();
    body["history"] = OrderedJson::array();
    body["command"] = ordered_json::text(command);
    // The key is present even without a conversation, with null as its value.
    body["conversationId"]
        = m_chat.m_conversationId ? ordered_json::text(*m_chat.m_conversationId) : OrderedJson(nullptr);
    body["isInterruptResponse"] = true;
    body["interruptId"] = ordered_json::text(interruptId);
    if (resumeEvent)
        body["resumeEvent"] = resumeEvent->toJson();
    logInterrupt(QStringLiteral("[ChatService] Sending interrupt response to ")
        + ChatTransport::aiUrl(QStringLiteral("/conversation/respond")).toString()
        + QStringLiteral(" with empty history"));

    const ChatService::TurnStreamOpening opening = co_await m_chat.openTurnStream(
        ordered_json::writeOrderedJson(body), placeholder.id, ChatService::StreamKind::Resume);
    if (!self || self->m_disposed)
        co_return false;
    if (!opening.opened) {
        // Looked up by id again because rows may have been added or removed during the await.
        const int index = m_chat.m_transcript->indexOf(placeholder.id);
        if (index >= 0)
            m_chat.m_transcript->removeAt(index);
        m_chat.setError(ChatService::openingError(opening, QStringLiteral("Failed to send interrupt response: ")));
        logInterrupt(QStringLiteral("[ChatService] Error sending interrupt response: ") + opening.failure);
        m_chat.finishStreaming();
        m_chat.setSending(false);
        co_return false;
    }
    // Recorded only once the server has accepted the answer.
    recordLocalResolution(interruptId, action, resumeEvent);
    // Comes after the resolution is recorded, so the card already reads as answered when the
    // resumed reply is read.
    m_chat.m_transport->startReading();
    m_chat.setSending(false);
    co_return true;
}

// Writes one set of fields to two places: the card's row for now, and m_localResolutions for lists
// loaded later.
void InterruptResponder::recordLocalResolution(
    const QString &interruptId, const QString &action, const std::shared_ptr<const ChatResumeEvent> &resumeEvent)
{
    // A multi-item card answers with its decisions as the action: neither an
    // approval nor a rejection, so nothing is said about how it went until
    // the server's record arrives (the bar reads "Resolved", not "Declined").
    const bool approve = action == QStringLiteral("APPROVE");
    const bool decided = approve || action == QStringLiteral("REJECT") || resumeEvent;
    QJsonObject resolution { { QStringLiteral("type"), QStringLiteral("interrupt") },
        { QStringLiteral("interruptStatus"), QStringLiteral("RESOLVED") },
        { QStringLiteral("resolvedAt"), formatIso8601Local(m_chat.nowTime()) } };
    if (decided)
        resolution.insert(
            QStringLiteral("resolution"), approve ? QStringLiteral("approved") : QStringLiteral("rejected"));
    Transcript &transcript = *m_chat.m_transcript;
    int index = -1;
    for (int i = 0; i < transcript.size(); ++i) {
        // A message without an interrupt id is answered under its own id.
        const Message &candidate = transcript.at(i);
        // A row with id "m7" and no interrupt id matches "m7". The first match wins.
        if (candidate.interruptId.value_or(candidate.id) == interruptId) {
            index = i;
            break;
        }
    }
    // An undecided answer marks the card RESOLVED with a time, but adds neither an outcome nor a
    // kind.
    if (index >= 0 && !decided) {
        const Message &message = transcript.at(index);
        QJsonObject metadata = message.metadata.value_or(QJsonObject());
        for (auto it = resolution.begin(); it != resolution.end(); ++it)
            metadata.insert(it.key(), it.value());
        transcript.revise(index, message.copyWith({ .metadata = metadata }));
    } else if (index >= 0) {
        const Message &message = transcript.at(index);
        QJsonObject metadata = message.metadata.value_or(QJsonObject());
        const ChatResumeAction resumeAction
            = action == QStringLiteral("APPROVE") ? ChatResumeAction::approve : ChatResumeAction::reject;
        const ChatInterruptResolution derived = resolutionAtOnce(resumeAction, resumeEvent.get(),
            chatPayloadKindFromWire(metadata.value(QStringLiteral("payloadKind")).isString()
                    ? std::optional<QString>(metadata.value(QStringLiteral("payloadKind")).toString())
                    : std::nullopt));
        // An answer that is neither an approval nor a rejection (a
        // multi-item card sends its decisions as the action) records no
        // kind: calling it declined would be wrong until the server's
        // record arrives.
        const bool plainAction = action == QStringLiteral("APPROVE") || action == QStringLiteral("REJECT");
        if (resumeEvent || plainAction)
            resolution.insert(QStringLiteral("resolutionKind"), toWire(derived.kind));
        // Kind and payload go into the resolution, not just the row's metadata, so that process()
        // restores them too after a reload.
        if (derived.payload)
            resolution.insert(QStringLiteral("resolutionPayload"), *derived.payload);
        for (auto it = resolution.begin(); it != resolution.end(); ++it)
            metadata.insert(it.key(), it.value());
        transcript.revise(index, message.copyWith({ .metadata = metadata }));
    }
    // Stored even when no row matched, so the card shows as answered if a later list contains it.
    m_localResolutions.insert(interruptId, resolution);
    m_chat.notify();
}
