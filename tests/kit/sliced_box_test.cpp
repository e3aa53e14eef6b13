// A box blitted from the copy of its look shows the pixels of the same box
// drawn in place: wherever it sits within a pixel, at any size and pixel
// ratio, under a clip, after another look was kept, and drawn in place where
// its pieces would not land on whole pixels.
#include "kit_test_support.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/sliced_box.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QColor kPage = QColor::fromRgba(0xFFE9E4DA);

// Within 2 of 255 a channel: one blit of the look's composite against its
// layers blended one by one onto the page.
constexpr int kTolerance = 2;

class SlicedBoxTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        SlicedBox::dropCopies();
    }
};

QImage canvas(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kPage);
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({ largest, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x])) });
        }
    }
    return largest;
}

// ---- a look drawn by its caller ----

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

// ---- a decoration ----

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
const QColor kAccent = QColor(217, 117, 72, 71);
const ThemeShadow kStandard { QColor(0, 0, 0, 13), { 0, 1 }, 6, 0 };
const ThemeShadow kLifted { QColor(0, 0, 0, 23), { 0, 3 }, 14, 0 };
const ThemeShadow kGlow { QColor(217, 117, 72, 26), { 0, 2 }, 18, 0 };

// The box on a page, inside the room its shadows take as a widget's
// rectangle would clip it, painted whole or from its pieces.
QImage painted(const BoxDecoration &d, const QSize &boxSize, qreal ratio, bool sliced)
{
    const QMargins room = BoxPainter::shadowMargins(d.shadows);
    const QRect area(QPoint(room.left(), room.top()), boxSize);
    const QRect outer = area.marginsAdded(room);
    QImage image = canvas(outer.size() + QSize(7, 9), ratio);
    QPainter p(&image);
    // Where a card sits in a page: whole pixels away from the corner.
    p.translate(3, 5);
    p.setClipRect(outer);
    if (sliced)
        BoxPainter::paintSliced(p, area, d);
    else
        BoxPainter::paint(p, QRectF(area), d);
    return image;
}

} // namespace

TEST_F(SlicedBoxTest, LandsOnThePixelsOfTheBoxDrawnInPlace)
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
        { "pixel ratio 2, a translated painter", QRectF(20, 10, 240, 180), QPointF(0.25, 0.5), 2, {} },
        { "a clip across the middle", QRectF(20.4, 10, 300, 400), {}, 1, QRect(0, 150, 400, 37) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlicedBox::dropCopies();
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
        EXPECT_LE(largestDifference(inPlace, sliced), kTolerance);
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

TEST_F(SlicedBoxTest, CopiesOfOneLookAtOtherPositionsWithinAPixelAreKeptApart)
{
    // The same box 0.3 px along, on the same whole pixels: a copy kept for
    // the first would put its edges 0.3 px off.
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
    EXPECT_LE(largestDifference(inPlace, sliced), kTolerance);
}

// A copy prepared on the pool for a look is what the first paint of a box on
// whole device pixels blits, at any place and length; a box it does not
// fit is drawn by the paint itself, and a fractional ratio prepares nothing.
TEST_F(SlicedBoxTest, APreparedCopyIsWhatTheFirstPaintOfABoxOnWholePixelsBlits)
{
    struct Case
    {
        const char *name;
        qreal preparedRatio;
        QRectF box;
        qreal ratio;
        int drawsByThePaint;
    };
    const Case cases[] = {
        { "whole pixels", 1, QRectF(20, 10, 300, 200), 1, 0 },
        { "whole pixels elsewhere, taller", 1, QRectF(3, 41, 97, 610), 1, 0 },
        { "pixel ratio 2", 2, QRectF(20, 10, 240, 180), 2, 0 },
        { "edges within pixels: another copy", 1, QRectF(20.3, 10.6, 287.45, 151.8), 1, 1 },
        { "prepared for another ratio", 1, QRectF(20, 10, 240, 180), 2, 1 },
        { "a fractional ratio prepares nothing", 1.5, QRectF(20, 10, 240, 180), 1.5, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SlicedBox::dropCopies();
        SlicedBox::prepare(look(), c.preparedRatio, drawBox);
        EXPECT_EQ(SlicedBox::preparedCopiesWaiting(), c.preparedRatio == 1.5 ? 0 : 1);
        const QSize size(360, 680);
        QImage inPlace = canvas(size, c.ratio);
        QImage sliced = canvas(size, c.ratio);
        {
            QPainter p(&inPlace);
            p.setRenderHint(QPainter::Antialiasing);
            drawBox(p, c.box);
        }
        int draws = 0;
        {
            QPainter p(&sliced);
            SlicedBox::paint(p, c.box, look(), [&draws](QPainter &painter, const QRectF &rect) {
                ++draws;
                drawBox(painter, rect);
            });
        }
        EXPECT_EQ(draws, c.drawsByThePaint);
        EXPECT_LE(largestDifference(inPlace, sliced), kTolerance);
        if (c.drawsByThePaint == 0)
            EXPECT_EQ(SlicedBox::preparedCopiesWaiting(), 0) << "taken by the paint";
    }
}

// Where a blit of the copy would not show what drawing in place shows, the
// box is drawn in place: pieces that would not land on whole device
// pixels, and layers that blend one by one under an opacity or another
// composition mode.
TEST_F(SlicedBoxTest, DrawsInPlaceWhereTheCopyWouldNotShowTheSamePixels)
{
    // A dark card with a light accent border and a shadow on a light page:
    // its layers blended apart differ from their composite blended once.
    const BoxDecoration card = box(kDarkCard, 16, { kLifted }, QColor(250, 240, 230, 160), 2);
    struct Case
    {
        const char *name;
        std::function<void(QPainter &)> set;
        qreal ratio = 1;
    };
    const Case cases[] = {
        { "rotated", [](QPainter &p) { p.rotate(30); } },
        { "scaled by a fraction", [](QPainter &p) { p.scale(1.5, 1.5); } },
        { "scaled twice on one device pixel a pixel", [](QPainter &p) { p.scale(2, 2); } },
        { "scaled by a half on two device pixels a pixel", [](QPainter &p) { p.scale(0.5, 0.5); }, 2 },
        { "under an opacity", [](QPainter &p) { p.setOpacity(0.5); } },
        { "multiplied", [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect area(90, 40, 260, 180);
        QImage inPlace = canvas(QSize(520, 520), c.ratio);
        QImage sliced = canvas(QSize(520, 520), c.ratio);
        for (QImage *image : { &inPlace, &sliced }) {
            QPainter p(image);
            p.translate(40, 20);
            c.set(p);
            if (image == &inPlace)
                BoxPainter::paint(p, QRectF(area), card);
            else
                BoxPainter::paintSliced(p, area, card);
        }
        EXPECT_LE(largestDifference(inPlace, sliced), kTolerance);
    }
}

TEST_F(SlicedBoxTest, ADecorationShowsTheWholeBoxAtEverySize)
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
        { "lifted card, accent border", box(kDarkCard, 16, { kLifted }, kAccent, 1), { { 300, 200 }, { 181, 333 } },
            1 },
        { "lifted card, small", box(kLightCard, 16, { kLifted }), small, 1 },
        { "pressed tint, no shadow", box(QColor(0, 0, 0, 20), 6), { { 200, 100 }, { 31, 400 } }, 1 },
        { "glow and shadow, clear fill", box(Qt::transparent, 6, { kGlow, kStandard }, QColor(217, 117, 72, 102), 1),
            { { 320, 180 } }, 1 },
        { "flat card", box(kLightCard, 6), { { 240, 130 }, { 13, 13 } }, 1 },
        { "twice the pixels", box(kLightCard, 6, { kStandard }, kAccent, 1), { { 240, 130 }, { 45, 47 } }, 2 },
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

// Each look keeps its own copy: a box that differs from the one cut before
// it in any one respect must not be blitted from the old copy.
// A card that changes size (a tile filling in, a window resized) paints at
// many sizes; whole, each size's shadows are an image of its own.
// A box's shadows missing from the cache are blurred together, all but one
// on the pool: each must still be drawn as its own layer, in its order,
// whether made on the first paint or taken from the cache on the next.
TEST_F(SlicedBoxTest, ShadowsMadeTogetherDrawEachAsItsOwnLayerInOrder)
{
    const QSize boxSize(173, 91);
    const QList<ThemeShadow> shadows { kStandard, kLifted, kGlow };
    const BoxDecoration card = box(kLightCard, 16, shadows);
    const QMargins room = BoxPainter::shadowMargins(shadows);
    const QRectF area(QPointF(room.left(), room.top()), boxSize);
    const QSize outer = boxSize + QSize(room.left() + room.right(), room.top() + room.bottom());
    const auto together = [&] {
        QImage image = canvas(outer, 1);
        QPainter p(&image);
        BoxPainter::paintShadows(p, area, card);
        return image;
    };

    BoxPainter::dropKeptShadows();
    const QImage firstPaint = together();
    // One shadow a decoration, each blurred on this thread from a cold cache.
    BoxPainter::dropKeptShadows();
    QImage layered = canvas(outer, 1);
    {
        QPainter p(&layered);
        for (const ThemeShadow &shadow : shadows)
            BoxPainter::paintShadows(p, area, box(kLightCard, 16, { shadow }));
    }
    EXPECT_EQ(largestDifference(firstPaint, layered), 0);
    BoxPainter::dropKeptShadows();
    together();
    EXPECT_EQ(largestDifference(together(), layered), 0) << "drawn from the cache the first paint filled";
}

// Shadows blurred on the pool ahead of a box's first paint are what that
// paint would have blurred; a box of another size is not given them.
TEST_F(SlicedBoxTest, ShadowsPreparedOnThePoolAreWhatTheFirstPaintWouldBlur)
{
    const BoxDecoration tile = box(kLightCard, 12, { kStandard, kLifted, kGlow }, kAccent, 0.5);
    const QSize size(56, 56);
    BoxPainter::dropKeptShadows();
    const QImage blurredByThePaint = painted(tile, size, 1, false);

    BoxPainter::dropKeptShadows();
    BoxPainter::prepareShadows(QSizeF(60, 56), tile);
    painted(tile, size, 1, false);
    EXPECT_EQ(BoxPainter::preparedShadowsWaiting(), 3) << "given to a box of another size";

    BoxPainter::dropKeptShadows();
    BoxPainter::prepareShadows(QSizeF(size), tile);
    EXPECT_EQ(BoxPainter::preparedShadowsWaiting(), 3);
    const QImage prepared = painted(tile, size, 1, false);
    EXPECT_EQ(BoxPainter::preparedShadowsWaiting(), 0) << "the paint blurred its own";
    EXPECT_EQ(largestDifference(blurredByThePaint, prepared), 0);
    EXPECT_GT(BoxPainter::keptShadowBytes(), 0) << "kept for the next paint, as ones it blurred itself";
}

TEST_F(SlicedBoxTest, ShadowsKeptForBoxesPaintedWholeStayWithinAFewMegabytesAtAnySizes)
{
    const BoxDecoration card = box(kLightCard, 16, { kStandard, kLifted, kGlow }, kAccent, 1);
    // Sliced, the sizes share one copy of the look, drawn with the shadows
    // of a box a little over a tile long: the copy holds them, so none is
    // kept beside it.
    const qint64 before = BoxPainter::keptShadowBytes();
    for (int height = 200; height < 500; height += 10)
        painted(card, QSize(420, height), 1, true);
    EXPECT_EQ(BoxPainter::keptShadowBytes() - before, 0);
    for (int height = 200; height < 500; height += 10)
        painted(card, QSize(420, height), 1, false);
    const qint64 whole = BoxPainter::keptShadowBytes();
    EXPECT_GT(whole, 0) << "the last sizes are kept for a repaint";
    EXPECT_LE(whole, 8 * 1024 * 1024) << "30 sizes of a 420 px card are 60 MB of shadows kept whole";
}

// A decoration's copy drawn on the pool, its shadows blurred there without
// the shadow cache, shows the box drawn whole, and the first paint takes it.
TEST_F(SlicedBoxTest, ADecorationPreparedOnThePoolShowsTheBoxDrawnWhole)
{
    const BoxDecoration card = box(kLightCard, 16, { kStandard, kLifted, kGlow }, kAccent, 1);
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        SlicedBox::dropCopies();
        BoxPainter::dropKeptShadows();
        BoxPainter::prepareSliced(card, ratio);
        ASSERT_EQ(SlicedBox::preparedCopiesWaiting(), 1);
        const QImage sliced = painted(card, QSize(300, 220), ratio, true);
        EXPECT_EQ(SlicedBox::preparedCopiesWaiting(), 0) << "the paint drew a copy of its own";
        EXPECT_EQ(BoxPainter::keptShadowBytes(), 0);
        EXPECT_LE(largestDifference(painted(card, QSize(300, 220), ratio, false), sliced), kTolerance);
    }
}

TEST_F(SlicedBoxTest, ADecorationNeverReusesAnotherLooksCopy)
{
    const BoxDecoration light = box(kLightCard, 6, { kStandard }, kAccent, 1);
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
    BoxDecoration blurrier = light;
    blurrier.shadows[0].blur = 14;
    BoxDecoration sideways = light;
    sideways.shadows[0].offset = { 3, 1 };
    const auto squareCorner = [&light](qreal BoxDecoration::*corner) {
        BoxDecoration d = light;
        d.*corner = 0;
        return d;
    };
    const Case cases[] = {
        { "light card, then dark", light, dark },
        { "light shadow, then darker", light, darkerShadow },
        { "radius 6, then 14", light, rounder },
        { "round corners, then square bottom", light, squareBottom },
        { "round corners, then square top left", light, squareCorner(&BoxDecoration::radiusTopLeft) },
        { "round corners, then square top right", light, squareCorner(&BoxDecoration::radiusTopRight) },
        { "round corners, then square bottom right", light, squareCorner(&BoxDecoration::radiusBottomRight) },
        { "round corners, then square bottom left", light, squareCorner(&BoxDecoration::radiusBottomLeft) },
        { "accent border, then blue", light, otherBorder },
        { "hairline, then 3 px", light, thickBorder },
        { "border, then none", light, noBorder },
        { "standard shadow, then lifted", light, lifted },
        { "offset 1, then 4", light, lower },
        { "straight down, then to the side", light, sideways },
        { "blur 6, then 14", light, blurrier },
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
