#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What a page publishes to the one top bar: its title, its actions (as
// QActions the page owns; the bar renders them as buttons) and how back works.
struct PageChrome
{
    std::optional<QString> title;
    QList<QAction *> actions;
    std::optional<bool> showBack;
    std::function<void()> onBack;
    bool hideShellToggles = false;
};

// The stack of published chromes; the one on top shows. A page pushes
// on top when it is built on screen, and raises its entry whenever it comes
// on screen again, so a page built or laid out behind the shown one (the
// parent of a child route, say) never takes the top bar from it.
class PageChromeRegistry : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        PageChrome chrome;
    };
    using Handle = std::shared_ptr<Entry>;

    static PageChromeRegistry &instance();

    // Under every other entry when not onTop (a page built off screen); it
    // shows at once only on top, or when it is the only one.
    Handle push(PageChrome chrome, bool onTop = true);
    // Puts the entry on top and shows its chrome (its page came on screen).
    void raise(const Handle &entry);
    // Stores the chrome; it shows only when the entry is on top.
    void replace(const Handle &entry, PageChrome chrome);
    void pop(const Handle &entry);

    const PageChrome &current() const { return m_current; }
    int depth() const { return static_cast<int>(m_stack.size()); }
    void resetForTesting();

signals:
    void currentChanged();

private:
    PageChromeRegistry() = default;
    void publish(PageChrome chrome);

    QList<Handle> m_stack;
    PageChrome m_current;
};

// A page's publisher: push on construction, replace on change, pop on
// destruction. Held as a member of the page, never as a wrapper widget.
class PageScaffold
{
public:
    explicit PageScaffold(PageChrome chrome, bool onTop = true);
    ~PageScaffold();
    PageScaffold(const PageScaffold &) = delete;
    PageScaffold &operator=(const PageScaffold &) = delete;

    // Equal title, actions and flags (and no onBack either side) publish nothing.
    void update(PageChrome chrome);
    const PageChrome &chrome() const { return m_handle->chrome; }
    // The page came on screen: its chrome goes on top.
    void raise();

private:
    PageChromeRegistry::Handle m_handle;
};
