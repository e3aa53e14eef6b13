#pragma once

#include <QPointer>
#include <QWidget>

class DebugConsole;
class ShellChromeState;

// Places the debug console over a page that stacks its content (onboarding,
// sign-in): along the bottom edge at the stored height when the window is at
// least 600 wide, over the whole window below that. Follows the console
// visibility and height of `chrome`; the panel is created only while shown.
class DebugConsoleMount : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFullWindowBelow = 600;

    // `parent` is the stacking widget the panel positions itself in.
    // On the client's shared chrome state.
    explicit DebugConsoleMount(QWidget *parent);
    DebugConsoleMount(QWidget *parent, ShellChromeState &chrome);

    DebugConsole *console() const { return m_console; }
    // True while the panel covers the whole window (narrow window).
    bool coversWindow() const { return m_mode == Mode::Full; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { Hidden, Bottom, Full };

    void sync();
    Mode wantedMode() const;

    // Hidden once the state it follows is gone.
    QPointer<ShellChromeState> m_chrome;
    QPointer<DebugConsole> m_console;
    QPointer<QWidget> m_window;
    Mode m_mode = Mode::Hidden;
};
