#include "platform/core/audio/audio_capture_source.h"

#include "platform/core/audio/microphone_activity.h"
#include "platform/core/audio/pcm_format.h"

AudioCaptureSource::AudioCaptureSource(QObject *parent)
    : QObject(parent)
{ }

// The derived device is already gone here; its own members released it. The
// count must still come down, or the microphone would read as live for ever.
AudioCaptureSource::~AudioCaptureSource()
{
    if (m_open)
        MicrophoneActivity::instance().lower();
}

bool AudioCaptureSource::start()
{
    if (m_open)
        return true;
    m_remainder.clear();
    const QString error = openDevice();
    if (!error.isEmpty()) {
        m_error = error;
        // A half-opened device is released before we report.
        closeDevice();
        return false;
    }
    m_error.clear();
    m_open = true;
    MicrophoneActivity::instance().raise();
    emit openChanged(true);
    return true;
}

void AudioCaptureSource::stop()
{
    if (!m_open)
        return;
    closeDevice();
    markClosed();
}

void AudioCaptureSource::markClosed()
{
    m_open = false;
    m_remainder.clear();
    MicrophoneActivity::instance().lower();
    emit openChanged(false);
}

void AudioCaptureSource::deliver(const QByteArray &bytes)
{
    if (!m_open)
        return;
    m_remainder.append(bytes);
    qsizetype offset = 0;
    while (m_open && m_remainder.size() - offset >= pcm::kChunkBytes) {
        const QByteArray piece = m_remainder.mid(offset, pcm::kChunkBytes);
        offset += pcm::kChunkBytes;
        emit chunk(piece);
    }
    // A receiver may have stopped us meanwhile, which already emptied the rest.
    if (m_open)
        m_remainder.remove(0, offset);
}

void AudioCaptureSource::fail(const QString &error)
{
    if (!m_open)
        return;
    m_error = error;
    closeDevice();
    markClosed();
    emit failed(error);
}
