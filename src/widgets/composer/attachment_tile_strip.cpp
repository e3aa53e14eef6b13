/*
 * Paints the staged attachments as one row of tiles and turns clicks on their corner buttons into
 * removals. The controller's list is read afresh for every paint, click and tooltip, and a tile's
 * place follows from its index alone, so no layout is stored. The controller's change signal
 * prunes the picture cache, starts or stops the ring animation and schedules a repaint. Painting
 * fills that cache on demand through thumbnail(). Drawing and hit testing share tileRect() and
 * removeRect(), so a change to either moves both together.
 */
#include "widgets/composer/attachment_tile_strip.h"

#include "state/attachment_staging_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/progress_ring.h"
#include "theme/ui/smooth_painter.h"

#include <QHelpEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {
constexpr qreal kGap = 8;
constexpr qreal kRemove = 18;
// The home-style bar's tiles; the desktop bar's are smaller.
constexpr int kLargeTile = 72;
} // namespace

std::optional<qreal> AttachmentTileStrip::ringFraction(const Attachment &attachment, bool largeTile)
{
    // The large tiles turn until the first percent is in; the small ones
    // always show the share sent.
    if (largeTile && attachment.uploadProgress < 1)
        return std::nullopt;
    // The clamp keeps odd reports inside the ring: 37 gives 0.37, 140 gives 1.0, and a negative
    // value on a small tile gives 0.
    return qBound(0, attachment.uploadProgress, 100) / 100.0;
}

AttachmentTileStrip::AttachmentTileStrip(AttachmentStagingController *staging, int tileSize, QWidget *parent)
    : QWidget(parent)
    , m_staging(staging)
    , m_tile(tileSize)
{
    setObjectName(QStringLiteral("attachmentTiles"));
    // The extra 4 px are headroom above the tiles, because the remove buttons stick out that far
    // over the tile's top edge.
    setFixedHeight(tileSize + 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin = new ProgressRingSpin(this);
    connect(m_spin, &ProgressRingSpin::changed, this, qOverload<>(&QWidget::update));
    // onStagingChanged() runs only from this signal, so it can use m_staging without the null
    // check the other readers make.
    if (m_staging)
        connect(m_staging, &AttachmentStagingController::changed, this, &AttachmentTileStrip::onStagingChanged);
}

void AttachmentTileStrip::onStagingChanged()
{
    // Forget pictures of tiles that left the strip.
    QSet<QString> ids;
    for (const Attachment &a : m_staging->attachments())
        ids.insert(a.id);
    // erase() already returns the next entry, so the loop has no increment of its own; adding one
    // would skip entries.
    for (auto it = m_thumbs.begin(); it != m_thumbs.end();)
        it = ids.contains(it.key()) ? std::next(it) : m_thumbs.erase(it);
    const QList<Attachment> items = m_staging->attachments();
    const bool large = m_tile >= kLargeTile;
    // The animation runs only while some upload has no fraction to show. A large tile turns at 0
    // percent and stops at 1. On small tiles ringFraction() always returns a value, so nothing
    // ever turns there.
    m_spin->setRunning(std::any_of(items.cbegin(), items.cend(),
        [large](const Attachment &a) { return a.uploadStatus == UploadStatus::uploading && !ringFraction(a, large); }));
    update();
}

bool AttachmentTileStrip::isRingTurning() const
{
    return m_spin->isRunning();
}

QRectF AttachmentTileStrip::tileRect(int index) const
{
    // With 72 px tiles, index 2 starts at x = 2 * (72 + 8) = 160. The y of 4 leaves room for the
    // remove button.
    return { index * (m_tile + kGap), 4, static_cast<qreal>(m_tile), static_cast<qreal>(m_tile) };
}

QRectF AttachmentTileStrip::removeRect(int index) const
{
    const QRectF tile = tileRect(index);
    // The button overhangs the corner by 4 px to the right and above. For the first 72 px tile it
    // covers x 58 to 76 and y 0 to 18, which is half of the gap to the next tile.
    return { tile.right() - kRemove + 4, tile.top() - 4, kRemove, kRemove };
}

QSize AttachmentTileStrip::sizeHint() const
{
    const int n = m_staging ? static_cast<int>(m_staging->attachments().size()) : 0;
    // The gap after the last tile is counted too, and its remove button reaches into it. Three 56
    // px tiles ask for 192 by 60.
    return { static_cast<int>(n * (m_tile + kGap)), m_tile + 4 };
}

QPixmap AttachmentTileStrip::thumbnail(const Attachment &attachment)
{
    // A null pixmap tells paintEvent() to draw the extension instead. That covers other file types
    // and images with no local path.
    if (!attachment.mimeType.startsWith(QLatin1String("image/")) || !attachment.localPath)
        return {};
    auto it = m_thumbs.find(attachment.id);
    if (it != m_thumbs.end())
        return *it;
    // Decoded once per entry, scaled while reading: a full photo is never
    // held for a 56 px tile.
    QImageReader reader(*attachment.localPath);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const qreal dpr = devicePixelRatioF();
    // The shorter side is made to fill the tile in device pixels: a 4000 by 3000 photo for a 72 px
    // tile at ratio 2 is read at 192 by 144. As the target is square, this still covers the tile
    // when the orientation stored in the file turns the picture by 90 degrees.
    if (full.isValid())
        reader.setScaledSize(full.scaled(QSize(m_tile, m_tile) * dpr, Qt::KeepAspectRatioByExpanding));
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(dpr);
    // A failed read is stored as a null pixmap as well, so a broken file is not opened again on
    // every repaint while its entry stays in the strip.
    m_thumbs.insert(attachment.id, pixmap);
    return pixmap;
}

void AttachmentTileStrip::paintEvent(QPaintEvent *)
{
    if (!m_staging)
        return;
    SmoothPainter p(this);
    const QList<Attachment> items = m_staging->attachments();
    for (int i = 0; i < items.size(); ++i) {
        const Attachment &a = items[i];
        const QRectF tile = tileRect(i);
        const QPainterPath clip = roundedRectPath(tile, 8);
        p.fillPath(clip, AppTheme::bgTertiary());
        const QPixmap picture = thumbnail(a);
        if (!picture.isNull()) {
            p.save();
            p.setClipPath(clip);
            const QSizeF logical = picture.deviceIndependentSize();
            // The picture is centred and the clip crops what hangs over: 96 by 72 logical pixels
            // on a 72 px tile lose 12 px on the left and on the right.
            p.drawPixmap(
                QPointF(tile.center().x() - logical.width() / 2, tile.center().y() - logical.height() / 2), picture);
            p.restore();
        }
        p.setPen(QPen(a.uploadStatus == UploadStatus::error ? AppTheme::withOpacity(AppTheme::error(), 0.5)
                                                            : AppTheme::bdrNeutral(),
            1));
        p.setBrush(Qt::NoBrush);
        // The outline is drawn after the picture, which would otherwise cover its inner half.
        p.drawPath(clip);
        const QRectF centre(tile.center() - QPointF(12, 12), QSizeF(24, 24));
        if (a.uploadStatus == UploadStatus::error) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::error());
            p.drawEllipse(centre.adjusted(2, 2, -2, -2));
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(
                QPointF(centre.center().x(), centre.top() + 7), QPointF(centre.center().x(), centre.center().y() + 2));
            // The round cap turns this single point into the dot of the exclamation mark.
            p.drawPoint(QPointF(centre.center().x(), centre.bottom() - 7));
        } else if (!a.mimeType.startsWith(QLatin1String("image/")) || picture.isNull()) {
            p.setPen(AppTheme::txtSecondary());
            QFont font = AppTheme::textStyle(TextRole::LabelSmall).font();
            font.setBold(true);
            p.setFont(font);
            const QString ext = a.extension().isEmpty() ? QStringLiteral("FILE") : a.extension().toUpper();
            p.drawText(tile, Qt::AlignCenter, p.fontMetrics().elidedText(ext, Qt::ElideRight, m_tile - 8));
        }
        if (a.uploadStatus == UploadStatus::uploading && m_tile >= kLargeTile) {
            // Over a dimmed tile, a white ring.
            p.fillPath(clip, QColor(0, 0, 0, 110));
            ProgressRing::paint(p, centre, 2, Qt::white, ringFraction(a, true), m_spin->phase());
        } else if (a.uploadStatus == UploadStatus::uploading && !picture.isNull()) {
            // A small tile gets its ring only over a picture; without one it keeps showing just
            // the extension.
            ProgressRing::paint(p, centre.adjusted(1, 1, -1, -1), 3, AppTheme::primary(), ringFraction(a, false));
        }
        const QRectF remove = removeRect(i);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawEllipse(remove);
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF x = remove.adjusted(6, 6, -6, -6);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
}

void AttachmentTileStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_staging || event->button() != Qt::LeftButton)
        return;
    const QList<Attachment> items = m_staging->attachments();
    for (int i = 0; i < items.size(); ++i) {
        // The hit area is a square 2 px larger than the circle on each side, 22 px in all, and
        // still ends short of the next tile's area.
        if (removeRect(i).adjusted(-2, -2, 2, 2).contains(event->position())) {
            m_staging->remove(items[i].id);
            return;
        }
    }
}

bool AttachmentTileStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_staging) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QList<Attachment> items = m_staging->attachments();
        for (int i = 0; i < items.size(); ++i) {
            if (tileRect(i).contains(help->pos())) {
                const Attachment &a = items[i];
                // A failed entry explains itself: its error message takes the place of the file
                // name.
                QToolTip::showText(help->globalPos(), kit::plainToolTip(a.errorMessage.value_or(a.fileName)), this);
                return true;
            }
        }
        // Between tiles the previous tip is taken down, and the event counts as handled so that
        // QWidget does not process it.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
