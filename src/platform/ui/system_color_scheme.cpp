/*
 * Calls a window colour dark when its lightness, from 0 to 255, is below 128, so 127 is dark and
 * 128 is light; on Windows a stored setting decides first.
 */
#include "platform/ui/system_color_scheme.h"

#include <QSettings>

bool SystemColorScheme::prefersDark(const QPalette &systemPalette)
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        return light.toInt() == 0;
#endif
    return systemPalette.color(QPalette::Window).lightness() < 128;
}
