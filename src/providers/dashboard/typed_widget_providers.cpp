/*
 * Turns the rows of one static table into dashboard providers. A provider fetches its module's
 * current data and passes it, together with itself, to the function pointers of its row, and a
 * card builder can start from baseCard and fill in the rest. The availability check and the card
 * build each fetch the data for themselves, so nothing is cached between them. The same code looks
 * rows up by module id and shortens large counts for display.
 */
#include "providers/dashboard/typed_widget_providers.h"

#include "models/dashboard/widget_metadata.h"
#include "providers/dashboard/generic_list_widget_provider.h"

#include <QDateTime>
#include <QDebug>
#include <cmath>
#include <stdexcept>

// The row is held by reference and must outlive the provider. Rows of kSpecs last for the whole
// program, whereas a temporary spec would leave m_spec dangling. The id, card id and tag are
// converted to QString once, here.
TypedWidgetProvider::TypedWidgetProvider(const TypedProviderSpec &spec)
    : m_spec(spec)
    , m_moduleId(QString::fromUtf8(spec.moduleId))
    , m_cardId(QString::fromUtf8(spec.cardId))
    , m_logTag(QString::fromUtf8(spec.logTag))
{ }

int TypedWidgetProvider::priority() const
{
    return m_spec.priority;
}

bool TypedWidgetProvider::offersCard(const QJsonObject &data) const
{
    // A row without an offers function accepts whatever data is present. The null test has to come
    // first, because it keeps the null pointer from being called.
    return !m_spec.offers || m_spec.offers(data);
}

std::optional<HomeWidget> TypedWidgetProvider::cardFor(const std::optional<QJsonObject> &data) const
{
    // The card pointer is called without a null test, so every row has to supply one. Absent data
    // is passed on as it is, and the builder decides whether that means no card.
    return m_spec.card(*this, data);
}

// The id is the same on every build, while createdAt is new each time. Title, subtitle, icon and
// action are left to the builder, which may also override what is set here, as taskCard does with
// the type.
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
    // The presence test guards the dereference: without data the answer is false and the offers
    // function is not run.
    co_return data &&offersCard(*data);
}

QCoro::Task<QList<HomeWidget>> TypedWidgetProvider::getWidgets()
{
    QList<HomeWidget> cards;
    // The offers rule is not applied here, so a caller that wants it respected asks hasWidgets
    // first. The list holds one card or none.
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
    // Scaling by ten before rounding keeps one decimal: 1250 becomes 1.25, then 12.5, then 13, and
    // prints as "1.3K". Formatting then only prints a tenth that is already rounded.
    const double value = std::round(double(n) / divisor * 10.0) / 10.0;
    return QString::number(value, 'f', 1) + unit;
}
} // namespace

QString formatThousands(qint64 n)
{
    // Negative numbers are below the limit too and print in full, so -2500 stays "-2500", while
    // 1000 is the first to be shortened, to "1.0K".
    if (n < 1000)
        return QString::number(n);
    return tenths(n, 1000.0, QLatin1Char('K'));
}

QString formatThousandsOrMillions(qint64 n)
{
    // 1000000 is the first value shown in millions, as "1.0M". Smaller ones fall back to the
    // thousands rule, so 1500 gives "1.5K" and 999 stays "999".
    if (n > 999999)
        return tenths(n, 1000000.0, QLatin1Char('M'));
    return formatThousands(n);
}

namespace {
// The fields are filled by position, in the order TypedProviderSpec declares them, so reordering
// that struct means reordering every row. A nullptr in the last place means the row has no offers
// rule.
const TypedProviderSpec kSpecs[] = {
    { "tasks", 7, "tasks_overdue", "[TaskProvider]", &typedcards::taskCard, nullptr },
    { "calendar", 11, "calendar_upcoming", "[CalendarProvider]", &typedcards::calendarCard, nullptr },
    { "calendar_queue", 33, "calendar_queue", "[CalendarQueueProvider]", &typedcards::calendarQueueCard,
        &typedcards::calendarQueueOffers },
    { "today_briefing", 11, "today_briefing", "[TodayBriefingProvider]", &typedcards::todayBriefingCard,
        &typedcards::todayBriefingOffers },
    { "analytics", 15, "analytics_engagement", "[AnalyticsProvider]", &typedcards::analyticsCard, nullptr },
    { "conversations", 13, "conversations_new", "[ConversationsProvider]", &typedcards::conversationsCard, nullptr },
    { "mandate_executions", 30, "mandate_executions_recent", "[DecisionActionExecutionsProvider]",
        &typedcards::decisionActionExecutionsCard, nullptr },
    { "goals", 10, "goals_active", "[GoalsProvider]", &typedcards::goalsCard, nullptr },
    { "strategies", 12, "strategies_active", "[StrategiesProvider]", &typedcards::strategiesCard, nullptr },
    { "competitors", 11, "competitors_recent", "[CompetitorsProvider]", &typedcards::competitorsCard, nullptr },
    { "mentions_dossier", 31, "mentions_dossier_latest", "[MentionsDossierProvider]", &typedcards::mentionsDossierCard,
        &typedcards::mentionsDossierOffers },
    { "party_constituency_heat_map", 7, "party_constituency_heat_map", "[ConstituencyHeatMapProvider]",
        &typedcards::constituencyHeatMapCard, &typedcards::constituencyHeatMapOffers },
    { "leads_funnel", 14, "leads_funnel", "[LeadsFunnelWidgetProvider]", &typedcards::leadsFunnelCard, nullptr },
    { "customers", 12, "customers", "[CustomersWidgetProvider]", &typedcards::customersCard, nullptr },
    { "engagement_queue", 7, "engagement_queue", "[EngagementQueueProvider]", &typedcards::engagementQueueCard,
        &typedcards::engagementQueueOffers },
    { "messaging_queue", 12, "messaging_queue", "[MessagingQueueProvider]", &typedcards::messagingQueueCard,
        &typedcards::messagingQueueOffers },
    { "reviews_queue", 32, "reviews_queue", "[ReviewsWidgetProvider]", &typedcards::reviewsCard, nullptr },
    { "inbox_queue", 33, "inbox_queue", "[InboxQueueProvider]", &typedcards::inboxQueueCard,
        &typedcards::inboxQueueOffers },
    { "invoices", 34, "invoices", "[InvoicesWidgetProvider]", &typedcards::invoicesCard, nullptr },
    { "cash_position", 12, "cash_position", "[CashPositionWidgetProvider]", &typedcards::cashPositionCard, nullptr },
    { "sm_activity", 9, "sm_activity_recent", "[SmActivityProvider]", &typedcards::smActivityCard, nullptr },
    { "vendor_health", 7, "vendor_health", "[VendorHealthWidgetProvider]", &typedcards::vendorHealthCard,
        &typedcards::vendorHealthOffers },
};
} // namespace

std::span<const TypedProviderSpec> typedProviderSpecs()
{
    return kSpecs;
}

const TypedProviderSpec &typedProviderSpec(const QString &moduleId)
{
    for (const TypedProviderSpec &spec : kSpecs) {
        // The comparison is exact and the first match wins, so a second row with the same module
        // id would not be found. The returned reference points into the static table and stays
        // valid for a provider to keep.
        if (moduleId == QLatin1String(spec.moduleId))
            return spec;
    }
    throw std::out_of_range("no typed dashboard provider for " + moduleId.toStdString());
}
