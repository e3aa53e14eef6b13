#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AudioPlaybackSink;

// The one player of the voice notes on tasks, shared by every task page for
// the life of the window: a tap on a note plays it, a tap on the note that
// plays pauses it, and a tap on another stops the first and plays the new
// one. Only these taps change which note is the playing one. The device is
// made on the first play.
class TaskVoicePlayer : public QObject
{
    Q_OBJECT

public:
    using SinkFactory = std::function<std::unique_ptr<AudioPlaybackSink>()>;

    // Without a factory the device's player is used.
    explicit TaskVoicePlayer(SinkFactory makeSink = {}, QObject *parent = nullptr);
    ~TaskVoicePlayer() override;

    std::optional<QString> playingId() const { return m_playing; }

    // Plays or pauses the note `attachmentId` at `url`; an empty url does
    // nothing. `stillShown` is asked after the note has loaded: a note whose
    // tile went meanwhile is not played. False when the note cannot be played.
    QCoro::Task<bool> toggle(QString attachmentId, QString url, std::function<bool()> stillShown);

signals:
    void playingChanged();
    // The playing note stopped on an error of the device.
    void playbackFailed(const QString &attachmentId);

private:
    AudioPlaybackSink *sink();

    SinkFactory m_makeSink;
    std::unique_ptr<AudioPlaybackSink> m_sink;
    std::optional<QString> m_playing;
    int m_generation = 0;
};
