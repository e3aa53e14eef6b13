#pragma once

#include "theme/theme_provider.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

class ZoomProvider;

// Turns the chosen mode into the active theme: sets the brightness the
// tokens answer for, the application palette and the generated style sheet.
// Palette and style sheet are application-wide, so widgets created later get
// them too; kit widgets repaint on the palette change event.
class ThemeController : public QObject
{
    Q_OBJECT
public:
    explicit ThemeController(ThemeProvider *provider, QObject *parent = nullptr);

    bool isDark() const { return m_dark; }
    // Re-reads the system preference (a settings change while in system mode).
    void refreshSystemPreference();
    // Applies light or dark directly; the screenshot runs use it.
    void apply(bool dark);

signals:
    void themeChanged(bool dark);

private:
    void applyMode();

    QPointer<ThemeProvider> m_provider;
    QPalette m_systemPalette;
    bool m_dark = false;
    bool m_applied = false;
};
