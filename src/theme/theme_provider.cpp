/*
 * Holds the chosen theme mode in memory and mirrors it to the preference store as a word, which
 * the constructor turns back into a mode. Changes, cycle's included, go through setThemeMode.
 */
#include "theme/theme_provider.h"

#include "services/storage/preference_store.h"
#include "utils/wire_words.h"

namespace {
// These words are what gets stored: rename one and a preference saved under the old word reads
// back as System.
constexpr std::array kModeWords { WireWord { ThemeMode::System, "system" }, WireWord { ThemeMode::Light, "light" },
    WireWord { ThemeMode::Dark, "dark" } };
} // namespace

QString toWire(ThemeMode mode)
{
    return wire::wordOf(kModeWords, mode, "system");
}

ThemeMode themeModeFromWire(const QString &word)
{
    return wire::valueOr(kModeWords, word, ThemeMode::System);
}

ThemeProvider::ThemeProvider(QObject *parent)
    : QObject(parent)
{
    // Nobody listens yet, so loading needs no notification.
    if (const auto stored = PreferenceStore::instance().getString(preferenceKey))
        m_mode = themeModeFromWire(*stored);
}

void ThemeProvider::setThemeMode(ThemeMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // m_mode must already be new here, since ThemeController::applyMode, connected to this signal,
    // reads it through themeMode().
    emit changed();
    // A failed write is not reported: the mode in memory has already changed.
    PreferenceStore::instance().setString(preferenceKey, toWire(mode));
}

void ThemeProvider::cycle()
{
    switch (m_mode) {
    case ThemeMode::System:
        setThemeMode(ThemeMode::Light);
        break;
    case ThemeMode::Light:
        setThemeMode(ThemeMode::Dark);
        break;
    case ThemeMode::Dark:
        setThemeMode(ThemeMode::System);
        break;
    }
}
