#include "providers/dashboard/typed_widget_providers.h"

#include "models/dashboard/widget_metadata.h"
#include "providers/dashboard/generic_list_widget_provider.h"

#include <QDateTime>
#include <QDebug>
#include <cmath>

TypedWidgetProvider::TypedWidgetProvider(QString moduleId, int priority, QString cardId, QString logTag)
    : m_moduleId(std::move(moduleId))
    , m_priority(priority)
    , m_cardId(std::move(cardId))
    , m_logTag(std::move(logTag))
{ }

bool TypedWidgetProvider::offersCard(const QJsonObject &) const
{
    return true;
}

HomeWidget TypedWidgetProvider::baseCard(const std::optional<QJsonObject> &data) const
{
    HomeWidget card;
    card.id = m_cardId;
    card.type = WidgetType::info;
    card.isDismissible = true;
    card.createdAt = QDateTime::currentDateTime();
    card.metadata = buildWidgetMetadata(data);
    card.isFresh = true;
    return card;
}

QCoro::Task<bool> TypedWidgetProvider::hasWidgets()
{
    const std::optional<QJsonObject> data = dashboardModuleData(m_moduleId);
    co_return data &&offersCard(*data);
}

QCoro::Task<QList<HomeWidget>> TypedWidgetProvider::getWidgets()
{
    QList<HomeWidget> cards;
    if (std::optional<HomeWidget> card = cardFor(dashboardModuleData(m_moduleId)))
        cards.append(std::move(*card));
    co_return cards;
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

namespace {
// n / divisor to the nearest tenth, half away from zero, always one decimal.
QString tenths(qint64 n, double divisor, QChar unit)
{
    const double value = std::round(double(n) / divisor * 10.0) / 10.0;
    return QString::number(value, 'f', 1) + unit;
}
} // namespace

QString formatThousands(qint64 n)
{
    if (n < 1000)
        return QString::number(n);
    return tenths(n, 1000.0, QLatin1Char('K'));
}

QString formatThousandsOrMillions(qint64 n)
{
    if (n > 999999)
        return tenths(n, 1000000.0, QLatin1Char('M'));
    return formatThousands(n);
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
#undef VELMORIN_TYPED_PROVIDER
