#pragma once

#include "models/dashboard/widget_provider.h"

// The providers written for one module each. This family fixes what the
// registration relies on: module id, priority, card id and log tag. Each
// module's card is built from its own data shape; until a module's reader is
// part of the build its provider offers no card (hasWidgets() is false), and
// taps and dismissals are logged with its tag.
class TypedWidgetProvider : public WidgetProvider
{
public:
    QString moduleId() const override { return m_moduleId; }
    int priority() const override { return m_priority; }
    QString cardId() const { return m_cardId; }
    QString logTag() const { return m_logTag; }

    // Reads the module through the orchestrator (throws before one is
    // registered) and offers no card without a reader for its shape.
    QCoro::Task<bool> hasWidgets() override;
    QCoro::Task<QList<HomeWidget>> getWidgets() override;
    QCoro::Task<void> onWidgetTapped(QString widgetId) override;
    QCoro::Task<void> onWidgetDismissed(QString widgetId) override;

protected:
    TypedWidgetProvider(QString moduleId, int priority, QString cardId, QString logTag);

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
    };
// NOLINTEND(bugprone-macro-parentheses)

VELMORIN_TYPED_PROVIDER(TaskWidgetProvider)
VELMORIN_TYPED_PROVIDER(CalendarWidgetProvider)
VELMORIN_TYPED_PROVIDER(CalendarQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER(TodayBriefingWidgetProvider)
VELMORIN_TYPED_PROVIDER(AnalyticsWidgetProvider)
VELMORIN_TYPED_PROVIDER(ConversationsWidgetProvider)
VELMORIN_TYPED_PROVIDER(DecisionActionExecutionsWidgetProvider)
VELMORIN_TYPED_PROVIDER(GoalsWidgetProvider)
VELMORIN_TYPED_PROVIDER(StrategiesWidgetProvider)
VELMORIN_TYPED_PROVIDER(CompetitorsWidgetProvider)
VELMORIN_TYPED_PROVIDER(MentionsDossierWidgetProvider)
VELMORIN_TYPED_PROVIDER(ConstituencyHeatMapWidgetProvider)
VELMORIN_TYPED_PROVIDER(LeadsFunnelWidgetProvider)
VELMORIN_TYPED_PROVIDER(CustomersWidgetProvider)
VELMORIN_TYPED_PROVIDER(EngagementQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER(MessagingQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER(ReviewsWidgetProvider)
VELMORIN_TYPED_PROVIDER(InboxQueueWidgetProvider)
VELMORIN_TYPED_PROVIDER(InvoicesWidgetProvider)
VELMORIN_TYPED_PROVIDER(CashPositionWidgetProvider)
VELMORIN_TYPED_PROVIDER(SmActivityWidgetProvider)
VELMORIN_TYPED_PROVIDER(VendorHealthWidgetProvider)

#undef VELMORIN_TYPED_PROVIDER
