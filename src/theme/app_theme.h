#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QString>
#include <optional>

// Every context colour of the client, light value then dark value. One list
// so the two variants can never disagree about which tokens exist.
#define APP_THEME_TOKENS(X)                                                                                            \
    X(bg, 0xFFF5F1E8, 0xFF1E1E1E)                                                                                      \
    X(bgSecondary, 0xFFF3F0EA, 0xFF282828)                                                                             \
    X(bgTertiary, 0xFFEDE9E0, 0xFF353535)                                                                              \
    X(bgCard, 0xFFFAF8F4, 0xFF2D2D2D)                                                                                  \
    X(txtPrimary, 0xFF1A1A1A, 0xFFB8B8B8)                                                                              \
    X(txtSecondary, 0xFF555B64, 0xFF909090)                                                                            \
    X(txtTertiary, 0xFF7D8590, 0xFF707070)                                                                             \
    X(txtMuted, 0xFFD1D5DB, 0xFF5A5A5A)                                                                                \
    X(bdrLight, 0xFFEAE7E2, 0xFF3C3C3C)                                                                                \
    X(bdrNeutral, 0x20000000, 0x30FFFFFF)                                                                              \
    X(bdrMedium, 0xFFDCD8D0, 0xFF4A4A4A)                                                                               \
    X(bdrStrong, 0xFFB8B0A4, 0xFF505050)                                                                               \
    X(dividerClr, 0x1A111827, 0xFF333333)                                                                              \
    X(warningClr, 0xFFCA5D00, 0xFFE8A33D)                                                                              \
    X(warningBg, 0xFFFFF4E1, 0xFF2E2518)                                                                               \
    X(infoClr, 0xFF0078D4, 0xFF4DA3E8)                                                                                 \
    X(infoBg, 0xFFE1F5FE, 0xFF1A2230)                                                                                  \
    X(successClr, 0xFF0F7B0F, 0xFF34A853)                                                                              \
    X(successBg, 0xFFE1F5E1, 0xFF1A2E1A)                                                                               \
    X(errorBg, 0xFFFFE7E8, 0xFF2E1A1A)                                                                                 \
    X(warmSurfaceClr, 0xFFFCFAF8, 0xFF2D2D2D)                                                                          \
    X(warmSurfaceMutedClr, 0xFFFAF7F4, 0xFF282828)                                                                     \
    X(warmTextNearBlackClr, 0xFF2D2923, 0xFFB8B8B8)                                                                    \
    X(warmTextBodyClr, 0xFF5C564E, 0xFF909090)                                                                         \
    X(warmTextMutedClr, 0xFF8C837A, 0xFF707070)                                                                        \
    X(warmBorderSubtleClr, 0xFFE8E2DA, 0xFF3C3C3C)                                                                     \
    X(shimmerBg, 0xFFF5F5F2, 0xFF222222)                                                                               \
    X(shimmerHl, 0xFFFFFFFF, 0xFF363636)                                                                               \
    X(chatBubbleUser, 0xFFE8E2D2, 0xFF333333)                                                                          \
    X(sidebarBackground, 0xFFF0ECE3, 0xFF181818)                                                                       \
    X(sidebarBorderColor, 0xFFE4DFD5, 0xFF3C3C3C)                                                                      \
    X(panelSurface, 0xFFE9E3D6, 0xFF2D2D2D)                                                                            \
    X(documentCanvas, 0xFFFFFFFF, 0xFF1F1F1F)                                                                          \
    X(documentGridLine, 0xFFE5E5E5, 0xFF333333)                                                                        \
    X(hitlCardBg, 0xFFFDF6F0, 0xFF2A2420)

struct ThemeShadow
{
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    bool operator==(const ThemeShadow &) const = default;
};

// A painted box: what a card, chip or sheet looks like before any content.
struct BoxDecoration
{
    QColor color;
    QColor borderColor; // invalid = no border
    qreal borderWidth = 0;
    qreal radiusTopLeft = 0;
    qreal radiusTopRight = 0;
    qreal radiusBottomRight = 0;
    qreal radiusBottomLeft = 0;
    QList<ThemeShadow> shadows;

    bool operator==(const BoxDecoration &) const = default;
};

// Overrides for cleanCardDecorationThemed; each absent value takes the default.
struct CleanCardOptions
{
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    std::optional<qreal> borderRadius;
    std::optional<QList<ThemeShadow>> shadow;
};

enum class TextRole {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};

// Sizes are logical pixels; lineHeight is a multiple of the size.
struct TextStyle
{
    qreal px = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    qreal lineHeight = 1.4;
    QColor color;
    // The role whose theme colour `color` is, while it is one: the colour
    // for the theme in force is then that role's, read when drawn.
    std::optional<TextRole> colorRole;

    // The style as a font, its metrics scaled by the zoom in force.
    QFont font(qreal zoom = 1.0) const;
    // The colour to draw with now: the role's in the theme in force, else
    // the one given.
    QColor currentColor() const;
    TextStyle withColor(const QColor &c) const;
    TextStyle withWeight(int w) const;
    TextStyle withSize(qreal size) const;
};

struct ColorSchemeColors
{
    bool dark = false;
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, background, onBackground;
};

// The one source of every colour, text style, shadow and decoration. Tokens
// answer for the active brightness, which the theme controller sets; kit
// widgets paint from here and repaint when the application palette changes.
class AppTheme
{
public:
    AppTheme() = delete;

    static constexpr QRgb primaryRgb = 0xFF3D4A94;
    static constexpr QRgb onPrimaryRgb = 0xFFF5F8FA;
    static constexpr QRgb secondaryRgb = 0xFF6A3D94;
    static constexpr QRgb errorRgb = 0xFFE53E3E;
    static constexpr QRgb accentRgb = 0xFFD97548;
    // The far end of the kit's primary-action gradient.
    static constexpr QRgb accentDeepRgb = 0xFFB85C2E;

    static QColor primary() { return QColor::fromRgba(primaryRgb); }
    static QColor onPrimary() { return QColor::fromRgba(onPrimaryRgb); }
    static QColor secondary() { return QColor::fromRgba(secondaryRgb); }
    static QColor error() { return QColor::fromRgba(errorRgb); }
    static QColor accent() { return QColor::fromRgba(accentRgb); }

    static bool isDark();
    // Only the theme controller (and tests) set the active brightness.
    static void setDark(bool dark);

#define APP_THEME_DECLARE(name, light, dark)                                                                           \
    static QColor name() { return pick(light, dark); }
    APP_THEME_TOKENS(APP_THEME_DECLARE)
#undef APP_THEME_DECLARE

    static QColor hitlHeaderColor();
    static QColor hitlBorderColor();
    static QColor hitlSeparatorColor();

    // The colour with its alpha replaced by the opacity (never multiplied).
    static QColor withOpacity(QColor color, qreal opacity);

    static QColor bdrHairline();
    static QColor subtleOverlay(qreal opacity);
    static QColor accentAdapted(const QColor &color);
    static QColor accentText(const QColor &color, qreal alpha = 1.0);
    static QColor accentBgTint(const QColor &color);
    static QColor avatarFg();
    static QColor avatarBg();

    static QList<ThemeShadow> shadowThemed();
    static QList<ThemeShadow> shadowThemedMd();
    static QList<ThemeShadow> shadowThemedLight();

    static BoxDecoration cleanCardDecorationThemed(const CleanCardOptions &options = {});
    static BoxDecoration cleanCardDecoration();
    static BoxDecoration chipDecoration();
    static BoxDecoration bottomSheetDecorationThemed();

    static TextStyle textStyle(TextRole role);
    static ColorSchemeColors colorScheme();

    // What stock widgets (line edits, scroll bars, menus) are drawn with.
    static QPalette palette();
    static QString styleSheet(qreal zoom = 1.0);

    // The text family stands in for the design's grotesque, which is not
    // free; the icon font is addressed by code point.
    static QString fontFamily();
    static QString iconFontFamily();
    static QFont iconFont(qreal px);
    // The icon font file's bytes, for drawing its glyphs as a raw font.
    static QByteArray iconFontData();
    // Registers the bundled fonts once. Callable from any thread once the
    // application exists: a call made while another thread registers them
    // returns when they are registered.
    static void loadFonts();

    static std::optional<QString> providerIconAsset(
        const QString &provider, const std::optional<QString> &fallback = std::nullopt);
    static QColor stripColorFor(const QString &text);

private:
    static QColor pick(QRgb light, QRgb dark) { return QColor::fromRgba(isDark() ? dark : light); }
};
