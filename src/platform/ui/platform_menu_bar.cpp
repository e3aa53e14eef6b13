#include "platform/ui/platform_menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

PlatformMenuBar::PlatformMenuBar(QObject *parent)
    : QObject(parent)
    , m_bar(new QMenuBar)
{
    m_bar->setObjectName(QStringLiteral("platformMenuBar"));
}

PlatformMenuBar::~PlatformMenuBar()
{
    // Once published the window owns the bar and may have deleted it first.
    delete m_bar.data();
}

QMenuBar *PlatformMenuBar::menuBar() const
{
    return m_bar;
}

QMenu *PlatformMenuBar::addMenu(const QString &title)
{
    return m_bar->addMenu(title);
}

QAction *PlatformMenuBar::addItem(
    QMenu *menu, const QString &text, const QKeySequence &keys, std::function<void()> action)
{
    QAction *item = menu->addAction(text);
    item->setShortcut(keys);
    // A widget shortcut of a menu item would need the menu bar itself to
    // hold the focus, which it never takes: the keys are only listed.
    item->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return item;
}

bool PlatformMenuBar::isNative() const
{
    return m_bar && m_bar->isNativeMenuBar();
}

void PlatformMenuBar::attach(QWidget *window)
{
    if (!window || !isNative())
        return;
    QWidget *top = window->window();
    // A native bar is hidden inside the window; being its child is what
    // publishes it for that window.
    if (m_bar->parentWidget() != top)
        m_bar->setParent(top);
}
