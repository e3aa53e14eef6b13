#pragma once

#include "models/dashboard/home_widget.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>

// The card source of one dashboard module. The dashboard's data layer
// implements one per module and consults them through WidgetProviderRegistry,
// whose calling order every implementation may rely on.
class WidgetProvider
{
public:
    virtual ~WidgetProvider() = default;

    // The module whose data this provider turns into cards; unique among the
    // registered providers.
    virtual QString moduleId() const = 0;
    // Higher is consulted first.
    virtual int priority() const = 0;

    virtual QCoro::Task<bool> hasWidgets() = 0;
    // Each card's id begins with moduleId().
    virtual QCoro::Task<QList<HomeWidget>> getWidgets() = 0;
    virtual QCoro::Task<void> onWidgetTapped(QString widgetId) = 0;
    // Told after the dismissal has been recorded.
    virtual QCoro::Task<void> onWidgetDismissed(QString widgetId) = 0;
};

// The registered providers in precedence order, and the rules by which cards
// are collected from them and taps routed back to them.
class WidgetProviderRegistry
{
public:
    // Ignored (false) when a provider with the same moduleId is registered;
    // the list stays sorted by priority, highest first, ties in arrival order.
    bool add(std::shared_ptr<WidgetProvider> provider);
    void clear();

    const QList<std::shared_ptr<WidgetProvider>> &providers() const { return m_providers; }

    // Asks every provider in order; getWidgets() only after hasWidgets() said
    // yes. A provider that fails is logged and contributes nothing.
    QCoro::Task<QList<HomeWidget>> collectWidgets() const;

    // The first provider, in precedence order, whose moduleId is a prefix of
    // the card id; null when none is.
    std::shared_ptr<WidgetProvider> providerFor(const QString &widgetId) const;

    // False when no provider owns the card (nothing is told).
    QCoro::Task<bool> routeTap(QString widgetId) const;
    QCoro::Task<bool> routeDismissal(QString widgetId) const;

private:
    QList<std::shared_ptr<WidgetProvider>> m_providers;
};
