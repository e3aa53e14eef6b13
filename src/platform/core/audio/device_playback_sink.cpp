/*
 * Plays one file at a time through the plugin's player, turning its callbacks into sink states and
 * an awaitable open(). Each open() takes a new generation number and loads with callbacks bound to
 * it; the first outcome settles the load and wakes the waiting coroutine. play() works from Ready,
 * which open() reaches on success and pause() returns to. stop() also raises the generation, so
 * late callbacks for the old file are ignored.
 */
#include "platform/core/audio/device_playback_sink.h"

#include "platform/core/audio/audio_plugin_loader.h"
#include "utils/signal_within.h"

#include <QPointer>
#include <QTimer>

namespace {
// A reply that never loads must not hold the conversation for ever.
constexpr auto kLoadTimeout = std::chrono::seconds(10);
} // namespace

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
        // True is returned just for the report that settles the load; a stale or second report
        // gets false and changes nothing.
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
    events.loaded = [settle](std::optional<qint64> durationMs) { settle(true, durationMs.value_or(-1), {}); };
    events.ended = [self, generation] {
        if (self && self->m_generation == generation && self->state() == State::Playing)
            self->setState(State::Completed);
    };
    events.failed = [self, generation, settle](QString error) {
        // A failure that settles the load is left to open(), which throws it; going on would
        // report it twice.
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
    const int generation = ++m_generation;
    m_loadSettled = false;
    m_errorBeforePlay.reset();
    setState(State::Loading);
    output->load(path, eventsFor(generation));
    // The device may call back from inside load(), before anything waits for the signal. The
    // stored outcome is then used directly, since waiting would miss it and run into the timeout.
    if (!m_loadSettled) {
        const bool loaded = co_await signalWithin(this, &DevicePlaybackSink::loadFinished, kLoadTimeout);
        if (!loaded && m_generation == generation) {
            // Marks the load as settled, so a late `loaded` cannot move the sink to Ready after
            // the caller was told it failed.
            m_loadSettled = true;
            setState(State::Idle);
            throw AudioPlaybackError("The player did not load the file in time");
        }
    }
    // The wait may have ended on a newer file's load, whose result must not be taken for this one.
    // An open cut short by stop() ends here too.
    if (m_generation != generation)
        throw AudioPlaybackError("A newer reply replaced this one");
    if (!m_loadOk)
        throw AudioPlaybackError(m_loadError.toStdString());
    // An unknown length was stored as -1 and zero is treated alike: both give no duration, while
    // 3200 gives 3200 ms.
    if (m_loadDurationMs <= 0)
        co_return std::nullopt;
    co_return std::chrono::milliseconds(m_loadDurationMs);
}

void DevicePlaybackSink::setVolume(double volume)
{
    // Creates the player if needed, so the volume can be set before the first open().
    if (ReplyOutputDevice *output = device())
        output->setVolume(volume);
}

void DevicePlaybackSink::play()
{
    if (state() != State::Ready || !m_device)
        return;
    // Set before the device starts, because `ended` counts only in the Playing state and could
    // arrive from within play().
    setState(State::Playing);
    if (m_errorBeforePlay) {
        // Told on the next turn, once the caller watches for it.
        const int generation = m_generation;
        const QString error = *std::exchange(m_errorBeforePlay, std::nullopt);
        QTimer::singleShot(0, this, [this, generation, error] {
            // A stop() or another open() since then makes this error stale.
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
    // Raised before the device stops, so anything it reports while stopping already counts as old.
    ++m_generation;
    if (m_device)
        m_device->stop();
    setState(State::Idle);
}

void DevicePlaybackSink::pause()
{
    if (state() != State::Playing || !m_device)
        return;
    m_device->pause();
    // Ready doubles as the paused state: play() accepts it and the device resumes. A failure while
    // paused is therefore held until the next play().
    setState(State::Ready);
}

void DevicePlaybackSink::seek(std::chrono::milliseconds position)
{
    // A negative position is clamped, so -500 ms seeks to the start.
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
