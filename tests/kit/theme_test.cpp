/*
 * Checks the theme from its colour tokens up to the widgets that wear them. AppTheme holds one
 * global light or dark state that every token is read against; some tests switch it directly,
 * others let a ThemeProvider change its mode and a ThemeController pass that on to AppTheme and
 * the application. The provider keeps its mode in the PreferenceStore under "theme_mode". As the
 * brightness is global, a test that turns it dark has to turn it back. The last tests compare
 * rendered pixels, for icon glyphs and for icons that follow the theme.
 */
#include "kit_test_support.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/themed_color.h"
#include "theme/ui/tinted_svg.h"
#include "wire_word_checks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Turns the theme dark for the rest of a block. The destructor sets it to light, whatever it was
// before, so an inner scope that ends would also end an outer one. It still runs when an ASSERT
// leaves the test early.
struct DarkScope
{
    explicit DarkScope(bool dark) { AppTheme::setDark(dark); }
    ~DarkScope() { AppTheme::setDark(false); }
};

using ThemeTokens = KitTest;

TEST_F(ThemeTokens, AccentAdaptedKeepsLightAndSoftensDark)
{
    // Read while the theme is light, so the accent serves as the unchanged baseline for the dark
    // half.
    const QColor accent = AppTheme::accent();
    EXPECT_EQ(rgba(AppTheme::accentAdapted(accent)), 0xFFD97548u);

    DarkScope dark(true);
    // In HSL the accent 0xD97548 has a saturation of about 0.66 and a lightness of about 0.57;
    // dark mode should give about 0.52 and 0.72 with the same hue. The tolerance of 0.01 absorbs
    // rounding to 8-bit channels.
    const QColor adapted = AppTheme::accentAdapted(accent).toHsl();
    const QColor original = accent.toHsl();
    EXPECT_NEAR(adapted.hslSaturationF(), original.hslSaturationF() * 0.8, 0.01);
    EXPECT_NEAR(adapted.lightnessF(), original.lightnessF() + 0.15, 0.01);
    EXPECT_NEAR(adapted.hslHueF(), original.hslHueF(), 0.01);
    // Lightness is capped at 0.9, so white does not stay white.
    EXPECT_NEAR(AppTheme::accentAdapted(Qt::white).toHsl().lightnessF(), 0.9, 0.01);
}

TEST_F(ThemeTokens, OpacityIsSetNotMultiplied)
{
    // bdrNeutral is already translucent (0x20); the hairline replaces that alpha.
    EXPECT_EQ(rgba(AppTheme::bdrHairline()), 0x4D000000u);
    // Alpha 0x4D is 77, about 0.3 of 255. Multiplying the token's own 0x20 by 0.3 would have left
    // about 10 and a nearly invisible line.
    DarkScope dark(true);
    EXPECT_EQ(rgba(AppTheme::bdrHairline()), 0x4DFFFFFFu);
    // A plain 0.05 would be alpha 13. In dark mode the overlay comes out stronger than asked, at
    // 20.
    EXPECT_EQ(rgba(AppTheme::subtleOverlay(0.05)), qRgba(255, 255, 255, 20));
}

TEST_F(ThemeTokens, TokensFollowBrightness)
{
    EXPECT_EQ(rgba(AppTheme::bg()), 0xFFF5F1E8u);
    // The accent's red, green and blue with another alpha: 89 is about 35 % of 255, and the 217
    // expected below is about 85 %.
    EXPECT_EQ(rgba(AppTheme::hitlBorderColor()), qRgba(0xD9, 0x75, 0x48, 89));
    DarkScope dark(true);
    EXPECT_EQ(rgba(AppTheme::bg()), 0xFF1E1E1Eu);
    EXPECT_EQ(rgba(AppTheme::txtPrimary()), 0xFFB8B8B8u);
    EXPECT_EQ(rgba(AppTheme::hitlHeaderColor()), qRgba(0xD9, 0x75, 0x48, 217));
}

TEST_F(ThemeTokens, CleanCardDefaultsAndDarkDropsShadow)
{
    const BoxDecoration card = AppTheme::cleanCardDecorationThemed();
    EXPECT_EQ(card.color, AppTheme::bgCard());
    EXPECT_EQ(card.borderColor, AppTheme::bdrHairline());
    EXPECT_DOUBLE_EQ(card.borderWidth, 0.5);
    EXPECT_DOUBLE_EQ(card.radiusTopLeft, 16);
    EXPECT_DOUBLE_EQ(card.radiusBottomRight, 16);
    EXPECT_EQ(card.shadows, AppTheme::shadowThemed());
    // Stops the test before the index below if the list is shorter.
    ASSERT_EQ(card.shadows.size(), 3);
    EXPECT_DOUBLE_EQ(card.shadows[1].spread, -2);

    // An empty list is not the same as leaving the option out: omitted, the card takes the themed
    // shadows, while an empty list asks for none.
    const BoxDecoration custom
        = AppTheme::cleanCardDecorationThemed({ .borderRadius = 8, .shadow = QList<ThemeShadow> {} });
    EXPECT_DOUBLE_EQ(custom.radiusTopRight, 8);
    EXPECT_TRUE(custom.shadows.isEmpty());

    // In dark mode the card and the bottom sheet lose their shadows, but shadowThemedMd still
    // returns one, so an empty result from one shadow source says nothing about the others. The
    // sheet's lower corner stays square.
    DarkScope dark(true);
    EXPECT_TRUE(AppTheme::cleanCardDecorationThemed().shadows.isEmpty());
    EXPECT_EQ(AppTheme::shadowThemedMd().size(), 1);
    EXPECT_TRUE(AppTheme::bottomSheetDecorationThemed().shadows.isEmpty());
    EXPECT_DOUBLE_EQ(AppTheme::bottomSheetDecorationThemed().radiusBottomLeft, 0);
}

// Lookup ignores case, as "LinkedIn" shows, and several names can share a picture: "X" and
// "twitter" both give x.svg. An empty or unknown name returns the caller's fallback, or nothing if
// none was passed.
TEST_F(ThemeTokens, ProviderIconAssetTable)
{
    const std::optional<QString> fallback = QStringLiteral("assets/icons/globe.svg");
    struct Case
    {
        QString provider;
        std::optional<QString> expected;
    } cases[] = {
        { "LinkedIn", "assets/icons/linkedin.svg" },
        { "X", "assets/icons/x.svg" },
        { "twitter", "assets/icons/x.svg" },
        { "meta_ads", "assets/icons/facebook.svg" },
        { "rtsp_camera", "assets/icons/automated.svg" },
        { "", fallback },
        { "unknown", fallback },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppTheme::providerIconAsset(c.provider, fallback), c.expected) << c.provider.toStdString();
    EXPECT_EQ(AppTheme::providerIconAsset(QStringLiteral("nope")), std::nullopt);
}

// A text's colour is derived from a hash of its characters, so these exact values pin the
// algorithm. Changing the hash or the order of the palette would recolour existing items.
TEST_F(ThemeTokens, StripColorHashesCodePoints)
{
    struct Case
    {
        QString text;
        QRgb expected;
    } cases[] = {
        { "", 0xFF130303 },
        { "Quarterly revenue", 0xFF43A047 },
        // U+1F600 as one code point (index 4), not two UTF-16 units (index 7).
        { QString::fromUcs4(U"\U0001F600"), 0xFF7CB342 },
        // Long enough that hash * 31 leaves 32 bits many times over.
        { QString(10000, QLatin1Char('a')), 0xFF1E88E5 },
    };
    // The text is cut to 20 characters for the failure message, as one case is 10000 long.
    for (const Case &c : cases)
        EXPECT_EQ(rgba(AppTheme::stripColorFor(c.text)), c.expected) << c.text.left(20).toStdString();
    EXPECT_EQ(AppTheme::stripColorFor(QStringLiteral("Goals")), AppTheme::stripColorFor(QStringLiteral("Goals")));
}

TEST_F(ThemeTokens, TextStylesBecomePixelFonts)
{
    const TextStyle headline = AppTheme::textStyle(TextRole::HeadlineMedium);
    // The style's own size is 20 px, so a scale of 1.5 gives 30. The size is set in pixels, not
    // points, and does not depend on the screen's DPI.
    const QFont font = headline.font(1.5);
    EXPECT_EQ(font.pixelSize(), 30);
    EXPECT_EQ(font.weight(), QFont::Weight(600));
    EXPECT_EQ(font.family(), AppTheme::fontFamily());
    EXPECT_EQ(AppTheme::textStyle(TextRole::LabelSmall).color, AppTheme::txtTertiary());
    // The bundled fonts are really there, also offscreen.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("Inter")));
    // QFont repeats the family that was asked for, while QFontInfo reports the one Qt really
    // found. A missing icon font would be replaced silently and show up here.
    EXPECT_EQ(QFontInfo(AppTheme::iconFont(16)).family(), AppTheme::iconFontFamily());
}

using ThemeProviderTest = KitTest;

TEST_F(ThemeProviderTest, LoadsStoredModeAndFallsBackToSystem)
{
    struct Case
    {
        std::optional<QString> stored;
        ThemeMode expected;
    } cases[] = {
        { std::nullopt, ThemeMode::System },
        { "dark", ThemeMode::Dark },
        { "light", ThemeMode::Light },
        { "bogus", ThemeMode::System },
    };
    for (const Case &c : cases) {
        // Removes the value the previous case stored; otherwise the absent case could read an old
        // one.
        PreferenceStore::instance().clear();
        if (c.stored)
            PreferenceStore::instance().setString(QStringLiteral("theme_mode"), *c.stored);
        // Made after the store is filled, because the mode is expected right after construction.
        // An unknown word has to give the same result as no word at all.
        ThemeProvider provider;
        EXPECT_EQ(provider.themeMode(), c.expected) << c.stored.value_or("<absent>").toStdString();
    }
}

TEST_F(ThemeProviderTest, SetWritesOnlyOnChangeAndCycles)
{
    ThemeProvider provider;
    QSignalSpy spy(&provider, &ThemeProvider::changed);
    // With nothing stored the provider already is in System mode, so this sets the value it has:
    // no signal and no write.
    provider.setThemeMode(ThemeMode::System);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(PreferenceStore::instance().contains(QStringLiteral("theme_mode")));

    provider.setThemeMode(ThemeMode::Light);
    EXPECT_EQ(PreferenceStore::instance().getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    // From Light, the cycle goes to Dark, then System, then back to Light.
    const ThemeMode expected[] = { ThemeMode::Dark, ThemeMode::System, ThemeMode::Light };
    for (ThemeMode mode : expected) {
        provider.cycle();
        EXPECT_EQ(provider.themeMode(), mode);
    }
    // One signal from the change to Light and three from the cycle; the first call, which changed
    // nothing, adds none.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(PreferenceStore::instance().getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
}

using ThemeControllerTest = KitTest;

TEST_F(ThemeControllerTest, SwitchReachesExistingAndLaterWidgets)
{
    // Declared before the controller, which holds a pointer to it, so it is destroyed after the
    // controller.
    ThemeProvider provider;
    provider.setThemeMode(ThemeMode::Light);
    ThemeController controller(&provider);
    EXPECT_FALSE(AppTheme::isDark());

    // Made before the switch, while `after` below is made once dark is on: an existing widget has
    // to be updated, a new one has to start out right.
    QWidget before;
    provider.setThemeMode(ThemeMode::Dark);
    EXPECT_TRUE(AppTheme::isDark());
    EXPECT_TRUE(controller.isDark());
    // Widgets that already exist are re-polished on the next turn of the loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(rgba(before.palette().color(QPalette::Window)), 0xFF1E1E1Eu);
    QLineEdit after;
    EXPECT_EQ(rgba(after.palette().color(QPalette::Base)), 0xFF282828u);
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QScrollBar")));

    provider.setThemeMode(ThemeMode::Light);
    // No events are processed in between, so the line edit's palette has to change together with
    // the switch.
    EXPECT_EQ(rgba(after.palette().color(QPalette::Base)), 0xFFF3F0EAu);
}

// Colours the kit keeps for a widget follow a switch and a switch back: a
// text in a role's style, a label coloured through followThemeColor (also
// under an ancestor re-polished by its own style sheet) and the list
// toolbar's search box.
TEST_F(ThemeControllerTest, SwitchRestylesColoursTheKitHolds)
{
    ThemeProvider provider;
    provider.setThemeMode(ThemeMode::Light);
    ThemeController controller(&provider);

    QWidget window;
    window.resize(400, 300);
    auto *column = new QVBoxLayout(&window);
    // Three full-block characters, so a sampled pixel lies in solid ink and not between strokes.
    auto *text = new ElegantLabel(QStringLiteral("\u2588\u2588\u2588"));
    text->setStyle(AppTheme::textStyle(TextRole::HeadlineSmall));
    column->addWidget(text);
    auto *styled = new QWidget;
    // A style sheet on an ancestor makes Qt polish the label again, which can overwrite a palette
    // set by hand. It sets nothing but the font size, so the colour has to survive.
    styled->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; }"));
    auto *inner = new QVBoxLayout(styled);
    auto *label = new QLabel(QStringLiteral("Heading"));
    kit::followThemeColor(label, QPalette::WindowText, [] { return AppTheme::txtPrimary(); });
    inner->addWidget(label);
    column->addWidget(styled);
    ElegantListControlsOptions options;
    options.search = new PageSearchField(QStringLiteral("Search"));
    auto *controls = new ElegantListControls(std::move(options));
    column->addWidget(controls);
    window.show();
    QCoreApplication::processEvents();

    // Allows 6 levels per channel, because these colours are read from rendered pixels.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
            && std::abs(a.blue() - b.blue()) <= 6;
    };
    // The glyphs are solid: the label's middle is the text's colour.
    const auto textColor = [text] {
        const QImage image = text->grab().toImage();
        return image.pixelColor(12, image.height() / 2);
    };
    // Starts from Light, so each of the three steps is a real change, and dark is reached twice: a
    // colour updated just on the first switch would fail later.
    for (const ThemeMode mode : { ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark }) {
        provider.setThemeMode(mode);
        QCoreApplication::processEvents();
        SCOPED_TRACE(AppTheme::isDark() ? "dark" : "light");
        EXPECT_TRUE(near(textColor(), AppTheme::txtPrimary())) << textColor().name().toStdString();
        // Compared exactly, as the palette gives back the colour itself and no rendering is
        // involved.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), AppTheme::txtPrimary());
        PageSearchField *search = controls->findChild<PageSearchField *>();
        const QColor box = search->grab().toImage().pixelColor(search->width() / 2, 4);
        EXPECT_TRUE(near(box, AppTheme::bgSecondary())) << box.name().toStdString();
    }
    // Leaves the global theme light for the tests that follow, as the loop ends in dark.
    provider.setThemeMode(ThemeMode::Light);
}

} // namespace

// Reading is case-sensitive: "Dark" is as unknown as "night", and both give System. An absent word
// is passed on as an empty string, which ends there too.
TEST(ThemeModeWords, EveryWordBothWaysAndSystemOtherwise)
{
    expectWireWords<ThemeMode>(
        { { ThemeMode::System, "system" }, { ThemeMode::Light, "light" }, { ThemeMode::Dark, "dark" } },
        [](ThemeMode mode) { return toWire(mode); },
        [](const std::optional<QString> &word) { return themeModeFromWire(word.value_or(QString())); },
        { "Dark", "night", "" }, ThemeMode::System);
}

// The top bar draws an action's icon on every repaint: a themed icon made
// once must come out in the light colour, then the dark one, then light
// again, without being made again.
// Where a glyph drawn into a white image put its ink: the bounding box of the
// darkened pixels and their total darkness.
struct Ink
{
    // Stays empty when nothing was drawn, which the glyph test uses to detect a blank image.
    QRect box;
    qint64 total = 0;
};

// Expects a white background: white has a grey value of 255 and counts as no ink, while black adds
// 255. A half-covered edge pixel adds about half, so the total reflects weight as well as area.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int dark = 255 - qGray(image.pixel(x, y));
            if (dark == 0)
                continue;
            // Uniting with an empty rectangle returns the other one, so the first dark pixel
            // starts the box without a special case.
            ink.box |= QRect(x, y, 1, 1);
            ink.total += dark;
        }
    }
    return ink;
}

// The icon glyphs are drawn through a raw font rather than a QFont of the
// icon family; they must land where the family's centred text did, at the
// same size and weight of ink.
TEST_F(ThemeTokens, IconGlyphsLandWhereTheIconFontsTextDid)
{
    struct Case
    {
        char32_t glyph;
        qreal px;
        QRectF rect;
    };
    // The rectangles vary in what could shift a centred glyph: an origin away from zero, unequal
    // sides, and fractions in position or size. The second one, for example, is centred at (26.5,
    // 18).
    const Case cases[] = {
        { 0xE10B, 16, QRectF(0, 0, 16, 16) },
        { 0xE1B2, 16, QRectF(3.5, 2, 46, 32) },
        { 0xE178, 20, QRectF(10, 10, 24, 48) },
        { 0xE048, 26, QRectF(0, 0, 64, 40) },
        { 0xE06C, 12.4, QRectF(5, 5, 30, 30) },
    };
    for (const Case &c : cases) {
        QImage viaRawFont(64, 64, QImage::Format_ARGB32_Premultiplied);
        viaRawFont.fill(Qt::white);
        QImage viaFont = viaRawFont;
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&viaRawFont);
            Icon::paintGlyph(p, c.glyph, Qt::black, c.rect, c.px);
        }
        {
            QPainter p(&viaFont);
            QFont font = AppTheme::iconFont(c.px);
            // Keeps Qt from borrowing a missing glyph from another font, which would make the
            // reference picture a different symbol.
            font.setStyleStrategy(QFont::NoFontMerging);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(c.rect, Qt::AlignCenter, QString::fromUcs4(&c.glyph, 1));
        }
        const Ink drawn = inkOf(viaRawFont);
        const Ink expected = inkOf(viaFont);
        SCOPED_TRACE(QStringLiteral("U+%1 at %2 px").arg(uint(c.glyph), 0, 16).arg(c.px).toStdString());
        // Two blank images would agree on every measure below, so both have to contain ink first.
        ASSERT_FALSE(expected.box.isEmpty());
        ASSERT_FALSE(drawn.box.isEmpty());
        // One pixel of leeway at each edge and 5 % in ink, as the two ways of drawing may round
        // and smooth differently.
        EXPECT_LE(std::abs(drawn.box.left() - expected.box.left()), 1);
        EXPECT_LE(std::abs(drawn.box.right() - expected.box.right()), 1);
        EXPECT_LE(std::abs(drawn.box.top() - expected.box.top()), 1);
        EXPECT_LE(std::abs(drawn.box.bottom() - expected.box.bottom()), 1);
        EXPECT_NEAR(double(drawn.total), double(expected.total), 0.05 * double(expected.total));
    }
}

TEST_F(ThemeTokens, ThemedIconFollowsTheThemeWhenDrawn)
{
    // The icon gets the function, not a colour, and so can ask for the current colour when it
    // draws. Passing txtPrimary() would fix the light one for good.
    const QIcon icon = themedIcon(QStringLiteral("assets/icons/lucide/plus.svg"), &AppTheme::txtPrimary);
    // The plus's strokes cross at the middle.
    auto middle = [&icon](QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(24, 24), 1.0, mode).toImage();
        return image.pixelColor(12, 12);
    };
    // Makes sure the sampled pixel is on a stroke; the colour of a nearly transparent pixel would
    // prove little.
    ASSERT_GT(middle(QIcon::Normal).alpha(), 200);
    EXPECT_EQ(middle(QIcon::Normal).rgb(), QColor::fromRgba(0xFF1A1A1A).rgb());
    {
        // The block's end brings the light theme back before the next check. A pixmap cached by
        // size and mode alone would return the wrong colour in one of these steps.
        DarkScope dark(true);
        EXPECT_EQ(middle(QIcon::Normal).rgb(), QColor::fromRgba(0xFFB8B8B8).rgb());
    }
    EXPECT_EQ(middle(QIcon::Normal).rgb(), QColor::fromRgba(0xFF1A1A1A).rgb());
    EXPECT_LT(middle(QIcon::Disabled).alpha(), middle(QIcon::Normal).alpha() / 2);
    // Only bundled assets: a path that climbs out draws nothing.
    EXPECT_TRUE(themedIcon(QStringLiteral("assets/icons/lucide/../x.svg"), &AppTheme::txtPrimary)
                    .pixmap(QSize(24, 24))
                    .isNull());
}
