/*
 * Runs WebSocket conversations from a script: steps are plain values built by the factory
 * functions, and a socket route plays them on connect, on a text frame's type, or on a binary
 * frame's count. Each incoming frame is recorded and announced first, then its steps are looked up
 * and run. Scripts, recorded frames and upgrades belong to the route object and are shared by all
 * its connections, while binary frames are counted per connection. The last function sets up the
 * voice and dictation scripts with this machinery and a generated beep.
 */
#include "routes/voice_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebSocket>
#include <QtEndian>
#include <cmath>

namespace fake {

QString SocketFrame::type() const
{
    if (binary)
        return {};
    // Text that is not a JSON object, or has no string "type", also ends up empty, because each Qt
    // call in the chain falls back to an empty value.
    return QJsonDocument::fromJson(data).object().value(QStringLiteral("type")).toString();
}

SocketStep SocketStep::text(const QJsonObject &frame)
{
    return rawText(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Takes the bytes as they are, so a script can send text that is not valid JSON. The kind stays at
// its default, Text.
SocketStep SocketStep::rawText(const QByteArray &text)
{
    SocketStep step;
    step.data = text;
    return step;
}

SocketStep SocketStep::binary(const QByteArray &bytes)
{
    SocketStep step;
    step.kind = Kind::Binary;
    step.data = bytes;
    return step;
}

SocketStep SocketStep::close(int code, const QString &reason)
{
    SocketStep step;
    step.kind = Kind::Close;
    step.closeCode = code;
    step.reason = reason;
    return step;
}

SocketStep SocketStep::abort()
{
    SocketStep step;
    step.kind = Kind::Abort;
    return step;
}

SocketStep SocketStep::after(int ms) const
{
    // Works on a copy, so the original step keeps its delay. A second call replaces the delay and
    // does not add to it.
    SocketStep step = *this;
    step.delayMs = ms;
    return step;
}

ScriptedSocket::ScriptedSocket(QObject *parent)
    : QObject(parent)
{ }

void ScriptedSocket::install(FakeService &service, Host host, const QString &pattern)
{
    // The service's handler can outlive this object, so it holds a guarded pointer; once the
    // script is gone, new connections are closed at once.
    QPointer<ScriptedSocket> self(this);
    service.webSocket(host, pattern, [self](QWebSocket *socket, const Request &upgrade) {
        if (self)
            self->accept(socket, upgrade);
        else
            socket->close();
    });
}

QStringList ScriptedSocket::types() const
{
    QStringList result;
    for (const SocketFrame &frame : m_frames) {
        if (!frame.binary)
            result.append(frame.type());
    }
    return result;
}

int ScriptedSocket::binaryCount() const
{
    return static_cast<int>(
        std::count_if(m_frames.begin(), m_frames.end(), [](const SocketFrame &frame) { return frame.binary; }));
}

void ScriptedSocket::accept(QWebSocket *socket, const Request &upgrade)
{
    // Appended before the size is read, which makes connection numbers start at 1.
    m_upgrades.append(upgrade);
    m_current = socket;
    const int connection = static_cast<int>(m_upgrades.size());
    // Starts afresh for each connection, unlike `binaryCount()`, which counts over all of them.
    auto binaries = std::make_shared<int>(0);
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket, connection](const QString &text) {
        SocketFrame frame { connection, false, text.toUtf8() };
        m_frames.append(frame);
        // Emitted before the lookup, so a directly connected slot sees the frame before any reply
        // and can still set the steps for it.
        emit frameReceived(frame);
        const auto steps = m_onType.find(frame.type());
        if (steps != m_onType.end())
            run(socket, *steps);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this, socket, connection, binaries](const QByteArray &bytes) {
            SocketFrame frame { connection, true, bytes };
            m_frames.append(frame);
            emit frameReceived(frame);
            // Matches the exact count, so steps registered for 10 run once on a connection, at its
            // tenth binary frame, and not at the twentieth.
            const auto steps = m_onBinary.find(++*binaries);
            if (steps != m_onBinary.end())
                run(socket, *steps);
        });
    // Comes after both handlers are connected, so they are in place before the first scripted step
    // goes out.
    run(socket, m_onConnect);
}

void ScriptedSocket::run(QWebSocket *socket, const QList<SocketStep> &steps)
{
    QPointer<QWebSocket> guard(socket);
    int delay = 0;
    for (const SocketStep &step : steps) {
        // Delays add up along the list. Steps with delays 0, 100 and 0 are due at 0, 100 and 100
        // ms, so a step without a delay still waits for those before it.
        delay += step.delayMs;
        // Holds its own copy of the step, so changing the script later does not affect steps
        // already scheduled. The guard covers a socket deleted in the meantime.
        auto act = [guard, step] {
            if (!guard)
                return;
            switch (step.kind) {
            case SocketStep::Kind::Text:
                guard->sendTextMessage(QString::fromUtf8(step.data));
                break;
            case SocketStep::Kind::Binary:
                guard->sendBinaryMessage(step.data);
                break;
            case SocketStep::Kind::Close:
                guard->close(static_cast<QWebSocketProtocol::CloseCode>(step.closeCode), step.reason);
                break;
            case SocketStep::Kind::Abort:
                guard->abort();
                break;
            }
        };
        // Steps with no delay so far run inside this call, before the frame or connect handler
        // returns; the rest need the event loop.
        if (delay == 0)
            act();
        else
            QTimer::singleShot(delay, socket, act);
    }
}

QByteArray beepWav(int milliseconds)
{
    constexpr int rate = 16000;
    // For the default 300 ms this gives 4800 samples, or 9600 bytes of PCM. The product is an int,
    // so lengths up to 134217 ms fit.
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        // A 440 Hz sine peaking at 8000, about a quarter of the 16-bit range, so the cast cannot
        // overflow.
        const auto value = static_cast<qint16>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        qToLittleEndian<qint16>(value, pcm.data() + 2 * i);
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples. For 9600 bytes of PCM it is 9636, and the whole file
    // is 9644 bytes.
    u32(36 + pcm.size());
    wav.append("WAVEfmt ");
    // The format chunk has 16 bytes of content: PCM, one channel, sample rate, bytes per second
    // (32000), bytes per sample frame, bits per sample. Order and widths are fixed by the WAV
    // layout.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(pcm.size());
    wav.append(pcm);
    return wav;
}

void installVoiceRoutes(FakeService &service)
{
    // The service is the parent, so the script object lives until the service is destroyed.
    auto *voice = new ScriptedSocket(&service);
    voice->onType(QStringLiteral("start_session"),
        { SocketStep::text({ { "type", "session_started" }, { "data", QJsonObject { { "ok", true } } } }) });
    voice->onType(QStringLiteral("ready_for_greeting"), { SocketStep::binary(beepWav()) });
    // The three text frames go out at once and the spoken reply follows 200 ms later.
    voice->onType(QStringLiteral("speech_complete"),
        { SocketStep::text({ { "type", "processing_started" } }),
            SocketStep::text({ { "type", "transcript" },
                { "data",
                    QJsonObject { { "transcript", "What is on my calendar today?" }, { "confidence", 0.93 } } } }),
            SocketStep::text(
                { { "type", "llm_response" }, { "data", QJsonObject { { "text", "You have two meetings today." } } } }),
            SocketStep::binary(beepWav()).after(200) });
    voice->onType(QStringLiteral("interrupt"), { SocketStep::text({ { "type", "interrupt_acknowledged" } }) });
    voice->install(service, Host::Ai, QStringLiteral("/velmorin/ws/:session"));

    // Registered after the conversation route, which would match it too.
    auto *dictation = new ScriptedSocket(&service);
    dictation->onConnect({ SocketStep::text({ { "type", "ready" } }) });
    // Each partial repeats the whole text so far, so a client replaces what it shows and does not
    // append.
    dictation->onBinary(10, { SocketStep::text({ { "type", "partial" }, { "text", "Remind me" } }) });
    dictation->onBinary(20, { SocketStep::text({ { "type", "partial" }, { "text", "Remind me to call" } }) });
    // "transcribing" is sent at once, "final" after 100 ms, and the close takes on the same 100 ms
    // because delays add up.
    dictation->onType(QStringLiteral("stop"),
        { SocketStep::text({ { "type", "transcribing" } }),
            SocketStep::text({ { "type", "final" }, { "text", "Remind me to call the bank." } }).after(100),
            SocketStep::close(1000) });
    dictation->install(service, Host::Ai, QStringLiteral("/velmorin/ws/transcribe"));
}

} // namespace fake
