/*
 * Records the default microphone into an MPEG-4 file with AAC audio. start checks the device and
 * the encoder, builds the session and begins recording; stop only asks the recorder to finish, and
 * the result comes through events.ended. The state and error handlers share a flag so that one
 * recording ends with one report. The pipeline stays after stop until the next start or the
 * destructor releases it.
 */
#include "qt_voice_note_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QDebug>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

namespace {
// 128000 bits per second are 16000 bytes, so a minute of audio takes about 960 kB.
constexpr int kBitRate = 128000;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 1;
} // namespace

QtVoiceNoteRecorder::QtVoiceNoteRecorder() = default;

QtVoiceNoteRecorder::~QtVoiceNoteRecorder()
{
    release();
}

bool QtVoiceNoteRecorder::hasInput() const
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

QString QtVoiceNoteRecorder::start(const QString &path, Events events)
{
    // A recording still running is ended here without a report, because release cuts the signals
    // before it stops the recorder.
    release();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return QStringLiteral("No audio input device");
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    if (!format.isSupported(QMediaFormat::Encode))
        return QStringLiteral("This system has no AAC encoder for voice notes");
    // Gain control, echo cancellation and noise suppression are the sound
    // server's on this platform; the recorder has no switch for them.
    qDebug().noquote() << "[Audio] Voice-note processing (gain, echo, noise) is left to the sound server";

    m_context = std::make_unique<QObject>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_input = std::make_unique<QAudioInput>(device);
    m_recorder = std::make_unique<QMediaRecorder>();
    m_session->setAudioInput(m_input.get());
    m_session->setRecorder(m_recorder.get());
    m_recorder->setMediaFormat(format);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder->setAudioBitRate(kBitRate);
    m_recorder->setAudioSampleRate(kSampleRate);
    m_recorder->setAudioChannelCount(kChannels);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));

    QMediaRecorder *recorder = m_recorder.get();
    // Reported once: the first of "it records", "it stopped" or "it failed".
    auto ended = std::make_shared<bool>(false);
    // The handlers hold copies of events and share the flag, so they do not depend on any member
    // of this object. The path handed over is the recorder's actual location, which may differ
    // from the requested one.
    QObject::connect(recorder, &QMediaRecorder::recorderStateChanged, m_context.get(),
        [recorder, events, ended](QMediaRecorder::RecorderState state) {
            if (state == QMediaRecorder::RecordingState && events.started) {
                events.started();
            } else if (state == QMediaRecorder::StoppedState && !*ended) {
                *ended = true;
                const QString error
                    = recorder->error() == QMediaRecorder::NoError ? QString() : recorder->errorString();
                if (events.ended)
                    events.ended(error, recorder->actualLocation().toLocalFile());
            }
        });
    // An error in the middle of a recording is left to the stopped state, which takes its text
    // from the recorder and still names the file.
    QObject::connect(recorder, &QMediaRecorder::errorOccurred, m_context.get(),
        [recorder, events, ended](QMediaRecorder::Error, const QString &text) {
            // A failure before recording began leaves no stopped state to wait for.
            if (*ended || recorder->recorderState() != QMediaRecorder::StoppedState)
                return;
            *ended = true;
            if (events.ended)
                events.ended(text.isEmpty() ? QStringLiteral("The recorder failed") : text, QString());
        });
    recorder->record();
    // An immediate failure is returned instead of sent through ended. If a handler already sent
    // ended during record(), start returns an empty string, so the caller hears of it once.
    if (recorder->error() != QMediaRecorder::NoError && !*ended) {
        // Read before release(), which destroys the recorder.
        const QString error = recorder->errorString();
        release();
        return error.isEmpty() ? QStringLiteral("The recorder failed to start") : error;
    }
    return {};
}

void QtVoiceNoteRecorder::stop()
{
    if (m_recorder)
        m_recorder->stop();
}

void QtVoiceNoteRecorder::release()
{
    // Signals of a pipeline being torn down are no longer reported.
    m_context.reset();
    if (m_recorder)
        m_recorder->stop();
    // The session goes before the recorder and input it was given as raw pointers.
    m_session.reset();
    m_recorder.reset();
    m_input.reset();
}
