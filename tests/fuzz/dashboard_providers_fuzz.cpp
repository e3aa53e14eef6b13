// Feeds arbitrary bytes to the typed dashboard providers as module data. The
// first byte picks the provider from kReaders by remainder; the rest is
// decoded as JSON (an object, or a list whose objects are each read). A
// provider may answer only with its card, no card or JsonShapeError; any
// other exception, a card under another id, a crash or a sanitizer report is
// a fault.
#include "models/dashboard/widget_metadata.h"
#include "providers/dashboard/generic_list_widget_provider.h"
#include "providers/dashboard/typed_widget_providers.h"
#include "record_fuzz.h"

#include <cstdint>
#include <nlohmann/json.hpp>

// The providers read their module through the orchestrator; here the
// module is handed to them directly.
std::optional<QJsonObject> dashboardModuleData(const QString &)
{
    return std::nullopt;
}

namespace {

template<typename Provider> void readWith(const QJsonObject &json)
{
    static const Provider provider;
    (void)provider.offersCard(json);
    const std::optional<HomeWidget> card = provider.cardFor(json);
    if (!card)
        return;
    if (card->id != provider.cardId())
        recordfuzz::fault("dashboard_providers_fuzz", "a card under another id");
    if (card->metadata != buildWidgetMetadata(json))
        recordfuzz::fault("dashboard_providers_fuzz", "metadata other than the module's preview keys");
    (void)card->toJson();
}

const recordfuzz::Reader kReaders[] = {
    { "tasks", &readWith<TaskWidgetProvider> },
    { "calendar", &readWith<CalendarWidgetProvider> },
    { "calendar_queue", &readWith<CalendarQueueWidgetProvider> },
    { "today_briefing", &readWith<TodayBriefingWidgetProvider> },
    { "analytics", &readWith<AnalyticsWidgetProvider> },
    { "conversations", &readWith<ConversationsWidgetProvider> },
    { "mandate_executions", &readWith<DecisionActionExecutionsWidgetProvider> },
    { "goals", &readWith<GoalsWidgetProvider> },
    { "strategies", &readWith<StrategiesWidgetProvider> },
    { "competitors", &readWith<CompetitorsWidgetProvider> },
    { "mentions_dossier", &readWith<MentionsDossierWidgetProvider> },
    { "party_constituency_heat_map", &readWith<ConstituencyHeatMapWidgetProvider> },
    { "leads_funnel", &readWith<LeadsFunnelWidgetProvider> },
    { "customers", &readWith<CustomersWidgetProvider> },
    { "engagement_queue", &readWith<EngagementQueueWidgetProvider> },
    { "messaging_queue", &readWith<MessagingQueueWidgetProvider> },
    { "reviews_queue", &readWith<ReviewsWidgetProvider> },
    { "inbox_queue", &readWith<InboxQueueWidgetProvider> },
    { "invoices", &readWith<InvoicesWidgetProvider> },
    { "cash_position", &readWith<CashPositionWidgetProvider> },
    { "sm_activity", &readWith<SmActivityWidgetProvider> },
    { "vendor_health", &readWith<VendorHealthWidgetProvider> },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("dashboard_providers_fuzz", kReaders, data, size);
}
