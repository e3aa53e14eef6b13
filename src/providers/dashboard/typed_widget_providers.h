#pragma once

#include "models/dashboard/widget_provider.h"

#include <QJsonObject>
#include <optional>
#include <span>

// The providers written for one module each. Every call reads the module
// afresh through the orchestrator (throws before one is registered); a value
// of the wrong kind under a key the card needs raises JsonShapeError, which
// costs this provider its card for that collection only. Taps and dismissals
// are logged with the provider's tag and do nothing else.
struct TypedProviderSpec;

class TypedWidgetProvider final : public WidgetProvider
{
public:
    explicit TypedWidgetProvider(const TypedProviderSpec &spec);

    QString moduleId() const override { return m_moduleId; }
    int priority() const override;
    QString cardId() const { return m_cardId; }
    QString logTag() const { return m_logTag; }

    QCoro::Task<bool> hasWidgets() override;
    QCoro::Task<QList<HomeWidget>> getWidgets() override;
    QCoro::Task<void> onWidgetTapped(QString widgetId) override;
    QCoro::Task<void> onWidgetDismissed(QString widgetId) override;

    // Whether the module's data deserves a card; the data is present.
    bool offersCard(const QJsonObject &data) const;
    // The card for the data held now (none: no card). Most providers give
    // none without data; a few build their empty card anyway.
    std::optional<HomeWidget> cardFor(const std::optional<QJsonObject> &data) const;

    // The fields every card of the provider shares: its id, info type,
    // dismissible, built now, fresh, with the module's preview metadata.
    HomeWidget baseCard(const std::optional<QJsonObject> &data) const;

private:
    const TypedProviderSpec &m_spec;
    QString m_moduleId;
    QString m_cardId;
    QString m_logTag;
};

// What tells one module's provider from another's: the module, its place
// among equal priorities, its card's id, the tag of its log lines, how it
// builds its card and, where not every module state deserves one, when it
// offers a card at all.
struct TypedProviderSpec
{
    const char *moduleId;
    int priority;
    const char *cardId;
    const char *logTag;
    std::optional<HomeWidget> (*card)(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
    bool (*offers)(const QJsonObject &data) = nullptr;
};

// Every module with a provider of its own, one row each.
std::span<const TypedProviderSpec> typedProviderSpecs();
// The row of a module; throws std::out_of_range for a module without one.
const TypedProviderSpec &typedProviderSpec(const QString &moduleId);

// How each module's card is built, beside the rules it reads its data by.
namespace typedcards {
std::optional<HomeWidget> analyticsCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> smActivityCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> calendarCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> conversationsCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> mentionsDossierCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool mentionsDossierOffers(const QJsonObject &data);
std::optional<HomeWidget> competitorsCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> goalsCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> decisionActionExecutionsCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> strategiesCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> customersCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> leadsFunnelCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> calendarQueueCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool calendarQueueOffers(const QJsonObject &data);
std::optional<HomeWidget> inboxQueueCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool inboxQueueOffers(const QJsonObject &data);
std::optional<HomeWidget> todayBriefingCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool todayBriefingOffers(const QJsonObject &data);
std::optional<HomeWidget> engagementQueueCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool engagementQueueOffers(const QJsonObject &data);
std::optional<HomeWidget> messagingQueueCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool messagingQueueOffers(const QJsonObject &data);
std::optional<HomeWidget> reviewsCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> invoicesCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> cashPositionCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
std::optional<HomeWidget> vendorHealthCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool vendorHealthOffers(const QJsonObject &data);
std::optional<HomeWidget> constituencyHeatMapCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
bool constituencyHeatMapOffers(const QJsonObject &data);
std::optional<HomeWidget> taskCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data);
} // namespace typedcards

// The number formats of the count cards: fmtK gives 1500 as "1.5K"; fmtKM
// also gives millions as "2.4M". Tenths are rounded half away from zero.
QString formatThousands(qint64 n);
QString formatThousandsOrMillions(qint64 n);
