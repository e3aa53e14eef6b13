#pragma once

#include "theme/ui/chrome/theme_control.h"

#include <QPointer>

class ThemeProvider;

// The shell's theme toggles over the remembered theme mode.
class ThemeProviderControl : public ThemeControl
{
    Q_OBJECT

public:
    explicit ThemeProviderControl(ThemeProvider *provider, QObject *parent = nullptr);
    Mode mode() const override;
    void cycle() override;

private:
    QPointer<ThemeProvider> m_provider;
};
