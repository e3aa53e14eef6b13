#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Foreground and background as the shell's views need them. Qt on the
// desktop reports only active and inactive (on every focus change); a
// minimised window reads as hidden then paused, and quitting as detached.
// Tests drive the state directly with setState.
class AppLifecycle : public QObject
{
    Q_OBJECT

public:
    explicit AppLifecycle(QObject *parent = nullptr);

    static AppLifecycle &instance();

    // Nothing until the first change is seen.
    std::optional<AppLifecycleState> state() const { return m_state; }
    void setState(AppLifecycleState state);

    // Follows the application state, quitting, and the window's minimise.
    void attach(QWidget *window);
    void resetForTesting() { m_state.reset(); }

signals:
    void stateChanged(AppLifecycleState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<AppLifecycleState> m_state;
    QPointer<QWidget> m_window;
    bool m_appConnected = false;
};
