#include "theme/ui/box_painter.h"

#include "theme/ui/prepared_results.h"
#include "theme/ui/sliced_box.h"
#include "theme/ui/smooth_painter.h"

#include <QCache>
#include <QFuture>
#include <QPainter>
#include <QVarLengthArray>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Blur radius as the design gives it, to a Gaussian sigma.
qreal sigmaFor(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

int extentFor(qreal blurRadius)
{
    return int(std::ceil(sigmaFor(blurRadius) * 2.0));
}

// The half width of each of the three box passes that approximate a
// Gaussian of sigma.
int passRadius(qreal sigma)
{
    return std::max(1, int(std::round(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
}

// sum / window for every sum of a window of bytes: a look-up in place of a
// division for each byte of each pass.
std::vector<uchar> meansFor(int window)
{
    std::vector<uchar> means(size_t(255 * window + 1));
    for (size_t sum = 0; sum < means.size(); ++sum)
        means[sum] = uchar(sum / size_t(window));
    return means;
}

// One box pass along every row, in place: each byte becomes the mean, rounded
// down, of the 2r + 1 bytes of its channel around it, the end bytes standing
// in beyond the ends. A row equal to the one before it gets that row's
// result: a shadow's mask is mostly rows alike.
void blurRows(QImage &image, int channels, int radius, const uchar *means)
{
    const int width = image.width();
    const size_t bytes = size_t(width) * size_t(channels);
    std::vector<uchar> source(bytes);
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        if (y > 0 && std::memcmp(row, source.data(), bytes) == 0) {
            std::memcpy(row, image.constScanLine(y - 1), bytes);
            continue;
        }
        std::memcpy(source.data(), row, bytes);
        const uchar *in = source.data();
        for (int c = 0; c < channels; ++c) {
            const auto at = [&](int i) { return int(in[size_t(std::clamp(i, 0, width - 1) * channels + c)]); };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < width; ++i) {
                row[size_t(i * channels + c)] = means[sum];
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    }
}

// The same pass down every column, a row at a time: one running sum per
// byte of a row. The rows that leave the window have been written over by
// then, so their bytes are kept as they were in a ring of the last r + 1
// rows (row 0, standing in above the top, is still there while it is
// needed). While the row entering the window equals the one leaving it the
// sums stay, and so does the output.
void blurColumns(QImage &image, int channels, int radius, const uchar *means)
{
    const int height = image.height();
    const size_t bytes = size_t(image.width()) * size_t(channels);
    const size_t ring = size_t(radius) + 1;
    std::vector<uchar> kept(ring * bytes);
    const auto keptRow = [&](int y) { return kept.data() + size_t(y) % ring * bytes; };
    std::vector<int> sums(bytes, 0);
    for (int i = -radius; i <= radius; ++i) {
        const uchar *in = image.constScanLine(std::clamp(i, 0, height - 1));
        for (size_t x = 0; x < bytes; ++x)
            sums[x] += in[x];
    }
    bool unchanged = false;
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        std::memcpy(keptRow(y), row, bytes);
        if (unchanged) {
            std::memcpy(row, image.constScanLine(y - 1), bytes);
        } else {
            for (size_t x = 0; x < bytes; ++x)
                row[x] = means[size_t(sums[x])];
        }
        if (y == height - 1)
            break;
        // The entering row, below this one, is not yet written.
        const uchar *entering = image.constScanLine(std::min(y + radius + 1, height - 1));
        const uchar *leaving = keptRow(std::max(y - radius, 0));
        unchanged = std::memcmp(entering, leaving, bytes) == 0;
        if (!unchanged) {
            for (size_t x = 0; x < bytes; ++x)
                sums[x] += int(entering[x]) - int(leaving[x]);
        }
    }
}

QString maskKey(const QSizeF &boxSize, const BoxDecoration &decoration, const ThemeShadow &shadow)
{
    return QStringLiteral("%1x%2/%3,%4,%5,%6/%7/%8")
        .arg(boxSize.width())
        .arg(boxSize.height())
        .arg(decoration.radiusTopLeft)
        .arg(decoration.radiusTopRight)
        .arg(decoration.radiusBottomRight)
        .arg(decoration.radiusBottomLeft)
        .arg(shadow.blur)
        .arg(shadow.spread);
}

// The blurred shape's alpha. Not kept: only its tinted image is painted, and
// a second tint of the same shape is rare enough that holding every mask
// beside its tinted image (a quarter of its size again) does not pay.
QImage shadowMask(const QSizeF &boxSize, const BoxDecoration &decoration, const ThemeShadow &shadow, int pad)
{
    const QSizeF shape(std::max<qreal>(0, boxSize.width() + 2 * shadow.spread),
        std::max<qreal>(0, boxSize.height() + 2 * shadow.spread));
    QImage mask(
        int(std::ceil(shape.width())) + 2 * pad, int(std::ceil(shape.height())) + 2 * pad, QImage::Format_Alpha8);
    mask.fill(0);
    {
        SmoothPainter p(&mask);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(BoxPainter::roundedPath(QRectF(QPointF(pad, pad), shape), decoration));
    }
    BoxPainter::blur(mask, sigmaFor(shadow.blur));
    return mask;
}

// The mask in the shadow's colour. Kept too: a card repaints its shadow for
// any part of it that is exposed (a scroll bar moving over it, a hover), and
// tinting the whole image again each time costs more than the paint itself.
// Each is the box's whole size, so every size a box passes through (a tile
// growing as its data streams in, a window being resized) is another
// megabyte or two: the budget keeps the boxes on screen, not every size they
// have had (at 64 MB a dashboard's tiles filled it).
constexpr int kShadowBudgetBytes = 8 * 1024 * 1024;

QCache<QString, QImage> &tintedShadows()
{
    static QCache<QString, QImage> cache(kShadowBudgetBytes);
    return cache;
}

PreparedResults<QImage> &preparedShadows()
{
    static PreparedResults<QImage> prepared("BoxPainter.preparedShadows");
    return prepared;
}

QString tintKeyFor(const QSizeF &boxSize, const BoxDecoration &decoration, const ThemeShadow &shadow)
{
    return maskKey(boxSize, decoration, shadow) + QLatin1Char('#') + QString::number(shadow.color.rgba(), 16);
}

// Touches nothing shared, so a pool thread can make one.
QImage makeTintedShadow(const QSizeF &boxSize, const BoxDecoration &decoration, const ThemeShadow &shadow, int pad)
{
    const QImage mask = shadowMask(boxSize, decoration, shadow, pad);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter t(&tinted);
        t.drawImage(0, 0, mask);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tinted.rect(), shadow.color);
    }
    return tinted;
}

// How far into the box from each side a pixel of the painted box still
// depends on the box's size: the corners, the border, and each shadow's
// reach (three blur passes, its offset and spread). Past it every column
// of the box is the same, and so is every row.
qreal sliceInset(const BoxDecoration &d)
{
    const qreal radius = std::max({ d.radiusTopLeft, d.radiusTopRight, d.radiusBottomRight, d.radiusBottomLeft, 0.0 });
    int reach = 0;
    for (const ThemeShadow &s : d.shadows) {
        const int blurReach = s.blur > 0 ? 3 * passRadius(sigmaFor(s.blur)) : 0;
        const qreal shift = std::max(std::abs(s.offset.x()), std::abs(s.offset.y())) + std::abs(s.spread);
        reach = std::max(reach, blurReach + int(std::ceil(shift)));
    }
    return int(std::ceil(radius)) + int(std::ceil(std::max<qreal>(0, d.borderWidth))) + reach + 2;
}

// Every colour, radius, border and shadow of the decoration.
QString sliceKey(const BoxDecoration &d)
{
    QString key = QStringLiteral("box:%1/%2:%3/%4,%5,%6,%7")
                      .arg(d.color.rgba(), 0, 16)
                      .arg(d.borderColor.isValid() ? QString::number(d.borderColor.rgba(), 16) : QStringLiteral("-"))
                      .arg(d.borderWidth)
                      .arg(d.radiusTopLeft)
                      .arg(d.radiusTopRight)
                      .arg(d.radiusBottomRight)
                      .arg(d.radiusBottomLeft);
    for (const ThemeShadow &s : d.shadows)
        key += QStringLiteral("|%1:%2,%3/%4/%5")
                   .arg(s.color.rgba(), 0, 16)
                   .arg(s.offset.x())
                   .arg(s.offset.y())
                   .arg(s.blur)
                   .arg(s.spread);
    return key;
}

// Whether a box's shadows are kept for its next paint: not when the box is
// drawn into a sliced copy, which holds them itself (at a card's reach, the
// three shadows of the sign-in card at the copy's size are a megabyte).
// NotKept shadows are neither kept nor looked for among the kept ones (the
// copy's size is the copy's own), so a copy drawn on the pool touches no
// cache.
enum class Shadows { Kept, NotKept };

void paintShadowsOf(QPainter &painter, const QRectF &box, const BoxDecoration &decoration, Shadows keeping)
{
    struct Layer
    {
        const ThemeShadow *shadow;
        int pad;
        QString key;
        QImage tinted;
        QFuture<QImage> made;
    };
    QVarLengthArray<Layer, 4> layers;
    QVarLengthArray<Layer *, 4> missing;
    for (const ThemeShadow &shadow : decoration.shadows) {
        if (shadow.color.alpha() == 0)
            continue;
        layers.append({ &shadow, extentFor(shadow.blur) + 1, tintKeyFor(box.size(), decoration, shadow), {}, {} });
    }
    for (Layer &layer : layers) {
        if (keeping == Shadows::Kept) {
            if (const QImage *hit = tintedShadows().object(layer.key)) {
                layer.tinted = *hit;
                continue;
            }
            if (std::optional<QFuture<QImage>> ahead = preparedShadows().take(layer.key))
                layer.made = *ahead;
        }
        missing.append(&layer);
    }
    // A box's first paint blurs each of its shadows, and a raised card has
    // three: on the way to the login's first frame they were a third of its
    // paint. All but one are blurred on the pool while this thread does the
    // last.
    QVarLengthArray<Layer *, 4> toMake;
    for (Layer *layer : missing) {
        if (!layer->made.isValid())
            toMake.append(layer);
    }
    for (qsizetype i = 0; i + 1 < toMake.size(); ++i) {
        Layer *layer = toMake[i];
        layer->made = QtConcurrent::run([size = box.size(), decoration, shadow = *layer->shadow, pad = layer->pad] {
            return makeTintedShadow(size, decoration, shadow, pad);
        });
    }
    if (!toMake.isEmpty()) {
        Layer *last = toMake.last();
        last->tinted = makeTintedShadow(box.size(), decoration, *last->shadow, last->pad);
    }
    for (Layer *layer : missing) {
        if (layer->made.isValid())
            layer->tinted = layer->made.result();
        // A shadow larger than the budget is drawn and not kept.
        if (keeping == Shadows::Kept)
            tintedShadows().insert(layer->key, new QImage(layer->tinted), int(layer->tinted.sizeInBytes()));
    }
    for (const Layer &layer : layers) {
        const ThemeShadow &shadow = *layer.shadow;
        const QPointF origin
            = box.topLeft() + shadow.offset - QPointF(layer.pad + shadow.spread, layer.pad + shadow.spread);
        painter.drawImage(origin, layer.tinted);
    }
}

void paintBox(QPainter &painter, const QRectF &box, const BoxDecoration &decoration, Shadows keeping)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadowsOf(painter, box, decoration, keeping);
    const QPainterPath path = BoxPainter::roundedPath(box, decoration);
    painter.fillPath(path, decoration.color);
    if (decoration.borderColor.isValid() && decoration.borderWidth > 0 && decoration.borderColor.alpha() > 0) {
        // The border is drawn inside the box, like a painted decoration's.
        const qreal inset = decoration.borderWidth / 2;
        painter.setPen(QPen(decoration.borderColor, decoration.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(BoxPainter::roundedPath(box.adjusted(inset, inset, -inset, -inset), decoration));
    }
    painter.restore();
}

SlicedBox::Look sliceLook(const BoxDecoration &decoration)
{
    SlicedBox::Look look;
    look.key = sliceKey(decoration);
    look.corner = sliceInset(decoration);
    look.outset = BoxPainter::shadowMargins(decoration.shadows).toMarginsF();
    return look;
}

} // namespace

QPainterPath BoxPainter::roundedPath(const QRectF &r, const BoxDecoration &box)
{
    const auto clampRadius = [&r](qreal radius) { return std::min({ radius, r.width() / 2, r.height() / 2 }); };
    const qreal tl = clampRadius(box.radiusTopLeft), tr = clampRadius(box.radiusTopRight),
                br = clampRadius(box.radiusBottomRight), bl = clampRadius(box.radiusBottomLeft);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QMargins BoxPainter::shadowMargins(const QList<ThemeShadow> &shadows)
{
    QMargins m;
    for (const ThemeShadow &s : shadows) {
        const int e = extentFor(s.blur) + int(std::ceil(std::max<qreal>(0, s.spread)));
        m.setLeft(std::max(m.left(), e - int(s.offset.x())));
        m.setRight(std::max(m.right(), e + int(std::ceil(s.offset.x()))));
        m.setTop(std::max(m.top(), e - int(s.offset.y())));
        m.setBottom(std::max(m.bottom(), e + int(std::ceil(s.offset.y()))));
    }
    return QMargins(std::max(0, m.left()), std::max(0, m.top()), std::max(0, m.right()), std::max(0, m.bottom()));
}

void BoxPainter::paintShadows(QPainter &painter, const QRectF &box, const BoxDecoration &decoration)
{
    paintShadowsOf(painter, box, decoration, Shadows::Kept);
}

void BoxPainter::paint(QPainter &painter, const QRectF &box, const BoxDecoration &decoration)
{
    paintBox(painter, box, decoration, Shadows::Kept);
}

qint64 BoxPainter::keptShadowBytes()
{
    return tintedShadows().totalCost();
}

void BoxPainter::dropKeptShadows()
{
    tintedShadows().clear();
    preparedShadows().clear();
}

void BoxPainter::prepareShadows(const QSizeF &boxSize, const BoxDecoration &decoration)
{
    for (const ThemeShadow &shadow : decoration.shadows) {
        if (shadow.color.alpha() == 0)
            continue;
        const QString key = tintKeyFor(boxSize, decoration, shadow);
        if (tintedShadows().contains(key) || preparedShadows().contains(key))
            continue;
        preparedShadows().start(key, [boxSize, decoration, shadow, pad = extentFor(shadow.blur) + 1] {
            return makeTintedShadow(boxSize, decoration, shadow, pad);
        });
    }
}

qsizetype BoxPainter::preparedShadowsWaiting()
{
    return preparedShadows().size();
}

void BoxPainter::blur(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_Alpha8 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int radius = passRadius(sigma);
    const int channels = image.format() == QImage::Format_Alpha8 ? 1 : 4;
    const std::vector<uchar> means = meansFor(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(image, channels, radius, means.data());
        blurColumns(image, channels, radius, means.data());
    }
}

void BoxPainter::paintSliced(QPainter &painter, const QRect &box, const BoxDecoration &decoration)
{
    // Drawn into the copy (another device than the caller's), the shadows
    // live on in it; drawn in place, they are kept for the next paint.
    SlicedBox::paint(
        painter, QRectF(box), sliceLook(decoration), [&decoration, &painter](QPainter &p, const QRectF &rect) {
            paintBox(p, rect, decoration, p.device() == painter.device() ? Shadows::Kept : Shadows::NotKept);
        });
}

void BoxPainter::prepareSliced(const BoxDecoration &decoration, qreal ratio)
{
    SlicedBox::prepare(sliceLook(decoration), ratio,
        [decoration](QPainter &p, const QRectF &rect) { paintBox(p, rect, decoration, Shadows::NotKept); });
}
