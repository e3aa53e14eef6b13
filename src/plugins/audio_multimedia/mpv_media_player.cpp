/*
 * Plays one document through mpv and mirrors the player's state in plain fields that the getters
 * read without asking mpv. open() configures the handle, creates the software renderer if a
 * picture is wanted, registers the callbacks and then loads the file. mpv calls back on its own
 * threads, so both callbacks only queue work to m_context: drainEvents() turns events into state,
 * and renderFrame() draws into m_frame. Each of them tells the caller through notify(). Apart from
 * the atomic m_renderQueued, the state is touched only on the thread of m_context, and so needs no
 * lock.
 */
#include "mpv_media_player.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <mpv/client.h>
#include <mpv/render.h>
#include <vector>

namespace {
// Property ids of the observed values.
enum : quint64 {
    // Given to mpv with each observed property and handed back as reply_userdata, which
    // drainEvents() switches on.
    kObservePause = 1,
    kObserveDuration,
    kObserveTimePos,
    kObserveCacheWait,
    kObserveEof,
    kObserveWidth,
    kObserveHeight
};

// The software renderer does everything on the CPU: pictures above this are
// scaled down, which the panel never shows larger anyway.
constexpr int kMaxMpvRenderWidth = 1280;
constexpr int kMaxMpvRenderHeight = 720;

void setMpvOption(mpv_handle *handle, const char *name, const char *value)
{
    mpv_set_option_string(handle, name, value);
}
} // namespace

MpvMediaPlayer::MpvMediaPlayer()
    : m_context(std::make_unique<QObject>())
{ }

MpvMediaPlayer::~MpvMediaPlayer()
{
    // Both callbacks are removed before the context goes, as mpv's threads would otherwise queue
    // calls to a deleted object.
    if (m_render) {
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    }
    if (m_handle)
        mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    // Queued wake-ups and renders die with the context, before the handles.
    m_context.reset();
    // The render context goes first: it belongs to the handle's video output.
    if (m_render)
        mpv_render_context_free(m_render);
    if (m_handle)
        mpv_terminate_destroy(m_handle);
}

// Gives the size of the image to render into. 1920x1080 becomes 1280x720; an upright 1080x1920 is
// first scaled to 405x720, and its width is then cut to 400, a multiple of 16 pixels at 4 bytes
// each. An empty size gives a 320x180 stand-by image.
QSize MpvMediaPlayer::renderSizeFor(QSize picture)
{
    if (picture.isEmpty())
        picture = QSize(320, 180);
    QSize size = picture;
    if (size.width() > kMaxMpvRenderWidth || size.height() > kMaxMpvRenderHeight)
        size = picture.scaled(kMaxMpvRenderWidth, kMaxMpvRenderHeight, Qt::KeepAspectRatio);
    // Lines of a multiple of 64 bytes keep the renderer on its fast path.
    const int width = std::max(16, size.width() / 16 * 16);
    return { width, std::max(2, size.height()) };
}

// Nothing clears m_failed again, so play(), pause() and seek() do nothing from here on and phase()
// stays Failed.
void MpvMediaPlayer::fail(const QString &why)
{
    m_failed = true;
    m_error = why;
    // Told on the next turn, once the caller listens.
    QTimer::singleShot(0, m_context.get(), [this] { notify(); });
}

void MpvMediaPlayer::open(const QString &address, bool withPicture, Events events)
{
    m_events = std::move(events);
    // Once a handle exists, another open() only replaces the callbacks; the new address is not
    // loaded.
    if (m_handle)
        return;
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_handle = mpv_create();
    if (!m_handle) {
        fail(QStringLiteral("the player could not start"));
        return;
    }
    // A player of documents, nothing more: no user configuration, scripts,
    // key bindings, on-screen controls or site helpers.
    setMpvOption(m_handle, "terminal", "no");
    setMpvOption(m_handle, "config", "no");
    setMpvOption(m_handle, "load-scripts", "no");
    setMpvOption(m_handle, "ytdl", "no");
    setMpvOption(m_handle, "osc", "no");
    setMpvOption(m_handle, "input-default-bindings", "no");
    setMpvOption(m_handle, "input-vo-keyboard", "no");
    // Keeps mpv running without a file, since the file is loaded only after initialisation.
    setMpvOption(m_handle, "idle", "yes");
    // The end shows the last frame, paused, and play starts over.
    setMpvOption(m_handle, "keep-open", "yes");
    setMpvOption(m_handle, "audio-display", "no");
    // Without a usable sound device the document still plays, silently, instead of losing its
    // audio output.
    setMpvOption(m_handle, "audio-fallback-to-null", "yes");
    setMpvOption(m_handle, "network-timeout", "20");
    setMpvOption(m_handle, "hwdec", "no");
    if (withPicture) {
        // Sends the video to the render context created below instead of a window of mpv's own.
        setMpvOption(m_handle, "vo", "libmpv");
        // The image already has nearly the picture's proportions. Rounding its width can shift
        // them slightly, and mpv would otherwise fill the difference with black bars.
        setMpvOption(m_handle, "keepaspect", "no");
        setMpvOption(m_handle, "sw-fast", "yes");
    } else {
        setMpvOption(m_handle, "vid", "no");
        setMpvOption(m_handle, "vo", "null");
    }
    // The options above are set first because mpv reads settings such as config and load-scripts
    // while it initialises. On failure the handle is kept for the destructor to free.
    if (mpv_initialize(m_handle) < 0) {
        fail(QStringLiteral("the player could not start"));
        return;
    }
    // The render context has to exist before the file is loaded, or mpv finds no video output to
    // draw to.
    if (withPicture) {
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW) },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        if (mpv_render_context_create(&m_render, m_handle, params) < 0) {
            m_render = nullptr;
            fail(QStringLiteral("the video renderer could not start"));
            return;
        }
        mpv_render_context_set_update_callback(
            m_render,
            [](void *data) {
                // On one of mpv's threads: only queue the render to ours.
                auto *self = static_cast<MpvMediaPlayer *>(data);
                // exchange() returns the old value: the first request queues a render, and further
                // ones return here until renderFrame() clears the flag.
                if (self->m_renderQueued.exchange(true))
                    return;
                QMetaObject::invokeMethod(
                    self->m_context.get(), [self] { self->renderFrame(); }, Qt::QueuedConnection);
            },
            this);
    }
    // mpv also reports each property once right after it is observed, so the fields get their
    // first values without a separate query.
    mpv_observe_property(m_handle, kObservePause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, kObserveDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kObserveCacheWait, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, kObserveEof, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, kObserveWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(m_handle, kObserveHeight, "dheight", MPV_FORMAT_INT64);
    // mpv forbids calls to its client API from inside this callback, so the events are read later,
    // in drainEvents().
    mpv_set_wakeup_callback(
        m_handle,
        [](void *data) {
            auto *self = static_cast<MpvMediaPlayer *>(data);
            QMetaObject::invokeMethod(
                self->m_context.get(), [self] { self->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
    const QByteArray file = address.toUtf8();
    const char *load[] = { "loadfile", file.constData(), "replace", nullptr };
    const int result = mpv_command(m_handle, load);
    // This covers only a command that mpv refuses at once. A file that can't be opened or played
    // is reported later, as an end-of-file event with an error.
    if (result < 0)
        fail(QString::fromUtf8(mpv_error_string(result)));
}

// Adds the null pointer that ends mpv's argument list and sends the command without waiting for it
// to finish, so the calling thread isn't held up by a slow seek.
void MpvMediaPlayer::command(std::initializer_list<const char *> words)
{
    if (!m_handle)
        return;
    std::vector<const char *> list(words);
    list.push_back(nullptr);
    mpv_command_async(m_handle, 0, list.data());
}

void MpvMediaPlayer::play()
{
    if (!m_handle || m_failed)
        return;
    // Because of keep-open the finished file is still loaded, so going back to 0 before unpausing
    // plays it again. Clearing m_ended here lets phase() leave Ended before mpv reports the
    // change.
    if (m_ended) {
        command({ "seek", "0", "absolute" });
        m_ended = false;
    }
    mpv_set_property_string(m_handle, "pause", "no");
}

void MpvMediaPlayer::pause()
{
    if (m_handle && !m_failed)
        mpv_set_property_string(m_handle, "pause", "yes");
}

void MpvMediaPlayer::seek(qint64 positionMs)
{
    if (!m_handle || m_failed || !m_loaded)
        return;
    // mpv takes seconds: 1500 ms is sent as 1.500, and a negative position as 0.000.
    const QByteArray seconds = QByteArray::number(double(std::max<qint64>(0, positionMs)) / 1000.0, 'f', 3);
    command({ "seek", seconds.constData(), "absolute" });
}

// The order decides when several flags are set: a failure hides everything else, and an ended file
// counts as Ended even if the cache flag is still on.
MediaPlayerDevice::Phase MpvMediaPlayer::phase() const
{
    if (m_failed)
        return Phase::Failed;
    if (!m_loaded)
        return Phase::Loading;
    if (m_ended)
        return Phase::Ended;
    if (m_waitingForCache)
        return Phase::Buffering;
    return Phase::Ready;
}

bool MpvMediaPlayer::isPlaying() const
{
    // Waiting for the cache still counts as playing, since the player goes on by itself once data
    // arrives.
    return m_loaded && !m_failed && !m_paused && !m_ended;
}

void MpvMediaPlayer::notify()
{
    if (m_events.changed)
        m_events.changed();
}

// One wake-up can stand for several events, so the queue is read until it is empty and the caller
// is told at most once, after all fields are up to date.
void MpvMediaPlayer::drainEvents()
{
    bool changed = false;
    std::optional<qint64> width;
    std::optional<qint64> height;
    for (;;) {
        // The timeout of 0 keeps this from blocking. The event and its data are valid only until
        // the next mpv_wait_event() call, so values are copied out at once.
        mpv_event *event = mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto *property = static_cast<mpv_event_property *>(event->data);
            changed = true;
            if (property->format == MPV_FORMAT_NONE) {
                // The value is gone (no file): durations and sizes unknown again.
                if (event->reply_userdata == kObserveDuration)
                    m_durationMs.reset();
                continue;
            }
            switch (event->reply_userdata) {
            case kObservePause:
                m_paused = *static_cast<int *>(property->data) != 0;
                break;
            case kObserveCacheWait:
                m_waitingForCache = *static_cast<int *>(property->data) != 0;
                break;
            case kObserveEof:
                // End reports are ignored until a file has loaded.
                m_ended = m_loaded && *static_cast<int *>(property->data) != 0;
                // The last time-pos can fall short of the end, for example 9960 of 10000 ms, so
                // the position is set to the full duration.
                if (m_ended && m_durationMs)
                    m_positionMs = *m_durationMs;
                break;
            case kObserveDuration: {
                const double seconds = *static_cast<double *>(property->data);
                if (seconds > 0)
                    m_durationMs = static_cast<qint64>(seconds * 1000.0);
                break;
            }
            case kObserveTimePos:
                // mpv can report a time slightly below zero near the start; it is shown as 0.
                m_positionMs
                    = std::max<qint64>(0, static_cast<qint64>(*static_cast<double *>(property->data) * 1000.0));
                break;
            case kObserveWidth:
                width = *static_cast<int64_t *>(property->data);
                break;
            case kObserveHeight:
                height = *static_cast<int64_t *>(property->data);
                break;
            default:
                break;
            }
        } else if (event->event_id == MPV_EVENT_FILE_LOADED) {
            m_loaded = true;
            changed = true;
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            // Other reasons, such as a stop, are no failure, and an error recorded earlier is
            // kept.
            if (end->reason == MPV_END_FILE_REASON_ERROR && !m_failed) {
                m_failed = true;
                m_error = QString::fromUtf8(mpv_error_string(end->error));
                changed = true;
            }
        }
    }
    // Width and height arrive as separate events. If only one came, the other keeps its last
    // value: 640x360 with a new width of 1280 is 1280x360 until the height follows.
    if (width || height) {
        m_picture = QSize(int(width.value_or(m_picture.width())), int(height.value_or(m_picture.height())));
        changed = true;
    }
    if (changed)
        notify();
}

void MpvMediaPlayer::renderFrame()
{
    // Cleared before the update is read, so that a request arriving during this render queues
    // another one instead of being lost.
    m_renderQueued = false;
    if (!m_render || !(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    if (m_picture.isEmpty()) {
        // The picture's size may not have been reported yet: ask for it.
        int64_t width = 0;
        int64_t height = 0;
        if (mpv_get_property(m_handle, "dwidth", MPV_FORMAT_INT64, &width) >= 0
            && mpv_get_property(m_handle, "dheight", MPV_FORMAT_INT64, &height) >= 0 && width > 0 && height > 0)
            m_picture = QSize(int(width), int(height));
    }
    const QSize size = renderSizeFor(m_picture);
    QImage image(size, QImage::Format_RGB32);
    int dimensions[2] = { size.width(), size.height() };
    size_t stride = static_cast<size_t>(image.bytesPerLine());
    // The bytes blue, green, red and padding are how Format_RGB32 lies in memory on a
    // little-endian machine, so no conversion is needed.
    char format[] = "bgr0";
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, dimensions },
        { MPV_RENDER_PARAM_SW_FORMAT, format },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, image.bits() },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    // A failed render leaves the previous frame in place.
    if (mpv_render_context_render(m_render, params) < 0)
        return;
    // The fourth byte is left undefined; Qt reads it as alpha on some paths.
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] |= 0xff000000U;
    }
    m_frame = std::move(image);
    notify();
}
