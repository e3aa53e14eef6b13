/*
 * Keeps at most one voice note playing through a single audio sink that is made on first use. A
 * toggle either pauses the note named by m_playing, or stops it, opens the new url and plays once
 * that has loaded. m_generation counts the taps, so a load can tell whether a later one has
 * overtaken it.
 */
#include "pages/office/task_voice_player.h"

#include "platform/core/audio/device_playback_sink.h"

#include <QDebug>

TaskVoicePlayer::TaskVoicePlayer(SinkFactory makeSink, QObject *parent)
    : QObject(parent)
    , m_makeSink(std::move(makeSink))
{ }

// Defined here, where the sink's type is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TaskVoicePlayer::~TaskVoicePlayer() = default;

AudioPlaybackSink *TaskVoicePlayer::sink()
{
    if (!m_sink) {
        m_sink = m_makeSink ? m_makeSink() : std::make_unique<DevicePlaybackSink>();
        if (!m_sink)
            return nullptr;
        connect(m_sink.get(), &AudioPlaybackSink::playbackError, this, [this](const QString &error) {
            qDebug().noquote() << "[TaskVoicePlayer] playback failed:" << error;
            if (m_playing)
                emit playbackFailed(*m_playing);
        });
    }
    return m_sink.get();
}

QCoro::Task<bool> TaskVoicePlayer::toggle(QString attachmentId, QString url, std::function<bool()> stillShown)
{
    if (url.isEmpty())
        co_return true;
    AudioPlaybackSink *player = sink();
    if (!player)
        co_return false;
    if (m_playing == attachmentId) {
        ++m_generation;
        player->pause();
        m_playing.reset();
        emit playingChanged();
        co_return true;
    }
    // A later tap wins over a note still loading.
    const int generation = ++m_generation;
    player->stop();
    // The note that played has stopped: its tile shows play again.
    if (m_playing) {
        m_playing.reset();
        emit playingChanged();
    }
    bool opened = true;
    try {
        QCoro::Task<std::optional<std::chrono::milliseconds>> opening = player->open(url);
        co_await std::move(opening);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[TaskVoicePlayer] could not open a voice note:" << error.what();
        opened = false;
    }
    if (!opened)
        co_return false;
    // Taps on A and then B give generations 1 and 2: when A's open ends, 1 is not 2, so A returns
    // without playing. That is no failure, hence true.
    if (generation != m_generation || !stillShown())
        co_return true;
    m_playing = attachmentId;
    emit playingChanged();
    player->play();
    co_return true;
}
