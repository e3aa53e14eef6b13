/*
 * Runs a spoken conversation over one WebSocket: it gets a token, opens the socket, sends
 * start_session, then routes text frames to the JSON handler and binary frames to reply playback.
 * The state goes through setState(), which tells listeners, while the transcript grows from
 * recognised text, replies and typed input. m_generation ties the suspended connect coroutine to
 * its conversation: each start and each end raises it, so an attempt that wakes with an old number
 * gives up. m_socketGone marks a socket that was lost but is still held, and sending and receiving
 * both check it. endConversation() is the shared teardown behind stop, dispose and the destructor.
 */
#include "services/voice/speech_service.h"

#include "config/env_config.h"
#include "platform/core/audio/audio_capture_source.h"
#include "platform/core/audio/audio_playback_sink.h"
#include "platform/core/audio/device_capture_source.h"
#include "platform/core/audio/device_playback_sink.h"
#include "services/http/dio_client.h"
#include "services/http/request_decorator.h"
#include "utils/detached_task.h"
#include "utils/ordered_json_writer.h"
#include "utils/process_wide.h"
#include "utils/signal_within.h"
#include "utils/wire_words.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUuid>
#include <QWebSocketHandshakeOptions>
#include <nlohmann/json.hpp>

namespace {
void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("SpeechService: ") + line;
}

// Read under the shared decorator's keyring rule: a keyring that cannot be
// read is no token, which the connect step refuses like a signed-out user.
QCoro::Task<std::optional<QString>> signedInToken()
{
    // This finishes before the token is read, so the read sees whatever the validity check left in
    // place.
    co_await DioClient::instance().ensureValidToken();
    QCoro::Task<QString> reading = DioClient::instance().decorator().accessToken();
    const QString token = co_await reading;
    // An empty string and a missing token become the same nullopt, so the caller has one case to
    // refuse.
    co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

// A log copy of an outgoing frame: who said what stays out of the log.
OrderedJson redacted(OrderedJson message)
{
    // The message was taken by value, so the masking below changes this copy and never the frame
    // that is sent. Frames without a "data" object, such as end_session, come back unchanged.
    auto data = message.find("data");
    if (data != message.end() && data->is_object()) {
        if (data->contains("userId"))
            (*data)["userId"] = "[USER_ID_REDACTED]";
        if (data->contains("text"))
            (*data)["text"] = "[TEXT_REDACTED]";
    }
    return message;
}

OrderedJson frame(const char *type)
{
    // The ordered JSON type keeps insertion order, so "type" is written first and whatever a
    // caller adds under "data" follows it.
    OrderedJson message = OrderedJson::object();
    message["type"] = type;
    return message;
}

// A text inside "data": empty when absent; throws when of another type.
QString dataText(const QJsonObject &message, const QString &key)
{
    // Absent and wrong are kept apart: a missing or null "data" or key gives an empty string,
    // while a value of another type throws. handleWebSocketMessage() catches that, logs it and
    // drops just the one message.
    const QJsonValue data = message.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        return {};
    if (!data.isObject())
        throw std::runtime_error("\"data\" is not an object");
    const QJsonValue value = data.toObject().value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw std::runtime_error(QStringLiteral("\"%1\" is not text").arg(key).toStdString());
    return value.toString();
}

// toText() looks its words up here, so a state added to SpeechState needs a row of its own.
constexpr std::array kSpeechStateWords { WireWord { SpeechState::Idle, "idle" },
    WireWord { SpeechState::Connecting, "connecting" }, WireWord { SpeechState::Listening, "listening" },
    WireWord { SpeechState::Processing, "processing" }, WireWord { SpeechState::Speaking, "speaking" },
    WireWord { SpeechState::Error, "error" } };
} // namespace

QString toText(SpeechState state)
{
    return wire::wordOf(kSpeechStateWords, state, "idle");
}

SpeechService::SpeechService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Only the dependencies left empty are filled in, so a caller can supply its own clock, folder
    // or token source and keep the defaults for the rest. Capture and player get no default and
    // may stay null, which is why their uses here are guarded.
    if (!m_deps.clockMs)
        m_deps.clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (m_deps.tempFolder.isEmpty())
        m_deps.tempFolder = QDir::tempPath();
    if (!m_deps.token)
        m_deps.token = [] { return signedInToken(); };
    m_greetingTimer.setSingleShot(true);
    m_silenceTimer.setSingleShot(true);
    connect(&m_greetingTimer, &QTimer::timeout, this, [this] {
        // The timer can also run when no greeting is due, for example after a repeated
        // session_started that follows a played greeting. The flag then makes the timeout do
        // nothing.
        if (!m_awaitingGreeting)
            return;
        log(QStringLiteral("No greeting received after 3 seconds, starting to listen"));
        // Cleared before listening starts, so audio that arrives later is handled as an ordinary
        // reply and not as the greeting.
        m_awaitingGreeting = false;
        startListening();
    });
    connect(&m_silenceTimer, &QTimer::timeout, this, &SpeechService::onSilenceTimer);
}

// The microphone and the socket never outlive the service.
SpeechService::~SpeechService()
{
    endConversation();
}

SpeechService &SpeechService::instance()
{
    // The service is held by pointer and never deleted, so no destructor runs during static
    // destruction; the devices and the socket are released by dispose() on aboutToQuit instead.
    // The first call must come after the application object exists, because that connection needs
    // qApp as its sender.
    static SpeechService *service = [] {
        Dependencies deps;
        deps.capture = std::make_shared<DeviceCaptureSource>();
        deps.player = std::make_shared<DevicePlaybackSink>();
        auto *created = new SpeechService(std::move(deps));
        // Released before the application object goes, not by static destruction.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, created, [created] { created->dispose(); });
        return created;
    }();
    static const ProcessWide::Registrar reset("SpeechService", [] {
        // dispose() ends the conversation but keeps the transcript and the session id, so both are
        // cleared by hand here. These clears emit no changed() signal.
        service->dispose();
        service->m_transcript.clear();
        service->m_muted = false;
        service->m_sessionId.clear();
    });
    return *service;
}

qint64 SpeechService::nowMs() const
{
    return m_deps.clockMs();
}

void SpeechService::setState(SpeechState state)
{
    // Setting the same state again is silent, so listeners hear real transitions only. The new
    // value is stored before the signals go out, so a slot that calls state() already sees it.
    // This records and announces the state; opening or closing the devices is up to the callers.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
    emit changed();
}

QCoro::Task<void> SpeechService::initialize()
{
    log(QStringLiteral("Initializing speech service..."));
    // Desktop platforms have no audio session to configure; the sound server routes audio.
    qDebug().noquote() << QStringLiteral("🔊 [SpeechService] Audio session configured for speech recognition");
    // A service without a capture source is treated like one without permission. Since this is a
    // coroutine, the exception below reaches the caller when it awaits the task.
    if (m_deps.capture && m_deps.capture->hasPermission()) {
        log(QStringLiteral("Speech service initialized successfully"));
        co_return;
    }
    log(QStringLiteral("Microphone permission denied"));
    log(QStringLiteral("Failed to initialize: Exception: Microphone permission required"));
    throw std::runtime_error("Microphone permission required");
}

QCoro::Task<bool> SpeechService::startConversation()
{
    // Any state but Idle, Error included, is torn down first, and the old transcript is discarded.
    // Callers who want that text must call stopConversation() themselves.
    if (m_state != SpeechState::Idle) {
        const QString previous = co_await stopConversation();
        Q_UNUSED(previous);
    }
    // Example: the first start takes generation 1. A second start while the first is still
    // connecting ends it, which makes 2, and then takes 3. The first coroutine wakes holding 1,
    // finds 3 and returns false without touching the new conversation.
    const int generation = ++m_generation;
    m_sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_transcript.clear();
    m_greetingRequested = false;
    m_awaitingGreeting = false;
    m_hasStartedSpeech = false;
    m_speechStartMs.reset();
    m_audioChunksSent = 0;
    emit changed();
    setState(SpeechState::Connecting);
    try {
        const bool connected = co_await connectWebSocket(generation);
        co_return connected;
    } catch (const std::exception &e) {
        log(QStringLiteral("Failed to start conversation: ") + voice::scrubbed(QString::fromUtf8(e.what()), m_token));
        // Only the attempt that is still current may change the state; a superseded one would put
        // its error on top of a newer conversation.
        if (generation == m_generation)
            setState(SpeechState::Error);
        co_return false;
    }
}

QString SpeechService::buildWsUrl(const QString &aiBaseUrl, const QString &sessionId, const QString &token)
{
    // An https base gives wss and any other scheme gives ws. QUrl::port() is -1 when the base
    // names no port, so a base with port 8443 yields ":8443" after the host and a base without one
    // yields nothing there.
    const QUrl base(aiBaseUrl);
    QString url = base.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws");
    url += QStringLiteral("://") + base.host();
    if (base.port() != -1)
        url += u':' + QString::number(base.port());
    return url + QStringLiteral("/velmorin/ws/") + sessionId + QStringLiteral("?token=")
        + QString::fromLatin1(voice::encodedToken(token));
}

QCoro::Task<bool> SpeechService::connectWebSocket(int generation)
{
    const QUrl base(EnvConfig::aiBaseUrl());
    log(QStringLiteral("Environment: ") + EnvConfig::environmentName().toUpper());
    log(QStringLiteral("AI base URL: scheme=%1 host=%2 port=%3 explicitPort=%4")
            .arg(base.scheme(), base.host())
            .arg(base.port())
            .arg(base.port() != -1 ? QStringLiteral("true") : QStringLiteral("false")));

    QWebSocket *socket = nullptr;
    QString failure;
    try {
        // The conversation may be stopped or restarted during this wait, hence the check right
        // after it. No socket exists yet, so there is nothing to release on that early return.
        const std::optional<QString> token = co_await m_deps.token();
        if (generation != m_generation)
            co_return false;
        log(QStringLiteral("Access token: ")
            + (token && !token->isEmpty() ? QStringLiteral("Found (%1 chars)").arg(token->size())
                                          : QStringLiteral("Not found")));
        if (!token || token->isEmpty()) {
            log(QStringLiteral("No auth token available - cannot connect to WebSocket"));
            throw std::runtime_error("Authentication required: No access token found");
        }
        // Kept for the life of the connection so that later error texts can have the token
        // scrubbed from them before they are logged.
        m_token = *token;
        const QString url = buildWsUrl(EnvConfig::aiBaseUrl(), m_sessionId, m_token);
        // The query carries the token, so the address is logged without it.
        log(QStringLiteral("Connecting to WebSocket: ") + voice::withoutQuery(url));

        socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
        // Frames can come in the same read as the handshake, before this
        // coroutine resumes: listen from the start and hold them until then.
        // One receiver for both kinds keeps text and audio in their order.
        m_connectingSocket = socket;
        m_earlyFrames.clear();
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](QString text) { onSocketFrame(socket, false, text.toUtf8()); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket](QByteArray bytes) { onSocketFrame(socket, true, bytes); });
        SocketOpenWait wait;
        // These two connections use the local wait object as their context and capture it by
        // reference. They serve the opening phase only; the handlers for a later loss are
        // connected once the socket has been adopted.
        connect(socket, &QWebSocket::connected, &wait, [&wait] { wait.settle(true, {}); });
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &wait,
            [&wait, socket] { wait.settle(false, socket->errorString()); });
        QWebSocketHandshakeOptions options;
        options.setSubprotocols({ QStringLiteral("websocket") });
        // The address is already percent-encoded, so it is parsed as encoded input, and strict
        // mode rejects a malformed one instead of mending it.
        QNetworkRequest upgrade(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode));
        // The token rides in the query: the handshake stays on the AI host.
        upgrade.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        socket->open(upgrade, options);
        const bool settled = co_await signalWithin(&wait, &SocketOpenWait::settled, m_deps.timing.connectTimeout);
        // The opening is decided at this point, so both directions are cut and a late connected or
        // error signal can no longer change the result read below.
        wait.disconnect();
        socket->disconnect(&wait);
        if (generation != m_generation) {
            // A stop or a newer start came meanwhile: this socket is ours to drop.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            co_return false;
        }
        if (!settled) {
            log(QStringLiteral("WebSocket connection timeout after 10 seconds"));
            throw std::runtime_error("WebSocket connection timeout");
        }
        if (!wait.opened)
            throw std::runtime_error(wait.error.toStdString());

        // From here onSocketFrame() treats the socket as live instead of queueing its frames. The
        // switch has to come before the replay below, or the held frames would go straight back
        // into the queue.
        m_socket = socket;
        m_connectingSocket = nullptr;
        m_socketGone = false;
        // One loss can raise both error and disconnected; onSocketGone() acts on the first and
        // ignores the second. The comparison with m_socket keeps a socket that has been let go
        // from failing the current conversation.
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) {
                if (socket == m_socket)
                    onSocketGone(
                        QStringLiteral("WebSocket stream error: ") + voice::scrubbed(socket->errorString(), m_token));
            });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (socket == m_socket)
                onSocketGone(QStringLiteral("WebSocket connection closed/done"));
        });

        OrderedJson start = frame("start_session");
        // The id is made from the clock and not from the account: a clock reading of 1234 gives
        // "user-1234". Indexing a missing key creates it, so "data" comes into being here.
        start["data"]["userId"] = ordered_json::text(QStringLiteral("user-%1").arg(nowMs()));
        // This reference points into the "data" object, whose ordered storage is a vector. Adding
        // another key to "data" while the reference is in use could move the entries and leave it
        // dangling, so add such keys before this line.
        OrderedJson &config = start["data"]["config"];
        // With 16-bit mono samples at 16000 per second, one second is 32000 bytes and a 100 ms
        // chunk is 3200. The cap kMaxPendingSendBytes rests on the same rate: 327680 / 32000 is
        // about 10.2 seconds, so a change here shifts what that cap means.
        config["sampleRate"] = 16000;
        config["channels"] = 1;
        config["encoding"] = "LINEAR16";
        config["chunkSizeMs"] = 100;
        config["languageCode"] = "en-US";
        sendMessage(start);
        // The held frames are replayed after start_session has been sent, so an answer they
        // trigger, such as ready_for_greeting, cannot overtake the opening message. Taking the
        // list out first leaves the member empty for the next connection.
        const QList<std::pair<bool, QByteArray>> early = std::exchange(m_earlyFrames, {});
        for (const auto &[binary, data] : early)
            onSocketFrame(socket, binary, data);
        co_return true;
    } catch (const std::exception &e) {
        // The error text may quote the address, token included, so it is scrubbed before it is
        // logged.
        failure = voice::scrubbed(QString::fromUtf8(e.what()), m_token);
    }
    log(QStringLiteral("WebSocket connection failed: %1 (std::runtime_error)").arg(failure));
    log(QStringLiteral("No stack trace"));
    // The socket is still null when the failure came before it was created, for example when there
    // was no token.
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        // A newer attempt may have put its own socket here by now, and its queued frames must
        // survive this cleanup.
        if (m_connectingSocket == socket) {
            m_connectingSocket = nullptr;
            m_earlyFrames.clear();
        }
    }
    // Covers a failure after the socket was adopted above, so that m_socket does not go on naming
    // a connection that was aborted.
    if (m_socket == socket)
        m_socket = nullptr;
    co_return false;
}

void SpeechService::onSocketFrame(QWebSocket *socket, bool binary, const QByteArray &data)
{
    // Text and audio wait in one list, each entry marked binary or not, so the replay keeps their
    // arrival order.
    if (socket == m_connectingSocket) {
        m_earlyFrames.append({ binary, data });
        return;
    }
    // Frames of an earlier conversation's socket, or after this one failed, go nowhere.
    if (socket != m_socket || m_socketGone)
        return;
    if (!binary) {
        handleWebSocketMessage(QString::fromUtf8(data));
        return;
    }
    // The first audio while a greeting is awaited counts as the greeting. Stopping the timer keeps
    // the microphone from being opened by the timeout while that audio plays.
    if (m_awaitingGreeting) {
        log(QStringLiteral("Received greeting audio, playing it first"));
        m_awaitingGreeting = false;
        m_greetingTimer.stop();
    }
    // Playback runs on as its own task after this handler returns. playResponseAudio() takes the
    // bytes by value, so they outlive the reference passed in here.
    detachTask(playResponseAudio(data), this, "voice reply playback");
}

void SpeechService::disconnectWebSocket()
{
    // Only an adopted socket is closed here. One that is still connecting is dropped by
    // connectWebSocket() when it finds that its generation is old.
    QWebSocket *socket = m_socket;
    if (!socket)
        return;
    m_socket = nullptr;
    // Late frames and the close of this socket must not reach the next conversation.
    socket->disconnect(this);
    socket->close(QWebSocketProtocol::CloseCodeNormal);
    // Deletion is deferred because this can be reached from inside one of the socket's own
    // signals, for example when a listener stops the conversation in response to a message.
    socket->deleteLater();
}

void SpeechService::onSocketGone(const QString &why)
{
    if (m_socketGone)
        return;
    // The socket object stays in m_socket after a loss; this flag is what makes sending refuse and
    // incoming frames be ignored until endConversation() clears both.
    m_socketGone = true;
    log(why);
    if (m_state != SpeechState::Idle)
        enterError();
}

void SpeechService::enterError()
{
    setState(SpeechState::Error);
    // Nothing listens or plays in error: the microphone closes and the reply stops.
    stopListening();
    m_greetingTimer.stop();
    // Both player connections are cut before stop(), so nothing the player emits while stopping
    // reaches the service through them. The socket is not closed here; that is left to
    // endConversation().
    disconnect(m_playerStateConnection);
    disconnect(m_playerErrorConnection);
    if (m_deps.player)
        m_deps.player->stop();
    deleteReplyFile();
}

void SpeechService::sendMessage(const OrderedJson &message)
{
    const QString type = QString::fromStdString(message.value("type", std::string()));
    log(QStringLiteral("Sending message: ") + type);
    if (!m_socket) {
        log(QStringLiteral("Cannot send message - channel is null"));
        return;
    }
    if (m_socketGone) {
        log(QStringLiteral("Cannot send message - connection lost"));
        return;
    }
    // The log gets the redacted copy, while the full message is encoded separately below for the
    // wire.
    log(QStringLiteral("Message content: ") + QString::fromUtf8(ordered_json::writeOrderedJson(redacted(message))));
    const QByteArray encoded = ordered_json::writeOrderedJson(message);
    const qint64 sent = m_socket->sendTextMessage(QString::fromUtf8(encoded));
    log(QStringLiteral("Message sent (%1 bytes)").arg(sent));
}

void SpeechService::handleWebSocketMessage(const QString &text)
{
    try {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw std::runtime_error(parseError.errorString().toStdString());
        if (!document.isObject())
            throw std::runtime_error("not a JSON object");
        const QJsonObject message = document.object();
        const QJsonValue typeValue = message.value(QStringLiteral("type"));
        // A type that is not a string is turned into its JSON text for the log by wrapping it in
        // an array and cutting off the brackets: 5 becomes "[5]", then "5]", then "5". It normally
        // ends up in the unknown-type branch.
        const QString type = typeValue.isString()
            ? typeValue.toString()
            : QString::fromUtf8(QJsonDocument(QJsonArray { typeValue }).toJson(QJsonDocument::Compact))
                  .mid(1)
                  .chopped(1);
        log(QStringLiteral("Received message: ") + type);

        if (type == QLatin1String("session_started")) {
            log(QStringLiteral("Session started: ")
                + QString::fromUtf8(
                    QJsonDocument(message.value(QStringLiteral("data")).toObject()).toJson(QJsonDocument::Compact)));
            setupAudioAndSendGreetingReady();
        } else if (type == QLatin1String("processing_started")) {
            setState(SpeechState::Processing);
        } else if (type == QLatin1String("transcript")) {
            const QString transcript = dataText(message, QStringLiteral("transcript"));
            const double confidence
                = message.value(QStringLiteral("data")).toObject().value(QStringLiteral("confidence")).toDouble(0.0);
            // The confidence is only logged, with 0 standing in for a missing one; the text is
            // added to the transcript whatever its value.
            log(QStringLiteral("Transcript received (confidence %1)").arg(confidence));
            updateTranscript(transcript);
        } else if (type == QLatin1String("llm_response")) {
            appendParagraph(QStringLiteral("AI: "), dataText(message, QStringLiteral("text")));
        } else if (type == QLatin1String("interrupt_acknowledged") || type == QLatin1String("reconnect_successful")) {
            setState(SpeechState::Listening);
        } else if (type == QLatin1String("error")) {
            const QJsonObject data = message.value(QStringLiteral("data")).toObject();
            const QString errorMessage
                = data.value(QStringLiteral("message")).toString(QStringLiteral("Unknown error"));
            const QString code = data.value(QStringLiteral("code")).toString(QStringLiteral("unknown"));
            log(QStringLiteral("Server error (code: %1): %2").arg(code, errorMessage));
            // Matching is case-sensitive, as the server words it.
            if (code == QLatin1String("speech_processing_error") || errorMessage.contains(QLatin1String("speech"))) {
                m_hasStartedSpeech = false;
                setState(SpeechState::Listening);
            } else {
                enterError();
            }
        } else if (type == QLatin1String("greeting_ready") || type == QLatin1String("greeting_sent")
            || type == QLatin1String("speech_started_acknowledged")
            || type == QLatin1String("speech_complete_acknowledged") || type == QLatin1String("audio_sent")
            || type == QLatin1String("session_complete")) {
            log(QStringLiteral("Server says ") + type);
        } else if (type == QLatin1String("audio_chunk_received")) {
            // Acknowledges every chunk: not worth a line.
        } else {
            log(QStringLiteral("Unknown message type: ") + type);
        }
    } catch (const std::exception &e) {
        log(QStringLiteral("Error processing WebSocket message: ") + QString::fromUtf8(e.what()));
    }
}

void SpeechService::updateTranscript(const QString &text)
{
    // Empty recognitions are dropped without a signal. The separator is added only between texts,
    // so "hello" and then "there" give "hello\nthere" with no leading line break.
    if (text.isEmpty())
        return;
    if (!m_transcript.isEmpty())
        m_transcript += u'\n';
    m_transcript += text;
    emit changed();
}

void SpeechService::appendParagraph(const QString &prefix, const QString &text)
{
    // The blank line is added even when the transcript is empty, so each turn starts with the same
    // "\n\n" and prefix. An empty reply still adds its "AI: " paragraph.
    m_transcript += QStringLiteral("\n\n") + prefix + text;
    emit changed();
}

void SpeechService::setupAudioAndSendGreetingReady()
{
    // The greeting is asked for once per conversation. A repeated session_started only restarts
    // the wait and does not set m_awaitingGreeting again, so a greeting that has already played is
    // not expected twice.
    if (!m_greetingRequested) {
        sendMessage(frame("ready_for_greeting"));
        m_greetingRequested = true;
        m_awaitingGreeting = true;
    }
    m_greetingTimer.start(m_deps.timing.greetingWait);
}

void SpeechService::sendInterrupt()
{
    if (!m_socket || m_socketGone) {
        log(QStringLiteral("Cannot send interrupt - not connected"));
        return;
    }
    log(QStringLiteral("Sending interrupt"));
    OrderedJson message = frame("interrupt");
    message["data"]["reason"] = "user_interrupt";
    sendMessage(message);
}

void SpeechService::sendTextInput(const QString &text)
{
    // A dropped socket takes nothing: the transcript must not show a turn the
    // assistant never got.
    if (!m_socket || m_socketGone) {
        log(QStringLiteral("Cannot send text input - not connected"));
        return;
    }
    OrderedJson message = frame("text_input");
    message["data"]["text"] = ordered_json::text(text);
    // Sent before it is written to the transcript, so the user's turn is on its way before
    // listeners are told of the change.
    sendMessage(message);
    appendParagraph(QStringLiteral("User: "), text);
}

void SpeechService::toggleMute()
{
    m_muted = !m_muted;
    log(QStringLiteral("Mute ") + (m_muted ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    emit changed();
}

void SpeechService::endConversation()
{
    // Raised first, so a connect attempt that is still suspended sees a different number when it
    // resumes and drops its own socket.
    ++m_generation;
    stopListening();
    m_silenceTimer.stop();
    m_greetingTimer.stop();
    disconnect(m_playerStateConnection);
    disconnect(m_playerErrorConnection);
    m_greetingRequested = false;
    m_awaitingGreeting = false;
    m_hasStartedSpeech = false;
    m_speechStartMs.reset();
    m_audioChunksSent = 0;
    m_microphoneSubscribed = false;
    // Mute does not carry over to the next conversation. The old value is remembered so that
    // changed() goes out only if it was on, and only after the teardown is complete.
    const bool wasMuted = std::exchange(m_muted, false);
    if (m_deps.player)
        m_deps.player->stop();
    deleteReplyFile();
    // The goodbye needs a working socket, so it goes out before disconnectWebSocket() clears
    // m_socket, and it is skipped when the connection was already lost.
    if (m_socket && !m_socketGone) {
        log(QStringLiteral("Sending end_session message"));
        sendMessage(frame("end_session"));
    }
    disconnectWebSocket();
    // Reset only now, because the end_session check above still needs to know whether the socket
    // was lost.
    m_socketGone = false;
    if (wasMuted)
        emit changed();
}

QCoro::Task<QString> SpeechService::stopConversation()
{
    log(QStringLiteral("Stopping conversation..."));
    try {
        // Nothing in this coroutine suspends, and QCoro tasks start at once, so the teardown is
        // complete when the call returns, even if the result is never awaited.
        endConversation();
    } catch (const std::exception &e) {
        log(QStringLiteral("Error stopping conversation: ") + QString::fromUtf8(e.what()));
        setState(SpeechState::Idle);
        co_return m_transcript;
    }
    setState(SpeechState::Idle);
    // The state changes to Idle first, so a stateChanged slot can still read the full transcript.
    // It is then moved out to the caller, and changed() announces that it is now empty. On the
    // failure path above, the caller gets a copy and the member keeps its text.
    const QString transcript = std::exchange(m_transcript, QString());
    if (!transcript.isEmpty())
        emit changed();
    co_return transcript;
}

void SpeechService::dispose()
{
    // Unlike stopConversation(), this leaves the transcript in place, and the service can start a
    // new conversation afterwards.
    endConversation();
    setState(SpeechState::Idle);
}
