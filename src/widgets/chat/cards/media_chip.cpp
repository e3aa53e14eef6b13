/*
 * Draws a small square for a media item and starts loading its picture in the constructor. Until a
 * picture arrives, and for good if none does, paintEvent shows the placeholder icon; the picture's
 * arrival only stores it and asks for a repaint. The type is kept in lower case, so the later
 * comparisons are plain ones.
 */
#include "widgets/chat/cards/media_chip.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/preview_image_loader.h"

#include <QPainter>
#include <QPainterPath>

MediaChip::MediaChip(const QString &type, const QString &pictureUrl, QWidget *parent)
    : QWidget(parent)
    , m_type(type.toLower())
{
    // Fixed before the load below, which passes size() to the loader.
    setFixedSize(56, 56);
    const bool visual = m_type == QLatin1String("image") || m_type == QLatin1String("video");
    // Other types keep their icon even when a picture link is given.
    if (visual && !pictureUrl.isEmpty()) {
        detachTask(PreviewImageLoader::instance().load(pictureUrl, size()), this, "media chip picture",
            [this](std::optional<QImage> image) {
                // A failed load changes nothing, so the placeholder already on screen stays.
                if (image) {
                    m_picture = *image;
                    update();
                }
            });
    }
}

char32_t MediaChip::placeholderGlyph(const QString &type)
{
    // Lower-cased here as well, since outside callers may pass the type in any case.
    const QString t = type.toLower();
    if (t == QLatin1String("video"))
        return card_glyphs::kVideo;
    if (t == QLatin1String("audio") || t == QLatin1String("voice"))
        return card_glyphs::kAudio;
    if (t == QLatin1String("document") || t == QLatin1String("doc") || t == QLatin1String("pdf"))
        return card_glyphs::kDocument;
    // Images and unknown types share this icon.
    return card_glyphs::kImage;
}

void MediaChip::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.setClipPath(roundedRectPath(QRectF(rect()), 6));
    if (m_picture.isNull()) {
        painter.fillRect(rect(), AppTheme::bgCard());
        Icon::paintGlyph(painter, placeholderGlyph(m_type), AppTheme::txtTertiary(), QRectF(rect()), 20);
        return;
    }
    painter.drawImage(coverRect(m_picture.size(), rect()), m_picture);
    if (m_type == QLatin1String("video")) {
        // The integer centre of a 56 px square is 27, so the circle runs from 16 to 38 both ways.
        const QRectF circle(rect().center().x() - 11, rect().center().y() - 11, 22, 22);
        painter.setPen(Qt::NoPen);
        // Black at 115 of 255, about 45 percent, keeps the white play glyph readable over bright
        // pictures.
        painter.setBrush(QColor(0, 0, 0, 115));
        painter.drawEllipse(circle);
        Icon::paintGlyph(painter, card_glyphs::kPlay, Qt::white, circle, 14);
    }
}
