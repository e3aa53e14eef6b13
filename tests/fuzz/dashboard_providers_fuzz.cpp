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

// The readers' names follow the providers' table row by row.
template<std::size_t Row> void readWith(const QJsonObject &json)
{
    static const TypedWidgetProvider provider(typedProviderSpecs()[Row]);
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
    { "tasks", &readWith<0> },
    { "calendar", &readWith<1> },
    { "calendar_queue", &readWith<2> },
    { "today_briefing", &readWith<3> },
    { "analytics", &readWith<4> },
    { "conversations", &readWith<5> },
    { "mandate_executions", &readWith<6> },
    { "goals", &readWith<7> },
    { "strategies", &readWith<8> },
    { "competitors", &readWith<9> },
    { "mentions_dossier", &readWith<10> },
    { "party_constituency_heat_map", &readWith<11> },
    { "leads_funnel", &readWith<12> },
    { "customers", &readWith<13> },
    { "engagement_queue", &readWith<14> },
    { "messaging_queue", &readWith<15> },
    { "reviews_queue", &readWith<16> },
    { "inbox_queue", &readWith<17> },
    { "invoices", &readWith<18> },
    { "cash_position", &readWith<19> },
    { "sm_activity", &readWith<20> },
    { "vendor_health", &readWith<21> },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("dashboard_providers_fuzz", kReaders, data, size);
}
