/*
 * Fills the window with a dark backdrop and plays one video on it, or shows a failure message in
 * the same place. The constructor builds the close button, asks the playback callback for a player
 * and puts the video view and the failure label in one column. failed() is worked out from the
 * player on every call, and refresh() turns it into which of the two is visible, first at
 * construction and again whenever the player signals a change.
 */
#include "widgets/social/post_video_dialog.h"

#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/artifact_panel/viewers/video_artifact_view.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

namespace {

constexpr char32_t kCloseGlyph = 0xE1B2;

} // namespace

PostVideoDialog::PostVideoDialog(const QString &url, const Playback &playback, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("postVideoDialog"));
    auto *column = kit::columnLayout(this, { 16, 16, 16, 16 }, 8);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    auto *close = new ViewerActionButton(
        kCloseGlyph, QString(), [this] { closeModal(this); }, this);
    close->setObjectName(QStringLiteral("postVideoClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setColor([] { return QColor(Qt::white); });
    bar->addWidget(close);
    column->addLayout(bar);

    // An empty callback and one that returns null both leave no player; failed() is then true and
    // the message takes the view's place.
    m_player = playback ? playback(url, this) : nullptr;
    m_view = new VideoArtifactView(m_player, url, nullptr, this);
    m_view->setObjectName(QStringLiteral("postVideoView"));
    column->addWidget(m_view, 1);
    m_failure = new QLabel(QStringLiteral("Could not play video"), this);
    m_failure->setObjectName(QStringLiteral("postVideoFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    QPalette white = m_failure->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_failure->setPalette(white);
    column->addWidget(m_failure, 1);
    if (m_player)
        connect(m_player, &MediaPlayback::changed, this, &PostVideoDialog::refresh);
    // Needed even with a player connected: the signal only reports later changes, so without this
    // call the view and the message would both start out visible.
    refresh();
}

void PostVideoDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 222));
}

bool PostVideoDialog::failed() const
{
    return !m_player || m_player->hasFailed();
}

void PostVideoDialog::refresh()
{
    const bool down = failed();
    m_view->setVisible(!down);
    m_failure->setVisible(down);
}

ModalOverlay *PostVideoDialog::open(ModalHost &modals, QWidget *context, const QString &url, const Playback &playback)
{
    ModalOptions options;
    // The dialog paints the dark barrier itself, over the whole window.
    options.barrierColor = QColor(Qt::transparent);
    options.placement = ModalPlacement::Custom;
    options.place = [](const QSize &overlay) { return QRect(QPoint(), overlay); };
    return modals.open(context, new PostVideoDialog(url, playback), std::move(options));
}
