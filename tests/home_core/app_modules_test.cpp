// The app modules: provider registration order, a second run, and a failed
// run retried without losing the orchestrator or hanging its waiters.
#include "providers/app_modules.h"
#include "providers/dashboard/generic_list_widget_provider.h"
#include "recording_orchestrator.h"
#include "services/logging/console_log_service.h"
#include "services/service_locator.h"
#include "support/async_wait.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
// Fails its first `failures` initialisations.
class FlakyOrchestrator : public RecordingOrchestrator
{
public:
    explicit FlakyOrchestrator(int failures)
        : m_failures(failures)
    { }
    // Reports the destruction through a flag the test owns, because the object itself can't be
    // read once it is freed.
    ~FlakyOrchestrator() override
    {
        if (destroyed)
            *destroyed = true;
    }
    // The co_return makes this a coroutine, so the exception is kept in the returned task and
    // reaches whoever awaits it, not the plain call.
    QCoro::Task<void> initialize() override
    {
        // Counted before the throw, so failed attempts show up in the total too.
        ++initCalls;
        // With failures = 1 the first call compares 1 > 0 and throws, leaving 0; the second
        // compares 0 > 0 and succeeds.
        if (m_failures-- > 0)
            throw std::runtime_error("widget cache unavailable");
        co_return;
    }
    std::optional<QJsonObject> getModuleData(const QString &moduleId) const override
    {
        // An unknown id gives nullopt, which keeps "no data" distinct from an empty object stored
        // under the id.
        return modules.contains(moduleId) ? std::optional<QJsonObject>(modules.value(moduleId)) : std::nullopt;
    }
    int initCalls = 0;
    QHash<QString, QJsonObject> modules;
    // Optional; when set, the flag must outlive the orchestrator, since the destructor writes to
    // it.
    bool *destroyed = nullptr;

private:
    int m_failures;
};

// Each test calls install() first, then awaits modules->initialize(); the orchestrator isn't built
// by the fixture itself but by the factory given to AppModules.
struct AppModulesTest : ::testing::Test
{
    void SetUp() override
    {
        // The log is a process-wide singleton, and the tests compare whole lists of lines, so
        // entries from earlier tests have to go.
        ConsoleLogService::instance().initialize();
        ConsoleLogService::instance().clear();
    }

    // The returned pointer is only borrowed: ownership passes to the unique_ptr the factory makes.
    // Every factory call wraps this same pointer, so it may run once per install; `created` lets a
    // test check that.
    FlakyOrchestrator *install(int failures)
    {
        auto *made = new FlakyOrchestrator(failures);
        created = 0;
        modules = std::make_unique<AppModules>([this, made]() {
            ++created;
            return std::unique_ptr<WidgetOrchestrator>(made);
        });
        return made;
    }
    static QStringList consoleLines(const QString &prefix)
    {
        QStringList out;
        for (const auto &entry : ConsoleLogService::instance().logs()) {
            if (entry.message.startsWith(prefix))
                out.append(entry.message);
        }
        return out;
    }
    int created = 0;
    std::unique_ptr<AppModules> modules;
};
} // namespace

TEST_F(AppModulesTest, RegistersTheProvidersInPriorityOrder)
{
    FlakyOrchestrator *orchestrator = install(0);
    await(modules->initialize());
    ASSERT_TRUE(modules->isInitialized());
    EXPECT_EQ(&ServiceLocator::instance().widgetOrchestrator(), orchestrator);

    const auto &providers = orchestrator->providerRegistry().providers();
    ASSERT_EQ(providers.size(), 46);
    struct Row
    {
        // Position in the registered list, which the test expects to be sorted by falling
        // priority.
        int index;
        const char *moduleId;
        int priority;
    };
    // Equal priorities keep the registration order.
    const Row rows[] = {
        { 0, "invoices", 34 },
        { 1, "calendar_queue", 33 },
        { 2, "inbox_queue", 33 },
        { 3, "reviews_queue", 32 },
        { 4, "mentions_dossier", 31 },
        { 5, "mandate_executions", 30 },
        { 6, "poultry_shed_pulse", 16 },
        { 9, "hospital_ward_pulse", 16 },
        { 10, "analytics", 15 },
        { 11, "retail_footfall", 15 },
        { 12, "leads_funnel", 14 },
        { 13, "party_voter_concerns_inbox", 14 },
        { 20, "conversations", 13 },
        { 26, "strategies", 12 },
        { 27, "customers", 12 },
        { 28, "party_press_coverage", 12 },
        { 29, "messaging_queue", 12 },
        { 30, "cash_position", 12 },
        { 35, "calendar", 11 },
        { 36, "today_briefing", 11 },
        { 37, "competitors", 11 },
        { 38, "retail_attendance", 11 },
        { 39, "goals", 10 },
        { 40, "news_watch", 9 },
        { 41, "sm_activity", 9 },
        { 42, "tasks", 7 },
        { 43, "party_constituency_heat_map", 7 },
        { 44, "engagement_queue", 7 },
        { 45, "vendor_health", 7 },
    };
    // The rows are a sample with gaps, such as 7 and 8 or 14 to 19; the loop after this one checks
    // the order across all neighbours.
    for (const Row &row : rows) {
        EXPECT_EQ(providers[row.index]->moduleId(), row.moduleId) << row.index;
        EXPECT_EQ(providers[row.index]->priority(), row.priority) << row.moduleId;
    }
    // Greater-or-equal, because ties are legal: positions 1 and 2 both have 33.
    for (int i = 1; i < providers.size(); ++i)
        EXPECT_GE(providers[i - 1]->priority(), providers[i]->priority()) << i;
    // The cast yields null for another provider type, so the assertion has to stop the test before
    // title() is called.
    const auto *bistro = dynamic_cast<const GenericListWidgetProvider *>(providers[7].get());
    ASSERT_NE(bistro, nullptr);
    EXPECT_EQ(bistro->title(), "What's happening at Lantern Bistro");
    EXPECT_EQ(
        consoleLines("[AppModules] ✅ Registered"), QStringList { "[AppModules] ✅ Registered 46 widget providers" });

    // A duplicate module id is ignored; a second run only says so.
    EXPECT_FALSE(orchestrator->registerProvider(
        std::make_shared<GenericListWidgetProvider>("news_watch", "Other", 40, 0xE0CC, "stories")));
    // Drops the first run's lines, so the exact comparison below proves the second run logged this
    // one line and no other with the prefix.
    ConsoleLogService::instance().clear();
    await(modules->initialize());
    EXPECT_EQ(providers.size(), 46);
    EXPECT_EQ(consoleLines("[AppModules]"), QStringList { "[AppModules] Already initialized, skipping" });
    // Still 1: the second run returned without initialising the orchestrator again.
    EXPECT_EQ(orchestrator->initCalls, 1);
}

TEST_F(AppModulesTest, AFailedRunReleasesWaitersAndTheNextRunRetriesOnlyWhatFailed)
{
    FlakyOrchestrator *orchestrator = install(1);
    try {
        ServiceLocator::instance().widgetOrchestrator();
        // Reached only if the locator returned instead of throwing.
        ADD_FAILURE() << "an orchestrator before initialisation";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "WidgetOrchestrator not initialized. Call AppModules.initialize() first.");
    }

    // A view waiting with a long time-out hears of the failure at once.
    bool waiterFailed = false;
    // The closure has a name because a coroutine lambda reads its captures from the closure
    // object, which must live until the coroutine ends; a temporary would be gone at the first
    // suspension.
    auto waiter = [&waiterFailed]() -> QCoro::Task<void> {
        try {
            co_await ServiceLocator::instance().widgetOrchestratorAsync(std::chrono::minutes(10));
        } catch (const std::logic_error &) {
            waiterFailed = true;
        }
    };
    // A QCoro task starts running when called, so the waiter is already suspended in the locator
    // before the failing run begins.
    QCoro::Task<void> waiting = waiter();
    // The caller gets the orchestrator's own runtime_error, while the waiter gets a logic_error.
    EXPECT_THROW(await(modules->initialize()), std::runtime_error);
    ASSERT_TRUE(testsupport::waitUntil([&waiterFailed] { return waiterFailed; }));
    EXPECT_FALSE(modules->isInitialized());

    await(modules->initialize());
    EXPECT_TRUE(modules->isInitialized());
    // The same orchestrator, initialised a second time only because the first failed.
    EXPECT_EQ(created, 1);
    // One failed call plus one successful retry.
    EXPECT_EQ(orchestrator->initCalls, 2);
    EXPECT_EQ(&ServiceLocator::instance().widgetOrchestrator(), orchestrator);
    // 46 again, so the retry neither lost providers nor added them twice.
    EXPECT_EQ(orchestrator->providerRegistry().providers().size(), 46);
    // Finishes the waiter before the locals it refers to go out of scope.
    await(std::move(waiting));
}

// The owner (the application view) takes the orchestrator and its cache with
// it: nothing of the data layer is left for the process's exit, and the
// locator no longer hands out what is gone.
TEST_F(AppModulesTest, TheOrchestratorGoesWithItsOwnerAndLeavesTheLocator)
{
    bool destroyed = false;
    FlakyOrchestrator *orchestrator = install(0);
    orchestrator->destroyed = &destroyed;
    await(modules->initialize());
    // Shows the locator did hold the orchestrator, so the throw after the reset is a real change.
    ASSERT_EQ(&ServiceLocator::instance().widgetOrchestrator(), orchestrator);

    // From here `orchestrator` dangles; only the flag may be read.
    modules.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_THROW(ServiceLocator::instance().widgetOrchestrator(), std::logic_error);
}

TEST_F(AppModulesTest, GenericProviderCardsFollowTheModuleData)
{
    FlakyOrchestrator *orchestrator = install(0);
    await(modules->initialize());
    GenericListWidgetProvider provider("poultry_inventory", "Feed & Raw Materials", 12, 0xE129, "items");
    struct Case
    {
        const char *name;
        std::optional<QJsonObject> data;
        std::optional<QString> subtitle; // none: no card
    };
    // Empty objects count as items too: 4 shown plus a remainder of 9 gives 13, and 2.7 is cut to
    // 2, giving 6 where rounding would give 7.
    const QJsonArray four { QJsonObject { { "title", "a" } }, QJsonObject {}, QJsonObject {}, QJsonObject {} };
    const Case cases[] = {
        { "absent", std::nullopt, std::nullopt },
        { "analysis only", QJsonObject { { "analysis", QJsonObject { { "headline", "h" } } } }, QString("Synthesis") },
        { "empty stat grid",
            QJsonObject { { "previewVisual", QJsonObject { { "kind", "statGrid" }, { "stats", QJsonArray {} } } } },
            std::nullopt },
        { "three stats",
            QJsonObject {
                { "previewVisual", QJsonObject { { "kind", "statGrid" }, { "stats", QJsonArray { 1, 2, 3 } } } } },
            QString("3 signals") },
        { "items with remainder", QJsonObject { { "previewItems", four }, { "previewRemainder", 9 } },
            QString("Showing 4 of 13 items") },
        { "fractional remainder", QJsonObject { { "previewItems", four }, { "previewRemainder", 2.7 } },
            QString("Showing 4 of 6 items") },
        { "no remainder", QJsonObject { { "previewItems", four } }, QString("4 items") },
    };
    // All cases share one module id, so each overwrites or removes the entry the previous one
    // left.
    for (const Case &c : cases) {
        if (c.data)
            orchestrator->modules.insert("poultry_inventory", *c.data);
        else
            orchestrator->modules.remove("poultry_inventory");
        const QList<HomeWidget> cards = await(provider.getWidgets());
        EXPECT_EQ(await(provider.hasWidgets()), c.subtitle.has_value()) << c.name;
        // Must stop the test on a mismatch, as cards[0] is read next.
        ASSERT_EQ(cards.size(), c.subtitle ? 1 : 0) << c.name;
        if (c.subtitle) {
            EXPECT_EQ(cards[0].subtitle, c.subtitle) << c.name;
            EXPECT_EQ(cards[0].id, "poultry_inventory") << c.name;
            EXPECT_EQ(cards[0].priority, WidgetPriority::high) << c.name;
        }
    }
    // An object where the item array belongs is an error, unlike absent data, which just gives no
    // card.
    orchestrator->modules.insert("poultry_inventory", QJsonObject { { "previewItems", QJsonObject {} } });
    EXPECT_ANY_THROW(await(provider.getWidgets()));

    // Both sides of each boundary: 12 is high, 11 down to 7 medium, 6 low.
    const std::pair<int, WidgetPriority> levels[] = { { 12, WidgetPriority::high }, { 11, WidgetPriority::medium },
        { 7, WidgetPriority::medium }, { 6, WidgetPriority::low } };
    for (const auto &[priority, level] : levels)
        EXPECT_EQ(GenericListWidgetProvider::cardPriority(priority), level) << priority;
}
