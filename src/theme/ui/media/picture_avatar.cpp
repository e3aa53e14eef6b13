/*
 * Shows a round avatar that begins as a child letter widget and turns into a picture if an
 * asynchronous load delivers one. The constructor builds the letter and starts the load; a
 * successful load stores the image, hides the letter and asks for a repaint. Painting follows that
 * stored state: the image if there is one, else the fallback icon, else nothing, because the
 * letter child paints itself.
 */
#include "theme/ui/media/picture_avatar.h"

#include "theme/app_theme.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

PictureAvatar::PictureAvatar(
    const QString &name, std::optional<QUrl> picture, int radius, LetterAvatar::Look look, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(radius * 2, radius * 2);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    if (!look.fill)
        look = { [] { return AppTheme::avatarBg(); }, [] { return AppTheme::avatarFg(); } };
    m_letter = new LetterAvatar(name, radius, std::move(look));
    layout->addWidget(m_letter);
    // The load is started here and nowhere else, so without a loader at construction the letter or
    // icon stays for good.
    if (picture && ImageLoader::current())
        detachTask(load(*picture), this, "loading a picture");
}

std::optional<QUrl> PictureAvatar::pictureUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return url;
}

void PictureAvatar::setFallbackIcon(const QString &svgAsset, std::function<QColor()> tint)
{
    m_fallbackIcon = svgAsset;
    m_fallbackTint = std::move(tint);
    // An empty asset name brings the letter back, unless a picture has already replaced it.
    m_letter->setVisible(m_fallbackIcon.isEmpty() && m_image.isNull());
    update();
}

void PictureAvatar::paintEvent(QPaintEvent *)
{
    if (m_image.isNull()) {
        if (m_fallbackIcon.isEmpty())
            return;
        QPainter painter(this);
        const QColor tint = m_fallbackTint ? m_fallbackTint() : AppTheme::txtSecondary();
        const qreal ratio = devicePixelRatioF();
        QPixmap icon = ShellLook::svgIcon(m_fallbackIcon, std::min(width(), height()), tint, ratio);
        painter.drawPixmap(QPointF(0, 0), icon);
        return;
    }
    SmoothPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    painter.drawImage(QRectF(rect()), m_image);
}

QCoro::Task<void> PictureAvatar::load(QUrl url)
{
    QPointer<PictureAvatar> self(this);
    ImageLoader *loader = ImageLoader::current();
    QImage image;
    try {
        // The size is asked for in device pixels: radius 20 at ratio 2 requests 80 by 80.
        image = co_await loader->load(url, size() * devicePixelRatioF());
    } catch (const std::exception &) {
        co_return;
    }
    // self turns null if the avatar is deleted during the await, so this comes before any member
    // is touched.
    if (!self || image.isNull())
        co_return;
    m_image = image;
    m_letter->hide();
    update();
}
