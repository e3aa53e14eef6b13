#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

namespace fake {

// One frame a client sent on a scripted socket.
struct SocketFrame
{
    int connection = 0; // 1 for the first socket the script accepted
    bool binary = false;
    QByteArray data;

    // The "type" of a JSON text frame, else empty.
    QString type() const;
};

// One thing the server does on a scripted socket.
struct SocketStep
{
    enum class Kind { Text, Binary, Close, Abort };
    Kind kind = Kind::Text;
    QByteArray data;
    int closeCode = 1000;
    QString reason;
    int delayMs = 0; // wait before this step (the steps after it wait too)

    static SocketStep text(const QJsonObject &frame);
    static SocketStep rawText(const QByteArray &text);
    static SocketStep binary(const QByteArray &bytes);
    static SocketStep close(int code, const QString &reason = {});
    // Drops the TCP connection without a close frame.
    static SocketStep abort();
    SocketStep after(int ms) const;
};

// A WebSocket route that answers by script: steps run when the client
// connects, when a text frame of a given "type" arrives, or when its N-th
// binary frame arrives. Every frame received is recorded.
class ScriptedSocket : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedSocket(QObject *parent = nullptr);

    void install(FakeService &service, Host host, const QString &pattern);

    void onConnect(QList<SocketStep> steps) { m_onConnect = std::move(steps); }
    void onType(const QString &type, QList<SocketStep> steps) { m_onType[type] = std::move(steps); }
    // After the client's N-th binary frame on a connection (1-based).
    void onBinary(int count, QList<SocketStep> steps) { m_onBinary[count] = std::move(steps); }

    QList<SocketFrame> frames() const { return m_frames; }
    QStringList types() const; // the text frames' types in order
    int binaryCount() const;
    QList<Request> upgrades() const { return m_upgrades; }
    int connections() const { return m_upgrades.size(); }
    // The server side of the newest connection (null when it closed).
    QWebSocket *current() const { return m_current; }

signals:
    void frameReceived(const fake::SocketFrame &frame);

private:
    void accept(QWebSocket *socket, const Request &upgrade);
    void run(QWebSocket *socket, const QList<SocketStep> &steps);

    QList<SocketStep> m_onConnect;
    QHash<QString, QList<SocketStep>> m_onType;
    QHash<int, QList<SocketStep>> m_onBinary;
    QList<SocketFrame> m_frames;
    QList<Request> m_upgrades;
    QPointer<QWebSocket> m_current;
};

// A short WAV beep (16-bit mono 16 kHz) for spoken replies.
QByteArray beepWav(int milliseconds = 300);

// The demo's voice conversation and dictation sockets on the AI host.
void installVoiceRoutes(FakeService &service);

} // namespace fake
