#pragma once

#include <QPointer>
#include <QWidget>

class MediaPlayback;
class QLabel;
class QSlider;

// The scrubber's numbers for a duration and position (none while unknown).
struct PlaybackScrubberValues
{
    int maximum = 1;
    int value = 0;
    bool enabled = false;

    static PlaybackScrubberValues of(std::optional<qint64> durationMs, std::optional<qint64> positionMs);
};

// The round play and pause button: a spinner while loading or buffering.
class PlayPauseCircle : public QWidget
{
public:
    explicit PlayPauseCircle(MediaPlayback *player, QWidget *parent = nullptr);

    bool showsSpinner() const;
    // Pauses when the latest state says playing, plays otherwise.
    void toggle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<MediaPlayback> m_player;
    int m_spinAngle = 0;
};

// A sound document in the side panel: play and pause, a position slider and
// the elapsed and total time; "Couldn't play audio" once loading failed.
class AudioArtifactView : public QWidget
{
    Q_OBJECT

public:
    explicit AudioArtifactView(MediaPlayback *player, QWidget *parent = nullptr);

    bool showsError() const;
    PlayPauseCircle *circle() const { return m_circle; }
    QSlider *slider() const { return m_slider; }
    QString positionText() const;
    QString durationText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<MediaPlayback> m_player;
    QWidget *m_card = nullptr;
    QWidget *m_error = nullptr;
    PlayPauseCircle *m_circle = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_duration = nullptr;
};
