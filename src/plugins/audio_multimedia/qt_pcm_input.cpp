/*
 * Captures the default microphone as 16-bit PCM and passes each chunk on as it arrives. open
 * returns an empty string on success or a message to show; from then on data flows from the
 * stream's readyRead to onData, and source errors go to onError. close undoes open and is also run
 * by open itself and by the destructor, so a second open replaces the first.
 */
#include "qt_pcm_input.h"

#include "platform/core/audio/pcm_format.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDebug>
#include <QMediaDevices>

namespace {
QString stateError(QAudio::Error error)
{
    // Empty text means nothing to report; an underrun counts as that and never reaches onError.
    switch (error) {
    case QAudio::NoError:
        return {};
    case QAudio::OpenError:
        return QStringLiteral("The microphone could not be opened");
    case QAudio::IOError:
        return QStringLiteral("The microphone stopped delivering audio");
    case QAudio::UnderrunError:
        return {};
    case QAudio::FatalError:
        return QStringLiteral("The microphone failed");
    }
    return QStringLiteral("The microphone failed");
}
} // namespace

QtPcmInput::QtPcmInput() = default;

QtPcmInput::~QtPcmInput()
{
    close();
}

bool QtPcmInput::hasInput() const
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

QString QtPcmInput::open(std::function<void(const QByteArray &)> onData, std::function<void(const QString &)> onError)
{
    close();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return QStringLiteral("No audio input device");
    QAudioFormat format;
    format.setSampleRate(pcm::kSampleRate);
    format.setChannelCount(pcm::kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    // The bytes are handed on unconverted, so the device must offer exactly this format.
    if (!device.isFormatSupported(format))
        return QStringLiteral("The microphone does not offer 16-bit mono audio at 16 kHz");
    // Gain control, echo cancellation and noise suppression are the sound
    // server's on this platform; the source has no switch for them.
    qDebug().noquote() << "[Audio] Capture processing (gain, echo, noise) is left to the sound server";
    m_context = std::make_unique<QObject>();
    m_source = std::make_unique<QAudioSource>(device, format);
    QObject::connect(m_source.get(), &QAudioSource::stateChanged, m_context.get(), [this, onError](QAudio::State) {
        if (!m_source)
            return;
        const QString error = stateError(m_source->error());
        if (!error.isEmpty())
            onError(error);
    });
    // The source owns the stream it returns, so m_stream is never deleted here.
    m_stream = m_source->start();
    if (!m_stream || m_source->error() != QAudio::NoError) {
        // Read before close(), which destroys the source holding the error.
        const QString error = stateError(m_source->error());
        close();
        return error.isEmpty() ? QStringLiteral("The microphone could not be opened") : error;
    }
    QObject::connect(m_stream, &QIODevice::readyRead, m_context.get(), [this, onData] {
        if (m_stream)
            onData(m_stream->readAll());
    });
    return {};
}

void QtPcmInput::close()
{
    // The context goes first, so the state change that stop() causes is not reported.
    m_context.reset();
    if (m_source)
        m_source->stop();
    m_stream = nullptr;
    m_source.reset();
}
