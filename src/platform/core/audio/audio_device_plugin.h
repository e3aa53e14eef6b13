#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>
#include <optional>

// What the media plugin offers. The plugin is the only binary that links Qt
// Multimedia and libmpv, which map the sound server's client and the codecs
// at load; the client maps it only when voice or dictation first needs a
// device. These are plain interfaces (no QObject) so the plugin needs no copy
// of the client's libraries; AudioCaptureSource and AudioPlaybackSink wrap them.

// The default microphone, opened at the capture format of pcm_format.h.
class PcmInputDevice
{
public:
    virtual ~PcmInputDevice() = default;

    // A default input device exists (all that "may we use it" can mean here).
    virtual bool hasInput() const = 0;
    // Opens the device: an empty text on success, else why it failed. Raw
    // bytes arrive in onData, a failure of the open stream in onError.
    virtual QString open(std::function<void(const QByteArray &)> onData, std::function<void(const QString &)> onError)
        = 0;
    virtual void close() = 0;
};

// A player of one audio file at a time. Callbacks run on the thread that
// created the device.
class ReplyOutputDevice
{
public:
    struct Events
    {
        std::function<void(std::optional<qint64> durationMs)> loaded;
        std::function<void()> ended;
        std::function<void(const QString &)> failed;
    };

    virtual ~ReplyOutputDevice() = default;

    // Loads a file paused; `loaded` or `failed` follows.
    virtual void load(const QString &path, Events events) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // The digest player's controls: hold, move the playhead, read it.
    virtual void pause() { }
    virtual void seek(qint64 positionMs) { Q_UNUSED(positionMs); }
    virtual std::optional<qint64> positionMs() const { return std::nullopt; }
};

// A recorder of one voice note at a time, into a file in the voice-note
// format (AAC-LC .m4a, 128 kbit/s, 44.1 kHz, mono). Callbacks run on the
// thread that created the device.
class VoiceNoteDevice
{
public:
    struct Events
    {
        std::function<void()> started;
        // Once the file is complete (an empty error), or when the recording
        // failed or ended by itself; `writtenPath` is where it went.
        std::function<void(const QString &error, const QString &writtenPath)> ended;
    };

    virtual ~VoiceNoteDevice() = default;

    virtual bool hasInput() const = 0;
    // Starts recording: an empty text when the recorder took the request,
    // else why not (no input, no AAC encoder). `started` or `ended` follows.
    virtual QString start(const QString &path, Events events) = 0;
    // Asks the recorder to finish the file; `ended` follows once it is written.
    virtual void stop() = 0;
};

// The default camera, for one still photo at a time. While started, the
// live picture arrives frame by frame for the client to paint. Callbacks run
// on the thread that created the device.
class CameraDevice
{
public:
    struct Events
    {
        std::function<void(const QImage &)> frame;
        // The photo is written (an empty error) or could not be taken.
        std::function<void(const QString &error, const QString &writtenPath)> captured;
        // The camera stopped working while started.
        std::function<void(const QString &)> failed;
    };

    virtual ~CameraDevice() = default;

    virtual bool hasCamera() const = 0;
    // Starts the live picture: an empty text on success, else why not.
    virtual QString start(Events events) = 0;
    // Takes one photo into `path` (JPEG); `captured` follows.
    virtual void capture(const QString &path) = 0;
    virtual void stop() = 0;
};

// A preview player of one local video file, for the video editor: the
// frame to paint, the position, seek and the playback rate. Callbacks run on
// the thread that created the device.
class VideoPreviewDevice
{
public:
    struct Events
    {
        std::function<void()> ready;
        std::function<void(const QString &)> failed;
        // A new frame, position or playing state.
        std::function<void()> changed;
    };

    virtual ~VideoPreviewDevice() = default;

    // Loads the file paused; `ready` or `failed` follows.
    virtual void open(const QString &path, Events events) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual qint64 positionMs() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setPlaybackRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    virtual QImage currentFrame() const = 0;
};

// A player of one sound or video document, streamed from its web address,
// for the document views. It starts playing by itself once loaded and stays
// on the last frame at the end. The picture, when there is one, is rendered
// into an image the client paints. Callbacks run on the creating thread.
class MediaPlayerDevice
{
public:
    enum class Phase { Loading, Buffering, Ready, Ended, Failed };
    struct Events
    {
        // Any value below changed: phase, playing, duration, position, frame.
        std::function<void()> changed;
    };

    virtual ~MediaPlayerDevice() = default;

    // `address` is a web address or a local file; `withPicture` false plays
    // the sound only.
    virtual void open(const QString &address, bool withPicture, Events events) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual Phase phase() const = 0;
    virtual bool isPlaying() const = 0;
    virtual std::optional<qint64> durationMs() const = 0;
    virtual qint64 positionMs() const = 0;
    // Why it failed; empty otherwise.
    virtual QString error() const = 0;
    // The latest picture; null for sound or before the first frame.
    virtual QImage currentFrame() const = 0;
    // The picture's size as the file gives it; empty while unknown.
    virtual QSize pictureSize() const = 0;
};

class AudioDevicePlugin
{
public:
    virtual ~AudioDevicePlugin() = default;

    virtual std::unique_ptr<PcmInputDevice> createInput() = 0;
    // Null when the player cannot start (then replies cannot be played).
    virtual std::unique_ptr<ReplyOutputDevice> createOutput() = 0;
    virtual std::unique_ptr<VoiceNoteDevice> createVoiceNoteRecorder() = 0;
    virtual std::unique_ptr<CameraDevice> createCamera() = 0;
    virtual std::unique_ptr<VideoPreviewDevice> createVideoPreview() = 0;
    // Null when the player cannot start.
    virtual std::unique_ptr<MediaPlayerDevice> createMediaPlayer() = 0;
};

#define AudioDevicePlugin_iid "client.AudioDevicePlugin/5"
Q_DECLARE_INTERFACE(AudioDevicePlugin, AudioDevicePlugin_iid)
