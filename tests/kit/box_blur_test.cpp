// The shadow blur against the plain three-pass box blur it stands for: each
// pass takes every byte to the mean, rounded down, of the 2r + 1 bytes of its
// channel around it along the row and then down the column, the edge bytes
// standing in beyond the ends. The blur takes short cuts over rows and
// columns alike; the pictures must come out the same to the byte.
#include "theme/ui/box_painter.h"

#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

int radiusFor(qreal sigma)
{
    return std::max(1, int(std::round(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
}

// One box pass along a line of `count` bytes `step` apart.
void boxLine(uchar *first, int count, qsizetype step, int radius)
{
    std::vector<int> in(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        in[size_t(i)] = first[i * step];
    const int window = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        int sum = 0;
        for (int k = i - radius; k <= i + radius; ++k)
            sum += in[size_t(std::clamp(k, 0, count - 1))];
        first[i * step] = uchar(sum / window);
    }
}

QImage referenceBlur(QImage image, qreal sigma)
{
    const int radius = radiusFor(sigma);
    const int channels = image.format() == QImage::Format_Alpha8 ? 1 : 4;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            for (int c = 0; c < channels; ++c)
                boxLine(image.scanLine(y) + c, image.width(), channels, radius);
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < channels; ++c)
                boxLine(image.bits() + x * channels + c, image.height(), image.bytesPerLine(), radius);
    }
    return image;
}

QImage noise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    QRandomGenerator random(size.width() * 1000 + size.height());
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            row[x] = uchar(random.bounded(256));
    }
    return image;
}

// What a card's shadow starts from: a filled rounded box with room around it.
QImage roundedBox(QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(20.3, 18), QSizeF(size) - QSizeF(40, 36)), 16, 16);
    p.drawPath(path);
    return image;
}

// Long runs of equal rows and of equal columns, each broken by a single
// different line: a short cut that runs on past a change shows there.
QImage stripes(QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        const int bytesPerPixel = format == QImage::Format_Alpha8 ? 1 : 4;
        for (int x = 0; x < image.width(); ++x) {
            const bool mark = y == image.height() / 2 || x == image.width() / 3;
            for (int c = 0; c < bytesPerPixel; ++c)
                row[x * bytesPerPixel + c] = mark ? 255 : 40;
        }
    }
    return image;
}

} // namespace

TEST(BoxBlur, MatchesTheThreePassBoxBlurToTheByte)
{
    struct Case
    {
        const char *what;
        std::function<QImage(QSize, QImage::Format)> make;
        QSize size;
        QImage::Format format;
        qreal sigma;
    };
    const Case cases[] = {
        { "a shadow mask", roundedBox, QSize(300, 220), QImage::Format_Alpha8, 14.0 },
        { "a tinted shadow", roundedBox, QSize(120, 90), QImage::Format_ARGB32_Premultiplied, 6.0 },
        { "noise", noise, QSize(97, 61), QImage::Format_Alpha8, 3.0 },
        { "noise in four channels", noise, QSize(45, 38), QImage::Format_ARGB32_Premultiplied, 2.0 },
        { "a window wider than the picture", noise, QSize(7, 5), QImage::Format_Alpha8, 10.0 },
        { "one pixel", noise, QSize(1, 1), QImage::Format_ARGB32_Premultiplied, 4.0 },
        { "a single column", noise, QSize(1, 40), QImage::Format_Alpha8, 3.0 },
        { "a single row", noise, QSize(40, 1), QImage::Format_Alpha8, 3.0 },
        { "runs broken by one line", stripes, QSize(90, 80), QImage::Format_Alpha8, 2.0 },
        { "runs broken by one line, four channels", stripes, QSize(60, 70), QImage::Format_ARGB32_Premultiplied, 5.0 },
    };
    for (const Case &c : cases) {
        const QImage source = c.make(c.size, c.format);
        QImage blurred = source;
        BoxPainter::blur(blurred, c.sigma);
        const QImage expected = referenceBlur(source, c.sigma);
        ASSERT_EQ(blurred.format(), c.format) << c.what;
        ASSERT_EQ(blurred.size(), c.size) << c.what;
        const qsizetype rowBytes = qsizetype(c.size.width()) * (c.format == QImage::Format_Alpha8 ? 1 : 4);
        int rowsDiffering = 0;
        for (int y = 0; y < c.size.height(); ++y)
            rowsDiffering += !std::equal(
                blurred.constScanLine(y), blurred.constScanLine(y) + rowBytes, expected.constScanLine(y));
        EXPECT_EQ(rowsDiffering, 0) << c.what;
    }
}
