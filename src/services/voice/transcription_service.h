#pragma once

#include "services/voice/voice_common.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

class AudioCaptureSource;
#include <QWebSocket>

enum class TranscriptionState { Idle, Connecting, Recording, Transcribing, Stopping, Error };

QString toText(TranscriptionState state);

// The waits of a dictation; tests shorten them.
struct TranscriptionTiming
{
    std::chrono::milliseconds tokenWait { 3000 };
    std::chrono::milliseconds readyWait { 6000 };
    std::chrono::milliseconds silenceAutoStop { 2000 };
    // After stop: how long the server may take to send its final text and
    // close before we close ourselves (a silent server must not leave the
    // dictation stopping for ever).
    std::chrono::milliseconds stopWait { 6000 };
};

// Dictation: streams the microphone to the transcription socket of the AI
// host and collects the partial and final text the server sends back.
//
// A dictation belongs to the text field that started it (its target key, with
// the text the field held then). Only that field may show the transcript, so
// text never lands in another conversation's field; and when the field goes
// away (releaseTarget) the microphone closes, since nothing would show it.
class TranscriptionService : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        std::shared_ptr<AudioCaptureSource> capture;
        voice::TokenProvider token;
        TranscriptionTiming timing;
    };

    explicit TranscriptionService(Dependencies dependencies, QObject *parent = nullptr);
    ~TranscriptionService() override;

    // The process instance: the plugin microphone and the signed-in token.
    static TranscriptionService &instance();

    // Begins a dictation for the field `targetKey`, whose text is `baseText`;
    // ignored unless idle or failed.
    QCoro::Task<void> start(QString targetKey = {}, QString baseText = {});
    // Ends the recording; the server then sends its final text and closes.
    QCoro::Task<void> stop();
    // The field `targetKey` is gone (its last controller was disposed, or the
    // composer now edits another conversation): a dictation of it stops now.
    void releaseTarget(const QString &targetKey);

    TranscriptionState state() const { return m_state; }
    QString partialText() const { return m_partial; }
    QString finalText() const { return m_final; }
    // The final text, a blank and the partial text (either alone when the other is empty).
    QString liveTranscript() const;
    std::optional<QString> lastError() const { return m_lastError; }
    QList<double> waveform() const { return m_waveform; }
    QString targetKey() const { return m_targetKey; }
    bool isActive() const;

    // What the field `targetKey` should read: its base text and the live
    // transcript, or none when the dictation belongs to another field.
    std::optional<QString> fieldTextFor(const QString &targetKey) const;

    // The socket URL for a base of the AI host: "https" becomes "wss", else
    // "http" becomes "ws"; the token travels encoded in the query.
    static QString buildWsUrl(const QString &aiBaseUrl, const QString &token);

    static constexpr int kWaveformLength = 32;
    static constexpr double kSpeechLevel = 0.01;
    // Audio queued toward a socket that does not read is capped (about 10 s);
    // beyond it chunks are dropped, so a stalled server cannot grow memory.
    static constexpr qint64 kMaxPendingSendBytes = 320 * 1024;

signals:
    void changed();
    void stateChanged(TranscriptionState state);
    void waveformChanged(const QList<double> &waveform);

private:
    void handleServerMessage(const QByteArray &data);
    void startRecording();
    void onAudioChunk(const QByteArray &bytes);
    void restartSilenceTimer();
    void onSocketClosed();
    void fail(const QString &code, const QString &message);
    void teardown();
    void setState(TranscriptionState state);
    void configureAudioSession();

    Dependencies m_deps;
    TranscriptionState m_state = TranscriptionState::Idle;
    QString m_partial;
    QString m_final;
    std::optional<QString> m_lastError;
    QList<double> m_waveform;
    QString m_targetKey;
    QString m_baseText;
    bool m_speechHeard = false;
    int m_generation = 0;
    int m_readyGeneration = 0;
    QString m_token;
    QPointer<QWebSocket> m_socket;
    QMetaObject::Connection m_chunkConnection;
    QMetaObject::Connection m_failConnection;
    QTimer m_silenceTimer;
    QTimer m_readyTimer;
    QTimer m_stopTimer;
    qint64 m_droppedSendBytes = 0;
};
