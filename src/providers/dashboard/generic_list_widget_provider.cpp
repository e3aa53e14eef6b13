/*
 * Builds at most one card for a module whose content is a plain titled list. Each query reads the
 * module's current data through the service locator and passes it to cardFor, which decides
 * whether there is anything to show and writes the summary. hasWidgets and getWidgets both go
 * through cardFor, so they apply the same rule, but each reads the data anew. Nothing is cached
 * between calls; the provider holds just its configuration.
 */
#include "providers/dashboard/generic_list_widget_provider.h"

#include "models/dashboard/widget_metadata.h"
#include "services/dashboard/widget_orchestrator.h"
#include "services/service_locator.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <QDateTime>
#include <QJsonArray>

std::optional<QJsonObject> dashboardModuleData(const QString &moduleId)
{
    return ServiceLocator::instance().widgetOrchestrator().getModuleData(moduleId);
}

GenericListWidgetProvider::GenericListWidgetProvider(
    QString moduleId, QString title, int priority, char32_t icon, QString countNoun)
    : m_moduleId(std::move(moduleId))
    , m_title(std::move(title))
    , m_priority(priority)
    , m_icon(icon)
    , m_countNoun(std::move(countNoun))
{ }

// The higher threshold is tested first: 12 gives high, 11 and 7 give medium, 6 gives low.
WidgetPriority GenericListWidgetProvider::cardPriority(int priority)
{
    if (priority >= 12)
        return WidgetPriority::high;
    if (priority >= 7)
        return WidgetPriority::medium;
    return WidgetPriority::low;
}

std::optional<HomeWidget> GenericListWidgetProvider::cardFor(const std::optional<QJsonObject> &moduleData) const
{
    if (!moduleData)
        return std::nullopt;
    const QJsonObject &data = *moduleData;
    QJsonArray items;
    const QJsonValue itemsValue = data.value(QStringLiteral("previewItems"));
    // A missing or null list counts as empty, while a value of another kind is an error rather
    // than an empty card.
    if (!itemsValue.isUndefined() && !itemsValue.isNull()) {
        if (!itemsValue.isArray())
            throw JsonShapeError(QStringLiteral("previewItems is not a list"));
        items = itemsValue.toArray();
    }
    int stats = 0;
    // Stats count only for a visual of kind "statGrid"; another visual leaves the count at zero
    // and cannot by itself justify a card.
    if (const std::optional<QJsonObject> visual = jsonrules::objectIfObject(data, QStringLiteral("previewVisual"));
        visual && visual->value(QStringLiteral("kind")) == QStringLiteral("statGrid")) {
        const QJsonValue statsValue = visual->value(QStringLiteral("stats"));
        if (!statsValue.isUndefined() && !statsValue.isNull()) {
            if (!statsValue.isArray())
                throw JsonShapeError(QStringLiteral("previewVisual.stats is not a list"));
            stats = int(statsValue.toArray().size());
        }
    }
    const bool analysis = data.value(QStringLiteral("analysis")).isObject();
    if (items.isEmpty() && stats == 0 && !analysis)
        return std::nullopt;

    QString summary;
    if (!items.isEmpty()) {
        // With 3 items and a remainder of 4 and the noun "tasks", this reads "Showing 3 of 7
        // tasks"; with no remainder, "3 tasks".
        const int remainder = jsonrules::truncated(data, QStringLiteral("previewRemainder"));
        const int count = int(items.size());
        summary = remainder > 0
            ? QStringLiteral("Showing %1 of %2 %3").arg(count).arg(count + remainder).arg(m_countNoun)
            : QStringLiteral("%1 %2").arg(count).arg(m_countNoun);
    } else if (stats > 0) {
        summary = QStringLiteral("%1 signals").arg(stats);
    } else {
        // The early return above leaves the analysis as the one remaining reason to be here.
        summary = QStringLiteral("Synthesis");
    }

    HomeWidget card;
    card.id = m_moduleId;
    card.type = WidgetType::info;
    card.priority = cardPriority(m_priority);
    card.title = m_title;
    card.subtitle = summary;
    card.icon = m_icon;
    card.color = 0xFFD97548;
    card.isDismissible = true;
    card.createdAt = QDateTime::currentDateTime();
    card.metadata = buildWidgetMetadata(moduleData);
    card.isFresh = true;
    return card;
}

QCoro::Task<bool> GenericListWidgetProvider::hasWidgets()
{
    // Builds the whole card just to test for it, so malformed data throws here too.
    co_return cardFor(dashboardModuleData(m_moduleId)).has_value();
}

QCoro::Task<QList<HomeWidget>> GenericListWidgetProvider::getWidgets()
{
    QList<HomeWidget> cards;
    if (std::optional<HomeWidget> card = cardFor(dashboardModuleData(m_moduleId)))
        cards.append(*card);
    co_return cards;
}

QCoro::Task<void> GenericListWidgetProvider::onWidgetTapped(QString)
{
    co_return;
}

QCoro::Task<void> GenericListWidgetProvider::onWidgetDismissed(QString)
{
    co_return;
}
