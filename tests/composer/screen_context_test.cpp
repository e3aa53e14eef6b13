// What the composer tells the assistant about the screen: a detail page's
// record, a list page's items and a dashboard tile.
#include "async_wait.h"
#include "recording_ui_seams.h"
#include "state/active_screen_context.h"
#include "state/screen_context_registry.h"
#include "utils/conversation_handoff.h"
#include "widgets/composer/screen_context.h"

#include <QJsonArray>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace testsupport;

namespace {
// The closure reads through the pointer at each build, so a test can load or change the record
// after making the config. The pointed-to record must therefore outlive every context made from
// it. No title is given, which leaves it to the default for the source.
SingleEntityScreenContext::Config taskConfig(std::optional<QJsonObject> *record)
{
    return { QStringLiteral("tasks.detail"), std::nullopt, [record] { return *record; } };
}
} // namespace

TEST(SingleEntityScreenContext, ALoadedRecordGivesTheSnapshotAndALoadingOneNone)
{
    std::optional<QJsonObject> record;
    const auto config = taskConfig(&record);
    // This instant is noon UTC plus 123 ms; the expected text below keeps the milliseconds and
    // ends in Z.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1765800000123, Qt::UTC);
    // The record is still empty here, as on a page that is loading, and the answer is no snapshot
    // at all instead of one without modules.
    EXPECT_EQ(SingleEntityScreenContext::build(config, now), std::nullopt);
    record = QJsonObject { { "id", "t1" }, { "title", "Call" } };
    const std::optional<ScreenSnapshot> snapshot = SingleEntityScreenContext::build(config, now);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, "tasks.detail");
    EXPECT_EQ(snapshot->capturedAt, "2025-12-15T12:00:00.123Z");
    ASSERT_EQ(snapshot->modules.size(), 1);
    EXPECT_EQ(snapshot->modules[0].title, "This task");
    EXPECT_EQ(snapshot->modules[0].itemCount, 1);
    // The record travels whole and unchanged as the module's envelope, and the target id is read
    // from its "id".
    EXPECT_EQ(snapshot->modules[0].envelope, *record);
    EXPECT_EQ(snapshot->modules[0].summary, std::nullopt);
    EXPECT_EQ(snapshot->targetEntityId, "t1");
    EXPECT_EQ(snapshot->intent, std::nullopt);
}

TEST(SingleEntityScreenContext, TargetIdsAndTitles)
{
    // Strings pass through and numbers become text, so 42 gives "42". A null, missing, object or
    // boolean id gives none, and the snapshot then has no target.
    struct IdCase
    {
        QJsonObject envelope;
        std::optional<QString> id;
    };
    const IdCase ids[] = {
        { { { "id", "t1" } }, "t1" },
        { { { "id", 42 } }, "42" },
        { { { "id", QJsonValue::Null } }, std::nullopt },
        { {}, std::nullopt },
        { { { "id", QJsonObject {} } }, std::nullopt },
        { { { "id", true } }, std::nullopt },
    };
    for (const IdCase &c : ids)
        EXPECT_EQ(SingleEntityScreenContext::targetIdOf(c.envelope), c.id);

    // The default comes from the part before the dot, in the singular and with underscores as
    // spaces: "contact_lists.detail" gives "This contact list". A name that is already singular,
    // such as "audit", stays as it is.
    EXPECT_EQ(SingleEntityScreenContext::defaultTitle("tasks.detail"), "This task");
    EXPECT_EQ(SingleEntityScreenContext::defaultTitle("audit.detail"), "This audit");
    EXPECT_EQ(SingleEntityScreenContext::defaultTitle("contact_lists.detail"), "This contact list");
    EXPECT_EQ(SingleEntityScreenContext::defaultTitle("updates.detail"), "This update");
    std::optional<QJsonObject> record = QJsonObject { { "id", "m" } };
    auto config = taskConfig(&record);
    // A title set in the config wins over the default, which for this source would be "This task".
    config.title = QStringLiteral("This team member");
    EXPECT_EQ(SingleEntityScreenContext::build(config, QDateTime::currentDateTimeUtc())->modules[0].title,
        "This team member");
}

TEST(SingleEntityScreenContext, AThrowingSerializerGivesNoSnapshot)
{
    // The exception must end inside build(): if it got out, the test would fail before the
    // comparison.
    SingleEntityScreenContext::Config config { QStringLiteral("tasks.detail"), std::nullopt,
        []() -> std::optional<QJsonObject> { throw std::runtime_error("bad record"); } };
    EXPECT_EQ(SingleEntityScreenContext::build(config, QDateTime::currentDateTimeUtc()), std::nullopt);
}

TEST(SingleEntityScreenContext, RegistersAfterTheFirstFrameAndAnOldPageNeverClearsTheNewOne)
{
    ActiveScreenContext holder;
    std::optional<QJsonObject> first = QJsonObject { { "id", "a" } };
    std::optional<QJsonObject> second = QJsonObject { { "id", "b" } };
    auto oldPage = std::make_unique<QWidget>();
    auto oldContext = std::make_unique<SingleEntityScreenContext>(
        oldPage.get(), &holder, taskConfig(&first), QStringLiteral("/tasks/a"));
    // The constructor only schedules the registration, so the holder stays empty until the event
    // loop has turned.
    EXPECT_FALSE(holder.hasBuilder());
    passDeadline(std::chrono::milliseconds(0)); // past the first frame
    ASSERT_TRUE(holder.hasBuilder());

    QWidget newPage;
    // The order matters: the new page registers while the old one is alive, and the old context is
    // destroyed after that. Its clean-up must notice that the holder now has another page's
    // builder and leave it alone, otherwise "/tasks/b" would have no snapshot.
    SingleEntityScreenContext newContext(&newPage, &holder, taskConfig(&second), QStringLiteral("/tasks/b"));
    passDeadline(std::chrono::milliseconds(0)); // past the first frame
    oldContext.reset();
    oldPage.reset();
    ASSERT_TRUE(holder.snapshotForRoute("/tasks/b"));
    EXPECT_EQ(holder.snapshotForRoute("/tasks/b")->targetEntityId, "b");

    // A page gone before its first frame registers nothing.
    ActiveScreenContext other;
    {
        // Page and context both die before the event loop turns, so the pending registration has
        // to die with them. Were it still to run, the holder would keep a builder for a page that
        // is gone.
        QWidget page;
        SingleEntityScreenContext context(&page, &other, taskConfig(&first), QStringLiteral("/tasks/a"));
    }
    passDeadline(std::chrono::milliseconds(0)); // past the first frame
    EXPECT_FALSE(other.hasBuilder());
}

TEST(ScreenContextRegistrar, AListPageRegistersItsOwnSnapshotForItsRouteOnly)
{
    ActiveScreenContext holder;
    auto page = std::make_unique<QWidget>();
    int builds = 0;
    auto registrar = std::make_unique<ScreenContextRegistrar>(
        page.get(), &holder,
        [&builds]() -> std::optional<ScreenSnapshot> {
            // The second build throws, which also checks the route filter. The first "/goals"
            // request is build 1. If "/tasks" called the builder, it would use up build 2, and the
            // next "/goals" request would be build 3 and return a snapshot, failing its check.
            if (++builds == 2)
                throw std::runtime_error("list not ready");
            ScreenSnapshot snapshot;
            snapshot.targetEntityId = QStringLiteral("goals");
            return snapshot;
        },
        QStringLiteral("/goals"));
    EXPECT_FALSE(holder.hasBuilder());
    passDeadline(std::chrono::milliseconds(0)); // past the first frame
    ASSERT_TRUE(holder.snapshotForRoute("/goals"));
    EXPECT_FALSE(holder.snapshotForRoute("/tasks"));
    // A builder that throws costs the snapshot only.
    EXPECT_FALSE(holder.snapshotForRoute("/goals"));
    // Destroying the registrar withdraws its builder, even though the last build threw.
    registrar.reset();
    EXPECT_FALSE(holder.hasBuilder());
}

TEST(ContextualListView, EmptyAndFilledListsAndACoveredListKeepsOffTheHolder)
{
    ActiveScreenContext holder;
    // The third value is the key under which the items appear in the envelope, and the fourth
    // stands in for the summary while there are none. The function writes the summary for a filled
    // list.
    const ContextualListView::Config notes { "notes.list", "Notes", "notes", "No notes yet.",
        [](const QList<QJsonObject> &items) { return QStringLiteral("%1 notes").arg(items.size()); } };
    QWidget page;
    page.show();
    // The page owns the list. It is declared after the holder, so the list is destroyed while the
    // holder still exists.
    auto *list = new ContextualListView(&holder, notes, &page);
    list->show();
    // No turn of the event loop is needed here: once shown, the list answers straight away.
    std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute("/anywhere");
    ASSERT_TRUE(snapshot) << "a list without items still answers, for every route";
    EXPECT_EQ(snapshot->modules[0].itemCount, 0);
    EXPECT_EQ(snapshot->modules[0].summary, "No notes yet.");
    // Without items the envelope is an empty object, with no "notes" key holding an empty array.
    EXPECT_EQ(snapshot->modules[0].envelope, QJsonObject());

    // The snapshot taken earlier is a copy and does not follow the list, so it has to be fetched
    // again after new items.
    list->setItems({ QJsonObject { { "id", 1 } }, QJsonObject { { "id", 2 } }, QJsonObject { { "id", 3 } } });
    snapshot = holder.snapshotForRoute("/notes");
    EXPECT_EQ(snapshot->modules[0].itemCount, 3);
    EXPECT_EQ(snapshot->modules[0].summary, "3 notes");
    EXPECT_EQ(snapshot->modules[0].envelope["notes"].toArray().at(2).toObject()["id"].toInt(), 3);

    // A detail page pushed over the list takes the holder; the list reloads
    // underneath and must not take it back.
    QWidget detail;
    std::optional<QJsonObject> record = QJsonObject { { "id", "n9" } };
    SingleEntityScreenContext context(&detail, &holder, taskConfig(&record), QStringLiteral("/notes/n9"));
    passDeadline(std::chrono::milliseconds(0)); // past the first frame
    // Hiding the page hides the list inside it, and that is how the list can tell it is covered.
    // It has to happen before setItems(), since a visible list puts itself in the holder when its
    // items change.
    page.hide();
    list->setItems({ QJsonObject { { "id", 4 } } });
    EXPECT_EQ(holder.snapshotForRoute("/notes/n9")->targetEntityId, "n9");
}

TEST(ScreenContextScope, TileRegistersItsModuleAndMovesWithItsId)
{
    ScreenContextRegistry registry(QStringLiteral("dashboard"));
    EXPECT_EQ(registry.snapshot(), std::nullopt);
    // The item count is the sum of the tile's two numbers, here 2 + 5 = 7: the items shown and the
    // remainder.
    auto scope = std::make_unique<ScreenContextScope>(
        &registry, ScreenContextScope::Tile { "A", "Tasks", 2, 5, "2 due", QJsonObject { { "k", 1 } } });
    ASSERT_TRUE(registry.snapshot());
    EXPECT_EQ(registry.snapshot()->modules[0].itemCount, 7);
    EXPECT_EQ(registry.snapshot()->modules[0].summary, "2 due");
    // The id changes from A to B, and a size of 1 proves that A's module was taken out and not
    // left beside B's. The count is 1 + 0, and an envelope that is an array instead of an object
    // becomes an empty object.
    scope->setTile({ "B", "Tasks", 1, "x", "", QJsonArray {} });
    ASSERT_EQ(registry.snapshot()->modules.size(), 1);
    EXPECT_EQ(registry.snapshot()->modules[0].moduleId, "B");
    EXPECT_EQ(registry.snapshot()->modules[0].itemCount, 1) << "a remainder that is no number counts 0";
    EXPECT_EQ(registry.snapshot()->modules[0].envelope, QJsonObject());
    // Here the whole update is dropped, so the module stays registered under its last valid id.
    scope->setTile({ "", "Tasks", 1, 0, "", {} });
    EXPECT_EQ(registry.snapshot()->modules[0].moduleId, "B") << "an empty id changes nothing";
    // The registry is empty again once the scope goes, and an empty registry gives no snapshot.
    scope.reset();
    EXPECT_EQ(registry.snapshot(), std::nullopt);
}

TEST(ScreenContextDeeplinkButton, SummonOpensANewConversationAboutAGoalWithThePagesSnapshot)
{
    // Calling the base push() keeps the list of locations filled, and the override adds the
    // decoded handoff. summon() takes no navigator as an argument, so this one has to exist before
    // the call.
    struct CapturingNavigator : RecordingNavigator
    {
        void push(const QString &location, const QVariant &extra) override
        {
            RecordingNavigator::push(location, extra);
            handoffs.append(ConversationHandoff::fromExtra(extra));
        }
        QList<ConversationHandoff> handoffs;
    } navigator;
    navigator.current = QStringLiteral("/goals");
    std::optional<ScreenIntent> askedIntent;
    // The callback plays the page. It copies the intent it was asked for into the snapshot, so the
    // "add_goal" in the JSON below shows that the intent went from summon() to the page and on
    // into the handoff.
    ScreenContextDeeplinkButton::summon([&](std::optional<ScreenIntent> intent, std::optional<QString> target) {
        askedIntent = intent;
        ScreenSnapshot snapshot;
        snapshot.source = QStringLiteral("goals.list");
        snapshot.intent = intent;
        snapshot.targetEntityId = target;
        return std::optional(snapshot);
    });
    EXPECT_EQ(askedIntent, ScreenIntent::addGoal);
    ASSERT_EQ(navigator.pushed, QStringList { "/conversation/new" }) << "pushed above the goals page";
    const ConversationHandoff &handoff = navigator.handoffs.at(0);
    EXPECT_EQ(handoff.prefillText, QStringLiteral("I'd like to add a goal — "));
    ASSERT_TRUE(handoff.screenSnapshot);
    EXPECT_EQ(handoff.screenSnapshot->toJson().value("intent"), "add_goal");
    // Attachments are absent, which is not the same as an empty list.
    EXPECT_FALSE(handoff.attachments.has_value());

    // A page that cannot describe itself still gets its conversation.
    ScreenContextDeeplinkButton::summon(
        [](std::optional<ScreenIntent>, std::optional<QString>) -> std::optional<ScreenSnapshot> {
            throw std::runtime_error("no goals loaded");
        });
    // at(1) needs two entries, so the test stops here if the failed snapshot also cost the push.
    ASSERT_EQ(navigator.handoffs.size(), 2);
    EXPECT_FALSE(navigator.handoffs.at(1).screenSnapshot.has_value());
    EXPECT_EQ(navigator.handoffs.at(1).prefillText, ScreenContextDeeplinkButton::addGoalOpening());
}
