// A box blitted from the pieces of its look must show the pixels of the same
// box painted whole: at any size, and after another look was cut first.
#include "kit_test_support.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant/surfaces.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QColor kPage = QColor::fromRgba(0xFFE9E4DA);

// The box on a page, inside the room its shadows take as a widget's
// rectangle would clip it, painted whole or from its pieces.
QImage painted(const BoxDecoration &d, const QSize &boxSize, qreal ratio, bool sliced)
{
    const QMargins room = BoxPainter::shadowMargins(d.shadows);
    const QRect box(QPoint(room.left(), room.top()), boxSize);
    const QRect outer = box.marginsAdded(room);
    QImage image((outer.size() + QSize(7, 9)) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kPage);
    QPainter p(&image);
    // Where a card sits in a page: whole pixels away from the corner.
    p.translate(3, 5);
    p.setClipRect(outer);
    if (sliced)
        BoxPainter::paintSliced(p, box, d);
    else
        BoxPainter::paint(p, QRectF(box), d);
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

BoxDecoration box(QColor fill, qreal radius, QList<ThemeShadow> shadows = {}, QColor border = {}, qreal borderWidth = 0)
{
    BoxDecoration d;
    d.color = fill;
    d.borderColor = border;
    d.borderWidth = borderWidth;
    d.radiusTopLeft = d.radiusTopRight = d.radiusBottomLeft = d.radiusBottomRight = radius;
    d.shadows = std::move(shadows);
    return d;
}

const QColor kLightCard = QColor::fromRgba(0xFFFAF8F4);
const QColor kDarkCard = QColor::fromRgba(0xFF2D2D2D);
const ThemeShadow kStandard { QColor(0, 0, 0, 13), { 0, 1 }, 6, 0 };
const ThemeShadow kLifted { QColor(0, 0, 0, 23), { 0, 3 }, 14, 0 };
const ThemeShadow kGlow { QColor(217, 117, 72, 26), { 0, 2 }, 18, 0 };

// Within 2 of 255 a channel: one blit of the look's composite against its
// layers blended one by one onto the page.
constexpr int kTolerance = 2;

TEST_F(KitTest, SlicedBoxShowsTheWholeBoxAtEverySize)
{
    struct Case
    {
        const char *name;
        BoxDecoration decoration;
        QList<QSize> sizes;
        qreal ratio;
    };
    // Tall and wide boxes, sizes that are no multiple of a tile, and the
    // small sizes around the smallest box that is cut at all.
    QList<QSize> small;
    for (int side = 24; side <= 64; side += 3) {
        small.append(QSize(side, 150));
        small.append(QSize(170, side));
    }
    const Case cases[] = {
        { "standard card", box(kLightCard, 6, { kStandard }), { { 240, 130 }, { 560, 97 }, { 129, 400 } }, 1 },
        { "standard card, small", box(kLightCard, 6, { kStandard }), small, 1 },
        { "lifted card, accent border", box(kDarkCard, 16, { kLifted }, QColor(217, 117, 72, 71), 1),
            { { 300, 200 }, { 181, 333 } }, 1 },
        { "lifted card, small", box(kLightCard, 16, { kLifted }), small, 1 },
        { "pressed tint, no shadow", box(QColor(0, 0, 0, 20), 6), { { 200, 100 }, { 31, 400 } }, 1 },
        { "glow and shadow, clear fill", box(Qt::transparent, 6, { kGlow, kStandard }, QColor(217, 117, 72, 102), 1),
            { { 320, 180 } }, 1 },
        { "flat card", box(kLightCard, 6), { { 240, 130 }, { 13, 13 } }, 1 },
        { "twice the pixels", box(kLightCard, 6, { kStandard }, QColor(217, 117, 72, 71), 1),
            { { 240, 130 }, { 45, 47 } }, 2 },
    };
    for (const Case &c : cases) {
        for (const QSize &size : c.sizes) {
            SCOPED_TRACE(testing::Message() << c.name << " " << size.width() << "x" << size.height());
            const QImage whole = painted(c.decoration, size, c.ratio, false);
            EXPECT_LE(largestDifference(whole, painted(c.decoration, size, c.ratio, true)), kTolerance);
            // The box shows at all: its middle is not the page.
            if (c.decoration.color.alpha() == 255) {
                EXPECT_NE(whole.pixel(whole.width() / 2, whole.height() / 2), kPage.rgba());
            }
        }
    }
}

// Each look keeps its own pieces: a box that differs from the one cut
// before it in any one respect must not be blitted from the old pieces.
TEST_F(KitTest, SlicedBoxNeverReusesAnotherLooksPieces)
{
    const BoxDecoration light = box(kLightCard, 6, { kStandard }, QColor(217, 117, 72, 71), 1);
    struct Case
    {
        const char *name;
        BoxDecoration first;
        BoxDecoration then;
        qreal firstRatio = 1;
        qreal thenRatio = 1;
    };
    BoxDecoration dark = light;
    dark.color = kDarkCard;
    BoxDecoration darkerShadow = light;
    darkerShadow.shadows[0].color = QColor(0, 0, 0, 60);
    BoxDecoration rounder = light;
    rounder.radiusTopLeft = rounder.radiusTopRight = rounder.radiusBottomLeft = rounder.radiusBottomRight = 14;
    BoxDecoration squareBottom = light;
    squareBottom.radiusBottomLeft = squareBottom.radiusBottomRight = 0;
    BoxDecoration otherBorder = light;
    otherBorder.borderColor = QColor(0, 120, 212, 120);
    BoxDecoration thickBorder = light;
    thickBorder.borderWidth = 3;
    BoxDecoration noBorder = light;
    noBorder.borderColor = QColor();
    BoxDecoration lifted = light;
    lifted.shadows = { kLifted };
    BoxDecoration lower = light;
    lower.shadows[0].offset = { 0, 4 };
    BoxDecoration spread = light;
    spread.shadows[0].spread = 3;
    BoxDecoration twoShadows = light;
    twoShadows.shadows.append(kGlow);
    const Case cases[] = {
        { "light card, then dark", light, dark },
        { "light shadow, then darker", light, darkerShadow },
        { "radius 6, then 14", light, rounder },
        { "round corners, then square bottom", light, squareBottom },
        { "accent border, then blue", light, otherBorder },
        { "hairline, then 3 px", light, thickBorder },
        { "border, then none", light, noBorder },
        { "standard shadow, then lifted", light, lifted },
        { "offset 1, then 4", light, lower },
        { "no spread, then 3", light, spread },
        { "one shadow, then two", light, twoShadows },
        { "one device pixel a pixel, then two", light, light, 1, 2 },
    };
    const QSize size(260, 140);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        painted(c.first, size, c.firstRatio, true);
        const QImage whole = painted(c.then, size, c.thenRatio, false);
        EXPECT_LE(largestDifference(whole, painted(c.then, size, c.thenRatio, true)), kTolerance);
    }
}

// A card paints what its decoration says in either theme, and its hover
// tint inside its corners.
TEST_F(KitTest, CardPaintsItsDecorationInBothThemes)
{
    for (const bool dark : { false, true }) {
        for (const bool hovered : { false, true }) {
            SCOPED_TRACE(testing::Message() << (dark ? "dark" : "light") << (hovered ? ", hovered" : ""));
            AppTheme::setDark(dark);
            ElegantCard card;
            card.setElevation(ElegantElevation::Lifted);
            card.setAccent(toneColor(ElegantTone::Info));
            card.setOnTap([] {});
            card.resize(280, 160);
            if (hovered) {
                QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), QPointF(40, 40));
                QCoreApplication::sendEvent(&card, &enter);
            }
            ASSERT_EQ(card.feedbackColor().alpha() > 0, hovered);
            QImage expected(card.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(kPage);
            {
                QPainter p(&expected);
                p.setRenderHint(QPainter::Antialiasing);
                BoxPainter::paint(p, card.boxRect(), card.decoration());
                if (hovered)
                    p.fillPath(BoxPainter::roundedPath(card.boxRect(), card.decoration()), card.feedbackColor());
            }
            QImage shot(card.size(), QImage::Format_ARGB32_Premultiplied);
            shot.fill(kPage);
            card.render(&shot, {}, {}, QWidget::DrawChildren);
            EXPECT_LE(largestDifference(expected, shot), kTolerance);
        }
    }
    AppTheme::setDark(false);
}

} // namespace
