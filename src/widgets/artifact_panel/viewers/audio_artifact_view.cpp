/*
 * Shows a player's state as a card with a round button, a slider and two time labels, or as an
 * error message in its place. Control runs in a loop: the user's slider moves and clicks call the
 * player, its changed signal runs refresh, and refresh writes the new state into the widgets. The
 * slider handlers and refresh are kept apart so that playback progress is never taken for a seek.
 * The player is held by QPointer, and its disappearance is treated like a failed load.
 */
#include "widgets/artifact_panel/viewers/audio_artifact_view.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr char32_t kAudioPlayGlyph = 0xE13C;
constexpr char32_t kAudioPauseGlyph = 0xE12E;
constexpr char32_t kAudioFailedGlyph = 0xE55A;
// Keeps the slider's maximum inside an int. In milliseconds it is a little over 12 days.
constexpr qint64 kScrubberMaximum = 1073741824;
} // namespace

// Turns times that may be unknown into numbers a slider can take. A duration of 90000 with
// position 95000 gives maximum 90000, value 90000, enabled. An unknown duration with position 5000
// gives maximum 1, value 1, disabled.
PlaybackScrubberValues PlaybackScrubberValues::of(std::optional<qint64> durationMs, std::optional<qint64> positionMs)
{
    const qint64 duration = std::max<qint64>(0, durationMs.value_or(0));
    const qint64 position = positionMs.value_or(0);
    PlaybackScrubberValues values;
    // The lower bound of 1 keeps the range from being empty when the duration is zero, unknown or
    // negative.
    values.maximum = static_cast<int>(std::clamp<qint64>(duration, 1, kScrubberMaximum));
    const qint64 value = std::clamp<qint64>(position, 0, duration == 0 ? 1 : duration);
    values.value = static_cast<int>(std::clamp<qint64>(value, 0, values.maximum));
    values.enabled = duration != 0;
    return values;
}

PlayPauseCircle::PlayPauseCircle(MediaPlayback *player, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
{
    setFixedSize(64, 64);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Play or pause"));
}

// Without a player this is false, and painting falls through to the play glyph.
bool PlayPauseCircle::showsSpinner() const
{
    if (!m_player)
        return false;
    const MediaPlayback::Processing state = m_player->processing();
    return state == MediaPlayback::Processing::Loading || state == MediaPlayback::Processing::Buffering;
}

void PlayPauseCircle::toggle()
{
    ViewerSupport::togglePlayback(m_player);
}

void PlayPauseCircle::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::accent());
    painter.drawEllipse(rect());
    if (showsSpinner()) {
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, so this is a three-quarter circle. The
        // 20 px inset leaves a 24 px arc in the 64 px button.
        painter.drawArc(rect().adjusted(20, 20, -20, -20), m_spinAngle * 16, 270 * 16);
        return;
    }
    const bool playing = m_player && m_player->isPlaying();
    Icon::paintGlyph(painter, playing ? kAudioPauseGlyph : kAudioPlayGlyph, Qt::white, QRectF(rect()), 28);
}

void PlayPauseCircle::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release and only inside the widget's square, so sliding off before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
}

AudioArtifactView::AudioArtifactView(MediaPlayback *player, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
{
    auto *outer = kit::columnLayout(this, { 24, 24, 24, 24 });
    outer->addStretch(1);
    auto *card = new ElegantCard(this);
    card->setMaximumWidth(480);
    m_card = card;
    QVBoxLayout *content = card->contentLayout();
    content->setSpacing(12);
    m_circle = new PlayPauseCircle(player, card);
    content->addWidget(m_circle, 0, Qt::AlignHCenter);
    m_slider = new QSlider(Qt::Horizontal, card);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: %2; width: 14px; margin: -5px 0; border-radius: 7px; }")
                                .arg(AppTheme::withOpacity(AppTheme::txtSecondary(), 0.2).name(QColor::HexArgb),
                                    AppTheme::accent().name()));
    content->addWidget(m_slider);
    auto *times = new QHBoxLayout;
    m_position = ViewerSupport::plainLabel(QString(), card);
    m_duration = ViewerSupport::plainLabel(QString(), card);
    times->addWidget(m_position);
    times->addStretch(1);
    times->addWidget(m_duration);
    content->addLayout(times);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    m_error = new ViewerMessage(
        kAudioFailedGlyph, QStringLiteral("Couldn't play audio"), [] { return AppTheme::txtTertiary(); }, this);
    outer->addWidget(m_error);
    outer->addStretch(1);
    card->setMinimumWidth(320);
    // Every move seeks, in whole milliseconds.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Covers dragging the handle. Value changes without the handle held are left to the next
        // handler.
        if (m_player && m_slider->isSliderDown())
            m_player->seek(value);
    });
    // Covers keys, the wheel and clicks on the groove. Qt emits this signal before value() is
    // updated, so the target is read from sliderPosition(). The signal also fires during a drag,
    // and the check for a held handle prevents a second seek.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int) {
        if (m_player && !m_slider->isSliderDown())
            m_player->seek(m_slider->sliderPosition());
    });
    if (player)
        connect(player, &MediaPlayback::changed, this, &AudioArtifactView::refresh);
    // No signal has arrived yet, so this first call fills the labels and chooses between card and
    // error.
    refresh();
}

// Asks isHidden rather than isVisible, so the answer is right even while the view itself is not on
// screen.
bool AudioArtifactView::showsError() const
{
    return !m_error->isHidden();
}

QString AudioArtifactView::positionText() const
{
    return m_position->text();
}

QString AudioArtifactView::durationText() const
{
    return m_duration->text();
}

void AudioArtifactView::refresh()
{
    // The card and the error are never shown together, and after a failure the card's widgets keep
    // their last values.
    const bool failed = !m_player || m_player->hasFailed();
    m_card->setVisible(!failed);
    m_error->setVisible(failed);
    if (failed)
        return;
    const std::optional<qint64> duration = m_player->durationMs();
    const PlaybackScrubberValues values = PlaybackScrubberValues::of(duration, m_player->positionMs());
    // While the user holds the handle, playback must not pull it away. The labels and the button
    // below still update.
    if (!m_slider->isSliderDown()) {
        // Both setters can emit valueChanged, and a refresh must not look like a move of the
        // slider.
        const QSignalBlocker quiet(m_slider);
        // The range has to come first, because setValue clamps to the current one: with the
        // initial maximum of 1, a value of 30000 would become 1.
        m_slider->setRange(0, values.maximum);
        m_slider->setValue(values.value);
    }
    m_slider->setEnabled(values.enabled);
    // While the duration is unknown the elapsed time shows as zero, whatever position the player
    // reports.
    m_position->setText(ViewerSupport::formatPlaybackTime(duration ? m_player->positionMs() : 0));
    m_duration->setText(ViewerSupport::formatPlaybackTime(duration.value_or(0)));
    // The button does not listen to the player itself, so its glyph and spinner depend on this
    // repaint.
    m_circle->update();
}

void AudioArtifactView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::documentCanvas());
}
