/*
 * Plays one digest at a time through a single sink and publishes its progress with changed(). A
 * toggle on a new item stops the sink, marks the item as loading and launches start, which awaits
 * the address, then the opening of the file, and then plays. From there the sink's own state
 * reports drive m_playing and the position timer. Completion or a failed load goes through clear,
 * back to no active item.
 */
#include "pages/dashboard/digest_audio_player.h"

#include "services/http/http_types.h"
#include "utils/detached_task.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>
#include <exception>

namespace {
constexpr std::chrono::milliseconds kPositionPoll { 250 };

QString digestAudioFailureText(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpError *>(&error))
        return http->message();
    return QString::fromUtf8(error.what());
}
} // namespace

DigestAudioPlayer::DigestAudioPlayer(
    std::unique_ptr<AudioPlaybackSink> sink, AddressFetch fetchAddress, QObject *parent)
    : QObject(parent)
    , m_sink(std::move(sink))
    , m_fetchAddress(std::move(fetchAddress))
{
    m_positionTimer.setInterval(kPositionPoll);
    connect(&m_positionTimer, &QTimer::timeout, this, &DigestAudioPlayer::pollPosition);
    if (m_sink)
        connect(m_sink.get(), &AudioPlaybackSink::stateChanged, this, &DigestAudioPlayer::onSinkState);
}

DigestAudioPlayer::~DigestAudioPlayer()
{
    if (m_sink) {
        // Disconnected first, so that a state change raised by stop cannot reach a player that is
        // being destroyed.
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

WidgetTileAudioState DigestAudioPlayer::state()
{
    WidgetTileAudioState state;
    state.activeId = m_activeId;
    state.position = m_position;
    state.duration = m_duration;
    state.loading = m_loading;
    state.playing = m_playing;
    // Tiles may keep the snapshot longer than the player lives; the guarded pointer then turns its
    // callbacks into no-ops.
    QPointer<DigestAudioPlayer> self(this);
    state.onToggle = [self](const HomeWidgetPreviewItem &item) {
        if (self)
            self->toggle(item);
    };
    state.onSeek = [self](std::chrono::milliseconds position) {
        if (self)
            self->seek(position);
    };
    return state;
}

void DigestAudioPlayer::toggle(const HomeWidgetPreviewItem &item)
{
    // The flag must be the JSON boolean true; a missing key, the text "true" or the number 1 does
    // not count.
    if (!m_sink || !item.meta || item.meta->value(QStringLiteral("audioPlayable")) != QJsonValue(true))
        return;
    if (m_activeId == item.id) {
        if (m_loading)
            return;
        // m_playing is left alone here and changes when the sink reports its new state.
        if (m_playing)
            m_sink->pause();
        else
            m_sink->play();
        return;
    }
    // The file of the previous item stops here, so its end is never taken
    // for the end of this one.
    m_sink->stop();
    m_activeId = item.id;
    m_loading = true;
    m_playing = false;
    m_position = m_duration = std::chrono::milliseconds(0);
    emit changed();
    detachTask(start(item.id), this, "playing a digest's audio");
}

QCoro::Task<void> DigestAudioPlayer::start(QString itemId)
{
    QPointer<DigestAudioPlayer> self(this);
    try {
        QCoro::Task<QUrl> asking = m_fetchAddress(itemId);
        const QUrl address = co_await asking;
        // The player may have been destroyed or another item pressed during the wait, so self is
        // tested before any member is read. The same check follows the second wait.
        if (!self || m_activeId != itemId)
            co_return;
        QCoro::Task<std::optional<std::chrono::milliseconds>> opening = m_sink->open(address.toString());
        const std::optional<std::chrono::milliseconds> length = co_await opening;
        if (!self || m_activeId != itemId)
            co_return;
        m_loading = false;
        // An unknown length is shown as zero.
        m_duration = length.value_or(std::chrono::milliseconds(0));
        emit changed();
        m_sink->play();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[V2Dashboard] Digest audio fetch failed: ")
                + digestAudioFailureText(error);
        // A failure of an earlier item must not reset the one pressed since.
        if (self && m_activeId == itemId)
            clear();
    }
}

void DigestAudioPlayer::seek(std::chrono::milliseconds position)
{
    if (!m_sink || !m_activeId || m_loading)
        return;
    m_sink->seek(position);
    // Shown at once, without waiting up to 250 ms for the next poll.
    m_position = position;
    emit changed();
}

void DigestAudioPlayer::onSinkState(AudioPlaybackSink::State state)
{
    if (state == AudioPlaybackSink::State::Completed) {
        // With the active id gone, another press on the same item fetches its address again
        // instead of resuming.
        clear();
        return;
    }
    const bool playing = state == AudioPlaybackSink::State::Playing;
    if (playing)
        m_positionTimer.start();
    else
        m_positionTimer.stop();
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit changed();
}

void DigestAudioPlayer::pollPosition()
{
    const std::optional<std::chrono::milliseconds> at = m_sink ? m_sink->position() : std::nullopt;
    if (!at || *at == m_position)
        return;
    m_position = *at;
    emit changed();
}

void DigestAudioPlayer::clear()
{
    m_positionTimer.stop();
    // Noted before the reset, so that clearing an idle player emits nothing.
    const bool was = m_activeId || m_loading || m_playing;
    m_activeId.reset();
    m_loading = m_playing = false;
    m_position = m_duration = std::chrono::milliseconds(0);
    if (was)
        emit changed();
}
