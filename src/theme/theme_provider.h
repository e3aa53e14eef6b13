#pragma once

#include <QObject>
#include <QString>

enum class ThemeMode { System, Light, Dark };

QString toWire(ThemeMode mode);
// Any text that names no mode means system.
ThemeMode themeModeFromWire(const QString &word);

// The user's choice of light, dark or following the system, remembered
// under "theme_mode". The stored choice is read in the constructor, which is
// synchronous here, so the first frame is already drawn in the right theme.
class ThemeProvider : public QObject
{
    Q_OBJECT
public:
    static inline const QString preferenceKey = QStringLiteral("theme_mode");

    explicit ThemeProvider(QObject *parent = nullptr);

    ThemeMode themeMode() const { return m_mode; }
    // Stores, notifies, then writes; the same mode again does nothing.
    void setThemeMode(ThemeMode mode);
    // system → light → dark → system.
    void cycle();

signals:
    void changed();

private:
    ThemeMode m_mode = ThemeMode::System;
};
