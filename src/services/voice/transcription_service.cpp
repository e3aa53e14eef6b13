/*
 * Runs one dictation at a time as a state machine: start() waits for a token and opens a socket,
 * the server's "ready" opens the microphone, and audio chunks then go out while text frames come
 * back. A dictation ends through stop(), the silence timer, a server close, releaseTarget() or
 * fail(), and teardown() releases the socket, capture and timers. A generation counter, raised by
 * each accepted start, lets a resumed coroutine or a timer notice that its attempt is over.
 * Handlers also compare their socket with m_socket, so an old connection cannot touch a newer
 * dictation. Listeners follow along through changed, stateChanged and waveformChanged.
 */
#include "services/voice/transcription_service.h"

#include "config/env_config.h"
#include "platform/core/audio/audio_capture_source.h"
#include "platform/core/audio/device_capture_source.h"
#include "services/auth/auth_service.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "utils/wire_words.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QWebSocket>
#include <cmath>

namespace {
const QString kLog = QStringLiteral("🎙️ ");

void log(const QString &line)
{
    qDebug().noquote() << kLog + line;
}

// A text value of the frame: empty when absent, none when of another type
// (which makes the whole frame malformed).
std::optional<QString> textField(const QJsonObject &frame, const QString &key)
{
    const QJsonValue value = frame.value(key);
    // A JSON null counts as absent. So a partial frame without "text" yields an empty string and
    // blanks the partial text, while {"text": 5} yields none and leaves the text as it was.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

constexpr std::array kTranscriptionStateWords { WireWord { TranscriptionState::Idle, "idle" },
    WireWord { TranscriptionState::Connecting, "connecting" }, WireWord { TranscriptionState::Recording, "recording" },
    WireWord { TranscriptionState::Transcribing, "transcribing" },
    WireWord { TranscriptionState::Stopping, "stopping" }, WireWord { TranscriptionState::Error, "error" } };
} // namespace

QString toText(TranscriptionState state)
{
    return wire::wordOf(kTranscriptionStateWords, state, "idle");
}

TranscriptionService::TranscriptionService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Each start() of these timers gives one timeout at most, and starting a running one begins
    // its wait again. None is armed here.
    for (QTimer *timer : { &m_silenceTimer, &m_readyTimer, &m_stopTimer })
        timer->setSingleShot(true);
    // stop() has no suspension point, so its work is done by the time the task is handed to
    // detachTask.
    connect(&m_silenceTimer, &QTimer::timeout, this, [this] {
        log(QStringLiteral("silence timeout after speech — auto-stopping"));
        detachTask(stop(), this, "dictation auto-stop");
    });
    connect(&m_readyTimer, &QTimer::timeout, this, [this] {
        // Only the attempt that armed it may fail by it.
        if (m_readyGeneration != m_generation || m_state != TranscriptionState::Connecting)
            return;
        fail(QStringLiteral("connect_timeout"),
            QStringLiteral("Did not receive ready from server within %1ms").arg(m_deps.timing.readyWait.count()));
    });
    // Transcribing counts too, because the server may announce it after the stop message.
    // teardown() leaves the collected text alone, so what arrived before the timeout stays
    // readable in Idle.
    connect(&m_stopTimer, &QTimer::timeout, this, [this] {
        if (m_state != TranscriptionState::Stopping && m_state != TranscriptionState::Transcribing)
            return;
        log(QStringLiteral("no close from server after stop — closing"));
        teardown();
        setState(TranscriptionState::Idle);
    });
}

// The microphone never outlives the service that opened it.
TranscriptionService::~TranscriptionService()
{
    teardown();
}

TranscriptionService &TranscriptionService::instance()
{
    // The lambda runs once, on the first call. The service has no parent, so aboutToQuit calls
    // teardown() to release the socket and the device while Qt is still up.
    static TranscriptionService *service = [] {
        Dependencies deps;
        deps.capture = std::make_shared<DeviceCaptureSource>();
        deps.token = [] { return AuthService::instance().getAccessToken(); };
        auto *created = new TranscriptionService(std::move(deps));
        // The socket and the device must go before the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, created, [created] { created->teardown(); });
        return created;
    }();
    // Registered once, after the service exists. The callback clears the texts before it sets the
    // state, so whoever reacts to stateChanged reads an empty service.
    static const ProcessWide::Registrar reset("TranscriptionService", [] {
        // A late answer of the ended dictation sees a newer generation and drops.
        ++service->m_generation;
        service->teardown();
        service->m_partial.clear();
        service->m_final.clear();
        service->m_lastError.reset();
        service->m_waveform.clear();
        service->m_targetKey.clear();
        service->m_baseText.clear();
        service->m_speechHeard = false;
        service->setState(TranscriptionState::Idle);
    });
    return *service;
}

QString TranscriptionService::liveTranscript() const
{
    if (m_final.isEmpty())
        return m_partial;
    if (m_partial.isEmpty())
        return m_final;
    return m_final + u' ' + m_partial;
}

bool TranscriptionService::isActive() const
{
    return m_state != TranscriptionState::Idle && m_state != TranscriptionState::Error;
}

std::optional<QString> TranscriptionService::fieldTextFor(const QString &targetKey) const
{
    // The check comes first so that another field gets none, which differs from an empty text:
    // none means "not yours", empty means "yours, with nothing in it".
    if (targetKey != m_targetKey)
        return std::nullopt;
    const QString live = liveTranscript();
    // With nothing dictated yet the base text comes back unchanged, without a trailing blank being
    // added to the field.
    if (m_baseText.isEmpty() || live.isEmpty())
        return m_baseText + live;
    // Base "Note:" with live "buy milk" gives "Note: buy milk". Base "Note: " gives the same,
    // since its own blank, or a line break, already separates the two.
    if (m_baseText.back().isSpace())
        return m_baseText + live;
    return m_baseText + u' ' + live;
}

QString TranscriptionService::buildWsUrl(const QString &aiBaseUrl, const QString &token)
{
    // Only the scheme part is replaced, and a base with neither word passes unchanged. The path
    // appended below begins with a slash, so the base should not end with one. A token "a+b"
    // travels as "a%2Bb".
    QString base = aiBaseUrl;
    if (base.startsWith(QLatin1String("https")))
        base.replace(base.indexOf(QLatin1String("https")), 5, QStringLiteral("wss"));
    else if (const qsizetype at = base.indexOf(QLatin1String("http")); at >= 0)
        base.replace(at, 4, QStringLiteral("ws"));
    return base + QStringLiteral("/velmorin/ws/transcribe?token=") + QString::fromLatin1(voice::encodedToken(token));
}

// The arguments are taken by value because the coroutine suspends while it waits for the token,
// when a caller's strings may be gone. That wait is the one suspension point; recording itself
// begins later, in startRecording().
QCoro::Task<void> TranscriptionService::start(QString targetKey, QString baseText)
{
    // A start during a running dictation changes nothing, not even the target key, so the field
    // that owns the dictation keeps it.
    if (m_state != TranscriptionState::Idle && m_state != TranscriptionState::Error) {
        log(QStringLiteral("start() ignored (state=%1)").arg(toText(m_state)));
        co_return;
    }
    // The local copy is what this attempt checks itself against after the wait. If attempt 4 is
    // waiting and releaseTarget() raises the counter to 5, attempt 4 resumes, sees 4 against 5 and
    // leaves.
    const int generation = ++m_generation;
    // A ready timer of an earlier attempt must not fail this one.
    m_readyTimer.stop();
    // The texts of the last dictation stay readable until this point; only the next accepted start
    // drops them.
    m_partial.clear();
    m_final.clear();
    m_lastError.reset();
    m_waveform.clear();
    m_targetKey = std::move(targetKey);
    m_baseText = std::move(baseText);
    m_droppedSendBytes = 0;
    emit waveformChanged(m_waveform);
    emit changed();
    // Set before the first check that can fail. A retry out of Error thus passes through
    // Connecting, and a second failure is a real state change; setState() would swallow Error
    // after Error.
    setState(TranscriptionState::Connecting);

    try {
        if (!m_deps.capture || !m_deps.capture->hasPermission()) {
            fail(QStringLiteral("permission_denied"), QStringLiteral("Microphone permission denied"));
            co_return;
        }
        configureAudioSession();

        // Both checks after this wait are needed. stop() does not raise the generation but leaves
        // Connecting, whereas a release followed by a new start is in Connecting again with a
        // higher generation. An exception from the provider ends in the catch block below.
        const voice::TokenWaitResult fetched = co_await voice::tokenWithin(m_deps.token, m_deps.timing.tokenWait);
        // A stop, a release or a newer start while we waited owns the service now.
        if (generation != m_generation || m_state != TranscriptionState::Connecting)
            co_return;
        // Tested before the missing token, because a timed-out result carries no token either and
        // would be reported as "not_authenticated".
        if (fetched.timedOut) {
            fail(QStringLiteral("auth_timeout"),
                QStringLiteral("getAccessToken hung: timed out after %1ms").arg(m_deps.timing.tokenWait.count()));
            co_return;
        }
        if (!fetched.token || fetched.token->isEmpty()) {
            fail(QStringLiteral("not_authenticated"), QStringLiteral("No auth token available"));
            co_return;
        }
        // Kept as a member so that error texts arriving later can have the token scrubbed from
        // them.
        m_token = *fetched.token;
        log(QStringLiteral("start: JWT fetched (len=%1)").arg(m_token.size()));

        const QString url = buildWsUrl(EnvConfig::aiBaseUrl(), m_token);
        log(QStringLiteral("start: connecting WS to ") + voice::withoutQuery(url));

        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // Limits one incoming message to 1,048,576 bytes.
        socket->setMaxAllowedIncomingMessageSize(1024 * 1024);
        // Assigned before the handlers are connected and the socket opens, since each handler
        // ignores a socket that is not m_socket.
        m_socket = socket;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](QString text) {
            if (socket == m_socket)
                handleServerMessage(text.toUtf8());
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](QByteArray bytes) {
            if (socket != m_socket)
                return;
            // The server may send its frames as UTF-8 bytes.
            QStringDecoder decoder(QStringDecoder::Utf8);
            // The decoder does its work when its result is converted to QString, so hasError() has
            // an answer only after this line.
            const QString text = decoder(bytes);
            if (decoder.hasError()) {
                log(QStringLiteral("malformed server message: binary frame that is not UTF-8"));
                return;
            }
            handleServerMessage(text.toUtf8());
        });
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError error) {
                // A peer that drops the connection ends the stream: the close handler runs.
                if (socket != m_socket || error == QAbstractSocket::RemoteHostClosedError)
                    return;
                // The error text may quote the URL, token included, and it goes both to the log
                // and to lastError().
                const QString text = voice::scrubbed(socket->errorString(), m_token);
                log(QStringLiteral("WS error: ") + text);
                fail(QStringLiteral("ws_error"), text);
            });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (socket == m_socket)
                onSocketClosed();
        });
        // The URL is already percent-encoded, so it is parsed as such and the escapes in the token
        // are kept.
        QNetworkRequest upgrade(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode));
        // The token rides in the query: the handshake stays on the AI host.
        upgrade.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        socket->open(upgrade);

        // Stored along with the timer start, so that the timeout can tell which attempt armed it.
        // The wait counts from the opening of the socket, not from start(): with the default
        // timing an attempt may take 3000 ms for the token plus 6000 ms for "ready".
        m_readyGeneration = generation;
        m_readyTimer.start(m_deps.timing.readyWait);
    } catch (const std::exception &e) {
        // An exception from an attempt that a newer one has replaced is dropped, so it cannot fail
        // the newer one.
        if (generation == m_generation)
            fail(QStringLiteral("start_error"), voice::scrubbed(QString::fromUtf8(e.what()), m_token));
    }
}

void TranscriptionService::configureAudioSession()
{
    // Desktop platforms have no audio session to configure: the sound server
    // routes the microphone. Kept as a step so the order of start stays plain.
    log(QStringLiteral("audio session: nothing to configure on this platform"));
}

// Takes text frames and decoded binary frames alike. A frame that cannot be parsed is logged and
// skipped without ending the dictation, and an unknown type has no effect beyond its log line.
void TranscriptionService::handleServerMessage(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        log(QStringLiteral("malformed server message: not a JSON object (%1 bytes)").arg(data.size()));
        return;
    }
    const QJsonObject frame = document.object();
    const QString type = frame.value(QStringLiteral("type")).toString();
    log(QStringLiteral("server message type=") + type);

    if (type == QLatin1String("ready")) {
        // Stopped first: the server has answered, and a slow microphone start must not count as a
        // connect timeout.
        m_readyTimer.stop();
        startRecording();
    } else if (type == QLatin1String("partial")) {
        const std::optional<QString> text = textField(frame, QStringLiteral("text"));
        if (!text) {
            log(QStringLiteral("malformed server message: partial text is not text"));
            return;
        }
        // Each partial replaces the one before it, whereas final texts add up.
        m_partial = *text;
        emit changed();
    } else if (type == QLatin1String("transcribing")) {
        // Leaving Recording also ends the sending, since onAudioChunk() drops chunks in any other
        // state.
        setState(TranscriptionState::Transcribing);
    } else if (type == QLatin1String("final")) {
        const std::optional<QString> text = textField(frame, QStringLiteral("text"));
        if (!text) {
            log(QStringLiteral("malformed server message: final text is not text"));
            return;
        }
        const QString trimmed = text->trimmed();
        // Finals " hello " and "world" become "hello world". A blank final adds nothing, not even
        // a separator, but still clears the partial text below.
        if (!trimmed.isEmpty()) {
            if (!m_final.isEmpty())
                m_final += u' ';
            m_final += trimmed;
        }
        m_partial.clear();
        emit changed();
    } else if (type == QLatin1String("error")) {
        // A missing or non-string value reads as empty here and gets the fallback below.
        const QString code = frame.value(QStringLiteral("code")).toString();
        const QString message = frame.value(QStringLiteral("message")).toString();
        fail(code.isEmpty() ? QStringLiteral("server_error") : code,
            message.isEmpty() ? QStringLiteral("Unknown error") : message);
    }
}

void TranscriptionService::startRecording()
{
    // A repeated "ready", or one that arrives after stop(), must not open the microphone.
    if (m_state != TranscriptionState::Connecting)
        return;
    m_speechHeard = false;
    AudioCaptureSource *capture = m_deps.capture.get();
    // Connected before the capture starts, so an error signalled during the start is logged. A
    // chunk handled before the state is Recording is ignored by onAudioChunk().
    m_chunkConnection = connect(capture, &AudioCaptureSource::chunk, this, &TranscriptionService::onAudioChunk);
    m_failConnection = connect(capture, &AudioCaptureSource::failed, this,
        [](const QString &error) { log(QStringLiteral("recorder stream error: ") + error); });
    // On failure, fail() runs teardown(), which removes the two connections made above.
    if (!capture->start()) {
        fail(QStringLiteral("recorder_start_failed"), capture->errorString());
        return;
    }
    setState(TranscriptionState::Recording);
}

// Sends the chunk and measures its level. The two are independent: a chunk dropped for a full
// buffer still moves the waveform and keeps the silence timer going, because the user is still
// speaking.
void TranscriptionService::onAudioChunk(const QByteArray &bytes)
{
    if (m_state != TranscriptionState::Recording || !m_socket)
        return;
    // The cap is 327,680 bytes. Exactly that much pending still sends; one byte more drops the
    // chunk.
    if (m_socket->bytesToWrite() > kMaxPendingSendBytes) {
        // A zero counter means the stall has just begun, so a long stall gives one line here and
        // one with the total when sending resumes.
        if (m_droppedSendBytes == 0)
            log(QStringLiteral("send buffer full (%1 bytes pending): dropping audio until the server reads")
                    .arg(m_socket->bytesToWrite()));
        m_droppedSendBytes += bytes.size();
    } else {
        if (m_droppedSendBytes > 0) {
            log(QStringLiteral("server reads again; %1 bytes of audio were dropped").arg(m_droppedSendBytes));
            m_droppedSendBytes = 0;
        }
        m_socket->sendBinaryMessage(bytes);
    }
    // Less than one 16-bit sample has no level to measure.
    if (bytes.size() < 2)
        return;
    // The divisor is the number of whole samples: 641 bytes give 320, the same count that rms()
    // reads.
    const double volume = voice::rms(bytes, std::floor(static_cast<double>(bytes.size()) / 2.0));
    // Keeps a sliding window of the latest 32 levels, with the oldest first.
    if (m_waveform.size() >= kWaveformLength)
        m_waveform.removeFirst();
    m_waveform.append(volume);
    emit waveformChanged(m_waveform);
    // A level of exactly 0.01 is not speech; a steady amplitude of 328 out of 32768 just is. The
    // silence timer is armed only here, so a user who has not spoken yet is not cut off by it.
    if (volume > kSpeechLevel) {
        if (!m_speechHeard)
            log(QStringLiteral("first speech detected (rms=%1)").arg(volume, 0, 'f', 4));
        m_speechHeard = true;
        restartSilenceTimer();
    }
}

void TranscriptionService::restartSilenceTimer()
{
    // Restarting a running timer discards the time already counted. With 2000 ms, speech at 0 and
    // at 1500 ms leads to the stop at 3500 ms.
    m_silenceTimer.start(m_deps.timing.silenceAutoStop);
}

QCoro::Task<void> TranscriptionService::stop()
{
    if (m_state != TranscriptionState::Recording && m_state != TranscriptionState::Connecting)
        co_return;
    const bool beforeReady = m_state == TranscriptionState::Connecting;
    // Changed before anything is released, so a second stop() returns at once and late chunks are
    // ignored.
    setState(TranscriptionState::Stopping);
    disconnect(m_chunkConnection);
    disconnect(m_failConnection);
    if (m_deps.capture)
        m_deps.capture->stop();
    m_silenceTimer.stop();
    if (beforeReady) {
        // The server has not said "ready", so it would never send a final
        // text nor close: end here.
        teardown();
        setState(TranscriptionState::Idle);
        co_return;
    }
    // The socket stays open after this message, since the final text still has to come through it.
    // onSocketClosed() then ends the dictation, or m_stopTimer does if the server stays silent.
    if (m_socket)
        m_socket->sendTextMessage(QStringLiteral(R"({"type":"stop"})"));
    m_stopTimer.start(m_deps.timing.stopWait);
}

void TranscriptionService::releaseTarget(const QString &targetKey)
{
    if (targetKey != m_targetKey)
        return;
    if (isActive()) {
        log(QStringLiteral("dictation target gone — stopping"));
        // Raised so that a start() still waiting for its token gives up, even if another dictation
        // is Connecting by then. No stop message is sent, as the final text is no longer wanted.
        ++m_generation;
        teardown();
        setState(TranscriptionState::Idle);
    }
    // What is transcribed from here on has no field to go to.
    m_targetKey.clear();
    m_baseText.clear();
}

void TranscriptionService::onSocketClosed()
{
    const int code = m_socket ? m_socket->closeCode() : 0;
    const QString reason = m_socket ? m_socket->closeReason() : QString();
    log(QStringLiteral("WS closed by server code=%1 reason=%2").arg(code).arg(reason));
    // The meaning of a close depends on the state: before "ready" it is a failure, afterwards it
    // is the normal end and the text collected so far is kept.
    switch (m_state) {
    case TranscriptionState::Connecting:
        fail(QStringLiteral("ws_closed_before_ready"),
            QStringLiteral("WS closed during handshake (code=%1 reason=\"%2\"). Likely an auth or backend routing "
                           "problem.")
                .arg(code)
                .arg(reason));
        break;
    case TranscriptionState::Recording:
    case TranscriptionState::Stopping:
    case TranscriptionState::Transcribing:
        teardown();
        setState(TranscriptionState::Idle);
        break;
    case TranscriptionState::Idle:
    case TranscriptionState::Error:
        break;
    }
}

// The code goes to the log only; lastError() holds the message. It is stored before the state
// changes, so a listener on stateChanged can read it.
void TranscriptionService::fail(const QString &code, const QString &message)
{
    log(QStringLiteral("FAIL %1: %2").arg(code, message));
    m_lastError = message;
    teardown();
    setState(TranscriptionState::Error);
}

// Releases the resources but touches neither state nor texts, so each caller picks the state that
// follows. It may run repeatedly: stopped timers stay stopped and a null socket is skipped.
void TranscriptionService::teardown()
{
    disconnect(m_chunkConnection);
    disconnect(m_failConnection);
    m_silenceTimer.stop();
    m_stopTimer.stop();
    m_readyTimer.stop();
    if (m_deps.capture)
        m_deps.capture->stop();
    if (QWebSocket *socket = m_socket) {
        // Cleared before close(), so the handlers no longer recognise this socket. The deletion is
        // deferred because teardown() may be running inside one of the socket's own signals.
        m_socket = nullptr;
        // Its late signals must not reach the next dictation.
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

void TranscriptionService::setState(TranscriptionState state)
{
    // Without this check a repeated state would signal listeners again. The member is written
    // before the signals, so state() already gives the new value inside a handler.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
    emit changed();
}
