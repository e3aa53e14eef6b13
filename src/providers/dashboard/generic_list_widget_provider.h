#pragma once

#include "models/dashboard/widget_provider.h"

#include <QJsonObject>
#include <optional>

// The module data of a provider's module, read through the registered
// orchestrator; throws the locator's "not initialized" error before there is
// one.
std::optional<QJsonObject> dashboardModuleData(const QString &moduleId);

// One class for the modules whose card is a titled list: configured with the
// module id, title, priority, glyph and the plural noun of its items.
class GenericListWidgetProvider : public WidgetProvider
{
public:
    GenericListWidgetProvider(QString moduleId, QString title, int priority, char32_t icon, QString countNoun);

    QString moduleId() const override { return m_moduleId; }
    int priority() const override { return m_priority; }
    QString title() const { return m_title; }
    char32_t icon() const { return m_icon; }
    QString countNoun() const { return m_countNoun; }

    QCoro::Task<bool> hasWidgets() override;
    QCoro::Task<QList<HomeWidget>> getWidgets() override;
    QCoro::Task<void> onWidgetTapped(QString widgetId) override;
    QCoro::Task<void> onWidgetDismissed(QString widgetId) override;

    // The card for a module's data, none when it has nothing to show. Throws
    // JsonShapeError when "previewItems" is not a list.
    std::optional<HomeWidget> cardFor(const std::optional<QJsonObject> &moduleData) const;
    static WidgetPriority cardPriority(int priority);

private:
    QString m_moduleId;
    QString m_title;
    int m_priority;
    char32_t m_icon;
    QString m_countNoun;
};
