#pragma once

#include "models/bound_artifact.h"
#include "models/conversation.h"
#include "models/message.h"
#include "services/chat/notice_throttle.h"
#include "services/chat/reasoning_timeline.h"
#include "services/chat/sse_line_reader.h"
#include "utils/ordered_json_writer.h"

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

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class CancelToken;
class ChatResumeEvent;

// A document a tool is about to create; the panel shows a loading state for it.
struct ArtifactPreOpenSignal
{
    QString fileName;
    QString kind;
    std::optional<QString> summary;

    bool operator==(const ArtifactPreOpenSignal &) const = default;
};

// The id of the newest conversation any chat learned from the assistant; the
// conversation list reloads when it changes.
class NewConversationNotifier : public QObject
{
    Q_OBJECT

public:
    std::optional<QString> value() const { return m_value; }
    void setValue(const QString &id);
    void resetForTesting() { m_value.reset(); }

signals:
    void changed(const QString &id);

private:
    std::optional<QString> m_value;
};

// One conversation with the assistant: the transcript, the streamed turn and
// its reasoning timeline, interrupt answers, stop/retry/edit and result
// polling. Views re-read its fields on every changed().
//
// Messages are immutable revisions: every change replaces a message at its
// index by a copy. After dispose (or destruction) nothing is notified, and
// every request and timer still running is cancelled or finds the service gone.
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
        // window; every other change of a stream at most once per frame.
        int reasoningThrottleMs = 80;
        int frameMs = 16;
        int resultPollIntervalMs = 5000;
        qint64 resultPollMaxMs = 300000;
        // A stream that sends nothing for this long is ended with an error;
        // otherwise a stalled reply would refuse every later turn.
        int streamInactivityMs = 120000;
        std::function<qint64()> nowMs; // epoch ms; the system clock when unset
    };

    explicit ChatService(QObject *parent = nullptr);
    ~ChatService() override;

    static NewConversationNotifier &newConversationNotifier();

    void setTimingForTesting(Timing timing);

    // State read by views.
    QList<Message> messages() const;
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
    std::optional<QString> pollingStatus() const { return m_pollingStatus; }
    QList<BoundArtifact> artifactsArrived() const { return m_artifactsArrived; }
    std::optional<ArtifactPreOpenSignal> artifactPreOpen() const { return m_artifactPreOpen; }
    bool isDisposed() const { return m_disposed; }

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
    QCoro::Task<bool> sendInterruptResponse(QString interruptId, QString action,
                                            std::shared_ptr<const ChatResumeEvent> resumeEvent = nullptr);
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
    static QString joinReasoningChunk(const QString &existing, const QString &chunk, bool directConcat,
                                      bool forceParagraphBreak = false);

signals:
    void changed();
    void artifactsArrivedChanged(const QList<BoundArtifact> &artifacts);
    void artifactPreOpenChanged(const ArtifactPreOpenSignal &signal);

private:
    struct FailedSend
    {
        QString text;
        SendOptions options;
    };
    struct PlainReply
    {
        int status = 0;
        QByteArray body;
        QString error; // set when no HTTP status arrived (time-out, refused, cancelled)
    };
    enum class StreamKind { Turn, Resume };
    // How opening a stream went: failure holds the reason when it did not open.
    struct StreamOpening
    {
        bool opened = false;
        QString failure;
    };

    qint64 now() const;
    QDateTime nowTime() const;
    QString tempId(const char *prefix) const;
    void notify();

    void setLoading(bool value);
    void setSending(bool value);
    void setStreaming(bool value);
    void setError(const QString &text);
    void clearError();
    void setWorkflowStatus(const std::optional<QString> &text);
    void clearWorkflowStatus() { setWorkflowStatus(std::nullopt); }
    void setNormalizedMessages(const QList<Message> &list);

    int indexOfMessage(const QString &id) const;
    Message buildPlaceholder(const QString &prefix) const;

    // Requests.
    QUrl aiUrl(const QString &path) const;
    QCoro::Task<QList<QPair<QByteArray, QByteArray>>> authHeaders();
    QCoro::Task<PlainReply> plainPost(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, QByteArray body,
                                      int timeoutMs, QByteArray method = "POST");
    QCoro::Task<std::optional<bool>> fetchRunStatus(QString id);
    void startRunStatusPoll(const QString &id);
    bool stopRunStatusPoll();
    QCoro::Task<void> runStatusTick(QString id);
    QCoro::Task<void> checkRunStatusAndRehydrate();
    QCoro::Task<void> postStopRun(QString conversationId);

    // Streams.
    QCoro::Task<StreamOpening> openStream(QByteArray body, QString placeholderId, StreamKind kind);
    void onStreamData();
    void onStreamFinished();
    void onStreamError(const QString &error);
    void cancelStream();
    void finishStreaming();
    void removeEmptyPendingAiPlaceholders();
    // Clears the busy flags an attempt left behind, whichever way it ended.
    void settleAfterAttempt();
    void processStreamChunk(const QByteArray &bytes);

    // Events.
    void processEvent(const QJsonObject &event, const QString &placeholderId);
    QList<Message> processInterrupts(const QList<Message> &list);
    Message buildInterruptMessage(const QJsonObject &event, const QString &placeholderId) const;
    void replaceMessage(int index, const Message &message);
    void appendToContent(const QString &placeholderId, const QString &text);
    Message *streamedMessage(const QString &id);
    void addTimelineStep(const QString &messageId, const QJsonObject &event, const QJsonObject &step);

    // Notices while a stream runs.
    void notifyStreamedText();
    void deliverNotice();
    // Writes the timeline's working rounds into the messages they belong to.
    void writeTimeline() const;
    void resetTurnState();

    // Documents.
    void captureArtifacts(const QJsonObject &event, const QString &placeholderId);
    void maybeEmitArtifactPreOpen(const QJsonObject &data, const QJsonObject &metadata);

    // Interrupt answers.
    QCoro::Task<bool> sendInterruptResponseToApi(QString command, QString interruptId, QString action,
                                                 std::shared_ptr<const ChatResumeEvent> resumeEvent);

    // Result poll.
    void startAsyncPolling(const QJsonObject &descriptor);
    void stopPolling();
    QCoro::Task<void> pollTick();
    void resumeBroadcastPollingIfNeeded(const QList<Message> &messages);

    QNetworkAccessManager *m_nam = nullptr;
    Timing m_timing;

    // Mutable: reading the transcript first writes the timeline's working
    // rounds into it.
    mutable QList<Message> m_messages;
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
    std::optional<QString> m_pollingStatus;
    QList<BoundArtifact> m_artifactsArrived;
    std::optional<ArtifactPreOpenSignal> m_artifactPreOpen;

    int m_currentPage = 1;
    qint64 m_totalMessages = 0;

    // The stream being read.
    QPointer<QNetworkReply> m_streamReply;
    SseLineReader m_reader;
    QString m_streamPlaceholderId;
    StreamKind m_streamKind = StreamKind::Turn;
    Message m_pendingPlaceholder; // shown once a turn's stream is accepted
    std::function<void()> m_pendingResolution; // a resume's local answer, once accepted
    QTimer *m_inactivityTimer = nullptr;
    bool m_stopRequested = false;

    std::optional<FailedSend> m_lastFailedSend;
    QSet<QString> m_committedStrategyDrafts; // commits already accepted, so a retry only resumes

    // Result poll.
    QTimer *m_pollTimer = nullptr;
    qint64 m_pollStartedAt = 0;
    bool m_pollInFlight = false;
    QString m_pollConversationId;
    // The conversation whose result poll ran out of time: reloads must not
    // start it again with a fresh allowance; a new "complete" event may.
    QString m_pollExhaustedConversationId;
    qint64 m_pollMaxMs = 0;
    QHash<QString, QString> m_pollSeen;
    bool m_pollFirstTick = true;

    QTimer *m_runStatusTimer = nullptr;
    bool m_runStatusInFlight = false;

    QHash<QString, QJsonObject> m_localInterruptResolutions;

    NoticeThrottle *m_throttle = nullptr;
    // Set while stream events are applied: their notices come at most once a frame.
    bool m_applyingStream = false;
    mutable ReasoningTimeline m_timeline;

    QSet<QString> m_announcedArtifactIds;
    QSet<QString> m_preOpenedFileNames;

    // Cancels for plain requests in flight, fired on dispose.
    QList<std::weak_ptr<CancelToken>> m_inFlight;
    bool m_disposed = false;
};
