#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QWidget;

// The colours, glyphs and icons the shell paints with. Colours follow the
// application palette's brightness, so a theme change (which sets the
// palette) reaches every shell widget through its PaletteChange event.
namespace ShellLook {

bool isDark();

QColor bg();
QColor bgCard();
QColor txtPrimary();
QColor txtSecondary();
QColor txtTertiary();
QColor sidebarBackground();
QColor sidebarBorderColor();
QColor dividerColor();
inline QColor accent()
{
    return QColor::fromRgba(0xFFD97548);
}
inline QColor secondaryPurple()
{
    return QColor::fromRgba(0xFF6A3D94);
}
inline QColor primary()
{
    return QColor::fromRgba(0xFF3D4A94);
}
// The colour with its alpha replaced (not multiplied) by `opacity`.
QColor withOpacity(QColor color, double opacity);

// Text face: a free grotesque in place of the theme's commercial family.
QFont textFont(int pixelSize, int weight = QFont::Normal, double letterSpacing = 0.0);
// The line-icon font, loaded from the bundled file on first use.
QFont iconFont(int pixelSize);

// Glyphs of the line-icon font, by role.
namespace Glyph {
inline constexpr char16_t ThemeSystem = 0xE2B2;
inline constexpr char16_t ThemeLight = 0xE178;
inline constexpr char16_t ThemeDark = 0xE11E;
inline constexpr char16_t Minimise = 0xE11C;
inline constexpr char16_t Maximise = 0xE167; // square
inline constexpr char16_t Restore = 0xE09E; // two stacked squares
inline constexpr char16_t Close = 0xE1B2;
inline constexpr char16_t Back = 0xE048;
inline constexpr char16_t NotFound = 0xE077;
inline constexpr char16_t Automation = 0xE1BB;
inline constexpr char16_t EmptyList = 0xE116;
inline constexpr char16_t PanelLeftClose = 0xE21C;
inline constexpr char16_t PanelLeftOpen = 0xE21D;
inline constexpr char16_t PanelRightClose = 0xE432;
inline constexpr char16_t PanelRightOpen = 0xE434;
inline constexpr char16_t ContactUs = 0xE082;
inline constexpr char16_t ExternalLink = 0xE0B9;
inline constexpr char16_t Logout = 0xE10E;
inline constexpr char16_t Privacy = 0xE1FF;
inline constexpr char16_t Terms = 0xE0CC;
inline constexpr char16_t About = 0xE0F9;
inline constexpr char16_t Menu = 0xE115;
inline constexpr char16_t Check = 0xE06C;
inline constexpr char16_t Copy = 0xE09E;
inline constexpr char16_t Trash = 0xE18E;
inline constexpr char16_t ScrollDown = 0xE455;
} // namespace Glyph

// Path of a bundled asset ("assets/icons/x.svg"), found next to the
// executable or in a folder above it (tests run from the build tree).
QString assetFile(const QString &relative);
// An SVG rendered at `size` logical pixels, tinted with `tint` unless invalid.
QPixmap svgIcon(const QString &relativeAsset, int size, const QColor &tint, qreal devicePixelRatio = 1.0);

} // namespace ShellLook
