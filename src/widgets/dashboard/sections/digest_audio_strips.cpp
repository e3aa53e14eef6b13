/*
 * Draws the two audio strips of a digest: a playbar that starts the audio or opens the digest, and
 * a progress strip with a slider for seeking. Both work from a copied audio state: setAudioState
 * stores it and derives what is shown, and user input goes back out through the callbacks it
 * carries. Neither strip moves its position by itself, so the display changes only when a new
 * state is set. The playbar paints its own content and tests clicks against the same rectangles it
 * paints, while the progress strip relies on child widgets.
 */
#include "widgets/dashboard/sections/digest_audio_strips.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "utils/path_segment.h"
#include "widgets/dashboard/sections/section_parts.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

namespace digest_audio {

// Negative times count as zero, part seconds are cut off, and seconds are padded to two digits:
// 65900 ms gives 65 s and so "1:05".
QString formatDuration(qint64 ms)
{
    const qint64 totalSeconds = qMax<qint64>(0, ms) / 1000;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace digest_audio

namespace {

constexpr int kStripHeight = 52;
constexpr int kButton = 36;

const TextStyle kReadStyle { 13, 600, 0, 1.3, {} };
const TextStyle kTimeStyle { 11, 500, 0, 1.2, {} };

} // namespace

PlaybarStrip::PlaybarStrip(
    HomeWidgetPlaybar playbar, QColor accent, std::function<void(const QString &)> onOpenRoute, QWidget *parent)
    : QWidget(parent)
    , m_playbar(std::move(playbar))
    , m_accent(accent)
    , m_onOpenRoute(std::move(onOpenRoute))
    , m_spinner(new SpinnerMark(Qt::white, 16, this))
{
    setObjectName(QStringLiteral("digest-playbar"));
    setFixedHeight(kStripHeight);
    setCursor(Qt::PointingHandCursor);
    m_spinner->hide();
    // Runs the normal path with a default state so the derived fields are set before the first
    // paint. It comes after the fixed height because the spinner's place is computed from
    // height().
    setAudioState({});
}

void PlaybarStrip::setAudioState(const WidgetTileAudioState &state)
{
    m_state = state;
    // A state that belongs to another digest leaves this strip with its play button and read text,
    // whatever that state's position is.
    const bool active = state.activeId == m_playbar.digestId;
    const bool loading = active && state.loading;
    const bool playing = active && state.playing;
    // The length is made non-negative first, since qBound needs an upper bound that is not below
    // the lower one.
    m_lengthMs = qMax<qint64>(0, qint64(state.duration.count()));
    m_positionMs = qBound<qint64>(0, qint64(state.position.count()), m_lengthMs);
    // Loading wins over playing, so the spinner shows when both are set.
    m_button = loading ? Button::spinner : playing ? Button::pause : Button::play;
    m_showsProgress = active && m_lengthMs > 0;
    // Stays between 0 and 1 because the position was bounded above: 30000 of 120000 ms gives 0.25.
    // A zero length would otherwise divide by zero.
    m_fill = m_lengthMs > 0 ? qreal(m_positionMs) / qreal(m_lengthMs) : 0;
    const QRectF button = buttonRect();
    // Half of the spinner's 16 is taken off on both axes to centre it on the button.
    m_spinner->move(int(button.center().x()) - 8, int(button.center().y()) - 8);
    m_spinner->setVisible(m_button == Button::spinner);
    update();
}

QString PlaybarStrip::readText() const
{
    QString text = QStringLiteral("Play or Read the ") + m_playbar.title + QStringLiteral(" Digest");
    if (!m_playbar.audioReady)
        text += QStringLiteral("  (audio generating)");
    return text;
}

QStringList PlaybarStrip::progressTimes() const
{
    // The left time is the position as reported, also past the length.
    return { digest_audio::formatDuration(qint64(m_state.position.count())), digest_audio::formatDuration(m_lengthMs) };
}

// At the strip's height of 52 the 36 pixel button gets a margin of (52 - 36) / 2 = 8 above and
// below.
QRectF PlaybarStrip::buttonRect() const
{
    return QRectF(12, (height() - kButton) / 2.0, kButton, kButton);
}

// Starts 12 pixels after the button and ends 12 before the right edge. With a width of 400 the
// button ends at 48, so this runs from 60 to 388.
QRectF PlaybarStrip::restRect() const
{
    const QRectF button = buttonRect();
    return QRectF(button.right() + 12, 0, width() - button.right() - 24, height());
}

// The callback takes a preview item, which the strip doesn't hold, so one is built with just the
// id, title and playable mark.
void PlaybarStrip::tapButton()
{
    if (!m_state.onToggle)
        return;
    HomeWidgetPreviewItem item;
    item.id = m_playbar.digestId;
    item.title = m_playbar.title;
    item.meta = QJsonObject { { QStringLiteral("audioPlayable"), true } };
    m_state.onToggle(item);
}

void PlaybarStrip::tapRead()
{
    // The location is optional: when none can be made from the digest's id, the tap does nothing.
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/digest"), m_playbar.digestId);
    if (m_onOpenRoute && location)
        m_onOpenRoute(*location);
}

// The button answers in both looks. The area beside it opens the digest only while the read text
// is shown, so a click on the progress bar doesn't leave the page.
void PlaybarStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (buttonRect().contains(at))
        tapButton();
    else if (!m_showsProgress && restRect().contains(at))
        tapRead();
}

void PlaybarStrip::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.fillRect(rect(), AppTheme::withOpacity(m_accent, 0.05));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), AppTheme::bdrHairline());
    const QRectF button = buttonRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_accent);
    painter.drawEllipse(button);
    // In the spinner case neither branch runs: only the disc is painted, and the child spinner
    // lies over it.
    if (m_button == Button::play) {
        const QImage play
            = tintedSvg(QStringLiteral("assets/icons/play.svg"), QSizeF(16, 16), Qt::white, devicePixelRatioF());
        // A null image means the icon could not be produced; the painted glyph then keeps the
        // button recognisable. Its inset of 10 leaves a 16 pixel square inside the 36 pixel disc.
        if (!play.isNull())
            painter.drawImage(QRectF(button.center().x() - 7, button.center().y() - 8, 16, 16), play);
        else
            paintSectionGlyph(painter, SectionGlyph::play, button.adjusted(10, 10, -10, -10), Qt::white);
    } else if (m_button == Button::pause) {
        paintSectionGlyph(painter, SectionGlyph::pause, button.adjusted(10, 10, -10, -10), Qt::white);
    }
    const QRectF rest = restRect();
    if (m_showsProgress) {
        const QFont font = kTimeStyle.font();
        painter.setFont(font);
        painter.setPen(AppTheme::txtSecondary());
        const QStringList times = progressTimes();
        const QFontMetrics metrics(font);
        const int left = metrics.horizontalAdvance(times[0]);
        const int right = metrics.horizontalAdvance(times[1]);
        painter.drawText(QRectF(rest.left(), 0, left, height()), Qt::AlignVCenter, times[0]);
        painter.drawText(QRectF(rest.right() - right, 0, right, height()), Qt::AlignVCenter, times[1]);
        // The bar takes what the two times leave, with a gap of 10 on each side. For a rest width
        // of 328 and times 24 and 28 wide, it is 328 - 24 - 28 - 20 = 256.
        const QRectF bar(rest.left() + left + 10, height() / 2.0 - 1.5, rest.width() - left - right - 20, 3);
        paintFilledRoundedRect(painter, bar, AppTheme::withOpacity(m_accent, 0.15), 1.5);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(
            QRectF(bar.left(), bar.top(), bar.width() * qMin<qreal>(1, m_fill), bar.height()), 1.5, 1.5);
        // Progress and read text share the same area, so only one of them may be painted.
        return;
    }
    const QFont font = kReadStyle.font();
    painter.setFont(font);
    painter.setPen(AppTheme::txtPrimary());
    const QFontMetrics metrics(font);
    // The 20 pixels held back make room for the chevron, which starts 6 after the text and is 12
    // wide.
    const QString text = metrics.elidedText(readText(), Qt::ElideRight, int(rest.width()) - 20);
    const int textWidth = metrics.horizontalAdvance(text);
    painter.drawText(QRectF(rest.left(), 0, textWidth + 2, height()), Qt::AlignVCenter, text);
    paintSectionGlyph(painter, SectionGlyph::chevronRight,
        QRectF(rest.left() + textWidth + 6, height() / 2.0 - 6, 12, 12), AppTheme::txtSecondary());
}

AudioProgressStrip::AudioProgressStrip(HomeWidgetPreviewItem item, QColor accent, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_accent(accent)
{
    setObjectName(QStringLiteral("digest-audio-progress"));
    auto *column = kit::columnLayout(this, { 12, 8, 12, 8 }, 4);
    auto *line = new QHBoxLayout;
    m_title = sectionLabel(m_item.title, TextStyle { 12, 600, 0, 1.3, {} }, [] { return AppTheme::txtPrimary(); });
    m_times = sectionLabel(QString(), kTimeStyle, [] { return AppTheme::txtSecondary(); });
    // The stretch gives the title all spare width, which keeps the times at the right edge.
    line->addWidget(m_title, 1);
    line->addWidget(m_times);
    column->addLayout(line);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("digest-seek"));
    // The groove's colour is written as HexArgb because plain name() leaves out the alpha, and the
    // groove would come out at full strength.
    m_slider->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: %1; }"
                                           "QSlider::handle:horizontal { background: %1; width: 12px;"
                                           " margin: -4px 0; border-radius: 6px; }"
                                           "QSlider::groove:horizontal { height: 4px; background: %2; }")
                                .arg(m_accent.name(), AppTheme::withOpacity(m_accent, 0.2).name(QColor::HexArgb)));
    // Only the user's drag seeks: position updates set the value with
    // signals blocked, so they never loop back as seeks.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_state.onSeek)
            m_state.onSeek(std::chrono::milliseconds(value));
    });
    column->addWidget(m_slider);
    // Must stay after the label and slider are created, as it writes to both. It also leaves the
    // slider in a defined state before any audio is known.
    setAudioState({});
}

void AudioProgressStrip::setAudioState(const WidgetTileAudioState &state)
{
    // Stored before the label is set, because timesText reads m_state rather than the argument.
    m_state = state;
    m_times->setText(timesText());
    const qint64 length = qMax<qint64>(0, qint64(state.duration.count()));
    const QSignalBlocker blocker(m_slider);
    if (length > 0) {
        // The slider counts in milliseconds, so its values are seek positions without conversion.
        // QSlider works with int, hence the cap on the 64-bit length.
        m_slider->setRange(0, int(qMin<qint64>(length, std::numeric_limits<int>::max())));
        // While the user holds the handle, reported positions don't pull it away; the time label
        // still follows playback.
        if (!m_slider->isSliderDown())
            m_slider->setValue(int(qBound<qint64>(0, qint64(state.position.count()), length)));
        m_slider->setEnabled(true);
    } else {
        // With no known length there is nothing to seek in, so the handle rests at the start and
        // the slider takes no input.
        m_slider->setRange(0, 1);
        m_slider->setValue(0);
        m_slider->setEnabled(false);
    }
}

// Both times are shown as reported, without bounding one by the other: a position of 70 s in a
// length of 65 s reads "1:10 / 1:05".
QString AudioProgressStrip::timesText() const
{
    return digest_audio::formatDuration(qint64(m_state.position.count())) + QStringLiteral(" / ")
        + digest_audio::formatDuration(qint64(m_state.duration.count()));
}

void AudioProgressStrip::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    paintFilledRoundedRect(painter, QRectF(rect()), AppTheme::subtleOverlay(0.04), 8);
}
