#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The window's application menu. Where the desktop shows application menus
// itself (a global menu bar), the menu bar is published there for the
// window it is attached to. Elsewhere it stays off-screen: the frameless
// window keeps its look, and the items are reached through their keys.
class PlatformMenuBar : public QObject
{
    Q_OBJECT

public:
    explicit PlatformMenuBar(QObject *parent = nullptr);
    ~PlatformMenuBar() override;

    QMenu *addMenu(const QString &title);
    // An item that shows `keys` without binding them: the window's own
    // shortcut layer answers those keys, and a second binding in a published
    // bar would make both ambiguous (then neither fires).
    static QAction *addItem(QMenu *menu, const QString &text, const QKeySequence &keys, std::function<void()> action);

    QMenuBar *menuBar() const;
    // Whether the platform shows the menu bar outside the window.
    bool isNative() const;
    // Publishes the bar for `window`'s top-level window; does nothing where
    // the platform shows no menu bar of its own.
    void attach(QWidget *window);

private:
    QPointer<QMenuBar> m_bar;
};
