/*
 * Loads one picture on first show and paints it cropped inside rounded corners. The widget starts
 * with no height; load() runs detached, stores the image and has fitHeight() open up the room,
 * which each later resize works out again. An invalid address, a missing loader, a failed load and
 * a null image all end in hide().
 */
#include "theme/ui/media/cover_picture.h"

#include "theme/ui/filled_box.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Decoded at a size that covers a wide column on a dense screen.
constexpr QSize kDecodeSize(1600, 900);

} // namespace

CoverPicture::CoverPicture(QUrl url, int maxHeight, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_maxHeight(maxHeight)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("coverPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    m_url = std::move(url);
}

void CoverPicture::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Never cleared, so showing the widget again neither repeats the load nor retries a failed
    // one.
    m_started = true;
    // Asked once it is on screen, so what it does with the answer (hiding
    // itself) is not undone by the layout that shows it.
    if (m_url.isValid() && ImageLoader::current())
        detachTask(load(m_url), this, "loading a cover picture");
    else
        hide();
}

QCoro::Task<void> CoverPicture::load(QUrl url)
{
    QPointer<CoverPicture> self(this);
    ImageLoader *loader = ImageLoader::current();
    QImage image;
    try {
        image = co_await loader->load(url, kDecodeSize);
    } catch (const std::exception &) {
        image = QImage();
    }
    // The widget may be destroyed during the await, so no member may be touched before this check.
    if (!self)
        co_return;
    if (image.isNull()) {
        hide();
        co_return;
    }
    m_image = std::move(image);
    fitHeight();
    update();
}

void CoverPicture::fitHeight()
{
    if (m_image.isNull() || m_image.width() <= 0)
        return;
    // A 1600x900 picture at width 800 gives 450; with a cap of 300 the height is 300 and painting
    // crops the rest.
    const int natural = static_cast<int>(std::lround(double(width()) * m_image.height() / m_image.width()));
    setFixedHeight(std::clamp(natural, 1, m_maxHeight));
}

void CoverPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Setting the height can cause another resize, but the result depends on the width alone, so
    // it settles at once.
    fitHeight();
}

void CoverPicture::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(roundedRectPath(box, m_radius));
    p.drawImage(coverRect(QSizeF(m_image.size()), box), m_image);
}
