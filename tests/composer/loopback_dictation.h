/*
 * Streams a PCM file over a WebSocket at the pace of a timer, with the service deciding when it
 * begins. start() only opens the socket; the file is opened and the timer started when a "ready"
 * message arrives. From then on each tick reads one frame, notes its level and sends it, while
 * incoming messages replace the transcript. stop() stays in Stopping until the socket disconnects,
 * whereas abort() returns to Idle itself. All of this runs on signals, so a test has to keep the
 * event loop turning.
 */
#pragma once

// A dictation engine for tests: it "captures" 16 kHz mono 16-bit PCM from a
// file in 100 ms frames, measures each frame's level and streams the frames
// over a real WebSocket to the stand-in service, which scripts the
// transcript. The capture is open exactly while frames flow.
#include "widgets/composer/dictation_engine.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <cmath>

class LoopbackDictation : public DictationEngine
{
public:
    LoopbackDictation(QString pcmPath, QUrl socketUrl)
        : m_pcmPath(std::move(pcmPath))
        , m_url(std::move(socketUrl))
    {
        m_frames.setInterval(10); // ten times real time keeps the test short
        connect(&m_frames, &QTimer::timeout, this, [this] { sendFrame(); });
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) { onText(text); });
        // An engine already Idle or in Error keeps its state, so a late disconnect does not
        // announce another change.
        connect(&m_socket, &QWebSocket::disconnected, this, [this] {
            closeCapture();
            if (m_state != State::Idle && m_state != State::Error)
                setState(State::Idle);
        });
    }

    // The socket goes after the timer: its farewell must not reach a
    // half-destroyed engine.
    ~LoopbackDictation() override
    {
        // Members die in reverse order of declaration, so the transcript, timer and file would be
        // gone before m_socket. Cutting its connections first means that neither abort() nor the
        // socket's own destructor can run the lambdas above.
        m_socket.disconnect(this);
        m_socket.abort();
    }

    State state() const override { return m_state; }
    QString liveTranscript() const override { return m_transcript; }
    QList<double> levels() const override { return m_levels; }
    QString errorMessage() const override { return {}; }
    bool captureOpen() const { return m_pcm.isOpen(); }
    int framesSent() const { return m_sent; }

    void start() override
    {
        m_transcript.clear();
        m_levels.clear();
        m_sent = 0;
        setState(State::Connecting);
        m_socket.open(m_url);
    }
    void stop() override
    {
        // The timer stops before the message goes out, so no audio follows the stop request. Text
        // that still arrives while Stopping updates the transcript.
        closeCapture();
        setState(State::Stopping);
        m_socket.sendTextMessage(QStringLiteral("{\"type\":\"stop\"}"));
    }
    void abort() override
    {
        closeCapture();
        m_socket.abort();
        setState(State::Idle);
    }

private:
    void setState(State state)
    {
        m_state = state;
        emit changed();
    }
    void closeCapture()
    {
        m_frames.stop();
        m_pcm.close();
    }
    void onText(const QString &text)
    {
        // Text that is not a JSON object parses to an empty one, whose type matches no branch, so
        // it is ignored.
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = frame.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("ready")) {
            m_pcm.setFileName(m_pcmPath);
            m_pcm.open(QIODevice::ReadOnly);
            m_frames.start();
            setState(State::Recording);
        } else if (type == QLatin1String("partial") || type == QLatin1String("final")) {
            // The new text replaces the old: "Book" followed by "Book the" leaves "Book the".
            m_transcript = frame.value(QStringLiteral("text")).toString();
            emit changed();
        }
    }
    void sendFrame()
    {
        // 16,000 samples a second times 2 bytes times 0.1 s is 3200 bytes, or 1600 samples. The
        // last frame may be shorter.
        const QByteArray frame = m_pcm.read(3200);
        if (frame.isEmpty()) {
            m_frames.stop();
            return;
        }
        // The level is the root mean square of samples scaled to -1..1. A frame whose samples are
        // all 16384 scales to 0.5 each, so its level is 0.5. A single leftover byte gives n = 0
        // and the level 0, not a division by zero.
        double sum = 0;
        const auto *samples = reinterpret_cast<const qint16 *>(frame.constData());
        const qsizetype n = frame.size() / 2;
        for (qsizetype i = 0; i < n; ++i)
            sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
        m_levels.append(n ? std::sqrt(sum / n) : 0.0);
        // Only the newest 32 levels are kept, about 3.2 s of audio.
        while (m_levels.size() > 32)
            m_levels.removeFirst();
        m_socket.sendBinaryMessage(frame);
        ++m_sent;
        emit changed();
    }

    QString m_pcmPath;
    QUrl m_url;
    QWebSocket m_socket;
    QFile m_pcm;
    QTimer m_frames;
    State m_state = State::Idle;
    QString m_transcript;
    QList<double> m_levels;
    int m_sent = 0;
};
