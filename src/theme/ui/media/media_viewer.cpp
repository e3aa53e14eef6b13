/*
 * Shows a list of images and videos one page at a time on a full black overlay, with a bar for
 * closing, sharing and saving. Arrow keys and sideways wheel turns end up in setCurrentIndex,
 * which replaces the page through rebuildPage, and that also refreshes the bar. Pages load their
 * own picture, while share and save fetch the original bytes afresh. m_action lets one share or
 * save run at a time, and refreshBar mirrors it in the buttons. The coroutines are static and hold
 * a QPointer, because a page or the viewer can be gone when an await returns.
 */
#include "theme/ui/media/media_viewer.h"

#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_files.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"

#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr char32_t kClose = 0xE1B2;
constexpr char32_t kShare = 0xE156;
constexpr char32_t kDownload = 0xE0B2;
constexpr char32_t kImage = 0xE0F6;
constexpr char32_t kPlay = 0xE13C;
const QColor kFaintWhite = QColor::fromRgba(0x8AFFFFFF);
constexpr int kBarHeight = 56;

// A white glyph button of the top bar; while busy it shows a spinner.
class BarButton : public KitButtonBase
{
public:
    BarButton(char32_t glyph, const QString &tip, std::function<void()> onTap, QWidget *parent)
        : KitButtonBase(parent)
        , m_glyph(glyph)
    {
        setToolTip(tip);
        setAccessibleName(tip);
        setOnPressed(std::move(onTap));
        setFixedSize(40, 40);
        m_spinner = new CircularLoader(this, 20, 2, Qt::white);
        m_spinner->move(10, 10);
        m_spinner->hide();
    }
    // Changes only what is drawn; presses are switched off by refreshBar, which takes the handlers
    // away.
    void setBusy(bool busy) { m_spinner->setVisible(busy); }
    bool isBusy() const { return m_spinner->isVisible(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (isBusy())
            return;
        SmoothPainter p(this);
        paintOverlayGlyphButton(p, *this, m_glyph, { 20, 20, 46 });
    }

private:
    char32_t m_glyph;
    CircularLoader *m_spinner;
};

// An image fitted inside the page, zoomed with the wheel (1× to 4×), moved
// by dragging, and reset by a double click.
class ImagePage : public QWidget
{
public:
    ImagePage(const QString &url, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("mediaImagePage"));
        setAccessibleName(QStringLiteral("Media preview"));
        m_spinner = new CircularLoader(this, 28, 2.5, Qt::white);
        if (!url.isEmpty() && ImageLoader::current()) {
            // Set before the task starts: a cached picture can finish load() without suspending,
            // and a later assignment would then leave the page loading for good.
            m_loading = true;
            detachTask(load(QPointer<ImagePage>(this), QUrl(url)), this, "media viewer image");
        }
    }

    bool isLoading() const { return m_loading; }
    bool failed() const { return !m_loading && m_image.isNull(); }
    qreal zoom() const { return m_zoom; }

protected:
    // Static, with the page as a QPointer parameter: the parameters are copied into the
    // coroutine's frame, so nothing depends on a live page after the wait.
    static QCoro::Task<void> load(QPointer<ImagePage> self, QUrl url)
    {
        ImageLoader *loader = ImageLoader::current();
        // Capped at a screenful: the decoder never allocates a poster.
        QImage image = co_await loader->load(url, QSize(2560, 2560));
        if (!self)
            co_return;
        // The loader reports failure as a null image, so both outcomes take this path; a null one
        // makes failed() true and paints the mark.
        self->m_image = std::move(image);
        self->m_loading = false;
        self->m_spinner->hide();
        self->update();
    }
    void resizeEvent(QResizeEvent *) override { m_spinner->move((width() - 28) / 2, (height() - 28) / 2); }
    void wheelEvent(QWheelEvent *event) override
    {
        // An ignored wheel event goes on to the parent, which is how a purely sideways turn over
        // the page reaches MediaViewer::wheelEvent and changes the picture.
        if (m_image.isNull() || event->angleDelta().y() == 0)
            return event->ignore();
        // One step in from 1 gives 1.25 and one back gives 1 again; seven steps in reach the
        // limit, as 1.25^7 is about 4.77 and is cut to 4. The lower clamp yields exactly 1.0, so
        // the comparison below is reliable.
        m_zoom = std::clamp(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8), 1.0, 4.0);
        // At 1x dragging is off, so a leftover offset could not be dragged back and would leave
        // the picture off centre.
        if (m_zoom == 1.0)
            m_pan = {};
        update();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Two copies of one point: m_drag follows the pointer from move to move, m_pressedAt stays
        // so that the release can measure the distance from the press.
        m_drag = event->position();
        m_pressedAt = event->position();
    }
    // A tap beside the picture (not a drag) closes the viewer.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The distance is |dx| + |dy|: 3 across and 3 down is 6 and still a tap, 4 and 3 is a
        // drag.
        if (event->button() != Qt::LeftButton || (event->position() - m_pressedAt).manhattanLength() > 6)
            return;
        // While loading, pictureRect() is empty and contains no point, so a tap anywhere on the
        // page closes the viewer.
        if (!pictureRect().contains(event->position()))
            closeModal(this);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_zoom <= 1.0)
            return;
        m_pan += event->position() - m_drag;
        m_drag = event->position();
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        m_zoom = 1;
        m_pan = {};
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_loading)
            return;
        if (m_image.isNull()) {
            Icon::paintGlyph(p, kImage, kFaintWhite, QRectF(width() / 2.0 - 24, height() / 2.0 - 24, 48, 48), 48);
            return;
        }
        p.drawImage(pictureRect(), m_image);
    }

    // Where the picture is drawn; the broken-image mark's box without one.
    QRectF pictureRect() const
    {
        if (m_image.isNull())
            return m_loading ? QRectF() : QRectF(width() / 2.0 - 24, height() / 2.0 - 24, 48, 48);
        // A 2000x1000 picture in a 1000x800 page fits as 1000x500; at zoom 2 it is 2000x1000 with
        // its origin at (-500, -100) before the pan. Drawing and the tap test share this
        // rectangle, so they agree on where the picture is.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio) * m_zoom;
        const QPointF origin((width() - fitted.width()) / 2 + m_pan.x(), (height() - fitted.height()) / 2 + m_pan.y());
        return QRectF(origin, fitted);
    }

private:
    QImage m_image;
    CircularLoader *m_spinner;
    bool m_loading = false;
    qreal m_zoom = 1;
    QPointF m_pan;
    QPointF m_drag;
    QPointF m_pressedAt;
};

// A video's still with the play mark and "Open video".
class VideoPage : public QWidget
{
public:
    VideoPage(const MediaAsset &asset, QWidget *parent)
        : QWidget(parent)
        , m_url(asset.url)
    {
        setObjectName(QStringLiteral("mediaVideoPage"));
        setAccessibleName(QStringLiteral("Video preview, tap to play"));
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        // Paints nothing itself: it reserves 240 px in the column, and the page's paintEvent draws
        // the still inside its geometry.
        m_still = new QWidget(this);
        m_still->setFixedHeight(240);
        column->addWidget(m_still);
        column->addSpacing(16);
        auto *open = new TextActionButton(
            QStringLiteral("Open video"), [url = m_url] { ExternalUrlOpener::open(QUrl(url)); }, this);
        open->setObjectName(QStringLiteral("mediaOpenVideo"));
        open->setTextStyleColor([] { return QColor(Qt::white); });
        column->addWidget(open, 0, Qt::AlignHCenter);
        column->addStretch(1);
        const QString still = asset.displayUrl();
        if (!still.isEmpty() && ImageLoader::current())
            detachTask(load(QPointer<VideoPage>(this), QUrl(still)), this, "media viewer still");
    }

protected:
    static QCoro::Task<void> load(QPointer<VideoPage> self, QUrl url)
    {
        ImageLoader *loader = ImageLoader::current();
        QImage image = co_await loader->load(url, QSize(1280, 720));
        if (!self)
            co_return;
        self->m_image = std::move(image);
        self->update();
    }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QRectF box = m_still->geometry();
        if (m_image.isNull()) {
            Icon::paintGlyph(p, kImage, kFaintWhite, QRectF(box.center().x() - 24, box.center().y() - 24, 48, 48), 48);
        } else {
            const QSizeF fitted = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height()),
                m_image);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 102));
        p.drawEllipse(box.center(), 28, 28);
        Icon::paintGlyph(p, kPlay, Qt::white, QRectF(box.center().x() - 14, box.center().y() - 14, 28, 28), 28);
    }

private:
    QString m_url;
    QWidget *m_still;
    QImage m_image;
};

} // namespace

// m_index is clamped against the moved-in list, so m_assets has to be initialised first. With 5
// assets an index of 9 becomes 4; an empty list gives 0, which names no element, so isEmpty() has
// to be tested before at(m_index).
MediaViewer::MediaViewer(QList<MediaAsset> assets, int initialIndex, QWidget *parent)
    : QWidget(parent)
    , m_assets(std::move(assets))
    , m_index(std::clamp(initialIndex, 0, std::max(0, int(m_assets.size()) - 1)))
{
    setObjectName(QStringLiteral("mediaViewer"));
    setFocusPolicy(Qt::StrongFocus);
    m_bar = new QWidget(this);
    auto *row = kit::rowLayout(m_bar, { 8, 8, 8, 8 });
    m_close = new BarButton(
        kClose, QStringLiteral("Close"), [this] { closeModal(this); }, m_bar);
    m_close->setObjectName(QStringLiteral("mediaClose"));
    row->addWidget(m_close);
    row->addSpacing(8);
    auto *title = new ElegantLabel(QString(), m_bar);
    title->setObjectName(QStringLiteral("mediaTitle"));
    title->setStyle(TextStyle { 14, 500, 0, 1.4, {} });
    title->setColorFunction([] { return QColor(Qt::white); });
    m_titleLabel = title;
    row->addWidget(title, 1, Qt::AlignVCenter);
    m_share = new BarButton(
        kShare, QStringLiteral("Share"), [this] { shareCurrent(); }, m_bar);
    m_share->setObjectName(QStringLiteral("mediaShare"));
    row->addWidget(m_share);
    m_save = new BarButton(
        kDownload, QStringLiteral("Save to photos"), [this] { saveCurrent(); }, m_bar);
    m_save->setObjectName(QStringLiteral("mediaSave"));
    row->addWidget(m_save);
    rebuildPage();
}

ModalOverlay *MediaViewer::open(QWidget *context, QList<MediaAsset> assets, int initialIndex)
{
    if (assets.isEmpty()) {
        qWarning() << "[MediaViewer] nothing to show";
        return nullptr;
    }
    auto *viewer = new MediaViewer(std::move(assets), initialIndex);
    ModalOptions options;
    // A route of its own, not a kit dialog: the composer's count stays.
    options.countsForPresence = false;
    options.barrierColor = QColor(Qt::black);
    options.placement = ModalPlacement::Custom;
    options.place = [](const QSize &overlay) { return QRect(QPoint(), overlay); };
    return ModalHost::of(context).open(context, viewer, std::move(options));
}

QString MediaViewer::title() const
{
    // One picture needs no counter.
    if (m_assets.size() <= 1)
        return {};
    return QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_assets.size());
}

QString MediaViewer::pageKey() const
{
    if (m_assets.isEmpty())
        return {};
    const MediaAsset &asset = m_assets.at(m_index);
    return (asset.type == MediaAssetType::video ? QStringLiteral("video:") : QStringLiteral("image:"))
        + QString::number(m_index) + QLatin1Char(':') + asset.url;
}

KitButtonBase *MediaViewer::shareButton() const
{
    // isHidden() asks whether the button itself was hidden, so the answer holds even before the
    // viewer is shown, when isVisible() would still be false.
    return m_share->isHidden() ? nullptr : m_share;
}

KitButtonBase *MediaViewer::saveButton() const
{
    return m_save->isHidden() ? nullptr : m_save;
}

void MediaViewer::setCurrentIndex(int index)
{
    index = std::clamp(index, 0, std::max(0, int(m_assets.size()) - 1));
    // Left on the first page clamps -1 to 0 and stops here, so the page keeps its zoom instead of
    // being built again.
    if (index == m_index)
        return;
    m_index = index;
    rebuildPage();
}

void MediaViewer::rebuildPage()
{
    // Deleting the page clears the QPointer its load holds, so a picture that arrives late is
    // dropped. The member is reset because an empty list builds no new page.
    delete m_page;
    m_page = nullptr;
    if (!m_assets.isEmpty()) {
        const MediaAsset &asset = m_assets.at(m_index);
        if (asset.type == MediaAssetType::video)
            m_page = new VideoPage(asset, this);
        else
            m_page = new ImagePage(asset.url, this);
        m_page->setGeometry(0, kBarHeight, width(), std::max(0, height() - kBarHeight));
        m_page->show();
    }
    // The new page is created after the bar and would otherwise lie above it.
    m_bar->raise();
    refreshBar();
}

void MediaViewer::refreshBar()
{
    static_cast<ElegantLabel *>(m_titleLabel)->setText(title());
    const bool image = !m_assets.isEmpty() && m_assets.at(m_index).type == MediaAssetType::image;
    m_share->setVisible(image);
    m_save->setVisible(image);
    const bool idle = m_action == Action::None;
    // Both handlers go while either action runs, so a save blocks a second save as well as a
    // share; they return once m_action is None.
    m_share->setOnPressed(idle ? std::function<void()>([this] { shareCurrent(); }) : std::function<void()>());
    m_save->setOnPressed(idle ? std::function<void()>([this] { saveCurrent(); }) : std::function<void()>());
    static_cast<BarButton *>(m_share)->setBusy(m_action == Action::Share);
    static_cast<BarButton *>(m_save)->setBusy(m_action == Action::Save);
}

void MediaViewer::setAction(Action action)
{
    m_action = action;
    refreshBar();
}

void MediaViewer::saveCurrent()
{
    if (m_action != Action::None || m_assets.isEmpty() || m_assets.at(m_index).type != MediaAssetType::image)
        return;
    // Set before the task starts, since save() ends by resetting it to None; the other order could
    // leave the button busy if the task finished at once. The asset is passed by value, so turning
    // the page meanwhile doesn't change which picture is saved.
    setAction(Action::Save);
    detachTask(save(QPointer<MediaViewer>(this), m_assets.at(m_index)), this, "media viewer save");
}

void MediaViewer::shareCurrent()
{
    if (m_action != Action::None || m_assets.isEmpty() || m_assets.at(m_index).type != MediaAssetType::image)
        return;
    setAction(Action::Share);
    detachTask(share(QPointer<MediaViewer>(this), m_assets.at(m_index)), this, "media viewer share");
}

QCoro::Task<void> MediaViewer::save(QPointer<MediaViewer> self, MediaAsset asset)
{
    // Starts as Failed, which also covers bytes of no known format and a missing sink, where
    // nothing is assigned.
    MediaSink::SaveResult result = MediaSink::SaveResult::Failed;
    try {
        ImageLoader *loader = ImageLoader::current();
        if (!loader)
            throw std::runtime_error("no image loader");
        const QByteArray bytes = co_await loader->fetch(QUrl(asset.url));
        // Only bytes a reader recognises as a picture are written, under the
        // extension of what they are, whatever the address claims.
        const QByteArray format = ImageDecoding::formatOf(bytes);
        if (!format.isEmpty() && MediaSink::current())
            result = MediaSink::current()->save(bytes, format);
    } catch (const std::exception &) {
        result = MediaSink::SaveResult::Failed;
    }
    // A successful save has already written the file by now, even if the viewer was closed; only
    // the message and the buttons need the viewer.
    if (!self)
        co_return;
    if (result == MediaSink::SaveResult::Saved)
        showSuccess(self, QStringLiteral("Saved to your photos"));
    else if (result == MediaSink::SaveResult::AccessDenied)
        showError(self, QStringLiteral("Allow photo access to save"));
    else
        showError(self, QStringLiteral("Couldn't save this image"));
    // Runs after success and failure alike; without it both buttons would stay dead.
    self->setAction(Action::None);
}

QCoro::Task<void> MediaViewer::share(QPointer<MediaViewer> self, MediaAsset asset)
{
    bool shared = false;
    try {
        ImageLoader *loader = ImageLoader::current();
        if (!loader)
            throw std::runtime_error("no image loader");
        const QByteArray bytes = co_await loader->fetch(QUrl(asset.url));
        const QString mime = MediaFiles::mimeTypeFor(MediaFiles::filenameFor(asset.url));
        shared = !ImageDecoding::formatOf(bytes).isEmpty() && MediaSink::current()
            && MediaSink::current()->share(bytes, mime);
    } catch (const std::exception &) {
        shared = false;
    }
    if (!self)
        co_return;
    if (!shared)
        showError(self, QStringLiteral("Couldn't share this image"));
    self->setAction(Action::None);
}

void MediaViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        return setCurrentIndex(m_index - 1);
    if (event->key() == Qt::Key_Right)
        return setCurrentIndex(m_index + 1);
    QWidget::keyPressEvent(event);
}

void MediaViewer::wheelEvent(QWheelEvent *event)
{
    // A sideways swipe pages.
    const int dx = event->angleDelta().x();
    if (dx == 0)
        return event->ignore();
    // An event moves one page whatever its size: a dx of -120 on "1 / 3" gives "2 / 3", and +120
    // goes back. setCurrentIndex clamps at the ends.
    setCurrentIndex(m_index + (dx < 0 ? 1 : -1));
}

void MediaViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void MediaViewer::resizeEvent(QResizeEvent *)
{
    m_bar->setGeometry(0, 0, width(), kBarHeight);
    // A 400 px high viewer leaves 344 px for the page; below 56 px the height is held at 0 rather
    // than going negative.
    if (m_page)
        m_page->setGeometry(0, kBarHeight, width(), std::max(0, height() - kBarHeight));
}
