/*
 * Feeds a recording from memory to the capture interface in chunks of fixed size, driven by a
 * timer. A file is checked and reduced to bare samples when it is loaded; opening then rewinds to
 * the start and runs the timer until the source is closed. A failed load is remembered and refuses
 * each open until a later load succeeds.
 */
#include "platform/core/audio/pcm_file_capture_source.h"

#include "platform/core/audio/pcm_format.h"

#include <QFile>
#include <QtEndian>
#include <variant>

namespace {
quint16 readU16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 readU32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The samples of a WAV file in the capture format, or an error text.
std::variant<QByteArray, QString> wavSamples(const QByteArray &file)
{
    bool formatSeen = false;
    // Skips the 12-byte header: "RIFF", a size and "WAVE". Each block after it has a 4-byte name
    // and a 4-byte size.
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = readU32(file, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > file.size())
                return QStringLiteral("truncated fmt block");
            const quint16 format = readU16(file, body);
            const quint16 channels = readU16(file, body + 2);
            const quint32 rate = readU32(file, body + 4);
            const quint16 bits = readU16(file, body + 14);
            if (format != 1 || channels != pcm::kChannels || rate != pcm::kSampleRate || bits != 16)
                return QStringLiteral("not 16-bit mono 16 kHz PCM (format %1, %2 channels, %3 Hz, %4 bits)")
                    .arg(format)
                    .arg(channels)
                    .arg(rate)
                    .arg(bits);
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen)
                return QStringLiteral("data before the fmt block");
            // Writers that stream set an oversized length; take what is there.
            return file.mid(body, std::min<qsizetype>(size, file.size() - body));
        }
        // Blocks are padded to an even length. A 5-byte block at 12 has its body at 20, so the
        // next block starts at 20 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    return QStringLiteral("no data block");
}
} // namespace

PcmFileCaptureSource::PcmFileCaptureSource(Pacing pacing, QObject *parent)
    : AudioCaptureSource(parent)
    , m_pacing(pacing)
{
    m_timer.setInterval(pacing == Pacing::RealTime ? pcm::kChunkMs : 0);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PcmFileCaptureSource::emitNext);
}

bool PcmFileCaptureSource::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    // Without both marks the bytes are taken as raw samples, with no check of their format.
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WAVE") {
        auto samples = wavSamples(data);
        if (auto *error = std::get_if<QString>(&samples)) {
            m_loadError = *error;
            return false;
        }
        setPcm(std::get<QByteArray>(samples));
    } else {
        setPcm(data);
    }
    m_loadError.clear();
    return true;
}

void PcmFileCaptureSource::setPcm(QByteArray pcm)
{
    m_pcm = std::move(pcm);
}

QString PcmFileCaptureSource::openDevice()
{
    if (!m_loadError.isEmpty())
        return m_loadError;
    if (m_availability == Availability::Unavailable)
        return QStringLiteral("No audio input device");
    if (m_availability == Availability::Denied)
        return QStringLiteral("Microphone access denied");
    // Handed out once and cleared, so only one start fails. If a check above refuses first, the
    // text is kept for a later start.
    if (!m_startError.isEmpty())
        return std::exchange(m_startError, QString());
    m_position = 0;
    m_finished = false;
    m_timer.start();
    return {};
}

void PcmFileCaptureSource::closeDevice()
{
    m_timer.stop();
}

void PcmFileCaptureSource::emitNext()
{
    QByteArray piece = m_pcm.mid(m_position, pcm::kChunkBytes);
    m_position += piece.size();
    // With 7000 bytes the chunks take 3200, 3200 and 600, the last filled up with 2600 zero bytes,
    // and the third one finishes. An empty recording finishes on its first, silent chunk.
    const bool justFinished = !m_finished && m_position >= m_pcm.size();
    if (piece.size() < pcm::kChunkBytes)
        piece.append(QByteArray(pcm::kChunkBytes - piece.size(), '\0'));
    deliver(piece);
    // Checked after deliver(), so a source that was closed during the delivery does not announce
    // an end.
    if (justFinished && isOpen()) {
        m_finished = true;
        emit recordingFinished();
    }
}
