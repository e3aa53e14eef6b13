#include "theme/theme_controller.h"

#include "platform/ui/system_color_scheme.h"
#include "theme/app_theme.h"
#include "utils/process_wide.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// What apply() sets belongs to the whole application and outlives the
// controller: the font, style sheet and palette the application had before
// the first controller go back at a reset, or every widget made later would
// be drawn in the last theme applied.
void registerLookReset()
{
    static const ProcessWide::Registrar reset("ThemeController.applicationLook",
        [font = QApplication::font(), sheet = qApp->styleSheet(), palette = QApplication::palette()] {
            if (QApplication::font() != font)
                QApplication::setFont(font);
            // The style sheet before the palette, as in apply().
            if (qApp->styleSheet() != sheet)
                qApp->setStyleSheet(sheet);
            if (QApplication::palette() != palette)
                QApplication::setPalette(palette);
        });
}

} // namespace

ThemeController::ThemeController(ThemeProvider *provider, QObject *parent)
    : QObject(parent)
    , m_provider(provider)
    , m_systemPalette(QApplication::palette())
{
    registerLookReset();
    AppTheme::loadFonts();
    connect(provider, &ThemeProvider::changed, this, &ThemeController::applyMode);
    applyMode();
}

void ThemeController::refreshSystemPreference()
{
    if (m_provider && m_provider->themeMode() == ThemeMode::System)
        applyMode();
}

void ThemeController::applyMode()
{
    const ThemeMode mode = m_provider ? m_provider->themeMode() : ThemeMode::System;
    const bool dark
        = mode == ThemeMode::Dark || (mode == ThemeMode::System && SystemColorScheme::prefersDark(m_systemPalette));
    apply(dark);
}

void ThemeController::apply(bool dark)
{
    if (m_applied && dark == m_dark)
        return;
    m_applied = true;
    m_dark = dark;
    AppTheme::setDark(dark);
    QFont font = AppTheme::textStyle(TextRole::BodyMedium).font();
    font.setPixelSize(14);
    QApplication::setFont(font);
    // The palette first: the style sheet's re-polish gives each window the
    // application palette in force, which its widgets inherit; set the other
    // way round, every shown widget kept the last theme's palette.
    QApplication::setPalette(AppTheme::palette());
    qApp->setStyleSheet(AppTheme::styleSheet());
    // Re-polishing also gives each widget back the palette it had when it
    // was last polished, colours its owner set since included. Told of the
    // change once more, after it, the owners set the new theme's colours
    // last. A handler may delete widgets, so only those still alive hear it.
    QList<QPointer<QWidget>> widgets;
    for (QWidget *widget : QApplication::allWidgets())
        widgets.append(widget);
    QEvent changed(QEvent::PaletteChange);
    for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
        if (widget)
            QCoreApplication::sendEvent(widget, &changed);
    }
    emit themeChanged(dark);
}
