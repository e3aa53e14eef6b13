/*
 * Gives voice tests a fake microphone, generated PCM, a spoken WAV and a WebSocket peer that stops
 * reading. Audio goes one way: bytes from tone() or silence() are handed to
 * ScriptedCapture::push(), which passes them to the base class's deliver() as if a device had
 * recorded them. makeUtterance() instead writes files into the caller's temporary directory, so
 * its path is good only while that directory lives. StalledServer needs a running Qt event loop,
 * because it answers from socket signals.
 */
#pragma once

#include "platform/core/audio/audio_capture_source.h"
#include "platform/core/audio/pcm_format.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <optional>

namespace voicetest {

// A microphone the test speaks into chunk by chunk.
class ScriptedCapture : public AudioCaptureSource
{
public:
    Availability availability() const override { return m_availability; }
    void setAvailability(Availability availability) { m_availability = availability; }
    // Takes effect at the next openDevice() only: the error is handed out once and cleared, so the
    // start after the failed one succeeds again.
    void failNextStart(const QString &error) { m_startError = error; }
    void push(const QByteArray &bytes) { deliver(bytes); }
    void breakStream(const QString &error) { fail(error); }
    int starts() const { return m_starts; }

protected:
    QString openDevice() override
    {
        ++m_starts;
        // The returned string is the outcome of the start, and empty means the device opened.
        // std::exchange reads and clears m_startError in one step.
        return std::exchange(m_startError, QString());
    }
    void closeDevice() override { }

private:
    Availability m_availability = Availability::Available;
    QString m_startError;
    int m_starts = 0;
};

// One 100 ms chunk of a 440 Hz sine of the given amplitude (0..1): its
// level is amplitude / sqrt(2).
inline QByteArray tone(double amplitude, int bytes = pcm::kChunkBytes)
{
    QByteArray pcm(bytes, '\0');
    // Writes one little-endian 16-bit sample per step. The bound i + 1 < bytes keeps both bytes
    // inside the buffer, so with an odd size such as 5 two samples are written and the last byte
    // stays zero.
    for (int i = 0; i + 1 < bytes; i += 2) {
        const int sample = i / 2;
        // Amplitude 1 peaks at 32767, the largest qint16, so values up to 1 fit the cast below.
        // The phase comes from the sample index, so every call starts at zero.
        const double value = amplitude * 32767.0 * std::sin(2.0 * M_PI * 440.0 * sample / pcm::kSampleRate);
        qToLittleEndian<qint16>(static_cast<qint16>(value), pcm.data() + i);
    }
    return pcm;
}

inline QByteArray silence(int bytes = pcm::kChunkBytes)
{
    return QByteArray(bytes, '\0');
}

// A short spoken utterance as 16 kHz mono 16-bit WAV, made with espeak-ng and
// sox; none (with the reason) when either tool is missing.
struct Utterance
{
    QString path;
    QString missing;
};

inline Utterance makeUtterance(const QTemporaryDir &dir, const QString &words)
{
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (espeak.isEmpty() || sox.isEmpty())
        return { {}, QStringLiteral("espeak-ng and sox are needed to make the spoken utterance") };
    const QString raw = dir.filePath(QStringLiteral("spoken.wav"));
    const QString out = dir.filePath(QStringLiteral("utterance.wav"));
    // execute() blocks until the tool exits and gives a negative value when it could not start or
    // crashed, so comparing with 0 catches those cases as well as an error exit code.
    if (QProcess::execute(espeak, { QStringLiteral("-w"), raw, words }) != 0)
        return { {}, QStringLiteral("espeak-ng failed") };
    if (QProcess::execute(sox,
            { raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                QStringLiteral("-b"), QStringLiteral("16"), out })
        != 0)
        return { {}, QStringLiteral("sox failed") };
    return { out, {} };
}

// A WebSocket server that accepts the upgrade, sends one text frame and then
// never reads again: the stalled consumer a sender must not grow memory for.
class StalledServer : public QObject
{
public:
    explicit StalledServer(QByteArray firstFrame)
        : m_firstFrame(std::move(firstFrame))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void answer(QTcpSocket *socket) const
    {
        // Once upgraded, incoming data is left unread on purpose; reading it here would drain the
        // socket and end the stall.
        if (socket->property("upgraded").toBool())
            return;
        // The request head may arrive in several pieces, so they are collected in a property of
        // the socket until the blank line that ends the head is seen.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        QByteArray key;
        QByteArray protocol;
        for (const QByteArray &line : request.split('\n')) {
            // Header names are matched in lower case, but the value is cut from the untouched line
            // because the key is case-sensitive. 18 is the length of the prefix, and trimmed()
            // drops the trailing carriage return.
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(18).trimmed();
            if (line.toLower().startsWith("sec-websocket-protocol:"))
                protocol = "Sec-WebSocket-Protocol: " + line.mid(23).trimmed() + "\r\n";
        }
        const QByteArray accept
            = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                  .toBase64();
        // Reply head and first frame go out in one write. 0x81 marks a final text frame, and the
        // next byte is its length: a 5-byte frame is sent as 0x81, 0x05 and the five bytes,
        // unmasked as server frames are.
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: "
            + accept + "\r\n" + protocol + "\r\n" + QByteArray(1, '\x81')
            + QByteArray(1, static_cast<char>(m_firstFrame.size())) + m_firstFrame);
        socket->setProperty("upgraded", true);
        // From here the kernel buffers fill and stay full.
        socket->setReadBufferSize(1);
    }

    QByteArray m_firstFrame; // under 126 bytes: one length byte
    QTcpServer m_server;
};

} // namespace voicetest
