/*
 * Connects the capture, playback and voice-note interfaces to devices made by one audio plugin,
 * which is looked up once and then cached, whether it loaded or not. Each wrapper creates its
 * device on first need, so constructing a wrapper loads nothing. Reports come back through
 * callbacks that hold a QPointer and, for playback and voice notes, a generation number; raising
 * that number voids the reports of an earlier file or recording. In playback, open() has to reach
 * Ready before play() has an effect.
 */
#include "platform/core/audio/on_demand_audio.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/plugin_files.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QPluginLoader>
#include <QTimer>

namespace {
struct LoaderState
{
    std::optional<QStringList> folders;
    std::unique_ptr<QPluginLoader> loader;
    AudioDevicePlugin *plugin = nullptr;
    QString error;
    bool tried = false;
};

LoaderState &state()
{
    static LoaderState s;
    return s;
}

// A reply that never loads must not hold the conversation for ever.
constexpr auto kLoadTimeout = std::chrono::seconds(10);
} // namespace

AudioDevicePlugin *AudioPluginLoader::plugin(QString *error)
{
    LoaderState &s = state();
    if (!s.tried) {
        // Set before the attempt, so a failure is remembered too: later calls return null with the
        // same reason and do not search the disk or log again.
        s.tried = true;
        const QStringList folders = s.folders.value_or(QStringList { QCoreApplication::applicationDirPath() });
        QString path;
        for (const QString &folder : folders) {
            path = pluginFileIn(folder, AudioPluginLoader::kPluginName);
            // The first folder that has the file wins. If that file then fails to load, the
            // folders after it are not tried.
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty()) {
            s.error = QStringLiteral("no %1 in %2").arg(QLatin1String(kPluginName), folders.join(QStringLiteral(", ")));
        } else {
            s.loader = std::make_unique<QPluginLoader>(path);
            // The cast gives null both when the library does not load and when its root object
            // does not implement the interface.
            s.plugin = qobject_cast<AudioDevicePlugin *>(s.loader->instance());
            if (!s.plugin)
                s.error = s.loader->errorString();
        }
        if (!s.plugin)
            qWarning().noquote() << "[Audio] The audio plugin could not load:" << s.error;
    }
    if (error)
        *error = s.error;
    return s.plugin;
}

void AudioPluginLoader::setFoldersForTesting(const QStringList &folders)
{
    LoaderState &s = state();
    s.folders = folders;
    s.tried = false;
    s.plugin = nullptr;
    s.error.clear();
    // The loader stays: a plugin is never unloaded while devices may live.
    if (s.loader)
        std::ignore = s.loader.release();
}

DeviceCaptureSource::DeviceCaptureSource(QObject *parent)
    : AudioCaptureSource(parent)
{ }

// Closes the device here because a virtual call from the base destructor no longer reaches
// closeDevice() of this class.
DeviceCaptureSource::~DeviceCaptureSource()
{
    if (m_device)
        m_device->close();
}

// Const because availability() needs it, hence the mutable member. Without a plugin nothing is
// stored, and each call asks the loader's cached answer again.
PcmInputDevice *DeviceCaptureSource::device() const
{
    if (!m_device) {
        if (AudioDevicePlugin *plugin = AudioPluginLoader::plugin())
            m_device = plugin->createInput();
    }
    return m_device.get();
}

AudioCaptureSource::Availability DeviceCaptureSource::availability() const
{
    PcmInputDevice *input = device();
    return input && input->hasInput() ? Availability::Available : Availability::Unavailable;
}

QString DeviceCaptureSource::openDevice()
{
    QString error;
    // Asked ahead of device() only to get the reason text; device() itself reports no more than
    // null.
    if (!AudioPluginLoader::plugin(&error))
        return QStringLiteral("Audio support is not installed (%1)").arg(error);
    PcmInputDevice *input = device();
    if (!input || !input->hasInput())
        return QStringLiteral("No audio input device");
    QPointer<DeviceCaptureSource> self(this);
    return input->open(
        [self](const QByteArray &bytes) {
            if (self)
                self->deliver(bytes);
        },
        [self](const QString &failure) {
            if (self)
                self->fail(failure);
        });
}

void DeviceCaptureSource::closeDevice()
{
    if (m_device)
        m_device->close();
}

DevicePlaybackSink::DevicePlaybackSink(QObject *parent)
    : AudioPlaybackSink(parent)
{ }

DevicePlaybackSink::~DevicePlaybackSink()
{
    if (m_device)
        m_device->stop();
}

ReplyOutputDevice *DevicePlaybackSink::device()
{
    if (!m_device) {
        if (AudioDevicePlugin *plugin = AudioPluginLoader::plugin())
            m_device = plugin->createOutput();
    }
    return m_device.get();
}

ReplyOutputDevice::Events DevicePlaybackSink::eventsFor(int generation)
{
    QPointer<DevicePlaybackSink> self(this);
    // The device may report more than once while loading (loaded, then an
    // error of its output): the open settles on the first, once.
    auto settle = [self, generation](bool ok, qint64 durationMs, QString error) {
        if (!self || self->m_generation != generation || self->m_loadSettled)
            return false;
        self->m_loadSettled = true;
        self->m_loadOk = ok;
        self->m_loadDurationMs = durationMs;
        self->m_loadError = error;
        self->setState(ok ? State::Ready : State::Idle);
        emit self->loadFinished(generation, ok, durationMs, error);
        return true;
    };
    ReplyOutputDevice::Events events;
    // An unknown duration travels as -1, which open() turns into nullopt.
    events.loaded = [settle](std::optional<qint64> durationMs) { settle(true, durationMs.value_or(-1), {}); };
    events.ended = [self, generation] {
        if (self && self->m_generation == generation && self->state() == State::Playing)
            self->setState(State::Completed);
    };
    events.failed = [self, generation, settle](QString error) {
        // A failure that settles the load ends here, as open() throws it. One that comes after a
        // successful load goes on below, where the state decides whether it is held back or
        // signalled.
        if (!self || self->m_generation != generation || settle(false, -1, error))
            return;
        if (self->state() == State::Ready) {
            // Not playing yet: the failure is reported once someone plays it.
            self->m_errorBeforePlay = error;
            return;
        }
        self->setState(State::Idle);
        emit self->playbackError(error);
    };
    return events;
}

QCoro::Task<std::optional<std::chrono::milliseconds>> DevicePlaybackSink::open(QString path)
{
    ReplyOutputDevice *output = device();
    if (!output)
        throw AudioPlaybackError("Audio playback is not available");
    // The generation and the cleared flags must be in place before load(), because the device may
    // report from inside that call.
    const int generation = ++m_generation;
    m_loadSettled = false;
    m_errorBeforePlay.reset();
    setState(State::Loading);
    output->load(path, eventsFor(generation));
    // A report made inside load() has already emitted loadFinished, so waiting for it now would
    // only run into the time limit.
    if (!m_loadSettled) {
        const auto result = co_await qCoro(this, &DevicePlaybackSink::loadFinished, kLoadTimeout);
        if (!result && m_generation == generation) {
            // Marks the load as settled so that a late loaded report cannot move the sink to Ready
            // after the caller was told it failed.
            m_loadSettled = true;
            setState(State::Idle);
            throw AudioPlaybackError("The player did not load the file in time");
        }
    }
    // The wait ends on loadFinished of any generation, and stop() raises the number too, so the
    // result members may belong to another file. Check this before reading them.
    if (m_generation != generation)
        throw AudioPlaybackError("A newer reply replaced this one");
    if (!m_loadOk)
        throw AudioPlaybackError(m_loadError.toStdString());
    if (m_loadDurationMs <= 0)
        co_return std::nullopt;
    co_return std::chrono::milliseconds(m_loadDurationMs);
}

void DevicePlaybackSink::setVolume(double volume)
{
    if (ReplyOutputDevice *output = device())
        output->setVolume(volume);
}

void DevicePlaybackSink::play()
{
    if (state() != State::Ready || !m_device)
        return;
    // Set before the device plays: the ended callback is dropped unless the state is Playing, even
    // if it comes from inside play().
    setState(State::Playing);
    if (m_errorBeforePlay) {
        // Told on the next turn, once the caller watches for it.
        const int generation = m_generation;
        const QString error = *std::exchange(m_errorBeforePlay, std::nullopt);
        QTimer::singleShot(0, this, [this, generation, error] {
            // A stop() or a new open() within that turn raises the generation, and the old error
            // then lapses.
            if (m_generation != generation || state() != State::Playing)
                return;
            setState(State::Idle);
            emit playbackError(error);
        });
        return;
    }
    m_device->play();
}

void DevicePlaybackSink::stop()
{
    // Raised first, so whatever the device reports while it stops counts as outdated and cannot
    // change the state set below.
    ++m_generation;
    if (m_device)
        m_device->stop();
    setState(State::Idle);
}

DeviceVoiceNoteRecorder::DeviceVoiceNoteRecorder(QObject *parent)
    : VoiceNoteRecorder(parent)
{ }

DeviceVoiceNoteRecorder::~DeviceVoiceNoteRecorder() = default;

VoiceNoteDevice *DeviceVoiceNoteRecorder::device()
{
    if (!m_device) {
        if (AudioDevicePlugin *plugin = AudioPluginLoader::plugin())
            m_device = plugin->createVoiceNoteRecorder();
    }
    return m_device.get();
}

QCoro::Task<bool> DeviceVoiceNoteRecorder::hasPermission()
{
    // No permission prompt here: a present default input is all it can mean.
    VoiceNoteDevice *recorder = device();
    co_return recorder && recorder->hasInput();
}

QString DeviceVoiceNoteRecorder::beginRecording(const QString &path)
{
    QString error;
    if (!AudioPluginLoader::plugin(&error))
        return QStringLiteral("Audio support is not installed (%1)").arg(error);
    VoiceNoteDevice *recorder = device();
    if (!recorder || !recorder->hasInput())
        return QStringLiteral("No audio input device");
    QPointer<DeviceVoiceNoteRecorder> self(this);
    const int generation = ++m_generation;
    VoiceNoteDevice::Events events;
    events.started = [self, generation] {
        if (self && self->m_generation == generation)
            self->deviceStarted();
    };
    events.ended = [self, generation](const QString &failure, const QString &writtenPath) {
        if (self && self->m_generation == generation)
            self->deviceEnded(failure, writtenPath);
    };
    return recorder->start(path, std::move(events));
}

// Leaves the generation alone, as the device's final report with the written path still has to get
// through.
void DeviceVoiceNoteRecorder::endRecording()
{
    if (m_device)
        m_device->stop();
}

void DeviceVoiceNoteRecorder::abortRecording()
{
    // Destroying the device tears its pipeline down and frees the microphone.
    ++m_generation;
    m_device.reset();
}

// Goes back to Ready, not to a state of its own, so that play() accepts the sink again and resumes
// it.
void DevicePlaybackSink::pause()
{
    if (state() != State::Playing || !m_device)
        return;
    m_device->pause();
    setState(State::Ready);
}

void DevicePlaybackSink::seek(std::chrono::milliseconds position)
{
    // Negative targets are clamped: -500 ms seeks to 0. In other states, such as Loading or
    // Completed, the call does nothing.
    if (m_device && (state() == State::Ready || state() == State::Playing))
        m_device->seek(qMax<qint64>(0, position.count()));
}

std::optional<std::chrono::milliseconds> DevicePlaybackSink::position() const
{
    if (!m_device)
        return std::nullopt;
    const std::optional<qint64> ms = m_device->positionMs();
    return ms ? std::optional(std::chrono::milliseconds(*ms)) : std::nullopt;
}
