/*
 * Shows an image fetched from a link in a zoomable view, and supplies the edit and download
 * buttons for the panel header. The artifact view starts on a loading page, fetches and decodes in
 * a coroutine, and then switches its stack once, to the picture or to an error message. The zoom
 * view keeps a factor relative to the fitted size and derives its transform from that factor and
 * the current viewport. The header buttons work apart from the view: they hold their own copy of
 * the link and share no state with it.
 */
#include "widgets/artifact_panel/viewers/image_artifact_view.h"

#include "services/conversation_service.h"
#include "services/documents/artifact_io.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr char32_t kImageFailedGlyph = 0xE0F6;
constexpr char32_t kImageEditGlyph = 0xE1F9;
constexpr char32_t kImageDownloadGlyph = 0xE0B2;
} // namespace

ImageZoomView::ImageZoomView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("background: transparent;"));
    viewport()->setAutoFillBackground(false);
    viewport()->grabGesture(Qt::PinchGesture);
}

void ImageZoomView::setImage(const QImage &image)
{
    // Clearing deletes the previous pixmap item, so m_item dangles until the next statement
    // replaces it.
    scene()->clear();
    // One pixmap; zoom changes only the view's transform, never the pixels.
    m_item = scene()->addPixmap(QPixmap::fromImage(image));
    m_item->setTransformationMode(Qt::SmoothTransformation);
    // The scene is bounded by the new picture, so dragging can't follow the extent of an earlier,
    // larger one.
    scene()->setSceneRect(m_item->boundingRect());
    // A new picture starts at the fitted size, whatever zoom the last one had.
    m_zoom = 1.0;
    applyTransform();
}

void ImageZoomView::zoomBy(qreal factor)
{
    // The product is clamped, not the factor: at zoom 5 a factor of 2 gives 6, and zooming out
    // from there takes effect at once.
    m_zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    applyTransform();
}

// Computes the scale afresh from the fit and the zoom factor instead of multiplying the current
// transform, so repeated calls add up no error and any caller may run it at any time.
void ImageZoomView::applyTransform()
{
    // Resizes can arrive before the first setImage().
    if (!m_item)
        return;
    const QSizeF image = m_item->boundingRect().size();
    const QSizeF area = viewport()->size();
    // An empty image would divide by zero below, and an empty viewport would give a scale of zero.
    if (image.isEmpty() || area.isEmpty())
        return;
    // The smaller ratio makes both sides fit. An image of 2000 by 1000 in an area of 500 by 400
    // gives the smaller of 0.25 and 0.4, so 0.25; at zoom 2 the scale is 0.5.
    const qreal fit = std::min(area.width() / image.width(), area.height() / image.height());
    setTransform(QTransform::fromScale(fit * m_zoom, fit * m_zoom));
    centerOn(m_item);
}

void ImageZoomView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // The fit depends on the viewport, so it is worked out again; m_zoom stays, and the picture
    // keeps its size relative to the panel.
    applyTransform();
}

void ImageZoomView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    // A purely horizontal wheel movement is no zoom and is left to the base class for scrolling.
    if (steps == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // The exponent makes zooming even: a usual notch of 120 multiplies by about 1.2, a notch back
    // divides by the same amount, and many small touchpad steps add up to the same result as one
    // large one.
    zoomBy(std::pow(1.0015, steps));
    event->accept();
}

bool ImageZoomView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // A native zoom gesture reports a change, not a total, so a value of 0.05 becomes the
            // factor 1.05.
            zoomBy(1.0 + gesture->value());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

ImageArtifactView::ImageArtifactView(DioClient &http, QString url, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_url(std::move(url))
{
    m_stack = new QStackedLayout(this);
    auto *loading = new QWidget(this);
    auto *column = new QVBoxLayout(loading);
    column->addStretch(1);
    // The fetch tells no progress, so the ring spins without a value.
    column->addWidget(new CircularLoader(loading, 24, 2, AppTheme::accent()), 0, Qt::AlignHCenter);
    QLabel *text = ViewerSupport::plainLabel(QStringLiteral("Loading image…"), loading);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);
    // The first widget added to a stacked layout becomes the current one, so the loading page
    // shows without a further call.
    m_stack->addWidget(loading);
    // The coroutine starts running inside this call and later fills m_stack, so it comes after the
    // stack and its loading page are in place.
    detachTask(load(), this, "load the image");
}

QCoro::Task<void> ImageArtifactView::load()
{
    // The view may be deleted while the fetch is awaited; this guard is tested before any member
    // is touched again.
    QPointer<ImageArtifactView> self(this);
    const QString url = m_url;
    QImage image;
    try {
        QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(&m_http, url, false, true);
        const QByteArray bytes = co_await std::move(fetching);
        if (!self)
            co_return;
        // Checked against the pixel caps before anything is allocated.
        if (bytes.size() <= ImageDecoding::kMaxDownloadBytes)
            image = ImageDecoding::decode(bytes);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Image] not loaded:" << error.what();
    }
    // Needed again after the try block, because a fetch that throws skips the check inside it.
    if (!self)
        co_return;
    if (image.isNull()) {
        m_error = new ViewerMessage(
            kImageFailedGlyph, QStringLiteral("Couldn't load image"), [] { return AppTheme::txtTertiary(); }, this);
        m_stack->addWidget(m_error);
        m_stack->setCurrentWidget(m_error);
        m_state = State::Failed;
    } else {
        m_imageSize = image.size();
        m_zoomView = new ImageZoomView(this);
        m_stack->addWidget(m_zoomView);
        m_stack->setCurrentWidget(m_zoomView);
        m_zoomView->setImage(image);
        m_state = State::Shown;
    }
    // Sent last, so a listener that asks for the state, the size or the zoom view finds them
    // already set.
    emit stateChanged(m_state);
}

void ImageArtifactView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::documentCanvas());
}

ImageHeaderActions::ImageHeaderActions(DioClient &http, QString url, std::optional<QString> backendFileId,
    QString title, std::optional<QString> conversationId, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_url(std::move(url))
    , m_fileId(std::move(backendFileId))
    , m_title(std::move(title))
    , m_conversationId(std::move(conversationId))
{
    auto *row = kit::rowLayout(this, { 0, 0, 0, 0 }, 4);
    const bool editable = m_fileId && ConversationService::isUsableId(*m_fileId);
    // Without a usable file id the button gets an empty function, so there is no editor call
    // behind it.
    m_edit = new ViewerActionButton(kImageEditGlyph, QStringLiteral("Edit"),
        editable ? std::function<void()>([this] { openEditor(); }) : std::function<void()>(), this);
    m_download = new ViewerActionButton(
        kImageDownloadGlyph, QStringLiteral("Download"), [this] { download(); }, this);
    row->addWidget(m_edit);
    row->addWidget(m_download);
    m_downloadRun = new ViewerSupport::DownloadRun(this,
        { m_download, [this](const QString &label) { m_download->setLabel(label); }, QStringLiteral("Saving…"),
            [this] { return copyRequest(); }, "download the image" });
    connect(m_downloadRun, &ViewerSupport::DownloadRun::finished, this, &ImageHeaderActions::downloadFinished);
}

// Applies the same test of the id as the constructor, so Edit has a handler exactly when there is
// a location to open.
QString ImageHeaderActions::editorLocation() const
{
    if (!m_fileId || !ConversationService::isUsableId(*m_fileId))
        return {};
    return QStringLiteral("/documents/image/") + ConversationService::segment(*m_fileId) + QStringLiteral("/editor");
}

void ImageHeaderActions::openEditor()
{
    const QString location = editorLocation();
    Navigator *navigator = Navigator::current();
    // A location that isn't empty also proves that m_fileId holds a value, which the dereference
    // below relies on.
    if (location.isEmpty() || !navigator)
        return;
    ImageEditorPageArgs args;
    args.fileId = *m_fileId;
    args.imageUrl = m_url;
    args.title = m_title;
    args.conversationId = m_conversationId;
    navigator->push(location, QVariant::fromValue(args));
}

ViewerSupport::CopyRequest ImageHeaderActions::copyRequest() const
{
    return { .http = &m_http,
        .url = m_url,
        .fileName = ArtifactIO::documentFilename(m_title, DocumentFormat::Image),
        // An image may come from the service itself, so the token goes along.
        .skipAuth = false,
        .texts = { QStringLiteral("Saved"), QStringLiteral("Couldn't download this image") } };
}
