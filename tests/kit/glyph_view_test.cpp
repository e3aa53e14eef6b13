/*
 * Checks which colour a GlyphView paints, by rendering it onto a transparent image and reading
 * back its most opaque pixel. One test changes a captured colour and then the glyph between
 * renders. The other walks a table of light and dark cases and builds each view before switching
 * the theme, so the colour has to be settled at paint time. The theme is global, which is why a
 * scope object puts it back.
 */
#include "kit_test_support.h"
#include "theme/ui/glyph_view.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr char32_t kPlus = 0xE13D;

// The glyph's ink: the colour of its most opaque pixel, drawn on nothing.
QColor inkOf(GlyphView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without the window background flag keeps the backdrop transparent, so what has
    // alpha is the glyph.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Soft edge pixels have low alpha and imprecise colours, so the most opaque one is
            // taken. If nothing was drawn, the result stays transparent.
            if (pixel.alpha() > best.alpha())
                best = pixel;
        }
    }
    return best;
}

struct ThemeScope
{
    explicit ThemeScope(bool dark) { AppTheme::setDark(dark); }
    // Returns to light, not to whatever was set before, so scopes should not be nested.
    ~ThemeScope() { AppTheme::setDark(false); }
};

using GlyphViewTest = KitTest;

TEST_F(GlyphViewTest, ColourFunctionIsAskedOnEveryPaint)
{
    QColor ink(0xFF2266AA);
    GlyphView view(
        kPlus, 40, [&ink] { return ink; }, 44);
    EXPECT_EQ(view.size(), QSize(44, 44));
    EXPECT_EQ(view.minimumSize(), view.maximumSize()) << "the square does not stretch in a layout";
    EXPECT_EQ(inkOf(view).rgba(), ink.rgba());
    ink = QColor(0xFFCC3311);
    EXPECT_EQ(inkOf(view).rgba(), ink.rgba()) << "a new colour reaches the next paint without the owner";

    view.setGlyph(0xE06C);
    EXPECT_EQ(view.glyph(), char32_t(0xE06C));
    EXPECT_EQ(inkOf(view).rgba(), ink.rgba());
}

TEST_F(GlyphViewTest, FixedColourAndNoColourFollowTheTheme)
{
    const QColor orange(0xFFD97548);
    struct Case
    {
        const char *what;
        bool dark;
        std::function<GlyphView *()> make;
        std::function<QColor()> expected;
    };
    const Case cases[] = {
        { "fixed, light", false, [&] { return new GlyphView(kPlus, 40, orange); }, [&] { return orange; } },
        { "fixed, dark", true, [&] { return new GlyphView(kPlus, 40, orange); },
            [&] { return AppTheme::accentAdapted(orange); } },
        { "invalid, light", false, [] { return new GlyphView(kPlus, 40, QColor()); },
            [] { return AppTheme::txtSecondary(); } },
        { "invalid, dark", true, [] { return new GlyphView(kPlus, 40, QColor()); },
            [] { return AppTheme::txtSecondary(); } },
        { "no function, dark", true, [] { return new GlyphView(kPlus, 40, {}, 40); },
            [] { return AppTheme::txtSecondary(); } },
    };
    for (const Case &c : cases) {
        std::unique_ptr<GlyphView> view(c.make());
        EXPECT_EQ(view->size(), QSize(40, 40)) << c.what;
        const ThemeScope theme(c.dark);
        EXPECT_EQ(inkOf(*view).rgba(), c.expected().rgba()) << c.what;
    }
    // Guards the table: were the adapted colour equal to the original, the "fixed, dark" case
    // would pass even for a view that ignored the theme.
    const ThemeScope dark(true);
    EXPECT_NE(AppTheme::accentAdapted(orange).rgba(), orange.rgba()) << "the dark case must show a different colour";
}

} // namespace
