/*
 * Checks the JSON a HomeWidget writes and how WidgetProviderRegistry orders, queries and routes to
 * its providers. The card() helper builds the same basic widget for the serialization tests and
 * for the scripted provider, so changing its values shifts the expected text in several places.
 * The registry tests add ScriptedProvider objects, run the coroutines to their end through
 * testsupport::await, then read the counters and id lists the providers kept. Each test builds its
 * own registry and providers, so no calls leak from one test to another.
 */
#include "async_wait.h"
#include "json_text.h"
#include "models/dashboard/widget_provider.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
HomeWidget card(const QString &id)
{
    HomeWidget widget;
    widget.id = id;
    widget.title = QStringLiteral("Tasks");
    widget.icon = 0xe8b5;
    // As an unsigned value this is 4280790624, the number expected in the JSON. It is above
    // 2147483647, so a signed 32-bit field would write it as a negative number.
    widget.color = 0xFF27AE60;
    // A fixed local time keeps the expected text the same in every time zone: createdAt is written
    // as local clock time with milliseconds and without an offset.
    widget.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::LocalTime);
    return widget;
}
} // namespace

TEST(HomeWidget, WritesAllSixteenKeysInOrderWithNullsForUnsetFields)
{
    HomeWidget widget = card(QStringLiteral("tasks_due"));
    widget.type = WidgetType::alert;
    widget.priority = WidgetPriority::high;
    // Set on purpose although it must not show up: iconAsset is no part of the sixteen written
    // keys, and icon is still written as a number, 0xe8b5 being 59573.
    widget.iconAsset = QStringLiteral("assets/icons/trending_up.svg");
    EXPECT_EQ(written(widget.toJson()),
        R"({"id":"tasks_due","type":"alert","priority":"high","title":"Tasks","subtitle":null,)"
        R"("description":null,"icon":59573,"color":4280790624,"actionLabel":null,"actionRoute":null,)"
        R"("action":null,"isDismissible":true,"createdAt":"2026-03-01T09:30:00.000","dismissedAt":null,)"
        R"("metadata":null,"isFresh":true})");
}

TEST(HomeWidget, WritesSetFieldsAndKeepsActionAndDismissedAtNull)
{
    HomeWidget widget = card(QStringLiteral("analytics_engagement"));
    widget.subtitle = QStringLiteral("3 new");
    widget.actionLabel = QStringLiteral("View Analytics");
    widget.actionRoute = QStringLiteral("/analytics");
    widget.metadata = object(R"({"previewRemainder": 2})");
    // Even with a label and a route set, action stays null, and so does dismissedAt. Both keys
    // must still be present, because the set of keys doesn't depend on which fields are filled.
    const OrderedJson json = widget.toJson();
    EXPECT_EQ(json["subtitle"], "3 new");
    EXPECT_EQ(json["actionRoute"], "/analytics");
    EXPECT_TRUE(json["action"].is_null());
    EXPECT_TRUE(json["dismissedAt"].is_null());
    EXPECT_EQ(written(json["metadata"]), R"({"previewRemainder":2})");
    EXPECT_FALSE(json.contains("iconAsset"));
}

TEST(HomeWidget, SupportsResyncOnlyForALiteralTrue)
{
    struct Case
    {
        std::optional<const char *> metadata;
        bool expected;
    };
    // The flag counts only as a JSON boolean. The string "true" and the number 1 must not be
    // converted, and absent metadata has to answer false just like an empty object.
    const Case cases[] = {
        { std::nullopt, false },
        { R"({})", false },
        { R"({"supportsResync": "true"})", false },
        { R"({"supportsResync": 1})", false },
        { R"({"supportsResync": false})", false },
        { R"({"supportsResync": true})", true },
    };
    for (const Case &c : cases) {
        HomeWidget widget = card(QStringLiteral("x"));
        // Metadata stays unset for the nullopt row, which keeps "no metadata" and "empty metadata"
        // as two separate cases.
        if (c.metadata)
            widget.metadata = object(*c.metadata);
        EXPECT_EQ(widget.supportsResync(), c.expected) << c.metadata.value_or("(none)");
    }
}

TEST(HomeWidget, CopyWithChangesOnlyFreshness)
{
    const HomeWidget fresh = card(QStringLiteral("tasks"));
    const HomeWidget cached = fresh.copyWith(false);
    EXPECT_FALSE(cached.isFresh);
    // Flipping the flag back must give a widget equal to the first one, which shows that the two
    // copies lost no field the comparison looks at.
    EXPECT_TRUE(cached.copyWith(true) == fresh);
}

namespace {
// A provider whose answers a test scripts; it records what it was told.
class ScriptedProvider : public WidgetProvider
{
public:
    ScriptedProvider(QString module, int precedence, bool has = true)
        : m_module(std::move(module))
        , m_priority(precedence)
        , m_has(has)
    { }

    QString moduleId() const override { return m_module; }
    int priority() const override { return m_priority; }
    // The call is counted before the failure, so a throwing query still shows up in hasCalls.
    // Because co_return makes this a coroutine, the exception is held in the task and reaches the
    // caller when it awaits, not at the call itself.
    QCoro::Task<bool> hasWidgets() override
    {
        ++hasCalls;
        if (failHas)
            throw std::runtime_error("module data unreadable");
        co_return m_has;
    }
    // The card's id is the module id plus "_card", so "tasks" yields "tasks_card" and a test can
    // tell which provider a collected card came from.
    QCoro::Task<QList<HomeWidget>> getWidgets() override
    {
        ++getCalls;
        co_return QList<HomeWidget> { card(m_module + QStringLiteral("_card")) };
    }
    // The id is taken by value, so the coroutine frame owns it for as long as the task lives. The
    // bare co_return is what makes this body a coroutine.
    QCoro::Task<void> onWidgetTapped(QString widgetId) override
    {
        tapped.append(widgetId);
        co_return;
    }
    QCoro::Task<void> onWidgetDismissed(QString widgetId) override
    {
        dismissed.append(widgetId);
        co_return;
    }

    // Left public so that tests can script a failure and read the calls without accessors.
    int hasCalls = 0;
    int getCalls = 0;
    bool failHas = false;
    QStringList tapped;
    QStringList dismissed;

private:
    QString m_module;
    int m_priority;
    bool m_has;
};
} // namespace

TEST(WidgetProviderRegistry, KeepsTheFirstOfTwoProvidersWithOneModuleAndSortsByPriority)
{
    WidgetProviderRegistry registry;
    auto low = std::make_shared<ScriptedProvider>("notes", 1);
    auto first = std::make_shared<ScriptedProvider>("tasks", 5);
    // Priority 99 would put this provider first if it were let in or replaced the earlier one, so
    // the order checked below also proves that it was turned away.
    auto duplicate = std::make_shared<ScriptedProvider>("tasks", 99);
    auto high = std::make_shared<ScriptedProvider>("analytics", 10);
    EXPECT_TRUE(registry.add(low));
    EXPECT_TRUE(registry.add(first));
    EXPECT_FALSE(registry.add(duplicate));
    EXPECT_TRUE(registry.add(high));
    ASSERT_EQ(registry.providers().size(), 3);
    // Added with priorities 1, 5 and 10, listed as 10, 5 and 1: the highest comes first, whatever
    // the order of adding.
    EXPECT_EQ(registry.providers()[0], high);
    EXPECT_EQ(registry.providers()[1], first);
    EXPECT_EQ(registry.providers()[2], low);
}

TEST(WidgetProviderRegistry, CollectsOnlyFromProvidersWithWidgetsAndSurvivesAFailingOne)
{
    WidgetProviderRegistry registry;
    // Priority 9 places the failing provider ahead of the working one, so a failure that ended the
    // collection would lose the tasks card.
    auto broken = std::make_shared<ScriptedProvider>("broken", 9);
    broken->failHas = true;
    auto empty = std::make_shared<ScriptedProvider>("empty", 5, false);
    auto tasks = std::make_shared<ScriptedProvider>("tasks", 1);
    registry.add(tasks);
    registry.add(empty);
    registry.add(broken);

    const QList<HomeWidget> cards = testsupport::await(registry.collectWidgets());
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].id, "tasks_card");
    EXPECT_EQ(empty->hasCalls, 1);
    // After a false or a thrown hasWidgets, getWidgets must not be called at all.
    EXPECT_EQ(empty->getCalls, 0);
    EXPECT_EQ(broken->getCalls, 0);
}

TEST(WidgetProviderRegistry, RoutesTapsToTheFirstProviderWhoseModuleIsAPrefix)
{
    WidgetProviderRegistry registry;
    // "calendar" has the higher priority but is added second, so adding order can't explain why it
    // wins.
    auto calendar = std::make_shared<ScriptedProvider>("calendar", 8);
    auto queue = std::make_shared<ScriptedProvider>("calendar_queue", 3);
    registry.add(queue);
    registry.add(calendar);

    // Both ids are prefixes of the card; precedence decides, by design.
    EXPECT_TRUE(testsupport::await(registry.routeTap(QStringLiteral("calendar_queue"))));
    EXPECT_EQ(calendar->tapped, QStringList { "calendar_queue" });
    EXPECT_TRUE(queue->tapped.isEmpty());

    EXPECT_TRUE(testsupport::await(registry.routeDismissal(QStringLiteral("calendar_today"))));
    EXPECT_EQ(calendar->dismissed, QStringList { "calendar_today" });

    // With no matching module the result is false, so the caller can tell that nobody handled the
    // tap.
    EXPECT_FALSE(testsupport::await(registry.routeTap(QStringLiteral("tasks_due"))));
    // The match runs one way only: the module id must begin the widget id, and "cal" is shorter
    // than any module here.
    EXPECT_EQ(registry.providerFor(QStringLiteral("cal")), nullptr);
}

// Both enumerations are only written; no reader exists to fall back.
TEST(HomeWidgetWords, TypeAndPriorityWords)
{
    // A generic lambda lets one name serve both enumerations, since toWire is chosen anew for each
    // argument type.
    const auto write = [](auto value) { return toWire(value); };
    for (const auto &[type, word] :
        { std::pair { WidgetType::info, "info" }, std::pair { WidgetType::alert, "alert" } })
        EXPECT_EQ(write(type), QString::fromLatin1(word));
    for (const auto &[priority, word] : { std::pair { WidgetPriority::high, "high" },
             std::pair { WidgetPriority::medium, "medium" }, std::pair { WidgetPriority::low, "low" } })
        EXPECT_EQ(write(priority), QString::fromLatin1(word));
    EXPECT_EQ(debugName(WidgetPriority::low), "WidgetPriority.low");
}
