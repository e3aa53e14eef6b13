/*
 * Keeps the providers sorted by precedence, gathers their cards one provider after another, and
 * routes taps and dismissals back by card id. Collecting and routing both depend on the order that
 * add() maintains. A failure while collecting is logged and passed over, but one during a tap or
 * dismissal reaches the caller.
 */
#include "models/dashboard/widget_provider.h"

#include <QDebug>
#include <algorithm>
#include <exception>

bool WidgetProviderRegistry::add(std::shared_ptr<WidgetProvider> provider)
{
    if (!provider)
        return false;
    const QString id = provider->moduleId();
    for (const auto &existing : m_providers) {
        if (existing->moduleId() == id)
            return false;
    }
    m_providers.append(std::move(provider));
    // The sort must be stable to keep ties in arrival order: with priorities 10 and 5 registered,
    // a new 10 lands between them.
    std::stable_sort(m_providers.begin(), m_providers.end(),
        [](const auto &a, const auto &b) { return a->priority() > b->priority(); });
    return true;
}

void WidgetProviderRegistry::clear()
{
    m_providers.clear();
}

QCoro::Task<QList<HomeWidget>> WidgetProviderRegistry::collectWidgets() const
{
    // A copy: a provider may be registered while we wait on another.
    const QList<std::shared_ptr<WidgetProvider>> providers = m_providers;
    QList<HomeWidget> cards;
    for (const auto &provider : providers) {
        try {
            if (!co_await provider->hasWidgets())
                continue;
            // The cards are appended only once the whole list has arrived, so a provider that
            // throws adds none while earlier providers' cards stay.
            cards.append(co_await provider->getWidgets());
        } catch (const std::exception &error) {
            qWarning().noquote() << "[WidgetProviderRegistry] Provider" << provider->moduleId()
                                 << "failed:" << error.what();
        } catch (...) {
            qWarning().noquote() << "[WidgetProviderRegistry] Provider" << provider->moduleId() << "failed";
        }
    }
    co_return cards;
}

std::shared_ptr<WidgetProvider> WidgetProviderRegistry::providerFor(const QString &widgetId) const
{
    // Precedence decides when one moduleId begins another: with "task" and "tasks" registered,
    // card "tasks:1" goes to whichever comes first in the list.
    for (const auto &provider : m_providers) {
        if (widgetId.startsWith(provider->moduleId()))
            return provider;
    }
    return nullptr;
}

QCoro::Task<bool> WidgetProviderRegistry::routeTap(QString widgetId) const
{
    // This shared pointer keeps the provider alive across the await, even if clear() empties the
    // registry meanwhile.
    const std::shared_ptr<WidgetProvider> provider = providerFor(widgetId);
    if (!provider)
        co_return false;
    co_await provider->onWidgetTapped(widgetId);
    co_return true;
}

QCoro::Task<bool> WidgetProviderRegistry::routeDismissal(QString widgetId) const
{
    const std::shared_ptr<WidgetProvider> provider = providerFor(widgetId);
    if (!provider)
        co_return false;
    co_await provider->onWidgetDismissed(widgetId);
    co_return true;
}
