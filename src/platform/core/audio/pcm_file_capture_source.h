#pragma once

#include "platform/core/audio/audio_capture_source.h"

#include <QByteArray>
#include <QTimer>

// A microphone that plays back a recording: raw 16-bit mono 16 kHz PCM, or a
// PCM WAV file of that format. Once the recording is out it goes on with
// silence, as a real microphone in a quiet room would, until it is stopped.
// Used by the tests and the bench on machines without a sound device.
class PcmFileCaptureSource : public AudioCaptureSource
{
    Q_OBJECT
public:
    enum class Pacing {
        RealTime, // one chunk every 100 ms, as a device delivers
        AsFastAsPossible, // one chunk per turn of the event loop
    };

    explicit PcmFileCaptureSource(Pacing pacing = Pacing::RealTime, QObject *parent = nullptr);

    // Reads the file; false with errorString() when it is missing or is a
    // WAV file of another format.
    bool load(const QString &path);
    // Raw PCM of the capture format.
    void setPcm(QByteArray pcm);
    QByteArray pcm() const { return m_pcm; }

    // How the source answers availability(), so tests can play a missing or
    // refused microphone.
    void setAvailability(Availability availability) { m_availability = availability; }
    // The next start fails with this text.
    void failNextStart(const QString &error) { m_startError = error; }
    // Fails the open stream now, as an unplugged device would.
    void failStream(const QString &error) { fail(error); }

    Availability availability() const override { return m_availability; }
    // Bytes of the recording already delivered since the last start.
    qsizetype position() const { return m_position; }

signals:
    // The last sample of the recording went out (silence follows).
    void recordingFinished();

protected:
    QString openDevice() override;
    void closeDevice() override;

private:
    void emitNext();

    Pacing m_pacing;
    QByteArray m_pcm;
    qsizetype m_position = 0;
    bool m_finished = false;
    Availability m_availability = Availability::Available;
    QString m_startError;
    QString m_loadError;
    QTimer m_timer;
};
