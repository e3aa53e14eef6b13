#pragma once

#include "models/dashboard/widget_provider.h"

#include <QJsonObject>
#include <optional>

// The providers written for one module each. Every call reads the module
// afresh through the orchestrator (throws before one is registered); a value
// of the wrong kind under a key the card needs raises JsonShapeError, which
// costs this provider its card for that collection only. Taps and dismissals
// are logged with the provider's tag and do nothing else.
class TypedWidgetProvider : public WidgetProvider
{
public:
    QString moduleId() const override { return m_moduleId; }
    int priority() const override { return m_priority; }
    QString cardId() const { return m_cardId; }
    QString logTag() const { return m_logTag; }

    QCoro::Task<bool> hasWidgets() override;
    QCoro::Task<QList<HomeWidget>> getWidgets() override;
    QCoro::Task<void> onWidgetTapped(QString widgetId) override;
    QCoro::Task<void> onWidgetDismissed(QString widgetId) override;

    // Whether the module's data deserves a card; the data is present.
    virtual bool offersCard(const QJsonObject &data) const;
    // The card for the data held now (none: no card). Most providers give
    // none without data; a few build their empty card anyway.
    virtual std::optional<HomeWidget> cardFor(const std::optional<QJsonObject> &data) const = 0;

protected:
    TypedWidgetProvider(QString moduleId, int priority, QString cardId, QString logTag);

    // The fields every card of the provider shares: its id, info type,
    // dismissible, built now, fresh, with the module's preview metadata.
    HomeWidget baseCard(const std::optional<QJsonObject> &data) const;

private:
    QString m_moduleId;
    int m_priority;
    QString m_cardId;
    QString m_logTag;
};

// The argument is a class name, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VELMORIN_TYPED_PROVIDER(Name)                                                                                  \
    class Name : public TypedWidgetProvider                                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        Name();                                                                                                        \
        std::optional<HomeWidget> cardFor(const std::optional<QJsonObject> &data) const override;                      \
    };
#define VELMORIN_TYPED_PROVIDER_WITH_CONDITION(Name)                                                                   \
    class Name : public TypedWidgetProvider                                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        Name();                                                                                                        \
        bool offersCard(const QJsonObject &data) const override;                                                       \
        std::optional<HomeWidget> cardFor(const std::optional<QJsonObject> &data) const override;                      \
    };
// NOLINTEND(bugprone-macro-parentheses)

// Tasks: the most pressing group of tasks.
VELMORIN_TYPED_PROVIDER(TaskWidgetProvider)

// Modules that send ready-made previews, queues or a stat grid.
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(CalendarQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(InboxQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(TodayBriefingWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(EngagementQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(MessagingQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER(ReviewsWidgetProvider)
VELMORIN_TYPED_PROVIDER(InvoicesWidgetProvider)
VELMORIN_TYPED_PROVIDER(CashPositionWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(VendorHealthWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(ConstituencyHeatMapWidgetProvider)

// Modules that send counts and short lists.
VELMORIN_TYPED_PROVIDER(AnalyticsWidgetProvider)
VELMORIN_TYPED_PROVIDER(SmActivityWidgetProvider)
VELMORIN_TYPED_PROVIDER(CalendarWidgetProvider)
VELMORIN_TYPED_PROVIDER(ConversationsWidgetProvider)
VELMORIN_TYPED_PROVIDER_WITH_CONDITION(MentionsDossierWidgetProvider)
VELMORIN_TYPED_PROVIDER(CompetitorsWidgetProvider)
VELMORIN_TYPED_PROVIDER(StrategiesWidgetProvider)
VELMORIN_TYPED_PROVIDER(GoalsWidgetProvider)
VELMORIN_TYPED_PROVIDER(DecisionActionExecutionsWidgetProvider)
VELMORIN_TYPED_PROVIDER(CustomersWidgetProvider)
VELMORIN_TYPED_PROVIDER(LeadsFunnelWidgetProvider)

#undef VELMORIN_TYPED_PROVIDER
#undef VELMORIN_TYPED_PROVIDER_WITH_CONDITION

// The number formats of the count cards: fmtK gives 1500 as "1.5K"; fmtKM
// also gives millions as "2.4M". Tenths are rounded half away from zero.
QString formatThousands(qint64 n);
QString formatThousandsOrMillions(qint64 n);
