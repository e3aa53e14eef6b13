#pragma once

#include <QObject>

// Chrome values the shell parts toggle: the debug console's visibility and
// height and whether the middle column is folded away. The client runs on
// the shared one (instance()); a widget handed another follows that one.
class ShellChromeState : public QObject
{
    Q_OBJECT

public:
    static constexpr double kDefaultConsoleHeight = 240.0;

    ShellChromeState() = default;

    static ShellChromeState &instance();

    bool consoleVisible() const { return m_consoleVisible; }
    double consoleHeight() const { return m_consoleHeight; }
    bool middleColumnCollapsed() const { return m_middleColumnCollapsed; }

    void setConsoleVisible(bool visible);
    void setConsoleHeight(double height);
    void setMiddleColumnCollapsed(bool collapsed);
    void toggleConsole() { setConsoleVisible(!m_consoleVisible); }
    void toggleMiddleColumn() { setMiddleColumnCollapsed(!m_middleColumnCollapsed); }

    void resetForTesting();

signals:
    void consoleVisibleChanged(bool visible);
    void consoleHeightChanged(double height);
    void middleColumnCollapsedChanged(bool collapsed);

private:
    bool m_consoleVisible = false;
    double m_consoleHeight = kDefaultConsoleHeight;
    bool m_middleColumnCollapsed = false;
};
