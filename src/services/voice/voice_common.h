#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// Pieces both voice services share: the token source they are given, the
// level of a chunk, and the forms of a socket URL that may be logged.
namespace voice {

// Gives the access token that opens a socket, or none.
using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

// The token within `timeout`: none when the wait ran out (a late token is
// dropped), the provider's answer otherwise. Throws what the provider threw.
struct TokenWaitResult
{
    bool timedOut = false;
    std::optional<QString> token;
};
QCoro::Task<TokenWaitResult> tokenWithin(TokenProvider provider, std::chrono::milliseconds timeout);

// Root mean square of the 16-bit little-endian samples, scaled to 0..1, over
// `divisorSamples` samples (a trailing odd byte is not a sample).
double rms(const QByteArray &pcm, double divisorSamples);

// The token as it may travel in a query: every reserved character encoded,
// so "+", "/" and "=" arrive as sent.
QByteArray encodedToken(const QString &token);

// A socket URL without its query: the only form that reaches a log line.
QString withoutQuery(const QString &url);

// `text` with every form of the token taken out, for error texts that may
// quote the URL back.
QString scrubbed(QString text, const QString &token);

} // namespace voice

// Carries a provider's answer to the waiting coroutine (internal to tokenWithin).
class TokenWait : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    std::optional<QString> token;
    std::optional<QString> error;

signals:
    void finished();
};

// Settles once when a socket opens or fails to (internal to SpeechService).
class SocketOpenWait : public QObject
{
    Q_OBJECT
public:
    // The first answer holds: an error after the socket opened is the
    // stream's to report.
    void settle(bool isOpen, const QString &why)
    {
        if (done)
            return;
        done = true;
        opened = isOpen;
        error = why;
        emit settled();
    }

    bool done = false;
    bool opened = false;
    QString error;

signals:
    void settled();
};
