// A box blitted from its small copy lands on the pixels of the box drawn in
// place, wherever it sits within a pixel, at any size and pixel ratio.
#include "theme/ui/sliced_box.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A rounded box with a faint shadow a pixel below and a hairline, the
// hardest look the rows give it.
void drawBox(QPainter &p, const QRectF &box)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 9));
    p.drawRoundedRect(box.translated(0, 1), 16, 16);
    p.setBrush(QColor(0xE8, 0xE2, 0xD2));
    p.setPen(QPen(QColor(0, 0, 0, 77), 0.5));
    p.drawRoundedRect(box, 16, 16);
}

SlicedBox::Look look()
{
    SlicedBox::Look look;
    look.key = QStringLiteral("test-box");
    look.corner = 17.5;
    look.outset = QMarginsF(1, 1, 1, 2);
    return look;
}

QImage canvas(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0xF7, 0xF5, 0xF0));
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max({ worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x])) });
        }
    }
    return worst;
}

} // namespace

TEST(SlicedBox, LandsOnThePixelsOfTheBoxDrawnInPlace)
{
    struct Case
    {
        const char *name;
        QRectF box;
        QPointF shift; // the painter's translation
        qreal ratio;
        QRect clip; // empty: none
    };
    const Case cases[] = {
        { "whole pixels", QRectF(20, 10, 300, 200), {}, 1, {} },
        { "edges within pixels", QRectF(20.3, 10.6, 287.45, 151.8), {}, 1, {} },
        { "a translated painter", QRectF(4, 6, 410.7, 90), QPointF(12.25, 7.5), 1, {} },
        { "taller than many copies", QRectF(10.5, 3, 120, 900.3), {}, 1, {} },
        { "narrower than a copy's middle", QRectF(15.7, 8, 52.2, 60), {}, 1, {} },
        { "too small to slice: drawn in place", QRectF(30.2, 20, 30, 30), {}, 1, {} },
        { "pixel ratio 2", QRectF(20.3, 10.75, 240.6, 180.2), {}, 2, {} },
        { "a clip across the middle", QRectF(20.4, 10, 300, 400), {}, 1, QRect(0, 150, 400, 37) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPixmapCache::clear();
        const QSize size(460, 940);
        QImage inPlace = canvas(size, c.ratio);
        QImage sliced = canvas(size, c.ratio);
        for (QImage *image : { &inPlace, &sliced }) {
            QPainter p(image);
            p.setRenderHint(QPainter::Antialiasing);
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            p.translate(c.shift);
            if (image == &inPlace)
                drawBox(p, c.box);
            else
                SlicedBox::paint(p, c.box, look(), drawBox);
        }
        EXPECT_LE(largestDifference(inPlace, sliced), 2);
        // Painted again from the kept copy: the same pixels.
        QImage again = canvas(size, c.ratio);
        {
            QPainter p(&again);
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            p.translate(c.shift);
            SlicedBox::paint(p, c.box, look(), drawBox);
        }
        EXPECT_TRUE(again == sliced);
    }
}

TEST(SlicedBox, CopiesOfOneLookAtOtherPositionsWithinAPixelAreKeptApart)
{
    // The same box 0.3 px along, on the same whole pixels: a copy kept for
    // the first would put its edges 0.3 px off.
    QPixmapCache::clear();
    const QRectF first(20.1, 10.1, 300, 200);
    const QRectF moved = first.translated(0.3, 0.3);
    QImage inPlace = canvas(QSize(360, 240), 1);
    QImage sliced = canvas(QSize(360, 240), 1);
    {
        QPainter p(&inPlace);
        p.setRenderHint(QPainter::Antialiasing);
        drawBox(p, moved);
    }
    {
        QImage scratch = canvas(QSize(360, 240), 1);
        QPainter primer(&scratch);
        SlicedBox::paint(primer, first, look(), drawBox);
        QPainter p(&sliced);
        SlicedBox::paint(p, moved, look(), drawBox);
    }
    EXPECT_LE(largestDifference(inPlace, sliced), 2);
}
