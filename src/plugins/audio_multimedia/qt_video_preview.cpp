/*
 * Plays a local video with sound and keeps its latest frame as an image. The constructor wires one
 * player to an audio output and a sink that live as long as the object; open then connects the
 * signals and sets the source. A load settles at most once, as ready or failed, while changed
 * follows new frames, positions and playback states.
 */
#include "qt_video_preview.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

QtVideoPreview::QtVideoPreview()
    : m_context(std::make_unique<QObject>())
    , m_audio(std::make_unique<QAudioOutput>())
    , m_sink(std::make_unique<QVideoSink>())
    , m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_audio.get());
    m_player->setVideoSink(m_sink.get());
}

QtVideoPreview::~QtVideoPreview()
{
    m_context.reset(); // no callback after this point
    // Members are destroyed in reverse order, so the player goes before the sink and output it
    // uses.
    m_player->stop();
}

void QtVideoPreview::open(const QString &path, Events events)
{
    m_events = std::move(events);
    m_settled = false;
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_context.get(), [this](const QVideoFrame &frame) {
        // Stored before changed is called, so a client painting from the callback gets the new
        // picture.
        m_frame = frame.toImage();
        if (m_events.changed)
            m_events.changed();
    });
    QObject::connect(
        m_player.get(), &QMediaPlayer::mediaStatusChanged, m_context.get(), [this](QMediaPlayer::MediaStatus status) {
            // The status can return to BufferedMedia during playback; without this check that
            // would pause a playing video.
            if (m_settled)
                return;
            if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
                m_settled = true;
                // Shows the first frame while paused.
                m_player->pause();
                if (m_events.ready)
                    m_events.ready();
            } else if (status == QMediaPlayer::InvalidMedia) {
                m_settled = true;
                if (m_events.failed)
                    m_events.failed(m_player->errorString());
            }
        });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_context.get(),
        [this](QMediaPlayer::Error, const QString &error) {
            if (m_settled)
                return;
            // InvalidMedia and errorOccurred can both tell of one failure; the first to arrive
            // reports it.
            m_settled = true;
            if (m_events.failed)
                m_events.failed(error);
        });
    const auto changed = [this] {
        if (m_events.changed)
            m_events.changed();
    };
    QObject::connect(m_player.get(), &QMediaPlayer::positionChanged, m_context.get(), changed);
    QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, m_context.get(), changed);
    // Set after the connections, so status changes raised during the call are not missed.
    m_player->setSource(QUrl::fromLocalFile(path));
}

void QtVideoPreview::play()
{
    m_player->play();
}

void QtVideoPreview::pause()
{
    m_player->pause();
}

void QtVideoPreview::seek(qint64 positionMs)
{
    m_player->setPosition(positionMs);
}

qint64 QtVideoPreview::positionMs() const
{
    return m_player->position();
}

bool QtVideoPreview::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtVideoPreview::setPlaybackRate(double rate)
{
    m_player->setPlaybackRate(rate);
}

void QtVideoPreview::setVolume(double volume)
{
    // The output's scale is linear, from 0.0 for silence to 1.0 for full volume.
    m_audio->setVolume(static_cast<float>(volume));
}
