#pragma once

#include "models/dashboard/home_widget_preview_item.h"
#include "models/dashboard/home_widget_summary.h"
#include "widgets/dashboard/tile/widget_tile_audio_state.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class GlyphMark;
class QSlider;
class SpinnerMark;

namespace digest_audio {
// Minutes within the hour and two-digit seconds: 75 s is "1:15"; hours are
// not shown.
QString formatDuration(qint64 ms);
} // namespace digest_audio

// The strip at the top of a digest tile: a play button and either the
// playback progress or a link that opens the digest to read.
class PlaybarStrip : public QWidget
{
    Q_OBJECT
public:
    PlaybarStrip(HomeWidgetPlaybar playbar, QColor accent, std::function<void(const QString &route)> onOpenRoute,
        QWidget *parent = nullptr);

    void setAudioState(const WidgetTileAudioState &state);

    enum class Button { play, pause, spinner };
    Button button() const { return m_button; }
    bool showsProgress() const { return m_showsProgress; }
    QString readText() const;
    // The progress view's two times, for tests.
    QStringList progressTimes() const;
    qreal progressFill() const { return m_fill; }
    void tapButton();
    void tapRead();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF buttonRect() const;
    QRectF restRect() const;

    HomeWidgetPlaybar m_playbar;
    QColor m_accent;
    std::function<void(const QString &)> m_onOpenRoute;
    WidgetTileAudioState m_state;
    Button m_button = Button::play;
    bool m_showsProgress = false;
    qint64 m_positionMs = 0;
    qint64 m_lengthMs = 0;
    qreal m_fill = 0;
    SpinnerMark *m_spinner;
};

// Drawn under a tile's rows while one of them is the loaded audio: its
// title, the times and a seek slider.
class AudioProgressStrip : public QWidget
{
    Q_OBJECT
public:
    AudioProgressStrip(HomeWidgetPreviewItem item, QColor accent, QWidget *parent = nullptr);

    void setAudioState(const WidgetTileAudioState &state);
    QSlider *slider() const { return m_slider; }
    QString timesText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeWidgetPreviewItem m_item;
    QColor m_accent;
    WidgetTileAudioState m_state;
    ElegantLabel *m_title;
    ElegantLabel *m_times;
    QSlider *m_slider;
};
