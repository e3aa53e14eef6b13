/*
 * Builds the complete list of dashboard providers and hands them to the orchestrator one at a
 * time, in list order. Typed entries take their settings from the static table by module id, while
 * generic ones are described in place by title, priority, icon and noun. The whole list exists
 * before the first registration, so a failure while building it leaves the orchestrator unchanged.
 * Console lines mark the start and the end.
 */
#include "providers/dashboard/widget_provider_family.h"

#include "providers/dashboard/generic_list_widget_provider.h"
#include "providers/dashboard/typed_widget_providers.h"
#include "services/dashboard/widget_orchestrator.h"

#include <QDebug>

namespace {

// Without noquote, QDebug would print the QString inside quotation marks.
void familyConsole(const QString &line)
{
    qDebug().noquote() << line;
}

// The id, title and noun are decoded as UTF-8, so their literals may hold characters beyond ASCII.
// The priority and the icon's code point are passed on as they are.
std::shared_ptr<WidgetProvider> generic(
    const char *moduleId, const char *title, int priority, char32_t icon, const char *noun)
{
    return std::make_shared<GenericListWidgetProvider>(
        QString::fromUtf8(moduleId), QString::fromUtf8(title), priority, icon, QString::fromUtf8(noun));
}

// The id must have a row in the typed table. A misspelt one compiles and only shows at run time,
// as std::out_of_range from the lookup. The provider keeps a reference to the row, which is valid
// because the table is static.
std::shared_ptr<WidgetProvider> typed(const char *moduleId)
{
    return std::make_shared<TypedWidgetProvider>(typedProviderSpec(QString::fromLatin1(moduleId)));
}

} // namespace

// Registration order is part of the contract: equal priorities keep it.
void registerDashboardWidgetProviders(WidgetOrchestrator &orchestrator)
{
    familyConsole(QStringLiteral("[AppModules] Registering widget providers..."));
    // Position matters between entries of equal priority: calendar, today_briefing and competitors
    // all have 11 and keep that order, so inserting or moving a line can change which card comes
    // first. If one entry throws while the array is being built, the entries already made are
    // destroyed and none is registered.
    const std::shared_ptr<WidgetProvider> providers[] = {
        typed("tasks"),
        typed("calendar"),
        typed("calendar_queue"),
        typed("today_briefing"),
        typed("analytics"),
        typed("conversations"),
        typed("mandate_executions"),
        typed("goals"),
        typed("strategies"),
        typed("competitors"),
        typed("mentions_dossier"),
        typed("party_constituency_heat_map"),
        typed("leads_funnel"),
        typed("customers"),
        generic("party_voter_concerns_inbox", "Voter Concerns Inbox", 14, 0xE0F7, "issue categories"),
        generic("party_issue_pulse", "Issue Pulse by Constituency", 13, 0xE0D2, "constituencies"),
        generic("party_press_coverage", "Important Developments", 12, 0xE0CC, "developments"),
        generic("party_leader_spotlight", "Leader Spotlight", 14, 0xE19F, "leaders"),
        generic("marketing_signal", "Marketing Signal", 13, 0xE235, "campaigns"),
        generic("news_watch", "Stories to watch", 9, 0xE0CC, "stories"),
        typed("engagement_queue"),
        typed("messaging_queue"),
        typed("reviews_queue"),
        typed("inbox_queue"),
        typed("invoices"),
        typed("cash_position"),
        typed("sm_activity"),
        typed("vendor_health"),
        generic("poultry_shed_pulse", "What's happening on the Farm", 16, 0xE1A5, "sheds"),
        generic("poultry_production", "Today's Production", 14, 0xE25D, "updates"),
        generic("poultry_mortality", "Mortality & Health", 14, 0xE2F1, "updates"),
        generic("poultry_pending_actions", "Pending Farm Actions", 13, 0xE1D0, "actions"),
        generic("poultry_inventory", "Feed & Raw Materials", 12, 0xE129, "items"),
        generic("restaurant_floor_pulse", "What's happening at Lantern Bistro", 16, 0xE1A5, "cameras"),
        generic("restaurant_reservations", "Reservations Ahead", 14, 0xE2C0, "reservations"),
        generic("restaurant_staff", "Kitchen & Service Staff", 13, 0xE2AC, "staff"),
        generic("restaurant_inventory", "Inventory & Wastage", 12, 0xE37B, "items"),
        generic("restaurant_revenue", "Revenue Today", 13, 0xE0AA, "updates"),
        generic("retail_floor_pulse", "What's happening at Crestline Plaza", 16, 0xE1A5, "cameras"),
        generic("retail_footfall", "Live Footfall Pulse", 15, 0xE3B9, "segments"),
        generic("retail_bills", "Today's Bills & Avg Ticket", 14, 0xE0CC, "metrics"),
        generic("retail_inventory", "Inventory Health", 12, 0xE3E6, "items"),
        generic("retail_attendance", "Staff Attendance", 11, 0xE617, "updates"),
        generic("hospital_ward_pulse", "What's happening at Meadowbrook Clinic", 16, 0xE1A5, "wards"),
        generic("hospital_census", "Today's Census", 14, 0xE2C2, "signals"),
        generic("hospital_pharmacy_inventory", "Pharmacy Stock", 12, 0xE129, "items"),
    };
    // A provider already registered by an earlier, partly failed run is
    // ignored by the orchestrator, so repeating the list is safe.
    for (const std::shared_ptr<WidgetProvider> &provider : providers)
        orchestrator.registerProvider(provider);
    // The number comes from the orchestrator's registry, not from the length of the list.
    // Providers registered elsewhere are counted too, and ignored repeats do not raise it. If
    // building the list throws, this line is not printed and the opening line stands alone.
    familyConsole(QStringLiteral("[AppModules] ✅ Registered %1 widget providers")
                      .arg(orchestrator.providerRegistry().providers().size()));
}
