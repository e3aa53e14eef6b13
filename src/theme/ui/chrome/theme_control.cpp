/*
 * Keeps one process-wide pointer to the current theme control and turns a theme mode into the text
 * and glyph that toggles show for it.
 */
#include "theme/ui/chrome/theme_control.h"

#include "theme/ui/chrome/shell_look.h"
#include "utils/process_wide.h"

#include <QPointer>

namespace {
// Not an owner: the pointer turns null by itself when the control is destroyed, so installed()
// then returns null instead of a dangling address.
QPointer<ThemeControl> g_installed;
const ProcessWide::Registrar kInstalledReset("ThemeControl.installed", [] { g_installed = nullptr; });
} // namespace

ThemeControl *ThemeControl::installed()
{
    return g_installed;
}

void ThemeControl::install(ThemeControl *control)
{
    g_installed = control;
}

QString ThemeControl::label(Mode mode)
{
    switch (mode) {
    case Mode::System:
        return QStringLiteral("Theme: System");
    case Mode::Light:
        return QStringLiteral("Theme: Light");
    case Mode::Dark:
        return QStringLiteral("Theme: Dark");
    }
    return {};
}

char16_t ThemeControl::glyph(Mode mode)
{
    switch (mode) {
    case Mode::System:
        return ShellLook::Glyph::ThemeSystem;
    case Mode::Light:
        return ShellLook::Glyph::ThemeLight;
    case Mode::Dark:
        return ShellLook::Glyph::ThemeDark;
    }
    return 0;
}
