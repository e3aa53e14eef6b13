#include "providers/dashboard/typed_widget_providers.h"

#include "providers/dashboard/generic_list_widget_provider.h"

#include <QDebug>

TypedWidgetProvider::TypedWidgetProvider(QString moduleId, int priority, QString cardId, QString logTag)
    : m_moduleId(std::move(moduleId))
    , m_priority(priority)
    , m_cardId(std::move(cardId))
    , m_logTag(std::move(logTag))
{ }

QCoro::Task<bool> TypedWidgetProvider::hasWidgets()
{
    dashboardModuleData(m_moduleId);
    co_return false;
}

QCoro::Task<QList<HomeWidget>> TypedWidgetProvider::getWidgets()
{
    dashboardModuleData(m_moduleId);
    co_return QList<HomeWidget>();
}

QCoro::Task<void> TypedWidgetProvider::onWidgetTapped(QString widgetId)
{
    qDebug().noquote() << m_logTag + QStringLiteral(" Widget tapped: ") + widgetId;
    co_return;
}

QCoro::Task<void> TypedWidgetProvider::onWidgetDismissed(QString widgetId)
{
    qDebug().noquote() << m_logTag + QStringLiteral(" Widget dismissed: ") + widgetId;
    co_return;
}

#define VELMORIN_TYPED_PROVIDER(Name, module, priority, card, tag)                                                     \
    Name::Name()                                                                                                       \
        : TypedWidgetProvider(QStringLiteral(module), priority, QStringLiteral(card), QStringLiteral(tag))             \
    { }

VELMORIN_TYPED_PROVIDER(TaskWidgetProvider, "tasks", 7, "tasks_overdue", "[TaskProvider]")
VELMORIN_TYPED_PROVIDER(CalendarWidgetProvider, "calendar", 11, "calendar_upcoming", "[CalendarProvider]")
VELMORIN_TYPED_PROVIDER(CalendarQueueWidgetProvider, "calendar_queue", 33, "calendar_queue", "[CalendarQueueProvider]")
VELMORIN_TYPED_PROVIDER(TodayBriefingWidgetProvider, "today_briefing", 11, "today_briefing", "[TodayBriefingProvider]")
VELMORIN_TYPED_PROVIDER(AnalyticsWidgetProvider, "analytics", 15, "analytics_engagement", "[AnalyticsProvider]")
VELMORIN_TYPED_PROVIDER(
    ConversationsWidgetProvider, "conversations", 13, "conversations_new", "[ConversationsProvider]")
VELMORIN_TYPED_PROVIDER(DecisionActionExecutionsWidgetProvider, "mandate_executions", 30, "mandate_executions_recent",
    "[DecisionActionExecutionsProvider]")
VELMORIN_TYPED_PROVIDER(GoalsWidgetProvider, "goals", 10, "goals_active", "[GoalsProvider]")
VELMORIN_TYPED_PROVIDER(StrategiesWidgetProvider, "strategies", 12, "strategies_active", "[StrategiesProvider]")
VELMORIN_TYPED_PROVIDER(CompetitorsWidgetProvider, "competitors", 11, "competitors_recent", "[CompetitorsProvider]")
VELMORIN_TYPED_PROVIDER(
    MentionsDossierWidgetProvider, "mentions_dossier", 31, "mentions_dossier_latest", "[MentionsDossierProvider]")
VELMORIN_TYPED_PROVIDER(ConstituencyHeatMapWidgetProvider, "party_constituency_heat_map", 7,
    "party_constituency_heat_map", "[ConstituencyHeatMapProvider]")
VELMORIN_TYPED_PROVIDER(LeadsFunnelWidgetProvider, "leads_funnel", 14, "leads_funnel", "[LeadsFunnelWidgetProvider]")
VELMORIN_TYPED_PROVIDER(CustomersWidgetProvider, "customers", 12, "customers", "[CustomersWidgetProvider]")
VELMORIN_TYPED_PROVIDER(
    EngagementQueueWidgetProvider, "engagement_queue", 7, "engagement_queue", "[EngagementQueueProvider]")
VELMORIN_TYPED_PROVIDER(
    MessagingQueueWidgetProvider, "messaging_queue", 12, "messaging_queue", "[MessagingQueueProvider]")
VELMORIN_TYPED_PROVIDER(ReviewsWidgetProvider, "reviews_queue", 32, "reviews_queue", "[ReviewsWidgetProvider]")
VELMORIN_TYPED_PROVIDER(InboxQueueWidgetProvider, "inbox_queue", 33, "inbox_queue", "[InboxQueueProvider]")
VELMORIN_TYPED_PROVIDER(InvoicesWidgetProvider, "invoices", 34, "invoices", "[InvoicesWidgetProvider]")
VELMORIN_TYPED_PROVIDER(
    CashPositionWidgetProvider, "cash_position", 12, "cash_position", "[CashPositionWidgetProvider]")
VELMORIN_TYPED_PROVIDER(SmActivityWidgetProvider, "sm_activity", 9, "sm_activity_recent", "[SmActivityProvider]")
VELMORIN_TYPED_PROVIDER(VendorHealthWidgetProvider, "vendor_health", 7, "vendor_health", "[VendorHealthWidgetProvider]")
