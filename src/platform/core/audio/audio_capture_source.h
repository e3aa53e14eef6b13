#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// A microphone as the services see it: 16-bit mono PCM at 16 kHz (see
// pcm_format.h), opened and closed on demand, delivered in whole chunks of
// 100 ms. The real device lives in the audio plugin; tests and the bench read
// a PCM file instead. Opening and closing go through this base class so the
// process-wide MicrophoneActivity count is always right.
class AudioCaptureSource : public QObject
{
    Q_OBJECT
public:
    enum class Availability {
        Available,
        Denied, // a device exists but refuses us
        Unavailable, // no input device, or the audio plugin is missing
    };

    explicit AudioCaptureSource(QObject *parent = nullptr);
    ~AudioCaptureSource() override;

    // Whether the microphone may be used now; asking never opens it.
    virtual Availability availability() const = 0;
    bool hasPermission() const { return availability() == Availability::Available; }

    // Opens the microphone; false with errorString() set when it cannot.
    // Starting an open source does nothing and succeeds.
    bool start();
    // Closes it and drops a partial chunk; closing a closed source is a no-op.
    void stop();
    bool isOpen() const { return m_open; }
    QString errorString() const { return m_error; }

signals:
    void chunk(const QByteArray &pcm);
    // The stream failed after it opened; the source is closed by then.
    void failed(const QString &error);
    void openChanged(bool open);

protected:
    // Opens the device: an empty text on success, else what went wrong.
    virtual QString openDevice() = 0;
    virtual void closeDevice() = 0;

    // Raw bytes from the device: cut into whole chunks, never splitting a
    // sample; the rest waits for the next delivery.
    void deliver(const QByteArray &bytes);
    // A failure of the open stream: closes the source and reports it.
    void fail(const QString &error);

private:
    void markClosed();

    bool m_open = false;
    QString m_error;
    QByteArray m_remainder;
};
