/*
 * Plays reply files through an mpv handle without video, reporting to the callbacks that load()
 * was given. create() makes and configures the handle, and the object then owns it until its
 * destructor. load() starts a file paused, and play() lets it sound. mpv's wake-ups are queued to
 * m_context, where drainEvents() reports loaded, ended or failed. m_loading marks a load() whose
 * result is still open.
 */
#include "mpv_reply_output.h"

#include <QDebug>
#include <QMetaObject>
#include <clocale>
#include <mpv/client.h>

std::unique_ptr<MpvReplyOutput> MpvReplyOutput::create()
{
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle)
        return nullptr;
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "video", "no");
    mpv_set_option_string(handle, "terminal", "no");
    mpv_set_option_string(handle, "idle", "yes");
    mpv_set_option_string(handle, "audio-display", "no");
    // A machine without a usable sound device still plays the reply through
    // to its end, silently, so the conversation goes on listening after it.
    mpv_set_option_string(handle, "audio-fallback-to-null", "yes");
    if (mpv_initialize(handle) < 0) {
        // No object owns the handle yet, so it has to be destroyed here.
        mpv_terminate_destroy(handle);
        return nullptr;
    }
    return std::unique_ptr<MpvReplyOutput>(new MpvReplyOutput(handle));
}

MpvReplyOutput::MpvReplyOutput(mpv_handle *handle)
    : m_handle(handle)
    , m_context(std::make_unique<QObject>())
{
    // The duration as mpv learns it: read at load time it may already be gone
    // when the file ended at once.
    mpv_observe_property(m_handle, 0, "duration", MPV_FORMAT_DOUBLE);
    mpv_set_wakeup_callback(
        m_handle,
        [](void *data) {
            // Called on mpv's thread: hop to ours before touching anything.
            auto *self = static_cast<MpvReplyOutput *>(data);
            QMetaObject::invokeMethod(
                self->m_context.get(), [self] { self->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
}

MpvReplyOutput::~MpvReplyOutput()
{
    // Removed first, so that mpv's thread can't queue a call to the context deleted next.
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    // Queued wake-ups die with the context, before the handle goes.
    m_context.reset();
    mpv_terminate_destroy(m_handle);
}

void MpvReplyOutput::load(const QString &path, Events events)
{
    m_events = std::move(events);
    m_loading = true;
    m_observedDurationMs.reset();
    // Paused before the file is loaded, or the reply would start sounding before play() is called.
    mpv_set_property_string(m_handle, "pause", "yes");
    const QByteArray file = path.toUtf8();
    const char *command[] = { "loadfile", file.constData(), "replace", nullptr };
    const int result = mpv_command(m_handle, command);
    // A refused command is reported from within load() itself, so the failed callback can run
    // before load() returns.
    if (result < 0) {
        m_loading = false;
        if (m_events.failed)
            m_events.failed(QString::fromUtf8(mpv_error_string(result)));
    }
}

void MpvReplyOutput::setVolume(double volume)
{
    // mpv counts volume in percent, with 100 as unchanged loudness: 0.5 becomes 50.
    double percent = volume * 100.0;
    mpv_set_property(m_handle, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvReplyOutput::play()
{
    mpv_set_property_string(m_handle, "pause", "no");
}

void MpvReplyOutput::stop()
{
    // The callbacks are dropped before the stop command, so events still queued or caused by
    // stopping reach nobody.
    m_events = {};
    m_loading = false;
    const char *command[] = { "stop", nullptr };
    mpv_command(m_handle, command);
}

void MpvReplyOutput::pause()
{
    mpv_set_property_string(m_handle, "pause", "yes");
}

void MpvReplyOutput::seek(qint64 positionMs)
{
    // mpv expects seconds, so 1250 ms is sent as 1.250.
    const QByteArray seconds = QByteArray::number(double(positionMs) / 1000.0, 'f', 3);
    const char *command[] = { "seek", seconds.constData(), "absolute", nullptr };
    mpv_command(m_handle, command);
}

std::optional<qint64> MpvReplyOutput::positionMs() const
{
    double seconds = 0;
    // mpv has no time-pos while nothing is loaded; the error becomes nullopt, as does a time below
    // zero.
    if (mpv_get_property(m_handle, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 || seconds < 0)
        return std::nullopt;
    return static_cast<qint64>(seconds * 1000.0);
}

void MpvReplyOutput::drainEvents()
{
    // Several events can share one wake-up, so this reads without waiting until mpv has none left.
    for (;;) {
        mpv_event *event = mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto *property = static_cast<mpv_event_property *>(event->data);
            // A duration that is no longer known arrives without a double value and is skipped, so
            // the last one seen stays until the next load().
            if (property->format == MPV_FORMAT_DOUBLE && qstrcmp(property->name, "duration") == 0) {
                const double seconds = *static_cast<double *>(property->data);
                if (seconds > 0)
                    m_observedDurationMs = static_cast<qint64>(seconds * 1000.0);
            }
        } else if (event->event_id == MPV_EVENT_FILE_LOADED && m_loading) {
            // Cleared here so that loaded is reported once for each load(), and not at all after
            // stop().
            m_loading = false;
            double seconds = 0;
            std::optional<qint64> durationMs = m_observedDurationMs;
            // The current duration is preferred; the observed one stands in if mpv no longer has
            // it. With neither, loaded gets nullopt.
            if (mpv_get_property(m_handle, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0 && seconds > 0)
                durationMs = static_cast<qint64>(seconds * 1000.0);
            if (m_events.loaded)
                m_events.loaded(durationMs);
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            // Only a file played to its end counts as ended. One that was stopped or replaced by
            // another load() has a different reason and is not reported.
            if (end->reason == MPV_END_FILE_REASON_EOF) {
                if (m_events.ended)
                    m_events.ended();
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                m_loading = false;
                if (m_events.failed)
                    m_events.failed(QString::fromUtf8(mpv_error_string(end->error)));
            }
        }
    }
}
