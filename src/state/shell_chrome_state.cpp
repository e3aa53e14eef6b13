/*
 * Holds three shell layout values in one shared object and emits a value's own signal when a
 * setter really changes it. The toggles and the reset go through the same setters, so that rule
 * covers them too.
 */
#include "state/shell_chrome_state.h"

#include "utils/process_wide.h"

ShellChromeState &ShellChromeState::instance()
{
    static ShellChromeState state;
    static const ProcessWide::Registrar reset("ShellChromeState", [] { state.resetForTesting(); });
    return state;
}

void ShellChromeState::setConsoleVisible(bool visible)
{
    if (visible == m_consoleVisible)
        return;
    m_consoleVisible = visible;
    emit consoleVisibleChanged(visible);
}

void ShellChromeState::setConsoleHeight(double height)
{
    // Exact comparison, so even a tiny difference is stored and announced.
    if (height == m_consoleHeight)
        return;
    m_consoleHeight = height;
    emit consoleHeightChanged(height);
}

void ShellChromeState::setMiddleColumnCollapsed(bool collapsed)
{
    if (collapsed == m_middleColumnCollapsed)
        return;
    m_middleColumnCollapsed = collapsed;
    emit middleColumnCollapsedChanged(collapsed);
}

void ShellChromeState::resetForTesting()
{
    setConsoleVisible(false);
    setConsoleHeight(kDefaultConsoleHeight);
    setMiddleColumnCollapsed(false);
}
