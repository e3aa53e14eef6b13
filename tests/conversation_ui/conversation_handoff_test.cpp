/*
 * Checks how a new conversation is started from any page and how its data travels as the route
 * extra. One table of cases sets the dashboard registry, the open page's builder and the current
 * location, then reads the recorded navigation step back through the handoff. Further tests cover
 * which kinds of extra are understood, that a query survives being encoded and parsed, and which
 * icon belongs to a conversation source.
 */
#include "app/routes/conversation_routes.h"
#include "config/routing/location.h"
#include "pages/conversation/conversation_card.h"
#include "services/navigator.h"
#include "state/active_screen_context.h"
#include "state/screen_context_registry.h"
#include "utils/conversation_handoff.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Keeps whether each step was a push, with its extra.
class StepRecordingNavigator : public Navigator
{
public:
    // Set by the test, and reported as the current location; recorded steps do not change it.
    QString location;
    struct Step
    {
        bool pushed;
        QString location;
        QVariant extra;
    };
    QList<Step> steps;
    void go(const QString &to, const QVariant &extra) override { steps.append({ false, to, extra }); }
    void push(const QString &to, const QVariant &extra) override { steps.append({ true, to, extra }); }
    QString currentLocation() const override { return location; }
};

ScreenSnapshot snapshotOf(const QString &source)
{
    ScreenSnapshot snapshot;
    snapshot.source = source;
    return snapshot;
}

// The shell composer's send with no chat bound: a new conversation pushed
// above the page, carrying what the page shows (the dashboard's registry on
// the home surfaces, the open page's builder elsewhere) and the attachments,
// with no extra at all when there is neither.
TEST(StartNewConversation, TakesTheSnapshotByRouteAndHandsItOverOnlyWithSomething)
{
    StepRecordingNavigator navigator;
    // The navigator lives on the stack, so it is uninstalled again before the test ends.
    Navigator::install(&navigator);
    ScreenContextRegistry &dashboard = ScreenContextRegistry::dashboard();
    ScreenSnapshotModule tile;
    tile.moduleId = QStringLiteral("goals.list");
    tile.title = QStringLiteral("Goals");
    ActiveScreenContext page;
    // Serves only as the key under which the page's builder is set and cleared.
    QObject owner;
    Attachment file;
    file.fileName = QStringLiteral("brief.pdf");

    struct Case
    {
        const char *location;
        bool dashboardTile; // a module in the dashboard's registry
        std::optional<QString> pageRoute; // the open page's builder, for this route only when set
        bool pageBuilder;
        bool withFile;
        std::optional<QString> snapshotSource; // none: no snapshot handed over
        // Whether the step carries a valid extra. A file alone is enough for one, even with no
        // snapshot.
        bool extra;
    };
    // In the home rows a page builder is set too, and its source would be tasks.detail. Getting
    // dashboard there proves that the registry was asked; the tasks.detail row with a registered
    // tile proves the reverse for other pages. Query strings on the location must not disturb the
    // choice.
    const Case cases[] = {
        { "/dashboard", true, std::nullopt, true, false, QStringLiteral("dashboard"), true },
        { "/scope?tab=2", true, std::nullopt, true, false, QStringLiteral("dashboard"), true },
        { "/unified-home", true, std::nullopt, true, false, QStringLiteral("dashboard"), true },
        // The home surfaces never ask the page, even when the registry is empty.
        { "/unified-home", false, std::nullopt, true, false, std::nullopt, false },
        { "/tasks/t-1", true, QStringLiteral("/tasks/t-1"), true, false, QStringLiteral("tasks.detail"), true },
        { "/tasks/t-1?from=list", false, std::nullopt, true, false, QStringLiteral("tasks.detail"), true },
        // A builder left by another route answers nothing here.
        { "/tasks", false, QStringLiteral("/tasks/t-1"), true, false, std::nullopt, false },
        { "/tasks", false, std::nullopt, false, true, std::nullopt, true },
        { "/tasks", false, std::nullopt, false, false, std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.withFile ? " with a file" : ""));
        // The registry is shared by the whole process and the page outlives each case, so both are
        // emptied first; otherwise a tile or builder from the previous row would answer.
        dashboard.clearAll();
        if (c.dashboardTile)
            dashboard.registerModule(QStringLiteral("goals"), tile);
        page.clearBuilder(&owner);
        // With no route given the builder answers on whatever page is open. With /tasks/t-1 given
        // it answers there, but not on /tasks.
        if (c.pageBuilder)
            page.setBuilder(
                &owner, [] { return std::optional<ScreenSnapshot>(snapshotOf(QStringLiteral("tasks.detail"))); },
                c.pageRoute);
        navigator.location = QString::fromUtf8(c.location);
        navigator.steps.clear();

        startNewConversation(
            QStringLiteral("a b&c"), c.withFile ? QList<Attachment> { file } : QList<Attachment> {}, &page);

        ASSERT_EQ(navigator.steps.size(), 1);
        const StepRecordingNavigator::Step &step = navigator.steps.first();
        EXPECT_TRUE(step.pushed) << "back returns to the page";
        // The space becomes a plus and the ampersand %26, so the text cannot break off into a
        // second parameter.
        EXPECT_EQ(step.location, QStringLiteral("/conversation/new?query=a+b%26c"));
        EXPECT_EQ(step.extra.isValid(), c.extra);
        // A step without an extra goes through here too and reads as a handoff with no snapshot,
        // so the checks below hold for every row.
        const ConversationHandoff handoff = ConversationHandoff::fromExtra(step.extra);
        ASSERT_EQ(handoff.screenSnapshot.has_value(), c.snapshotSource.has_value());
        if (c.snapshotSource) {
            EXPECT_EQ(handoff.screenSnapshot->source, *c.snapshotSource);
            if (*c.snapshotSource == QLatin1String("dashboard")) {
                ASSERT_EQ(handoff.screenSnapshot->modules.size(), 1);
                EXPECT_EQ(handoff.screenSnapshot->modules.first().moduleId, QStringLiteral("goals.list"));
            }
        }
        // Once there is an extra, the attachment list is present even when it is empty: a
        // dashboard row without a file gives a list of size 0, not a missing one.
        if (c.extra) {
            ASSERT_TRUE(handoff.attachments.has_value());
            EXPECT_EQ(handoff.attachments->size(), c.withFile ? 1 : 0);
        }
        EXPECT_FALSE(handoff.prefillText.has_value());
    }

    // With no window there is nowhere to go.
    Navigator::install(nullptr);
    // Nothing is checked afterwards; the call only has to return without a navigator to push on.
    startNewConversation(QStringLiteral("hello"), {}, &page);
    // Leaves no tile behind in the shared registry for tests that run later in the same process.
    dashboard.clearAll();
}

// An extra may be a whole handoff or a bare list of attachments. The bare list fills the
// attachments and leaves the other fields unset.
TEST(ConversationHandoff, ReadsTheRouteExtra)
{
    Attachment first;
    first.fileName = QStringLiteral("a.pdf");
    Attachment second;
    second.fileName = QStringLiteral("b.png");
    ConversationHandoff handoff;
    handoff.prefillText = QStringLiteral("I'd like to add a goal — ");

    const ConversationHandoff same = ConversationHandoff::fromExtra(QVariant::fromValue(handoff));
    EXPECT_EQ(same.prefillText, handoff.prefillText);

    const ConversationHandoff fromList
        = ConversationHandoff::fromExtra(QVariant::fromValue(QList<Attachment> { first, second }));
    ASSERT_TRUE(fromList.attachments.has_value());
    EXPECT_EQ(fromList.attachments->size(), 2);
    EXPECT_FALSE(fromList.screenSnapshot.has_value());
    EXPECT_FALSE(fromList.prefillText.has_value());

    // Anything else gives an empty handoff, not an error. The variant list is the close case: it
    // is a list, but of numbers and not of attachments.
    for (const QVariant &other : { QVariant(QStringLiteral("text")), QVariant(QVariantList { 1, 2 }), QVariant() }) {
        const ConversationHandoff none = ConversationHandoff::fromExtra(other);
        EXPECT_FALSE(none.attachments || none.screenSnapshot || none.prefillText);
    }
}

TEST(ConversationHandoff, AQueryArrivesAsTyped)
{
    // Each text holds characters with a meaning of their own in a URL. A typed plus must not come
    // back as a space, # must not start a fragment, and a typed %20 must stay three characters, so
    // its percent sign has to be encoded itself.
    for (const QString &text :
        { QStringLiteral("1+1 = 2 & ü?"), QStringLiteral("a b&c"), QStringLiteral("#tag=%20") }) {
        const Location location = Location::parse(newConversationLocation(text));
        EXPECT_EQ(location.path, QStringLiteral("/conversation/new"));
        EXPECT_EQ(location.queryValue(QStringLiteral("query")), text);
    }
    EXPECT_EQ(newConversationLocation(QStringLiteral("a b&c")), QStringLiteral("/conversation/new?query=a+b%26c"));
}

TEST(ConversationCard, SourceAssets)
{
    struct Case
    {
        ConversationSource source;
        std::optional<QString> asset;
    };
    // Sources without an icon give no value at all, not an empty path, so a caller has to check
    // before using it.
    const Case cases[] = {
        { ConversationSource::USER_INITIATED, QStringLiteral("assets/icons/conversation.svg") },
        { ConversationSource::NEW_EVENT, QStringLiteral("assets/icons/calendar.svg") },
        { ConversationSource::SETUP_SESSION, std::nullopt },
        { ConversationSource::CONTENT_PROPOSAL, std::nullopt },
        { ConversationSource::OTHERS, std::nullopt },
    };
    // The wire name is printed on failure to show which source went wrong.
    for (const Case &c : cases)
        EXPECT_EQ(conversationSourceAsset(c.source), c.asset) << toWire(c.source).toStdString();
    const auto linkedIn = conversationSourceAsset(ConversationSource::NEW_LINKEDIN_POST);
    ASSERT_TRUE(linkedIn.has_value());
    // Only a part of the path is compared, so the folder and the file type are left open here.
    EXPECT_TRUE(linkedIn->contains(QStringLiteral("linkedin")));
}

} // namespace
