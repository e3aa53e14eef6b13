#pragma once

#include "services/voice/voice_common.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>

class AudioCaptureSource;
class AudioPlaybackSink;

enum class SpeechState { Idle, Connecting, Listening, Processing, Speaking, Error };

QString toText(SpeechState state);

// The waits of a conversation; tests shorten them.
struct SpeechTiming
{
    std::chrono::milliseconds connectTimeout { 10000 };
    std::chrono::milliseconds greetingWait { 3000 };
    std::chrono::milliseconds endOfSpeech { 1000 };
};

// A live spoken conversation with the assistant over one WebSocket on the AI
// host: the microphone streams while the user speaks, the server answers with
// recognised text, its reply and the reply spoken, which is played before the
// microphone opens again. Recognised text, replies and typed input build one
// transcript: each recognised text on its own line, replies as "\n\nAI: ..."
// and typed input as "\n\nUser: ..." (the voice page tells the turns apart by
// these prefixes).
//
// The microphone is open only while a conversation listens: any failure, a
// reply being played, a stop and the destruction of the service close it.
class SpeechService : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        std::shared_ptr<AudioCaptureSource> capture;
        std::shared_ptr<AudioPlaybackSink> player;
        voice::TokenProvider token;
        SpeechTiming timing;
        // Milliseconds since the epoch; utterance lengths and the log throttle read it.
        std::function<qint64()> clockMs;
        // Where reply files are written (the system's temporary folder).
        QString tempFolder;
    };

    explicit SpeechService(Dependencies dependencies, QObject *parent = nullptr);
    ~SpeechService() override;

    // The process instance: the plugin microphone and player, the signed-in token.
    static SpeechService &instance();

    // Checks that a microphone may be used; throws "Microphone permission required".
    QCoro::Task<void> initialize();
    // True when the socket is open and the opening message went out.
    QCoro::Task<bool> startConversation();
    // Ends the conversation and returns its transcript; never throws.
    QCoro::Task<QString> stopConversation();
    void sendInterrupt();
    void sendTextInput(const QString &text);
    void toggleMute();
    // Ends any conversation and lets go of the devices.
    void dispose();

    SpeechState state() const { return m_state; }
    QString transcript() const { return m_transcript; }
    bool isMuted() const { return m_muted; }
    bool isConnected() const { return m_socket != nullptr; }
    QString sessionId() const { return m_sessionId; }

    // The conversation socket for a base of the AI host: the port only when
    // the base names one, any base path dropped, the token encoded.
    static QString buildWsUrl(const QString &aiBaseUrl, const QString &sessionId, const QString &token);
    // Root mean square of a chunk's samples scaled to -1..1 (a trailing odd
    // byte is ignored but counts in the divisor).
    static double calculateVolume(const QByteArray &bytes);
    // 0.05 under three volumes, else 0.3 times the mean of the oldest (up to
    // five), clamped to 0.05..0.12.
    static double adaptiveThreshold(const QList<double> &history);
    // "mp3" for an MPEG frame header, else "wav".
    static QString replyExtension(const QByteArray &bytes);

    // Replies larger than this end the socket as an error: nothing unbounded
    // is written to the temporary folder.
    static constexpr qint64 kMaxIncomingMessageBytes = 16 * 1024 * 1024;
    // Audio queued toward a socket that does not read is capped (about 10 s);
    // beyond it chunks are dropped, so a stalled server cannot grow memory.
    static constexpr qint64 kMaxPendingSendBytes = 320 * 1024;
    static constexpr int kHistoryLength = 10;
    static constexpr int kSilentChunksBeforeTimer = 5;

signals:
    void changed();
    void stateChanged(SpeechState state);

private:
    // speech_service.cpp: the session and its protocol.
    void setState(SpeechState state);
    QCoro::Task<bool> connectWebSocket(int generation);
    void disconnectWebSocket();
    void onSocketFrame(QWebSocket *socket, bool binary, const QByteArray &data);
    void sendMessage(const nlohmann::ordered_json &message);
    void handleWebSocketMessage(const QString &text);
    void updateTranscript(const QString &text);
    void appendParagraph(const QString &prefix, const QString &text);
    void setupAudioAndSendGreetingReady();
    void onSocketGone(const QString &why);
    void enterError();
    void endConversation();
    qint64 nowMs() const;

    // speech_audio.cpp: capture, speech detection and reply playback.
    void startListening();
    void stopListening();
    void processAudioChunk(const QByteArray &bytes);
    void handleVAD(double volume);
    void onSilenceTimer();
    bool sendAudioData(const QByteArray &bytes);
    QCoro::Task<void> playResponseAudio(QByteArray bytes);
    void watchPlayback(int generation);
    void onPlaybackEnded(int generation, bool failed, const QString &error);
    void resumeAfterReply(const QString &listenLine);
    void replaceReplyFile(const QString &path);
    void deleteReplyFile();

    Dependencies m_deps;
    SpeechState m_state = SpeechState::Idle;
    QString m_transcript;
    bool m_muted = false;
    QString m_sessionId;
    int m_generation = 0;
    QString m_token;
    QPointer<QWebSocket> m_socket;
    bool m_socketGone = false;
    QPointer<QWebSocket> m_connectingSocket;
    QList<std::pair<bool, QByteArray>> m_earlyFrames; // binary?, bytes

    bool m_greetingRequested = false;
    bool m_awaitingGreeting = false;
    QTimer m_greetingTimer;

    bool m_hasStartedSpeech = false;
    std::optional<qint64> m_speechStartMs;
    int m_audioChunksSent = 0;
    int m_silentChunks = 0;
    QList<double> m_volumeHistory;
    QTimer m_silenceTimer;
    QMetaObject::Connection m_chunkConnection;
    QMetaObject::Connection m_captureFailConnection;
    bool m_microphoneSubscribed = false;

    QMetaObject::Connection m_playerStateConnection;
    QMetaObject::Connection m_playerErrorConnection;
    QString m_replyFile;
    qint64 m_droppedSendBytes = 0;
};
