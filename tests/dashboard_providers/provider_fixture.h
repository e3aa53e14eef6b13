#pragma once

// The widget providers over a held set of module data, reached through the
// service locator as the running client reaches the orchestrator.
#include "async_wait.h"
#include "providers/dashboard/typed_widget_providers.h"
#include "providers/dashboard/widget_provider_family.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/service_locator.h"

#include <QHash>
#include <QJsonObject>
#include <gtest/gtest.h>

// Holds module data set by the test; streams nothing.
class HeldModulesOrchestrator : public WidgetOrchestrator
{
public:
    QCoro::Task<void> setScope(std::optional<QString>) override { co_return; }
    QCoro::Task<void> resetForTeamSwitch() override { co_return; }
    QCoro::Task<void> refreshModule(QString) override { co_return; }
    std::optional<QJsonObject> getModuleData(const QString &moduleId) const override
    {
        const auto found = modules.constFind(moduleId);
        return found == modules.constEnd() ? std::nullopt : std::optional<QJsonObject>(*found);
    }

    QHash<QString, QJsonObject> modules;
};

class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerDashboardWidgetProviders(orchestrator);
        ServiceLocator::instance().registerWidgetOrchestrator(&orchestrator);
    }

    std::shared_ptr<WidgetProvider> provider(const QString &moduleId) const
    {
        for (const std::shared_ptr<WidgetProvider> &each : orchestrator.providerRegistry().providers()) {
            if (each->moduleId() == moduleId)
                return each;
        }
        ADD_FAILURE() << "no provider for " << moduleId.toStdString();
        return nullptr;
    }

    // The provider's cards for this module data (none: the module is absent).
    QList<HomeWidget> cardsFor(const QString &moduleId, const std::optional<QJsonObject> &data)
    {
        setModule(moduleId, data);
        return testsupport::await(provider(moduleId)->getWidgets());
    }
    bool offersFor(const QString &moduleId, const std::optional<QJsonObject> &data)
    {
        setModule(moduleId, data);
        return testsupport::await(provider(moduleId)->hasWidgets());
    }
    // The one card, or a failure.
    HomeWidget cardFor(const QString &moduleId, const QJsonObject &data)
    {
        const QList<HomeWidget> cards = cardsFor(moduleId, data);
        EXPECT_EQ(cards.size(), 1) << moduleId.toStdString();
        return cards.isEmpty() ? HomeWidget {} : cards.first();
    }

    void setModule(const QString &moduleId, const std::optional<QJsonObject> &data)
    {
        if (data)
            orchestrator.modules.insert(moduleId, *data);
        else
            orchestrator.modules.remove(moduleId);
    }

    HeldModulesOrchestrator orchestrator;
};
