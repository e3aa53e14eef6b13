/*
 * Keeps a stack of shared entries whose last element decides the current chrome. Changes to what
 * shows go through publish, which stores the chrome and then emits currentChanged. PageScaffold
 * ties one entry to its own lifetime and skips updates that change nothing.
 */
#include "theme/ui/chrome/page_chrome.h"

#include "utils/process_wide.h"

PageChromeRegistry &PageChromeRegistry::instance()
{
    static PageChromeRegistry registry;
    static const ProcessWide::Registrar reset("PageChromeRegistry", [] { registry.resetForTesting(); });
    return registry;
}

void PageChromeRegistry::publish(PageChrome chrome)
{
    // Stored before the signal, so a slot that reads current() sees the new chrome.
    m_current = std::move(chrome);
    emit currentChanged();
}

PageChromeRegistry::Handle PageChromeRegistry::push(PageChrome chrome, bool onTop)
{
    auto entry = std::make_shared<Entry>(Entry { chrome });
    if (onTop || m_stack.isEmpty()) {
        m_stack.append(entry);
        publish(std::move(chrome));
    } else {
        // The front of the list is the bottom: C pushed onto [A, B] gives [C, A, B], B still shows
        // and no signal goes out.
        m_stack.prepend(entry);
    }
    return entry;
}

void PageChromeRegistry::raise(const Handle &entry)
{
    // A null, already popped or topmost entry is left alone, so repeated raises emit nothing.
    if (!entry || !m_stack.contains(entry) || m_stack.last() == entry)
        return;
    m_stack.removeAll(entry);
    m_stack.append(entry);
    publish(entry->chrome);
}

void PageChromeRegistry::replace(const Handle &entry, PageChrome chrome)
{
    if (!entry)
        return;
    // A covered entry is updated too, so a later raise or pop shows its latest chrome.
    entry->chrome = chrome;
    if (!m_stack.isEmpty() && m_stack.last() == entry)
        publish(std::move(chrome));
}

void PageChromeRegistry::pop(const Handle &entry)
{
    m_stack.removeAll(entry);
    publish(m_stack.isEmpty() ? PageChrome {} : m_stack.last()->chrome);
}

void PageChromeRegistry::resetForTesting()
{
    m_stack.clear();
    publish(PageChrome {});
}

PageScaffold::PageScaffold(PageChrome chrome, bool onTop)
    : m_handle(PageChromeRegistry::instance().push(std::move(chrome), onTop))
{ }

void PageScaffold::raise()
{
    PageChromeRegistry::instance().raise(m_handle);
}

PageScaffold::~PageScaffold()
{
    PageChromeRegistry::instance().pop(m_handle);
}

void PageScaffold::update(PageChrome chrome)
{
    const PageChrome &old = m_handle->chrome;
    // A std::function cannot be compared with another, so an onBack on either side counts as a
    // change.
    const bool same = old.title == chrome.title && old.actions == chrome.actions && old.showBack == chrome.showBack
        && !old.onBack && !chrome.onBack && old.hideShellToggles == chrome.hideShellToggles;
    if (same)
        return;
    PageChromeRegistry::instance().replace(m_handle, std::move(chrome));
}
