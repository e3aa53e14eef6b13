#pragma once

#include "platform/core/audio/audio_capture_source.h"
#include "platform/core/audio/pcm_format.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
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
    void failNextStart(const QString &error) { m_startError = error; }
    void push(const QByteArray &bytes) { deliver(bytes); }
    void breakStream(const QString &error) { fail(error); }
    int starts() const { return m_starts; }

protected:
    QString openDevice() override
    {
        ++m_starts;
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
    for (int i = 0; i + 1 < bytes; i += 2) {
        const int sample = i / 2;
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
    if (QProcess::execute(espeak, { QStringLiteral("-w"), raw, words }) != 0)
        return { {}, QStringLiteral("espeak-ng failed") };
    if (QProcess::execute(sox,
            { raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                QStringLiteral("-b"), QStringLiteral("16"), out })
        != 0)
        return { {}, QStringLiteral("sox failed") };
    return { out, {} };
}

} // namespace voicetest
