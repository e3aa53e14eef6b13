/*
 * Draws a video player's picture with controls on top, and leads the user from the Edit button
 * into edit mode. Player changes arrive through one refresh, which derives the whole display from
 * the player's current values; the controls only send requests back to it. Edit first looks for
 * the tools, opens the setup dialog if they are missing, and enters edit mode once they are there.
 * The dialog runs one installation attempt at a time and tells attempts apart by their cancel
 * token. Both coroutines guard against their widget being deleted while they wait.
 */
#include "widgets/artifact_panel/viewers/video_artifact_view.h"

#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/viewers/audio_artifact_view.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr char32_t kVideoPlayGlyph = 0xE13C;
constexpr char32_t kVideoPauseGlyph = 0xE12E;
constexpr char32_t kVideoExternalGlyph = 0xE1F0;
constexpr char32_t kVideoEditGlyph = 0xE1F9;

QColor whiteAt(qreal opacity)
{
    QColor white(Qt::white);
    white.setAlphaF(float(opacity));
    return white;
}
} // namespace

VideoToolsSetupDialog::VideoToolsSetupDialog(VideoEditTools *tools, QWidget *parent)
    : ElegantCard(parent)
    , m_tools(tools)
{
    setObjectName(QStringLiteral("videoToolsSetup"));
    setPadding(QMargins(20, 20, 20, 20));
    setElevation(ElegantElevation::Lifted);
    setRadius(6);
    setMaximumWidth(360);
    QVBoxLayout *column = contentLayout();
    column->setSpacing(12);
    QLabel *title = ViewerSupport::plainLabel(QStringLiteral("Setting up video editing"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    m_body = ViewerSupport::plainLabel(QString(), this);
    m_body->setWordWrap(true);
    column->addWidget(m_body);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(4);
    // The track colour is written with its alpha part, since the plain colour name would drop the
    // opacity of 0.2.
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 2px; }")
            .arg(AppTheme::withOpacity(AppTheme::txtTertiary(), 0.2).name(QColor::HexArgb), AppTheme::accent().name()));
    column->addWidget(m_bar);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(new TextActionButton(
        QStringLiteral("Cancel"), [this] { cancel(); }, this));
    m_retry = new PrimaryButton(
        QStringLiteral("Try again"), [this] { start(); }, this);
    buttons->addWidget(m_retry);
    column->addLayout(buttons);
    // The attempt begins while the dialog is still being built, so this comes after every widget
    // that refresh() touches. It may even finish here, before anyone can connect to finished;
    // showVideoToolsSetupDialog() therefore asks isClosed().
    start();
}

QString VideoToolsSetupDialog::bodyText() const
{
    return m_body->text();
}

// Asks whether the bar was hidden on purpose. isVisible() would also be false while the dialog
// itself isn't on screen yet.
bool VideoToolsSetupDialog::showsProgress() const
{
    return !m_bar->isHidden();
}

// Derives text, bar and retry button from the optional fields. An error wins over the size, and
// the size over the general sentence, so the fields may be set in any order before the call.
void VideoToolsSetupDialog::refresh()
{
    if (m_error)
        m_body->setText(*m_error);
    else if (m_sizeText)
        m_body->setText(QStringLiteral("I need to download video tools first. It's ") + *m_sizeText
            + QStringLiteral(", one time."));
    else
        m_body->setText(QStringLiteral("I need to download video tools first. It's a one-time download."));
    m_bar->setVisible(!m_error);
    if (m_progress) {
        m_bar->setRange(0, 1000);
        // Steps of a thousandth keep the thin bar moving smoothly: a fraction of 0.5 becomes 500
        // of 1000.
        m_bar->setValue(static_cast<int>(*m_progress * 1000));
    } else {
        m_bar->setRange(0, 0); // moves without a value
    }
    m_retry->setVisible(m_error.has_value());
}

// Begins a first or a repeated attempt. m_sizeText is left alone on purpose of the display: a size
// learned earlier still holds, and the sentence with it shows at once on a retry.
void VideoToolsSetupDialog::start()
{
    m_error.reset();
    m_progress.reset();
    m_closed = false;
    // The new token is also the attempt's identity. Once it is in m_token, the outcome of an
    // earlier attempt no longer matches and is ignored.
    m_token = std::make_shared<VideoEditTools::CancelToken>();
    refresh();
    detachTask(attempt(m_token), this, "install the video tools");
}

// Takes the token by value so that it lives as long as the coroutine, even when the dialog has
// moved on to another or is gone.
QCoro::Task<void> VideoToolsSetupDialog::attempt(std::shared_ptr<VideoEditTools::CancelToken> token)
{
    QPointer<VideoToolsSetupDialog> self(this);
    // Copied out of the dialog because it is used after the wait, when the dialog may no longer
    // exist. The tools themselves must outlive the attempt.
    VideoEditTools *tools = m_tools;
    QCoro::Task<VideoEditTools::Outcome> installing = tools->ensureTools(
        token,
        [self](double fraction) {
            // Progress can still arrive after the dialog is deleted, so each callback tests the
            // guarded pointer first.
            if (!self)
                return;
            self->m_progress = std::clamp(fraction, 0.0, 1.0);
            self->refresh();
        },
        [self](qint64 total) {
            if (!self)
                return;
            self->m_sizeText = ViewerSupport::formatDownloadSize(total);
            self->refresh();
        });
    const VideoEditTools::Outcome outcome = co_await std::move(installing);
    // Done before the checks below, because tools that were installed should be found by the next
    // search even if the dialog has been closed.
    if (outcome.kind == VideoEditTools::Outcome::Kind::Installed)
        tools->resetCache();
    // An outcome after the dialog was closed (or of an earlier attempt) does nothing.
    if (!self || self->m_closed || self->m_token != token)
        co_return;
    switch (outcome.kind) {
    case VideoEditTools::Outcome::Kind::Installed:
        self->finish(true);
        break;
    case VideoEditTools::Outcome::Kind::Cancelled:
        self->finish(false);
        break;
    case VideoEditTools::Outcome::Kind::Failed:
        self->m_error = outcome.message.value_or(QStringLiteral("That didn't finish. Please try again."));
        self->refresh();
        break;
    }
}

// Records the answer before telling anyone, so a slot that calls cancel() or reads isInstalled()
// meets a closed dialog with its final result.
void VideoToolsSetupDialog::finish(bool installed)
{
    m_closed = true;
    m_installed = installed;
    emit finished(installed);
    closeModal(this, installed);
}

void VideoToolsSetupDialog::cancel()
{
    if (m_closed)
        return;
    // After an error no attempt is running, so there is nothing to cancel and the dialog just
    // closes with a no.
    if (m_token && !m_error)
        m_token->cancel();
    finish(false);
}

QCoro::Task<bool> showVideoToolsSetupDialog(QWidget *context, VideoEditTools *tools)
{
    auto *dialog = new VideoToolsSetupDialog(tools);
    // Tools that answer at once close the dialog before it could be shown.
    if (dialog->isClosed()) {
        const bool installed = dialog->isInstalled();
        // This dialog has no parent and was never given to the overlay, so it has to be deleted
        // here, after its answer has been read.
        delete dialog;
        co_return installed;
    }
    // The overlay finishes exactly once, with the dialog's answer or, when
    // its window goes first, with none.
    const std::optional<QVariant> answer
        = co_await showModal(context, dialog, { .barrierDismissible = false, .maxWidth = 360 });
    // No answer counts as not installed, the same as a cancelled setup.
    co_return answer && answer->toBool();
}

VideoArtifactView::VideoArtifactView(MediaPlayback *player, QString url, VideoEditTools *tools, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
    , m_url(std::move(url))
    , m_tools(tools)
{
    QLabel *message = ViewerSupport::plainLabel(QString(), this);
    message->setAlignment(Qt::AlignCenter);
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, whiteAt(0.7));
    message->setPalette(palette);
    m_message = message;

    m_controls = new QWidget(this);
    auto *column = kit::columnLayout(m_controls, { 0, 0, 0, 0 }, 8);
    m_progressBar = new QSlider(Qt::Horizontal, m_controls);
    m_progressBar->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 5px; background: rgba(255,255,255,31); }"
        "QSlider::sub-page:horizontal { background: %1; }"
        "QSlider::handle:horizontal { background: %1; width: 12px; margin: -4px 0; border-radius: 6px; }")
                                     .arg(AppTheme::accent().name()));
    // sliderMoved comes only from dragging, so values written by refresh() don't turn into seeks.
    connect(m_progressBar, &QSlider::sliderMoved, this, [this](int value) {
        if (m_player)
            m_player->seek(value);
    });
    // Covers clicks on the groove and keys. The signal comes before value() is updated, so
    // sliderPosition() is the one that holds the target. Dragging raises this signal too and is
    // left out, as sliderMoved has already sought.
    connect(m_progressBar, &QSlider::actionTriggered, this, [this](int) {
        if (m_player && !m_progressBar->isSliderDown())
            m_player->seek(m_progressBar->sliderPosition());
    });
    column->addWidget(m_progressBar);
    auto *row = new QHBoxLayout;
    m_position = ViewerSupport::plainLabel(QString(), m_controls);
    m_duration = ViewerSupport::plainLabel(QString(), m_controls);
    for (QLabel *label : { m_position, m_duration }) {
        QPalette white = label->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
    }
    m_playButton = new ViewerActionButton(
        kVideoPlayGlyph, QString(), [this] { togglePlay(); }, m_controls);
    m_playButton->setColor([] { return QColor(Qt::white); });
    auto *external = new ViewerActionButton(
        kVideoExternalGlyph, QString(), [this] { openExternally(); }, m_controls);
    external->setColor([] { return QColor(Qt::white); });
    external->setToolTip(QStringLiteral("Open externally"));
    // The position and the group on the right share the spare width equally, which keeps the play
    // button near the middle.
    row->addWidget(m_position, 1);
    row->addWidget(m_playButton);
    auto *right = new QHBoxLayout;
    right->setSpacing(8);
    right->addStretch(1);
    right->addWidget(m_duration);
    right->addWidget(external);
    row->addLayout(right, 1);
    column->addLayout(row);

    // Made without a handler; refresh() sets one when the tools are there and no entry is under
    // way.
    m_edit = new ViewerActionButton(kVideoEditGlyph, QStringLiteral("Edit"), {}, this);
    m_edit->setColor([] { return whiteAt(0.7); });
    m_edit->setStyleSheet(QStringLiteral("background: rgba(0,0,0,140); border-radius: 8px;"));
    // Lets a custom widget paint the background from its style sheet.
    m_edit->setAttribute(Qt::WA_StyledBackground);
    if (player)
        connect(player, &MediaPlayback::changed, this, &VideoArtifactView::refresh);
    // The first display can't wait for changed(), which a null player never sends.
    refresh();
}

// Worked out on each call and stored nowhere, so it can't fall behind the player. Failure is
// tested first and wins even over an initialised player; a missing player counts as failed.
VideoArtifactView::State VideoArtifactView::state() const
{
    if (!m_player || m_player->hasFailed())
        return State::Failed;
    return m_player->isInitialised() ? State::Playing : State::Loading;
}

QString VideoArtifactView::positionText() const
{
    return m_position->text();
}

QString VideoArtifactView::durationText() const
{
    return m_duration->text();
}

QString VideoArtifactView::editText() const
{
    return m_edit->label();
}

bool VideoArtifactView::editEnabled() const
{
    return m_edit->isEnabledAction();
}

// Brings every part in line with the player and the tools. It may be called at any time and as
// often as needed, since it reads current values and doesn't build on the previous display.
void VideoArtifactView::refresh()
{
    const State now = state();
    auto *message = static_cast<QLabel *>(m_message);
    message->setVisible(now != State::Playing);
    message->setText(now == State::Failed ? QStringLiteral("Couldn't play video") : QStringLiteral("Loading video…"));
    m_controls->setVisible(now == State::Playing);
    m_edit->setVisible(now == State::Playing);
    // The surface is made only once the player is ready, and then reused by later refreshes.
    if (now == State::Playing && !m_surface) {
        m_surface = m_player->createSurface(this);
        // A new child lies above its siblings, so it is lowered to keep the controls and the Edit
        // button visible and clickable.
        if (m_surface)
            m_surface->lower();
    }
    // A player that fails after playing has its picture hidden, so the message isn't left beside a
    // dead frame.
    if (m_surface)
        m_surface->setVisible(now == State::Playing);
    if (now == State::Playing) {
        m_position->setText(ViewerSupport::formatPlaybackTime(m_player->positionMs()));
        // An unknown duration is displayed like a duration of zero.
        m_duration->setText(ViewerSupport::formatPlaybackTime(m_player->durationMs().value_or(0)));
        m_playButton->setGlyph(m_player->isPlaying() ? kVideoPauseGlyph : kVideoPlayGlyph);
        const PlaybackScrubberValues values
            = PlaybackScrubberValues::of(m_player->durationMs(), m_player->positionMs());
        // While the user holds the handle, the player's position must not pull it away.
        if (!m_progressBar->isSliderDown()) {
            // The slider stays silent while the player's own values are written into it.
            const QSignalBlocker quiet(m_progressBar);
            m_progressBar->setRange(0, values.maximum);
            m_progressBar->setValue(values.value);
        }
        m_progressBar->setEnabled(values.enabled);
    }
    // Counts an entry started by this view's button as well as one the tools report from
    // elsewhere; either one relabels the button and takes its handler away.
    const bool entering = m_editRunning || (m_tools && m_tools->isEnteringEditMode());
    m_edit->setLabel(entering ? QStringLiteral("Opening…") : QStringLiteral("Edit"));
    m_edit->setOnPressed(entering || !m_tools ? std::function<void()>()
                                              : [this] { detachTask(handleEditTap(), this, "enter video edit mode"); });
    // The picture's size may have just become known and the button's label may have a new width,
    // so the layout is redone even without a resize.
    placeSurface();
}

void VideoArtifactView::togglePlay()
{
    ViewerSupport::togglePlayback(m_player);
}

void VideoArtifactView::openExternally()
{
    // Only web links leave the app: a file: or custom-scheme link from a chat does not.
    const QUrl url(m_url);
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        ExternalUrlOpener::open(url);
}

// Runs the way from a tap to edit mode. A cancelled setup skips the entry but still restores the
// button and emits editFinished, so that signal says the attempt is over, not that it succeeded.
QCoro::Task<void> VideoArtifactView::handleEditTap()
{
    QPointer<VideoArtifactView> self(this);
    VideoEditTools *tools = m_tools;
    if (!tools || m_editRunning)
        co_return;
    // Set before the first wait, so a second tap meanwhile returns at the check above; refresh()
    // then shows "Opening…".
    m_editRunning = true;
    refresh();
    QCoro::Task<bool> locating = tools->locate();
    bool found = co_await std::move(locating);
    if (!self)
        co_return;
    if (!found) {
        // The dialog's answer replaces the search result: true only when the tools were installed.
        QCoro::Task<bool> setting = showVideoToolsSetupDialog(this, tools);
        found = co_await std::move(setting);
        if (!self)
            co_return;
    }
    if (found) {
        // Its failures become the panel's error banner, not this view's.
        QCoro::Task<void> entering = tools->enterEditMode();
        co_await std::move(entering);
        if (!self)
            co_return;
    }
    // Cleared before refresh(), which would otherwise keep the button without its handler.
    m_editRunning = false;
    refresh();
    emit editFinished();
}

// Fits the picture into the view without cropping, centres it, and places the controls and the
// Edit button over it by hand, since they overlap and no layout manages them.
void VideoArtifactView::placeSurface()
{
    const QRect area = rect();
    m_message->setGeometry(area);
    QSizeF picture = m_player ? m_player->pictureSize() : QSizeF();
    // An unknown size is treated as square, which also avoids dividing by a height of zero.
    const qreal ratio = picture.isEmpty() ? 1.0 : picture.width() / picture.height();
    // Full width is tried first. In an area of 800 by 600 a 1920 by 1080 picture becomes 800 by
    // 450, with 75 pixels free above and below.
    QSize box = QSizeF(area.width(), area.width() / ratio).toSize();
    // A 1080 by 1920 picture would need a height of 1422 in that area, so the height is set to 600
    // and the width follows as 338.
    if (box.height() > area.height())
        box = QSizeF(area.height() * ratio, area.height()).toSize();
    if (m_surface)
        m_surface->setGeometry(
            QRect(QPoint((area.width() - box.width()) / 2, (area.height() - box.height()) / 2), box));
    const int controlsHeight = m_controls->sizeHint().height();
    // The controls keep 16 pixels from the sides and the bottom; in a view narrower than 32 the
    // width stops at zero instead of going negative.
    m_controls->setGeometry(16, area.height() - 16 - controlsHeight, std::max(0, area.width() - 32), controlsHeight);
    const QSize pill = m_edit->sizeHint();
    m_edit->setGeometry(area.width() - 12 - pill.width(), 12, pill.width(), pill.height());
}

void VideoArtifactView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSurface();
}

void VideoArtifactView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The black ground fills the bars beside or above a picture whose shape differs from the
    // view's.
    painter.fillRect(rect(), Qt::black);
}
