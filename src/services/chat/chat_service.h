#pragma once

#include "models/bound_artifact.h"
#include "models/conversation.h"
#include "models/message.h"
#include "services/chat/artifact_tracker.h"
#include "services/chat/new_conversation_notifier.h"
#include "services/chat/reasoning_timeline.h"
#include "services/chat/sse_line_reader.h"
#include "services/chat/transcript.h"
#include "utils/scope_exit.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ChatResumeEvent;
class ChatTransport;
class DioClient;
class InterruptResponder;
class NoticeThrottle;
class ResultPoller;
class RunStatusWatcher;
struct ChatEventOutcome;

// One conversation with the assistant: the transcript, the streamed turn,
// interrupt answers, stop/retry/edit. It composes the transport (requests and
// the stream), the event reducer (what an event means), the reasoning
// timeline, the run-status watcher, the result poller and the artifact
// tracker.
//
// Views re-read the small fields on changed(); the transcript says itself
// which rows changed (transcript()). After dispose (or destruction) nothing
// is notified, and every request and timer still running is cancelled or
// finds the service gone.
class ChatService : public QObject
{
    Q_OBJECT

public:
    // Intervals and the clock, so tests run the timers quickly and move time.
    struct Timing
    {
        int runStatusPollMs = 2500;
        int runStatusTimeoutMs = 5000;
        int stopTimeoutMs = 3000;
        // Streamed text (reasoning and reply) notifies at most once per this
        // window; every other change of a turn at most once per frame.
        int reasoningThrottleMs = 80;
        int frameMs = 16;
        int resultPollIntervalMs = 5000;
        qint64 resultPollMaxMs = 300000;
        // A stream that sends nothing for this long is ended with an error;
        // otherwise a stalled reply would refuse every later turn.
        int streamInactivityMs = 120000;
        std::function<qint64()> nowMs; // epoch ms; the system clock when unset
    };

    // The turns, reads and polls go over `http`.
    explicit ChatService(DioClient &http, QObject *parent = nullptr);
    ~ChatService() override;

    static NewConversationNotifier &newConversationNotifier();

    void setTimingForTesting(Timing timing);

    // State read by views.
    QList<Message> messages() const;
    // The same rows with their keys and change notices.
    const Transcript &transcript() const;
    bool isLoading() const { return m_isLoading; }
    bool isSending() const { return m_isSending; }
    bool isStreaming() const { return m_isStreaming; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> conversationId() const { return m_conversationId; }
    std::optional<QString> conversationTitle() const { return m_conversationTitle; }
    std::optional<ScreenSnapshot> screenSnapshot() const { return m_screenSnapshot; }
    std::optional<SetupSessionContext> setupSessionContext() const { return m_setupSessionContext; }
    QList<BoundArtifact> openArtifacts() const { return m_openArtifacts; }
    std::optional<QString> workflowStatus() const { return m_workflowStatus; }
    bool hasMoreMessages() const { return m_hasMoreMessages; }
    bool isLoadingOlder() const { return m_isLoadingOlder; }
    std::optional<QString> pollingStatus() const;
    QList<BoundArtifact> artifactsArrived() const { return m_artifactsArrived; }
    std::optional<ArtifactPreOpenSignal> artifactPreOpen() const { return m_artifactPreOpen; }
    bool isDisposed() const { return m_disposed; }
    // The text of the last turn that failed before its stream opened, kept
    // for retry() (the composer has already cleared it).
    std::optional<QString> failedSendText() const
    {
        return m_lastFailedSend ? std::optional<QString>(m_lastFailedSend->text) : std::nullopt;
    }
    // The text of the turn whose request is out and whose stream has not
    // opened yet: whether the service has it is not known.
    std::optional<QString> unconfirmedSendText() const { return m_unconfirmedSend; }

    // Opening and paging.
    QCoro::Task<void> initializeConversation(QString conversationId);
    void initializeNewChat();
    void seedScreenSnapshot(ScreenSnapshot snapshot);
    QCoro::Task<void> loadMessages(bool includeArtifacts = false, bool skipIfStreaming = false);
    QCoro::Task<bool> loadOlderMessages();

    // Turns.
    struct SendOptions
    {
        std::optional<QList<Attachment>> attachments;
        std::optional<ScreenSnapshot> screenSnapshot;
        std::optional<QString> activeArtifactId;
        std::optional<QString> activeArtifactFingerprint;
    };
    QCoro::Task<bool> sendMessage(QString text, SendOptions options = {});
    QCoro::Task<bool> sendMessageStreamed(QString text, SendOptions options = {});

    // Interrupt answers.
    QCoro::Task<bool> sendInterruptResponse(
        QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent = nullptr);
    QCoro::Task<bool> sendQuestionResponse(QString interruptId, QStringList selectedValues,
        std::optional<QString> freeText, std::optional<bool> confirmed);
    QCoro::Task<bool> finalizeStrategyDraft(QString interruptId, std::optional<QString> name = std::nullopt,
        std::optional<QString> narrative = std::nullopt);
    QCoro::Task<bool> refineStrategyDraft(QString interruptId, QString instructions);

    // Stop, retry, edit.
    QCoro::Task<void> stopGeneration();
    QCoro::Task<void> retry();
    QCoro::Task<bool> editAndResume(QString messageId, QString newText);

    void dispose();

    // Broadcast progress helpers.
    static QList<Message> applyBroadcastOrdering(QList<Message> messages);
    static bool isBroadcastProgress(const Message &message);
    static bool isSynthesisAck(const Message &message);

    // Joins a reasoning chunk onto the text so far.
    static QString joinReasoningChunk(
        const QString &existing, const QString &chunk, bool directConcat, bool forceParagraphBreak = false);

signals:
    void changed();
    void artifactsArrivedChanged(const QList<BoundArtifact> &artifacts);
    void artifactPreOpenChanged(const ArtifactPreOpenSignal &signal);

private:
    friend class InterruptResponder;

    struct FailedSend
    {
        QString text;
        SendOptions options;
    };
    enum class StreamKind { Turn, Resume };

    qint64 now() const;
    QDateTime nowTime() const;
    QString tempId(const char *prefix) const;

    // Notices.
    void notify();
    void notifyStreamedText();
    void deliverNotice();

    void setLoading(bool value);
    void setSending(bool value);
    void setStreaming(bool value);
    void setError(const QString &text);
    void clearError();
    void setWorkflowStatus(const std::optional<QString> &text);
    void clearWorkflowStatus() { setWorkflowStatus(std::nullopt); }
    void setNormalizedMessages(const QList<Message> &list);

    Message buildPlaceholder(const QString &prefix) const;
    void removeEmptyPendingAiPlaceholders();
    // Writes the timeline's working rounds into the messages they belong to.
    void writeTimeline() const;

    // Runs and streams.
    QCoro::Task<void> checkRunStatusAndRehydrate();
    void onRunEnded();
    // Marks a turn in flight (sending and streaming, the status shown, the
    // last turn's documents and timeline let go); the guard it returns clears
    // the busy flags the attempt leaves behind, whichever way it ends.
    [[nodiscard]] ScopeExit<std::function<void()>> beginAttempt(const QString &status);
    struct TurnStreamOpening
    {
        bool opened = false;
        // Why it did not open, for the error shown.
        QString failure;
        bool redirected = false;
    };
    // What the user reads when a turn's stream did not open: the failure
    // after `prefix`, or one plain sentence for a refused redirect.
    static QString openingError(const TurnStreamOpening &opening, const QString &prefix);
    QCoro::Task<TurnStreamOpening> openTurnStream(QByteArray body, QString placeholderId, StreamKind kind);
    void onEvents(const SseLineReader::Batch &batch);
    void onStreamEnded(const QString &error);
    void finishStreaming();
    // Clears the busy flags an attempt left behind, whichever way it ended.
    void settleAfterAttempt();
    void resetTurnState();

    // Events.
    void applyEvent(const StreamEvent &event, const QString &placeholderId);
    void applyTimeline(const ChatEventOutcome &outcome, const QJsonObject &event, const QString &placeholderId);
    void appendReplyText(const QString &placeholderId, const QString &text);
    void captureArtifacts(const QJsonObject &event, const QString &placeholderId);
    void applyPolledProgress(const QList<Message> &fetched);

    Timing m_timing;
    DioClient &m_http;
    ChatTransport *m_transport = nullptr;
    RunStatusWatcher *m_runStatus = nullptr;
    ResultPoller *m_poller = nullptr;
    NoticeThrottle *m_throttle = nullptr;
    // Mutable: reading the transcript first writes the timeline's working
    // rounds into it.
    mutable Transcript *m_transcript = nullptr;
    mutable ReasoningTimeline m_timeline;
    ArtifactTracker m_artifacts;

    bool m_isLoading = false;
    bool m_isSending = false;
    bool m_isStreaming = false;
    std::optional<QString> m_error;
    std::optional<QString> m_conversationId;
    std::optional<QString> m_conversationTitle;
    std::optional<ScreenSnapshot> m_screenSnapshot;
    std::optional<SetupSessionContext> m_setupSessionContext;
    QList<BoundArtifact> m_openArtifacts;
    std::optional<QString> m_workflowStatus;
    bool m_hasMoreMessages = false;
    bool m_isLoadingOlder = false;
    QList<BoundArtifact> m_artifactsArrived;
    std::optional<ArtifactPreOpenSignal> m_artifactPreOpen;

    int m_currentPage = 1;
    qint64 m_totalMessages = 0;

    // The stream being read.
    QString m_streamPlaceholderId;
    StreamKind m_streamKind = StreamKind::Turn;
    bool m_stopRequested = false;
    // Set while stream events are applied.
    bool m_applyingStream = false;

    std::optional<FailedSend> m_lastFailedSend;
    std::optional<QString> m_unconfirmedSend;
    std::unique_ptr<InterruptResponder> m_interrupts;
    bool m_disposed = false;
};
