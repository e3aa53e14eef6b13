#include "app/theme_provider_control.h"

#include "theme/theme_provider.h"

ThemeProviderControl::ThemeProviderControl(ThemeProvider *provider, QObject *parent)
    : ThemeControl(parent)
    , m_provider(provider)
{
    connect(provider, &ThemeProvider::changed, this, &ThemeControl::modeChanged);
}

ThemeControl::Mode ThemeProviderControl::mode() const
{
    if (!m_provider)
        return Mode::System;
    switch (m_provider->themeMode()) {
    case ThemeMode::Light:
        return Mode::Light;
    case ThemeMode::Dark:
        return Mode::Dark;
    case ThemeMode::System:
        break;
    }
    return Mode::System;
}

void ThemeProviderControl::cycle()
{
    if (m_provider)
        m_provider->cycle();
}
