/*
 * Runs one chat: loads and pages a conversation, sends turns, applies the reply stream and follows
 * a run still active on the server. onEvents() passes stream events through ChatEventReducer, and
 * applyEvent() carries each outcome out on the transcript, timeline, documents and poller. Views
 * hear of it through notify() and deliverNotice(), which writes pending timeline into the messages
 * first. The sending and streaming flags and the transport's open stream together tell whether a
 * turn runs, and finishStreaming() brings them to rest. Coroutines resume to a service that may be
 * deleted or disposed, so they test for that before touching members.
 */
#include "services/chat/chat_service.h"

#include "services/chat/chat_event_reducer.h"
#include "services/chat/chat_transport.h"
#include "services/chat/interrupt_responder.h"
#include "services/chat/notice_throttle.h"
#include "services/chat/result_poller.h"
#include "services/chat/run_status_watcher.h"
#include "services/chat/turn_body.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "utils/detached_task.h"
#include "utils/iso8601.h"
#include "utils/ordered_json_writer.h"
#include "utils/process_wide.h"
#include "utils/scope_exit.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <algorithm>

// One line per streamed token: off unless asked for ("chat.tokens.debug=true").
Q_LOGGING_CATEGORY(lcChatTokens, "chat.tokens", QtInfoMsg)

namespace {

// Messages dated at or after the boundary (a predicate made outside the
// coroutine that uses it).
std::function<bool(const Message &)> createdFrom(const QDateTime &boundary)
{
    // The boundary is captured by value, so the predicate does not depend on the caller's date
    // staying alive.
    return [boundary](const Message &message) { return message.createdAt >= boundary; };
}

void log(const QString &line)
{
    qDebug().noquote() << line;
}

// loadOlderMessages() multiplies the page number by this size to tell whether more remain, so
// first and older pages must be requested with the same size.
constexpr int kPageSize = 50;

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

ChatService::ChatService(DioClient &http, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_transport(new ChatTransport(http, this))
    , m_throttle(new NoticeThrottle([this] { deliverNotice(); }, this))
    , m_transcript(new Transcript(this))
    , m_interrupts(std::make_unique<InterruptResponder>(*this))
{
    // The lambda reads the id when it is called, so the watcher also sees a conversation adopted
    // after construction.
    m_runStatus = new RunStatusWatcher(
        m_transport, [this] { return m_conversationId; }, this);
    m_poller = new ResultPoller(
        http, [this] { return now(); }, this);
    // Hands the default timing to the watcher and the poller, which must both exist by now.
    setTimingForTesting(m_timing);
    connect(m_transport, &ChatTransport::eventsArrived, this, &ChatService::onEvents);
    connect(m_transport, &ChatTransport::streamEnded, this, &ChatService::onStreamEnded);
    connect(m_runStatus, &RunStatusWatcher::runEnded, this, &ChatService::onRunEnded);
    connect(m_poller, &ResultPoller::statusChanged, this, &ChatService::notify);
    connect(m_poller, &ResultPoller::progressFetched, this, &ChatService::applyPolledProgress);
    // No reload while a turn streams. One can also begin while the reload is under way, so
    // loadMessages() is told to check again after its request.
    connect(m_poller, &ResultPoller::settled, this, [this] {
        if (!m_isStreaming && m_conversationId)
            detachTask(loadMessages(false, true), this, "reload after the result poll");
    });
}

ChatService::~ChatService()
{
    // dispose() returns at once when it has run before, so an owner may dispose early and delete
    // later.
    dispose();
}

NewConversationNotifier &ChatService::newConversationNotifier()
{
    // One notifier for the whole process, made on the first call. The registrar is static as well,
    // so the reset is registered once.
    static NewConversationNotifier notifier;
    static const ProcessWide::Registrar reset(
        "ChatService.newConversationNotifier", [] { notifier.resetForTesting(); });
    return notifier;
}

void ChatService::setTimingForTesting(Timing timing)
{
    m_timing = std::move(timing);
    m_runStatus->setTiming(m_timing.runStatusPollMs, m_timing.runStatusTimeoutMs);
    m_poller->setDefaults(m_timing.resultPollIntervalMs, m_timing.resultPollMaxMs);
}

QList<Message> ChatService::messages() const
{
    // Steps and reasoning are gathered outside the messages during a turn. Writing them in on each
    // read gives the caller the state of this moment, even between notices.
    writeTimeline();
    return m_transcript->messages();
}

const Transcript &ChatService::transcript() const
{
    writeTimeline();
    return *m_transcript;
}

std::optional<QString> ChatService::pollingStatus() const
{
    return m_poller->status();
}

qint64 ChatService::now() const
{
    // Temporary ids, message times and the poller take their time from here, so an injected clock
    // moves them together.
    return m_timing.nowMs ? m_timing.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

QDateTime ChatService::nowTime() const
{
    // The same instant as now(), expressed in local time, which is Qt's default for this call.
    return QDateTime::fromMSecsSinceEpoch(now());
}

QString ChatService::tempId(const char *prefix) const
{
    return QString::fromLatin1(prefix) + QString::number(now());
}

// ---- notices ----

void ChatService::notify()
{
    if (m_disposed)
        return;
    // While a turn runs, notices come at most once a frame: a view cannot
    // show more, and a reply of many events would flood it.
    if (m_applyingStream || m_isSending || m_isStreaming) {
        m_throttle->request(m_timing.frameMs);
        return;
    }
    m_throttle->satisfied();
    deliverNotice();
}

void ChatService::notifyStreamedText()
{
    if (!m_disposed)
        m_throttle->request(m_timing.reasoningThrottleMs);
}

void ChatService::deliverNotice()
{
    // The throttle calls this too, outside notify(), so disposal is tested here as well.
    if (m_disposed)
        return;
    // Order matters: the timeline goes into the rows, the revisions are flushed, and then the
    // signal goes out, so a view reading on changed() finds finished rows.
    writeTimeline();
    m_transcript->flushRevisions();
    emit changed();
}

void ChatService::writeTimeline() const
{
    // A copy of the ids with something to write. The walk starts at the end, where those rows
    // normally are, and stops once the set is empty; an id that has left the transcript costs a
    // full walk and is passed over.
    QSet<QString> pending = m_timeline.pendingWrites();
    for (int row = m_transcript->size() - 1; row >= 0 && !pending.isEmpty(); --row) {
        if (pending.remove(m_transcript->at(row).id))
            m_timeline.writeInto(m_transcript->edit(row));
    }
}

void ChatService::setLoading(bool value)
{
    m_isLoading = value;
    notify();
}
void ChatService::setSending(bool value)
{
    m_isSending = value;
    notify();
}
void ChatService::setStreaming(bool value)
{
    m_isStreaming = value;
    notify();
}
void ChatService::setError(const QString &text)
{
    m_error = text;
    notify();
}
void ChatService::clearError()
{
    m_error.reset();
    notify();
}
void ChatService::setWorkflowStatus(const std::optional<QString> &text)
{
    // Empty text is stored as no status, so readers have one case to test instead of two.
    m_workflowStatus = (text && !text->isEmpty()) ? text : std::nullopt;
    notify();
}

void ChatService::setNormalizedMessages(const QList<Message> &list)
{
    // Interrupts are processed before the ordering. loadOlderMessages() applies the same pair in
    // the same order, and both places must agree.
    m_transcript->assign(applyBroadcastOrdering(m_interrupts->process(list)));
}

Message ChatService::buildPlaceholder(const QString &prefix) const
{
    Message message;
    // The temporary byte array lives until the end of this statement, by which time tempId() has
    // copied the prefix.
    message.id = tempId(prefix.toLatin1().constData());
    message.conversationId = m_conversationId.value_or(QString());
    message.direction = MessageDirection::INBOUND;
    // PENDING with no text is what removeEmptyPendingAiPlaceholders() looks for, so a placeholder
    // that stayed blank goes away when the turn ends.
    message.status = Status::PENDING;
    message.metadata = QJsonObject { { QStringLiteral("role"), QStringLiteral("assistant") } };
    message.createdAt = nowTime();
    message.updatedAt = message.createdAt;
    return message;
}

void ChatService::removeEmptyPendingAiPlaceholders()
{
    // All the conditions must hold for a row to go: reasoning without text keeps it, and so does
    // the interrupt type, since a card may have no text of its own.
    m_transcript->removeIf([](const Message &message) {
        return message.status == Status::PENDING && message.content.isEmpty()
            && message.reasoning.value_or(QString()).isEmpty()
            && message.metadata.value_or(QJsonObject()).value(QStringLiteral("type")).toString()
            != QStringLiteral("interrupt");
    });
}

// ---- opening and paging ----

QCoro::Task<void> ChatService::initializeConversation(QString conversationId)
{
    QPointer<ChatService> self(this);
    m_conversationId = conversationId;
    m_lastFailedSend.reset();
    m_interrupts->forgetLocalResolutions();
    // Written out before the working rounds are dropped, so that what they hold is not lost.
    writeTimeline();
    m_timeline.dropWorkingRounds();
    // A watcher that was running belongs to the conversation before this call, and so do its
    // streaming flag, status and placeholder.
    if (m_runStatus->stop()) {
        m_isStreaming = false;
        m_workflowStatus.reset();
        removeEmptyPendingAiPlaceholders();
    }
    co_await loadMessages(true, false);
    if (!self || m_disposed)
        co_return;
    // Comes after the load, because it may append a placeholder that a load would replace along
    // with the other rows.
    co_await checkRunStatusAndRehydrate();
}

void ChatService::initializeNewChat()
{
    if (m_runStatus->stop()) {
        m_isStreaming = false;
        m_workflowStatus.reset();
    }
    m_conversationId.reset();
    m_transcript->clear();
    m_timeline.reset();
    m_screenSnapshot.reset();
    m_setupSessionContext.reset();
    m_openArtifacts.clear();
    m_lastFailedSend.reset();
    m_interrupts->forgetLocalResolutions();
    // Last, because it also sends the notice, and views should then find the chat fully emptied.
    clearError();
}

void ChatService::seedScreenSnapshot(ScreenSnapshot snapshot)
{
    m_screenSnapshot = std::move(snapshot);
    notify();
}

QCoro::Task<void> ChatService::loadMessages(bool includeArtifacts, bool skipIfStreaming)
{
    if (!m_conversationId)
        co_return;
    QPointer<ChatService> self(this);
    const QString id = *m_conversationId;
    // The loading state is raised for an empty transcript and not for a reload of rows already
    // shown. The answer is kept in a local, as the transcript may have filled by the time the flag
    // is lowered.
    const bool raisedLoading = m_transcript->isEmpty();
    if (raisedLoading)
        setLoading(true);
    clearError();
    try {
        QCoro::Task<std::optional<Conversation>> reading
            = ConversationService(m_http).getConversationById(id, 1, kPageSize, includeArtifacts, true);
        const std::optional<Conversation> conversation = co_await std::move(reading);
        if (!self || m_disposed)
            co_return;
        // Covers a turn that began while the request was out; its rows would be replaced by an
        // older copy.
        if (skipIfStreaming && m_isStreaming) {
            // The stream owns the transcript until it ends.
        } else if (!conversation || !conversation->messages) {
            setError(QStringLiteral("Conversation not found"));
        } else {
            m_conversationTitle = conversation->title;
            // Without a total the loaded count stands in, which makes m_hasMoreMessages false.
            // With 50 loaded of 120 it is true.
            m_totalMessages = conversation->totalMessages.value_or(conversation->messages->size());
            m_currentPage = 1;
            m_hasMoreMessages = conversation->messages->size() < m_totalMessages;
            m_screenSnapshot = conversation->screenSnapshot();
            m_setupSessionContext = conversation->setupSessionContext();
            // A reload that did not ask for documents leaves those opened before in place.
            if (includeArtifacts)
                m_openArtifacts = conversation->openArtifacts;
            writeTimeline();
            setNormalizedMessages(*conversation->messages);
            notify();
            if (m_conversationId)
                m_poller->startIfPending(*m_conversationId, m_transcript->messages());
        }
    } catch (const ConversationNotFoundException &error) {
        if (!self || m_disposed)
            co_return;
        setError(QStringLiteral("session_not_found"));
        log(QStringLiteral("[ChatService] Conversation not found (stale ID): ") + error.toString());
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return;
        setError(QStringLiteral("Failed to load messages"));
        log(QStringLiteral("[ChatService] Error loading messages: ") + QString::fromUtf8(error.what()));
    }
    // Reached after success and failure alike. The returns above skip it, as the service is then
    // gone or disposed.
    if (raisedLoading)
        setLoading(false);
}

QCoro::Task<bool> ChatService::loadOlderMessages()
{
    // One older page at a time: the flag turns away a second call until the first has finished, so
    // no page number is requested twice at once.
    if (!m_conversationId || !m_hasMoreMessages || m_isLoadingOlder)
        co_return false;
    QPointer<ChatService> self(this);
    m_isLoadingOlder = true;
    notify();
    try {
        QCoro::Task<std::optional<Conversation>> reading
            = ConversationService(m_http).getConversationById(*m_conversationId, m_currentPage + 1, kPageSize);
        const std::optional<Conversation> conversation = co_await std::move(reading);
        if (!self || m_disposed)
            co_return false;
        // The page number moves on once a page with rows has arrived, so after a failure the next
        // call asks for the same page again.
        if (conversation && conversation->messages && !conversation->messages->isEmpty()) {
            ++m_currentPage;
            writeTimeline();
            // Old and new rows are processed as one list, because an acknowledgement at the top of
            // the present rows may belong above progress rows from the older page.
            const QList<Message> whole
                = applyBroadcastOrdering(m_interrupts->process(*conversation->messages + m_transcript->messages()));
            // An older page only goes on top; the rows below keep their keys
            // unless ordering moved one across the seam.
            const qsizetype added = conversation->messages->size();
            // Compares ids below the seam. With 50 older rows, whole[50] must be the present first
            // row and whole[51] the second. The offset relies on processing and ordering keeping
            // the number of rows.
            bool tailKept = true;
            for (qsizetype i = 0; tailKept && i < m_transcript->size(); ++i)
                tailKept = whole[added + i].id == m_transcript->at(int(i)).id;
            if (tailKept) {
                m_transcript->prepend(whole.mid(0, added));
                // After the prepend, a former row i sits at added + i in both lists. Comparing
                // first means rows that came out the same are not revised.
                for (int i = 0; i < m_transcript->size() - int(added); ++i)
                    if (!(whole[added + i] == m_transcript->at(int(added) + i)))
                        m_transcript->revise(int(added) + i, whole[added + i]);
            } else {
                m_transcript->assign(whole);
            }
            // With a total of 120, page 2 covers 100 and more remain; page 3 covers 150 and paging
            // ends.
            m_hasMoreMessages = qint64(m_currentPage) * kPageSize < m_totalMessages;
            notify();
            m_isLoadingOlder = false;
            notify();
            co_return true;
        }
        // An empty page ends the paging whatever the total says, or scrolling up would keep asking
        // for it.
        m_hasMoreMessages = false;
        notify();
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return false;
        log(QStringLiteral("[ChatService] Error loading older messages: ") + QString::fromUtf8(error.what()));
    }
    m_isLoadingOlder = false;
    notify();
    co_return false;
}

// ---- a run still active on the server ----

QCoro::Task<void> ChatService::checkRunStatusAndRehydrate()
{
    if (!m_conversationId || m_disposed || m_isStreaming)
        co_return;
    QPointer<ChatService> self(this);
    const QString id = *m_conversationId;
    const std::optional<bool> active = co_await m_transport->fetchRunStatus(id, m_timing.runStatusTimeoutMs);
    // The answer is optional, and an empty one differs from true, so a failed check counts as no
    // active run. The id is compared because the user may have opened another chat during the
    // request.
    if (!self || m_disposed || active != true || m_conversationId != id)
        co_return;
    setStreaming(true);
    setWorkflowStatus(QStringLiteral("Thinking..."));
    // Gives the run a row to show while it continues on the server. onRunEnded() takes it away
    // again.
    m_transcript->append(buildPlaceholder(QStringLiteral("temp-rehydrate-")));
    notify();
    m_runStatus->start(id);
}

void ChatService::onRunEnded()
{
    if (m_disposed)
        return;
    removeEmptyPendingAiPlaceholders();
    clearWorkflowStatus();
    setStreaming(false);
    // The reply was not streamed to this service, so it is fetched once the placeholder is gone
    // and streaming is off.
    detachTask(loadMessages(), this, "reload after the run ended");
}

// ---- turns ----

QCoro::Task<bool> ChatService::sendMessage(QString text, SendOptions options)
{
    co_return co_await sendMessageStreamed(std::move(text), std::move(options));
}

void ChatService::resetTurnState()
{
    m_artifacts.reset();
    // Before the reset, which would discard whatever has not reached the messages yet.
    writeTimeline();
    m_timeline.reset();
}

QCoro::Task<bool> ChatService::sendMessageStreamed(QString text, SendOptions options)
{
    const QString trimmed = text.trimmed();
    const QList<Attachment> attachments = options.attachments.value_or(QList<Attachment>());
    const bool anyUploaded = std::any_of(attachments.cbegin(), attachments.cend(), isUploadedAttachment);
    // Blank text is accepted when at least one attachment is uploaded. Both flags are raised below
    // before the first co_await, so a second call made while this one is opening its stream is
    // turned away.
    if ((trimmed.isEmpty() && !anyUploaded) || m_isSending || m_isStreaming)
        co_return false;
    QPointer<ChatService> self(this);

    // The new turn takes over the transcript, so a poll left from an earlier turn ends first.
    m_poller->stop();
    // Every exit leaves the composer usable: sending ends here, streaming
    // only goes on with a stream that is actually open.
    const auto settle = beginAttempt(QStringLiteral("Thinking..."));

    // A new turn supersedes the cards still waiting for an answer; cards
    // already answered keep their outcome.
    const QString resolvedAt = formatIso8601Local(nowTime());
    for (int i = 0; i < m_transcript->size(); ++i) {
        const Message &message = m_transcript->at(i);
        if (message.messageType != QStringLiteral("interrupt") || !message.isPendingInterrupt())
            continue;
        // Happens before buildTurnBody() reads the transcript, so the request is built from cards
        // already marked as expired.
        QJsonObject metadata = message.metadata.value_or(QJsonObject());
        metadata.insert(QStringLiteral("interruptStatus"), QStringLiteral("EXPIRED"));
        metadata.insert(QStringLiteral("resolution"), QStringLiteral("superseded_by_new_message"));
        metadata.insert(QStringLiteral("resolvedAt"), resolvedAt);
        m_transcript->revise(i, message.copyWith({ .metadata = metadata }));
    }

    Message user;
    user.id = tempId("temp-user-");
    user.conversationId = m_conversationId.value_or(QString());
    user.content = trimmed;
    user.direction = MessageDirection::OUTBOUND;
    user.status = Status::PENDING;
    user.metadata = QJsonObject { { QStringLiteral("role"), QStringLiteral("user") } };
    user.createdAt = nowTime();
    user.updatedAt = user.createdAt;
    user.attachments = options.attachments;
    // Built now because its id goes with the stream, but appended once the stream is open, so a
    // refused send leaves no reply row behind.
    const Message placeholder = buildPlaceholder(QStringLiteral("temp-ai-"));

    // Must come before the user's row is appended: the new text is passed separately, and would
    // otherwise be among the transcript messages as well.
    const TurnBody body = buildTurnBody(TurnBodyInput { m_transcript->messages(), trimmed, m_conversationId,
        options.screenSnapshot, options.attachments, options.activeArtifactId, options.activeArtifactFingerprint });

    m_transcript->append(user);
    notify();

    for (const QString &note : body.notes)
        log(note);
    // The body holds the chat history and signed attachment links: the
    // console ring keeps only its size.
    log(QStringLiteral("[ChatService] Sending request to %1 with body: <%2 bytes, %3 history entries>")
            .arg(ChatTransport::aiUrl(QStringLiteral("/conversation/respond")).toString())
            .arg(body.bytes.size())
            .arg(body.historyEntries));

    // Holds the text while it is unknown whether the request got through. On a failure the text
    // moves to m_lastFailedSend for retry().
    m_unconfirmedSend = text;
    const TurnStreamOpening opening = co_await openTurnStream(body.bytes, placeholder.id, StreamKind::Turn);
    if (!self || m_disposed)
        co_return false;
    m_unconfirmedSend.reset();
    if (!opening.opened) {
        // Looked up again by id, since rows may have shifted while the request was out.
        const int userIndex = m_transcript->indexOf(user.id);
        if (userIndex >= 0)
            m_transcript->removeAt(userIndex);
        // The options are kept with the text, so a retry repeats the attachments and the screen
        // context too.
        m_lastFailedSend = FailedSend { text, options };
        setError(openingError(opening, QStringLiteral("Failed to send message: ")));
        log(QStringLiteral("[ChatService] Error sending streamed message: ") + opening.failure);
        finishStreaming();
        setSending(false);
        co_return false;
    }
    // The placeholder must be in the transcript before reading starts: events find their row by
    // its id, and reply text for a missing row is dropped.
    m_transcript->append(placeholder);
    notify();
    m_transport->startReading();
    setSending(false);
    co_return true;
}

// Raises both flags and returns a guard that calls settleAfterAttempt() when the caller's scope
// ends. The caller has to keep the guard, or the turn would be settled at once.
ScopeExit<std::function<void()>> ChatService::beginAttempt(const QString &status)
{
    QPointer<ChatService> self(this);
    setSending(true);
    setStreaming(true);
    // Made before the calls below, so the flags are lowered even if one of them throws. The
    // QPointer lets the guard outlive the service.
    ScopeExit<std::function<void()>> settle([self] {
        if (self)
            self->settleAfterAttempt();
    });
    clearError();
    m_stopRequested = false;
    setWorkflowStatus(status);
    resetTurnState();
    return settle;
}

QCoro::Task<ChatService::TurnStreamOpening> ChatService::openTurnStream(
    QByteArray body, QString placeholderId, StreamKind kind)
{
    QPointer<ChatService> self(this);
    // Stored before the co_await, because onEvents() and onStreamEnded() read both once the stream
    // runs.
    m_streamKind = kind;
    m_streamPlaceholderId = placeholderId;
    const QString refusal = kind == StreamKind::Turn ? QStringLiteral("Failed to stream response: ")
                                                     : QStringLiteral("Failed to stream interrupt response: ");
    const ChatTransport::StreamOpening opening
        = co_await m_transport->openStream(std::move(body), m_conversationId, refusal, m_timing.streamInactivityMs);
    // The empty result is not looked at: sendMessageStreamed() makes the same test on return and
    // leaves.
    if (!self || m_disposed)
        co_return {};
    co_return TurnStreamOpening { opening.opened, opening.failure, opening.redirected };
}

QString ChatService::openingError(const TurnStreamOpening &opening, const QString &prefix)
{
    // A redirect gets a sentence of its own, without the prefix or the transport's text.
    if (opening.redirected)
        return QStringLiteral("The service sent this request on to another address, which the app does not "
                              "follow. Please try again later.");
    return prefix + opening.failure;
}

void ChatService::onEvents(const SseLineReader::Batch &batch)
{
    QPointer<ChatService> self(this);
    // While this is set, notify() stays throttled even after an event has lowered m_isStreaming,
    // so the end of a batch does not become a burst of notices.
    m_applyingStream = true;
    ScopeExit applied([self] {
        if (self)
            self->m_applyingStream = false;
    });
    for (const QString &line : batch.badLines)
        log(QStringLiteral("[ChatService] Error parsing JSON: not a JSON object, line: ") + line);
    // A local copy keeps the whole batch on one placeholder, even if the member is set anew
    // meanwhile.
    const QString placeholderId = m_streamPlaceholderId;
    for (const StreamEvent &event : batch.events) {
        // Once an event has ended the turn, the rest of the batch may still
        // announce documents but no longer writes into the settled reply.
        if (!m_transport->hasStream()
            && (event.isToken()
                || event.object.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("type")).toString()
                    != QStringLiteral("artifacts")))
            continue;
        // The try surrounds a single event, so one with a wrong field is logged and the ones after
        // it still apply.
        try {
            applyEvent(event, placeholderId);
        } catch (const std::exception &error) {
            log(QStringLiteral("[ChatService] Error parsing JSON: ") + QString::fromUtf8(error.what())
                + QStringLiteral(", line: ") + jsonText(event.toObject()));
        }
        // Applying an event emits signals, and a listener may have disposed or deleted the
        // service.
        if (!self || m_disposed)
            return;
    }
    // An event that ended the turn has already called finishStreaming() and closed the stream, so
    // the done mark does not finish it a second time.
    if (batch.done && m_transport->hasStream())
        finishStreaming();
}

void ChatService::onStreamEnded(const QString &error)
{
    if (error.isEmpty()) {
        finishStreaming();
        return;
    }
    // A stop by the user can surface as a stream error. stopGeneration() has settled the turn by
    // itself, so that error is swallowed and the flag cleared for the next one.
    if (m_stopRequested) {
        m_stopRequested = false;
        return;
    }
    if (m_streamKind == StreamKind::Turn) {
        log(QStringLiteral("[ChatService] Stream error: ") + error);
        setError(QStringLiteral("Error receiving response: ") + error);
    } else {
        log(QStringLiteral("[ChatService] Interrupt response stream error: ") + error);
        setError(QStringLiteral("Error receiving interrupt response: ") + error);
    }
    finishStreaming();
}

// The common end of a turn, reached after a normal end, an error, a stop or a refused opening. It
// also works when no stream was opened.
void ChatService::finishStreaming()
{
    // Comes first, because onEvents() asks hasStream() to decide whether the rest of a batch may
    // still write.
    m_transport->cancelStream();
    m_isStreaming = false;
    notify();
    m_isSending = false;
    notify();
    clearWorkflowStatus();
    // The timeline has to be in the messages before the next two steps: one drops rounds still in
    // work, the other looks at the reasoning to decide which rows are empty.
    writeTimeline();
    m_timeline.dropWorkingRounds();
    removeEmptyPendingAiPlaceholders();
    // The rows are settled in a copy and put back through setNormalizedMessages(), so status and
    // order change together.
    QList<Message> settled = m_transcript->messages();
    for (Message &message : settled) {
        // The user's own row is normally still PENDING here, as is a reply with text. Rows of both
        // directions become ACTIVE; the direction matters for the log line alone.
        if (message.status != Status::PENDING)
            continue;
        if (message.direction == MessageDirection::INBOUND && message.content.isEmpty()
            && !message.reasoning.value_or(QString()).isEmpty())
            log(QStringLiteral("[ChatService] ⚠️ AI message has reasoning but no content after streaming. id: %1, "
                               "reasoning.length: %2")
                    .arg(message.id)
                    .arg(message.reasoning->size()));
        message.status = Status::ACTIVE;
    }
    setNormalizedMessages(settled);
    // The end of a turn is spaced like the notices before it.
    m_throttle->request(m_timing.frameMs);
}

void ChatService::settleAfterAttempt()
{
    // The flag is up, but neither an open stream nor a status watcher stands behind it, so no
    // later event would lower it. This is how an attempt looks when it ended before its stream
    // opened.
    const bool streamingWithoutStream = m_isStreaming && !m_transport->hasStream() && !m_runStatus->isRunning();
    // After a successful send there is nothing to do: sending is already off and streaming has its
    // stream.
    if (!m_isSending && !streamingWithoutStream)
        return;
    m_isSending = false;
    if (streamingWithoutStream)
        finishStreaming();
    else
        notify();
}

// ---- events ----

void ChatService::applyEvent(const StreamEvent &streamEvent, const QString &placeholderId)
{
    // A token read into its fields has no object: what follows reads only
    // the outcome's reply text and chunk for it.
    const QJsonObject &event = streamEvent.object;
    if (!streamEvent.isToken() && ChatEventReducer::readsTimeline(event))
        writeTimeline();
    const ChatEventOutcome outcome = streamEvent.isToken()
        ? ChatEventReducer::reduceToken(streamEvent)
        : ChatEventReducer::reduce(
            event, ChatEventInput { m_transcript->messages(), placeholderId, m_conversationId, nowTime() });
    // First, so that reply text and reasoning applied below already carry the new conversation id.
    if (outcome.adoptConversationId) {
        m_conversationId = outcome.adoptConversationId;
        newConversationNotifier().setValue(*m_conversationId);
    }
    // Revisions go in before rows are appended or reordered, since their row numbers refer to the
    // transcript the reducer read. A different id means the row was replaced or renamed, as when a
    // card takes the placeholder's place, and the timeline under the old id is dropped.
    for (const auto &[row, message] : outcome.revisions) {
        if (row < m_transcript->size() && m_transcript->at(row).id != message.id)
            m_timeline.forget(m_transcript->at(row).id);
        m_transcript->revise(row, message);
    }
    for (const Message &message : outcome.appended)
        m_transcript->append(message);
    if (!outcome.replyText.isEmpty())
        appendReplyText(placeholderId, outcome.replyText);
    applyTimeline(outcome, event, placeholderId);
    // Concerns pages outside the chat, which listen on the shared bus. A new kind needs a case
    // here to reach its page; until then it is logged.
    if (outcome.changedEntityKind) {
        const QString &kind = *outcome.changedEntityKind;
        if (kind == QStringLiteral("goal"))
            EntityRefreshBus::instance().notifyGoalsChanged();
        else if (kind == QStringLiteral("source-adapter"))
            EntityRefreshBus::instance().notifySourceAdaptersChanged();
        else if (kind == QStringLiteral("subject"))
            EntityRefreshBus::instance().notifySubjectsChanged();
        else
            log(QStringLiteral("[ChatService] entity_changed kind \"") + kind
                + QStringLiteral("\" has no list-page subscriber yet — ignoring."));
    }
    // After the revisions, which are whole messages copied before the documents were stored.
    // Applied later, they would overwrite the list put on the reply here.
    if (outcome.capturesArtifacts)
        captureArtifacts(event, placeholderId);
    if (outcome.mayPreOpenArtifact) {
        const QJsonObject metadata = event.value(QStringLiteral("metadata")).toObject();
        if (const auto signal = m_artifacts.preOpen(metadata.value(QStringLiteral("data")).toObject(), metadata)) {
            m_artifactPreOpen = signal;
            if (!m_disposed)
                emit artifactPreOpenChanged(*signal);
        }
    }
    if (outcome.workflowStatus)
        setWorkflowStatus(*outcome.workflowStatus);
    if (outcome.resultPoll) {
        m_poller->forgetExhausted();
        m_poller->start(*outcome.resultPoll, m_transcript->messages());
    }
    if (outcome.reloadTranscript)
        detachTask(loadMessages(false, true), this, "reload after interrupt_created");
    // Before the turn is finished, so the error is already in place when the closing notice goes
    // out.
    if (outcome.error)
        setError(*outcome.error);
    // At most one of these runs. finishStreaming() sends notices of its own, and streamed text is
    // tested before changed so that tokens use their own throttle.
    if (outcome.endsTurn)
        finishStreaming();
    else if (outcome.streamedText)
        notifyStreamedText();
    else if (outcome.changed)
        notify();
}

void ChatService::appendReplyText(const QString &placeholderId, const QString &text)
{
    const int row = m_transcript->indexOf(placeholderId);
    // The reply may have been removed, and text that comes after that is dropped.
    if (row < 0)
        return;
    // In place: a copy per token would make a long reply quadratic.
    Message &message = m_transcript->edit(row);
    message.content += text;
    // Compared first, so that a token normally costs no assignment. They differ, for example, when
    // the conversation was adopted after the placeholder was built.
    if (message.conversationId != m_conversationId.value_or(QString()))
        message.conversationId = m_conversationId.value_or(QString());
    qCDebug(lcChatTokens).noquote() << QStringLiteral("[ChatService] reply token, text.length: %1").arg(text.size());
}

void ChatService::applyTimeline(const ChatEventOutcome &outcome, const QJsonObject &event, const QString &placeholderId)
{
    if (outcome.timeline == ChatEventOutcome::Timeline::None)
        return;
    const int row = m_transcript->indexOf(placeholderId);
    if (row < 0)
        return;
    Message &message = m_transcript->edit(row);
    switch (outcome.timeline) {
    // Handled by the return above and listed so that the switch names each value of the enum.
    case ChatEventOutcome::Timeline::None:
        break;
    case ChatEventOutcome::Timeline::Step:
        m_timeline.addStep(message, event, outcome.step);
        break;
    case ChatEventOutcome::Timeline::ReasoningChunk:
        message.conversationId = m_conversationId.value_or(QString());
        m_timeline.appendChunk(message, event, outcome.chunk, outcome.directConcat, outcome.segmentBoundary);
        qCDebug(lcChatTokens).noquote()
            << QStringLiteral("[ChatService] reasoning token, text.length: %1").arg(outcome.chunk.size());
        break;
    case ChatEventOutcome::Timeline::ToolProgress:
        // The reducer leaves changed unset for tool progress and tool results, so the notice is
        // sent here, and then just when the timeline reports a difference.
        if (m_timeline.addToolProgress(message, outcome.toolMetadata))
            notify();
        break;
    case ChatEventOutcome::Timeline::ToolResult:
        if (m_timeline.mergeToolResult(
                message, outcome.durationMs, outcome.resultDigest, outcome.toolStatus, outcome.toolCallId))
            notify();
        break;
    }
}

void ChatService::captureArtifacts(const QJsonObject &event, const QString &placeholderId)
{
    const QList<BoundArtifact> parsed = ArtifactTracker::parse(event);
    if (parsed.isEmpty())
        return;
    const int row = m_transcript->indexOf(placeholderId);
    // Storing and announcing are separate steps. A missing row prevents the first but not the
    // second, and documents announced earlier in the turn are still offered to the reply.
    if (row >= 0) {
        ArtifactTracker::storeOn(m_transcript->edit(row), parsed);
        notify();
    }
    const QList<BoundArtifact> fresh = m_artifacts.takeFresh(parsed);
    if (fresh.isEmpty())
        return;
    // Stored before the signal, so a listener that reads the member finds the same list.
    m_artifactsArrived = fresh;
    if (!m_disposed)
        emit artifactsArrivedChanged(fresh);
}

void ChatService::applyPolledProgress(const QList<Message> &fetched)
{
    // A streaming turn owns the transcript, so what the poll fetched is left aside.
    if (m_isStreaming)
        return;
    for (const Message &message : fetched) {
        // Looked up for each message, because adding one runs the ordering, which may move other
        // rows.
        const int row = m_transcript->indexOf(message.id);
        if (row < 0) {
            setNormalizedMessages(m_transcript->messages() + QList<Message> { message });
        } else {
            const Message &local = m_transcript->at(row);
            // The row takes the fetched content, metadata and update time and keeps its other
            // fields. A fetched message without metadata does not wipe what is there.
            m_transcript->revise(row,
                local.copyWith({ .content = message.content,
                    .metadata = message.metadata ? message.metadata : local.metadata,
                    .updatedAt = message.updatedAt }));
        }
    }
    notify();
}

QCoro::Task<bool> ChatService::sendInterruptResponse(
    QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent)
{
    co_return co_await m_interrupts->respond(std::move(interruptId), std::move(action), std::move(resumeEvent));
}

QCoro::Task<bool> ChatService::sendQuestionResponse(
    QString interruptId, QStringList selectedValues, std::optional<QString> freeText, std::optional<bool> confirmed)
{
    co_return co_await m_interrupts->answerQuestion(
        std::move(interruptId), std::move(selectedValues), std::move(freeText), confirmed);
}

QCoro::Task<bool> ChatService::refineStrategyDraft(QString interruptId, QString instructions)
{
    co_return co_await m_interrupts->refineStrategyDraft(std::move(interruptId), std::move(instructions));
}

QCoro::Task<bool> ChatService::finalizeStrategyDraft(
    QString interruptId, std::optional<QString> name, std::optional<QString> narrative)
{
    co_return co_await m_interrupts->finalizeStrategyDraft(
        std::move(interruptId), std::move(name), std::move(narrative));
}

// ---- stop, retry, edit ----

QCoro::Task<void> ChatService::stopGeneration()
{
    if (!m_isStreaming)
        co_return;
    // Before the stream is cancelled, so that an error reported for the cut connection is
    // recognised in onStreamEnded().
    m_stopRequested = true;
    if (m_conversationId) {
        // Detached, so the chat settles at once instead of waiting for the server's answer.
        detachTask(m_transport->postStop(*m_conversationId, m_timing.stopTimeoutMs), this, "stop request");
        m_runStatus->stop();
    }
    m_transport->cancelStream();
    // Looks for the newest unfinished reply and handles that one alone. The break after it also
    // means that the shift caused by removeAt() does not matter.
    for (int i = m_transcript->size() - 1; i >= 0; --i) {
        const Message &message = m_transcript->at(i);
        if (message.direction != MessageDirection::INBOUND || message.status != Status::PENDING)
            continue;
        // A reply without text is removed. One with partial text is kept, marked as stopped and
        // made ACTIVE, which finishStreaming() then leaves as it is.
        if (message.content.isEmpty()) {
            m_transcript->removeAt(i);
        } else {
            QJsonObject metadata = message.metadata.value_or(QJsonObject());
            metadata.insert(QStringLiteral("stoppedByUser"), true);
            m_transcript->revise(i, message.copyWith({ .metadata = metadata, .status = Status::ACTIVE }));
        }
        break;
    }
    clearWorkflowStatus();
    finishStreaming();
    co_return;
}

QCoro::Task<void> ChatService::retry()
{
    if (m_lastFailedSend) {
        // Copied and cleared before sending: if this attempt fails too, it stores a new record,
        // which clearing afterwards would wipe out.
        const FailedSend failed = *m_lastFailedSend;
        m_lastFailedSend.reset();
        co_await sendMessageStreamed(failed.text, failed.options);
    } else if (m_conversationId) {
        co_await loadMessages();
    }
}

QCoro::Task<bool> ChatService::editAndResume(QString messageId, QString newText)
{
    const QString text = newText.trimmed();
    if (text.isEmpty() || m_isSending || m_isStreaming || !m_conversationId)
        co_return false;
    // A message not yet confirmed by the server has no server id to cut at.
    if (messageId.startsWith(QStringLiteral("temp-")))
        co_return false;
    QPointer<ChatService> self(this);
    clearError();
    // Holds off another send or edit while the server cuts the conversation.
    setSending(true);
    try {
        QCoro::Task<TruncateResult> truncating
            = ConversationService(m_http).truncateMessages(*m_conversationId, messageId);
        const TruncateResult result = co_await std::move(truncating);
        if (!self || m_disposed)
            co_return false;
        // Cuts at the edited message when its row is known: index 4 of 10 removes 10 - 4 = 6 rows,
        // the edited one among them. Otherwise the server's boundary time decides, and rows dated
        // exactly at it go too.
        const int index = m_transcript->indexOf(messageId);
        if (index >= 0)
            m_transcript->removeRows(index, m_transcript->size() - index);
        else
            m_transcript->removeIf(createdFrom(result.boundaryCreatedAt));
        notify();
    } catch (const TruncateFailedException &error) {
        if (!self || m_disposed)
            co_return false;
        setSending(false);
        setError(error.message());
        co_return false;
    } catch (const std::exception &error) {
        if (!self || m_disposed)
            co_return false;
        setSending(false);
        setError(QStringLiteral("Failed to edit this message. Please try again."));
        log(QStringLiteral("[ChatService] editAndResume truncate failed: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    // Has to be lowered before the send, which refuses to start while m_isSending is set.
    setSending(false);
    co_return co_await sendMessageStreamed(text);
}

// ---- dispose ----

void ChatService::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Requests still out resume now, find the service disposed and return.
    m_transport->cancelAll();
    m_poller->stop();
    m_runStatus->stop();
    // A notice still waiting in the throttle is given up; deliverNotice() would ignore it anyway.
    m_throttle->cancel();
    m_timeline.reset();
}

// ---- broadcast progress ----

bool ChatService::isBroadcastProgress(const Message &message)
{
    return ResultPoller::isBroadcastProgress(message);
}

bool ChatService::isSynthesisAck(const Message &message)
{
    // An assistant message that is neither progress nor an interrupt. Both the metadata type and
    // messageType are tested, so either mark is enough to exclude a card.
    return message.metadata.value_or(QJsonObject()).value(QStringLiteral("type")).toString()
        != QStringLiteral("interrupt")
        && message.role() == QStringLiteral("assistant") && !isBroadcastProgress(message)
        && message.messageType != QStringLiteral("interrupt");
}

// Moves acknowledgements above the progress rows directly before them. For P1, P2, A the first
// pass gives P1, A, P2, the second A, P1, P2, and the third swaps nothing and ends. Rows that are
// neither, such as the user's messages, are not crossed, and progress rows keep their order among
// themselves.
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
    bool swapped = true;
    // The loop ends because isSynthesisAck() excludes progress rows: no row has both flags, so a
    // swapped pair cannot swap back.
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

QString ChatService::joinReasoningChunk(
    const QString &existing, const QString &chunk, bool directConcat, bool forceParagraphBreak)
{
    return ReasoningTimeline::joinChunk(existing, chunk, directConcat, forceParagraphBreak);
}
