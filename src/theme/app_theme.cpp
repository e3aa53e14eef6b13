/*
 * Turns one process-wide dark flag into the colours, shadows, box decorations, text styles,
 * palette and style sheet that widgets draw with. Getters that depend on the scheme read the flag
 * when called, so a stored result goes stale after setDark and must be fetched again. A TextStyle
 * can avoid that, since it remembers its role and can look its colour up afresh. Fonts take a
 * separate path: a request for a family goes through loadFonts, which registers the fonts once and
 * fills two names that stay fixed afterwards.
 */
#include "theme/app_theme.h"

#include "utils/process_wide.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QResource>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

namespace {

bool g_dark = false;
// Both family names are written only inside the call_once of loadFonts; read them through
// fontFamily and iconFontFamily, or they may still be empty.
QString g_textFamily;
QString g_iconFamily;
// The font families are loaded once and stay; only the scheme is a setting.
const ProcessWide::Registrar kDarkReset("AppTheme.dark", [] { g_dark = false; });

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// Registers the first of the candidate files that exists and returns its family.
// The weights of the Inter files AppTheme::loadFonts registers.
constexpr int kInterWeights[] = { 400, 300, 500, 600, 700 };

// A file that exists but cannot be registered, or yields no family, is passed over like a missing
// one, so a later candidate still gets its chance. Empty means none worked.
QString addFirstFont(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    return {};
}

// Whether the font database already lists the Inter faces the kit draws
// with (300 to 700, upright). It does wherever the candidate files below are
// the system's own, and registering them again only had each file parsed a
// second time: a tenth of the work before the first frame.
bool databaseHasInter()
{
    const QString family = QStringLiteral("Inter");
    if (!QFontDatabase::hasFamily(family))
        return false;
    QList<int> weights;
    for (const QString &style : QFontDatabase::styles(family)) {
        // Italic styles are left out, since an italic 500 would otherwise hide a missing upright
        // one.
        if (!QFontDatabase::italic(family, style))
            weights.append(QFontDatabase::weight(family, style));
    }
    // All five weights must be present. A system that has only 400 and 700 fails the test, and
    // loadFonts then looks for the separate files.
    return std::all_of(std::begin(kInterWeights), std::end(kInterWeights),
        [&weights](int weight) { return weights.contains(weight); });
}

// A font compiled into the executable, registered without a copy: added by
// its resource path, Qt reads the file into the heap once to register it and
// again for every face it opens (a megabyte each for the icon font), while
// bytes handed over as data are read in place, only the pages the glyphs
// need coming in from the executable.
const QString kIconFontResource = QStringLiteral(":/assets/fonts/lucide.ttf");

// An uncompressed resource comes back as a view that owns no memory, so it is valid only while the
// resource stays registered. A compressed one is unpacked into an array of its own. An unknown
// path gives an empty array.
QByteArray resourceBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    return resource.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()))
        : resource.uncompressedData();
}

// Gives the first family of the registered font, or an empty string when the resource is absent or
// the font is refused; loadFonts then falls back to a fixed name.
QString addResourceFont(const QString &path)
{
    const QByteArray bytes = resourceBytes(path);
    if (bytes.isEmpty())
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// Lists the places to look in order of preference: the platform's data directories, then two fixed
// ones. A directory may appear twice, which does no harm because addFirstFont stops at its first
// success.
QStringList interCandidates(const QString &file)
{
    QStringList result;
    const QString relative = QStringLiteral("fonts/opentype/inter/") + file;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        result.append(QDir(dir).filePath(relative));
    result.append(QStringLiteral("/usr/share/") + relative);
    result.append(QStringLiteral("/usr/local/share/") + relative);
    return result;
}

} // namespace

QFont TextStyle::font(qreal zoom) const
{
    QFont f(AppTheme::fontFamily());
    // Rounds to whole pixels and never goes below 1, because Qt rejects a pixel size of zero or
    // less. A 17 px style at zoom 1.25 gives 21.25, so 21.
    f.setPixelSize(std::max(1, qRound(px * zoom)));
    f.setWeight(QFont::Weight(weight));
    // Spacing is absolute, so it has to grow with the zoom as the glyphs do: 0.2 at zoom 1.25
    // becomes 0.25.
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * zoom);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor TextStyle::currentColor() const
{
    // With a role the colour is looked up again for the scheme in force now; the stored colour is
    // the one from when the style was made.
    return colorRole ? AppTheme::textStyle(*colorRole).color : color;
}

TextStyle TextStyle::withColor(const QColor &c) const
{
    TextStyle s = *this;
    s.color = c;
    // Without dropping the role, currentColor would go on returning the role's colour and ignore
    // the one just set.
    s.colorRole.reset();
    return s;
}

TextStyle TextStyle::withWeight(int w) const
{
    TextStyle s = *this;
    s.weight = w;
    return s;
}

TextStyle TextStyle::withSize(qreal size) const
{
    TextStyle s = *this;
    s.px = size;
    return s;
}

bool AppTheme::isDark()
{
    return g_dark;
}

void AppTheme::setDark(bool dark)
{
    // Only stores the flag. Nothing is announced, so palettes, style sheets and colours already
    // handed out keep the old scheme until they are built again.
    g_dark = dark;
}

QColor AppTheme::withOpacity(QColor color, qreal opacity)
{
    // Replaces the alpha the colour had instead of multiplying it. The opacity is clamped to 0 to
    // 1 first, and 0.5 gives 127.5, rounded to 128.
    color.setAlpha(qRound(std::clamp(opacity, 0.0, 1.0) * 255.0));
    return color;
}

QColor AppTheme::hitlHeaderColor()
{
    return isDark() ? withOpacity(accent(), 0.85) : argb(0xFFBF5A28);
}

QColor AppTheme::hitlBorderColor()
{
    return withOpacity(accent(), isDark() ? 0.25 : 0.35);
}

QColor AppTheme::hitlSeparatorColor()
{
    return withOpacity(accent(), isDark() ? 0.12 : 0.18);
}

QColor AppTheme::bdrHairline()
{
    return withOpacity(bdrNeutral(), 0.3);
}

QColor AppTheme::subtleOverlay(qreal opacity)
{
    // White on dark gets 0.03 more than black on light: a request for 0.05 is drawn at 0.08 in the
    // dark scheme.
    return isDark() ? withOpacity(Qt::white, opacity + 0.03) : withOpacity(Qt::black, opacity);
}

// Softens and lightens a colour for the dark scheme and returns it unchanged in the light one.
// Saturation 1.0 with lightness 0.5 becomes 0.8 and 0.65. The original alpha is kept.
QColor AppTheme::accentAdapted(const QColor &color)
{
    if (!isDark())
        return color;
    const QColor hsl = color.toHsl();
    // Qt reports a hue of -1 for greys. Zero is as good there, as a colour without saturation
    // looks the same at any hue.
    const qreal hue = std::max<qreal>(0.0, hsl.hslHueF());
    const qreal saturation = std::clamp(hsl.hslSaturationF() * 0.8, 0.0, 1.0);
    // The cap at 0.9 means very light colours get darker: white, at 1.0, comes out as a light
    // grey.
    const qreal lightness = std::clamp(hsl.lightnessF() + 0.15, 0.0, 0.9);
    QColor result = QColor::fromHslF(hue, saturation, lightness, color.alphaF());
    // Converts back from HSL, so that callers receive an ordinary RGB colour.
    return result.toRgb();
}

QColor AppTheme::accentText(const QColor &color, qreal alpha)
{
    // The given alpha takes the place of the colour's own, which accentAdapted had carried over.
    return withOpacity(accentAdapted(color), alpha);
}

QColor AppTheme::accentBgTint(const QColor &color)
{
    return withOpacity(accentAdapted(color), isDark() ? 0.15 : 0.12);
}

QColor AppTheme::avatarFg()
{
    return isDark() ? QColor(Qt::white) : accentText(accent());
}

QColor AppTheme::avatarBg()
{
    return isDark() ? withOpacity(Qt::white, 0.12) : accentBgTint(accent());
}

// Does not look at the scheme, so fixed light decorations can use it while the dark scheme is on.
QList<ThemeShadow> AppTheme::shadowThemedLight()
{
    return {
        { argb(0x03000000), { 0, 1 }, 4, 0 },
        { argb(0x04000000), { 0, 4 }, 16, -2 },
        { argb(0x02000000), { 0, 10 }, 32, -4 },
    };
}

// The dark scheme has no shadow at this level, whereas shadowThemedMd keeps a single one there.
QList<ThemeShadow> AppTheme::shadowThemed()
{
    if (isDark())
        return {};
    return shadowThemedLight();
}

QList<ThemeShadow> AppTheme::shadowThemedMd()
{
    if (isDark())
        return { { argb(0x20000000), { 0, 2 }, 8, 0 } };
    return {
        { argb(0x06000000), { 0, 2 }, 8, -2 },
        { argb(0x08000000), { 0, 10 }, 28, -4 },
        { argb(0x04000000), { 0, 20 }, 48, -8 },
    };
}

// Each option left unset falls back to the value of the current scheme. An empty shadow list
// counts as set and gives a card without shadow.
BoxDecoration AppTheme::cleanCardDecorationThemed(const CleanCardOptions &options)
{
    BoxDecoration box;
    box.color = options.backgroundColor.value_or(bgCard());
    box.borderColor = options.borderColor.value_or(bdrHairline());
    box.borderWidth = 0.5;
    const qreal radius = options.borderRadius.value_or(16.0);
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomRight = box.radiusBottomLeft = radius;
    box.shadows = options.shadow.value_or(shadowThemed());
    return box;
}

// Fixed colours and the light shadows: unlike the themed card, this one looks the same in both
// schemes.
BoxDecoration AppTheme::cleanCardDecoration()
{
    BoxDecoration box;
    box.color = argb(0x0A2D8B3D);
    box.borderColor = argb(0x1F2D8B3D);
    box.borderWidth = 0.5;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomRight = box.radiusBottomLeft = 16;
    box.shadows = shadowThemedLight();
    return box;
}

BoxDecoration AppTheme::chipDecoration()
{
    BoxDecoration box;
    box.color = argb(0xFFF3F0EA);
    box.borderColor = argb(0x0A000000);
    box.borderWidth = 0.5;
    box.radiusTopLeft = box.radiusTopRight = box.radiusBottomRight = box.radiusBottomLeft = 8;
    return box;
}

BoxDecoration AppTheme::bottomSheetDecorationThemed()
{
    BoxDecoration box;
    box.color = bgCard();
    // Only the top corners are set. The shadow below has a negative vertical offset, so it falls
    // upwards, over the content the sheet covers.
    box.radiusTopLeft = box.radiusTopRight = 20;
    if (!isDark())
        box.shadows = { { argb(0x0A000000), { 0, -4 }, 16, 0 } };
    return box;
}

// The colours in the table are resolved for the current scheme as the style is built.
TextStyle AppTheme::textStyle(TextRole role)
{
    TextStyle style = [role]() -> TextStyle {
        switch (role) {
        case TextRole::DisplayLarge:
            return { 38, 700, -0.2, 1.2, txtPrimary() };
        case TextRole::DisplayMedium:
            return { 30, 700, 0, 1.25, txtPrimary() };
        case TextRole::DisplaySmall:
            return { 26, 600, 0.1, 1.3, txtPrimary() };
        case TextRole::HeadlineLarge:
            return { 22, 600, 0.1, 1.4, txtPrimary() };
        case TextRole::HeadlineMedium:
            return { 20, 600, 0.15, 1.4, txtPrimary() };
        case TextRole::HeadlineSmall:
            return { 18, 600, 0.2, 1.4, txtPrimary() };
        case TextRole::BodyLarge:
            return { 17, 400, 0.2, 1.6, txtPrimary() };
        case TextRole::BodyMedium:
            return { 16, 400, 0.2, 1.55, txtPrimary() };
        case TextRole::BodySmall:
            return { 14, 300, 0.25, 1.4, txtSecondary() };
        case TextRole::LabelLarge:
            return { 16, 500, 0.2, 1.4, txtSecondary() };
        case TextRole::LabelMedium:
            return { 14, 400, 0.2, 1.4, txtSecondary() };
        case TextRole::LabelSmall:
            return { 12, 300, 0.6, 1.4, txtTertiary() };
        }
        return {};
    }();
    // Stored after the table lookup so that currentColor can repeat it later; withColor is what
    // breaks this tie.
    style.colorRole = role;
    return style;
}

ColorSchemeColors AppTheme::colorScheme()
{
    ColorSchemeColors s;
    s.dark = isDark();
    s.primary = primary();
    s.onPrimary = onPrimary();
    s.secondary = secondary();
    s.onSecondary = Qt::black;
    s.error = error();
    s.onError = s.dark ? QColor(Qt::black) : QColor(Qt::white);
    s.surface = s.dark ? argb(0xFF1E1E1E) : argb(0xFFF5F1E8);
    s.onSurface = s.dark ? argb(0xFFB8B8B8) : argb(0xFF1A1A1A);
    s.background = s.dark ? argb(0xFF121212) : QColor(Qt::white);
    s.onBackground = s.dark ? QColor(Qt::white) : QColor(Qt::black);
    return s;
}

QPalette AppTheme::palette()
{
    QPalette p;
    const QColor text = txtPrimary();
    p.setColor(QPalette::Window, bg());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, bgSecondary());
    p.setColor(QPalette::AlternateBase, bgTertiary());
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, txtTertiary());
    p.setColor(QPalette::Button, bgCard());
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    // Tooltips are inverted against the scheme: a light box with dark text on dark, a dark box
    // with light text on light.
    p.setColor(QPalette::ToolTipBase, isDark() ? argb(0xFFE8E8E8) : argb(0xFF2A2A2A));
    p.setColor(QPalette::ToolTipText, isDark() ? argb(0xFF1A1A1A) : argb(0xFFF5F5F5));
    p.setColor(QPalette::Highlight, accentAdapted(primary()));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, infoClr());
    p.setColor(QPalette::LinkVisited, accentAdapted(secondary()));
    p.setColor(QPalette::Light, bgCard());
    p.setColor(QPalette::Midlight, bdrLight());
    p.setColor(QPalette::Mid, bdrMedium());
    p.setColor(QPalette::Dark, bdrStrong());
    p.setColor(QPalette::Shadow, argb(0xFF000000));
    // Must follow the calls above, since setColor without a group writes every group and would
    // overwrite these disabled colours.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        p.setColor(QPalette::Disabled, role, txtMuted());
    }
    return p;
}

// Builds the sheet for the current scheme and the given zoom. Both end up as plain numbers in the
// text, so a change of either needs a new sheet.
QString AppTheme::styleSheet(qreal zoom)
{
    // Only stock widgets are styled here; kit widgets paint themselves.
    const auto px = [zoom](qreal v) { return QString::number(qRound(v * zoom)); };
    // Writes the alpha as a fraction with three decimals. An opacity of 0.35 is stored as 89 of
    // 255 and so appears as 0.349.
    const auto rgba = [](const QColor &c) {
        return QStringLiteral("rgba(%1,%2,%3,%4)")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(QString::number(c.alphaF(), 'f', 3));
    };
    const QColor handle = withOpacity(txtPrimary(), isDark() ? 0.28 : 0.22);
    const QColor handleHover = withOpacity(txtPrimary(), isDark() ? 0.42 : 0.36);
    QString css;
    css += QStringLiteral(
        "QToolTip { color: %1; background: %2; border: none; padding: %3px %4px; border-radius: %5px; }\n")
               .arg(rgba(palette().color(QPalette::ToolTipText)), rgba(palette().color(QPalette::ToolTipBase)), px(5),
                   px(8), px(6));
    css += QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: %5px %6px; selection-background-color: %7; }\n")
               .arg(rgba(bgSecondary()), rgba(txtPrimary()), rgba(bdrLight()), px(6), px(8), px(12),
                   rgba(withOpacity(accentAdapted(primary()), 0.35)));
    // The focus border is 2px against the usual 1px, and neither width follows the zoom.
    css += QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %1; }\n")
               .arg(rgba(accentAdapted(primary())));
    // At zoom 1 a 10 px bar with a 2 px margin on both sides leaves a handle 6 px wide, and the 3
    // px radius rounds its ends fully. The four numbers belong together.
    css += QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }\n"
        "QScrollBar:horizontal { background: transparent; height: %1px; margin: 0; }\n"
        "QScrollBar::handle { background: %2; border-radius: %3px; min-height: %4px; min-width: %4px; margin: %5px; }\n"
        "QScrollBar::handle:hover { background: %6; }\n"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
               .arg(px(10), rgba(handle), px(3), px(32), px(2), rgba(handleHover));
    css += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    // The selection uses subtleOverlay, so it lightens a dark menu and darkens a light one.
    css += QStringLiteral(
        "QMenu { background: %1; color: %2; border: 0.5px solid %3; border-radius: %4px; padding: %5px; }\n"
        "QMenu::item { padding: %6px %7px; border-radius: %8px; }\n"
        "QMenu::item:selected { background: %9; }\n")
               .arg(rgba(bgCard()), rgba(txtPrimary()), rgba(isDark() ? argb(0x30FFFFFF) : argb(0x20000000)), px(8),
                   px(4), px(6), px(12), px(6), rgba(subtleOverlay(0.05)));
    return css;
}

void AppTheme::loadFonts()
{
    // Once, whichever thread asks first: the start-up registers them beside
    // the keyring read, and a widget asking for a family meanwhile waits here.
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // The icon font first: asking the database about Inter fills it, and
        // a font registered after that has it filled again.
        const QString icons = addResourceFont(kIconFontResource);
        // When registration fails, a fixed name is kept so that callers still have a family to ask
        // for.
        g_iconFamily = icons.isEmpty() ? QStringLiteral("lucide") : icons;
        QString family;
        if (databaseHasInter()) {
            family = QStringLiteral("Inter");
        } else {
            // Every weight is registered, even after a family is known; stopping at the first
            // would leave Qt without the real light and bold faces.
            for (const char *file : { "Inter-Regular.otf", "Inter-Light.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                     "Inter-Bold.otf" }) {
                const QString found = addFirstFont(interCandidates(QString::fromLatin1(file)));
                if (family.isEmpty())
                    family = found;
            }
        }
        // If no file was found the name is still Inter, and Qt's own font matching picks a
        // substitute.
        g_textFamily = family.isEmpty() ? QStringLiteral("Inter") : family;
    });
}

QString AppTheme::fontFamily()
{
    // Makes the first caller pay for the loading; later calls pass straight through the once flag.
    loadFonts();
    return g_textFamily;
}

QString AppTheme::iconFontFamily()
{
    loadFonts();
    return g_iconFamily;
}

QByteArray AppTheme::iconFontData()
{
    // May be a view into the resource rather than a copy, as resourceBytes explains, and needs no
    // call to loadFonts.
    return resourceBytes(kIconFontResource);
}

QFont AppTheme::iconFont(qreal px)
{
    QFont f(iconFontFamily());
    // The size is taken as given, so a caller that zooms has to scale it beforehand. As with text,
    // the floor is one pixel.
    f.setPixelSize(std::max(1, qRound(px)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Looks the provider up without regard to case and builds the path of its icon: "RTSP_Camera"
// becomes "assets/icons/automated.svg". An empty or unknown provider returns the fallback
// untouched, which may itself be no value.
std::optional<QString> AppTheme::providerIconAsset(const QString &provider, const std::optional<QString> &fallback)
{
    // Keys must be lower case, because the lookup lowers the provider name first. Several
    // providers may share one icon.
    static const QHash<QString, QString> table = {
        { QStringLiteral("twitter"), QStringLiteral("x") },
        { QStringLiteral("x"), QStringLiteral("x") },
        { QStringLiteral("youtube"), QStringLiteral("youtube") },
        { QStringLiteral("facebook"), QStringLiteral("facebook") },
        { QStringLiteral("meta_ads"), QStringLiteral("facebook") },
        { QStringLiteral("instagram"), QStringLiteral("instagram") },
        { QStringLiteral("linkedin"), QStringLiteral("linkedin") },
        { QStringLiteral("reddit"), QStringLiteral("reddit") },
        { QStringLiteral("news"), QStringLiteral("news") },
        { QStringLiteral("newspaper"), QStringLiteral("newspaper") },
        { QStringLiteral("telegram"), QStringLiteral("telegram") },
        { QStringLiteral("whatsapp"), QStringLiteral("whatsapp") },
        { QStringLiteral("medium"), QStringLiteral("medium") },
        { QStringLiteral("pinterest"), QStringLiteral("pinterest") },
        { QStringLiteral("tiktok"), QStringLiteral("tiktok") },
        { QStringLiteral("snapchat"), QStringLiteral("snapchat") },
        { QStringLiteral("quora"), QStringLiteral("quora") },
        { QStringLiteral("github"), QStringLiteral("github") },
        { QStringLiteral("email"), QStringLiteral("email") },
        { QStringLiteral("rtsp_camera"), QStringLiteral("automated") },
        { QStringLiteral("manual_csv"), QStringLiteral("automated") },
        { QStringLiteral("webhook_generic"), QStringLiteral("automated") },
        { QStringLiteral("connection"), QStringLiteral("automated") },
    };
    if (provider.isEmpty())
        return fallback;
    const auto it = table.constFind(provider.toLower());
    if (it == table.constEnd())
        return fallback;
    return QStringLiteral("assets/icons/%1.svg").arg(*it);
}

// Picks one of twelve colours from a hash of the text, so the same text gets the same colour on
// every run and in both schemes. Reordering or resizing the table would recolour existing texts.
QColor AppTheme::stripColorFor(const QString &text)
{
    static constexpr QRgb palette[12] = { 0xFF130303, 0xFFE53935, 0xFFFB8C00, 0xFFFFB300, 0xFF7CB342, 0xFF43A047,
        0xFF00897B, 0xFF00ACC1, 0xFF1E88E5, 0xFF3949AB, 0xFF8E24AA, 0xFFD81B60 };
    // Unsigned arithmetic: the running hash times 31 overflows 32 bits.
    quint64 hash = 0;
    // Works on whole code points, so a character outside the basic plane counts once, not as two
    // surrogates. The mask keeps the hash to 31 bits at each step.
    for (const char32_t codePoint : text.toUcs4())
        hash = (hash * 31u + codePoint) & 0x7FFFFFFFu;
    // For "ab" the hash is 97 * 31 + 98 = 3105, and 3105 % 12 = 9 selects the tenth colour. Empty
    // text leaves the hash at 0 and gets the first.
    return argb(palette[hash % 12]);
}
