/*
 * Fetches a token within a time limit, measures the loudness of PCM audio and prepares tokens and
 * URLs for sending or logging. The timed fetch runs the provider in its own coroutine and passes
 * the answer through a TokenWait object, which may disappear first. The other functions are
 * independent and keep no state.
 */
#include "services/voice/voice_common.h"

#include "utils/detached_task.h"
#include "utils/signal_within.h"

#include <QtEndian>
#include <cmath>
#include <stdexcept>

namespace voice {

namespace {
QCoro::Task<void> fetchInto(TokenProvider provider, QPointer<TokenWait> wait)
{
    std::optional<QString> token;
    std::optional<QString> error;
    try {
        token = co_await provider();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // The waiting side destroys the object when its time runs out, which empties this guarded
    // pointer; the late answer is then dropped.
    if (!wait)
        co_return;
    wait->token = std::move(token);
    wait->error = std::move(error);
    // Set before the signal, so a waiter that has not begun to listen can see that the answer is
    // there.
    wait->done = true;
    emit wait->finished();
}
} // namespace

QCoro::Task<TokenWaitResult> tokenWithin(TokenProvider provider, std::chrono::milliseconds timeout)
{
    auto wait = std::make_unique<TokenWait>();
    // The fetch may outlive this wait: it then finds its receiver gone.
    auto fetch = fetchInto(std::move(provider), QPointer<TokenWait>(wait.get()));
    // A QCoro task starts running at once, so a provider that answers without suspending has
    // already emitted finished(). Waiting for the signal then would last until the timeout.
    if (!wait->done) {
        const bool fired = co_await signalWithin(wait.get(), &TokenWait::finished, timeout);
        if (!fired) {
            // Keep the fetch running to its end; it writes nowhere.
            detachTask(std::move(fetch), nullptr, "late token fetch");
            co_return TokenWaitResult { true, std::nullopt };
        }
    }
    // The provider's exception was caught in the fetch coroutine and is raised again here as a
    // runtime_error with the same text.
    if (wait->error)
        throw std::runtime_error(wait->error->toStdString());
    co_return TokenWaitResult { false, wait->token };
}

double rms(const QByteArray &pcm, double divisorSamples)
{
    if (pcm.isEmpty() || divisorSamples <= 0)
        return 0.0;
    double sum = 0.0;
    const char *data = pcm.constData();
    // Five bytes give two samples, at 0 and 2. Samples 16384 and -16384 scale to 0.5 and -0.5;
    // over a divisor of 2 the result is 0.5.
    for (qsizetype at = 0; at + 1 < pcm.size(); at += 2) {
        const double sample = qFromLittleEndian<qint16>(data + at) / 32768.0;
        sum += sample * sample;
    }
    return std::sqrt(sum / divisorSamples);
}

QByteArray encodedToken(const QString &token)
{
    return QUrl::toPercentEncoding(token);
}

QString withoutQuery(const QString &url)
{
    const qsizetype question = url.indexOf(u'?');
    return question < 0 ? url : url.left(question);
}

QString scrubbed(QString text, const QString &token)
{
    // There is nothing to hide, and an empty search text would match between all characters.
    if (token.isEmpty())
        return text;
    // The encoded form is what a quoted URL contains; the plain form is covered by the next
    // replacement.
    text.replace(QString::fromLatin1(encodedToken(token)), QStringLiteral("[REDACTED]"));
    text.replace(token, QStringLiteral("[REDACTED]"));
    return text;
}

} // namespace voice
