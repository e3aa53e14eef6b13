// The hub and its editors as the application routes them: each location
// builds its page, a prompt key from the location is decoded before it is
// read, and the hub's links open only what the route table has.
#include "app/app_router.h"
#include "app/client_services.h"
#include "app/route_table.h"
#include "bare_shell.h"
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/profile_page.h"
#include "pages/personalize/research_context_page.h"
#include "pages/plans/follow_up_plan_detail_page.h"
#include "pages/plans/follow_up_plans_page.h"
#include "pages/plans/memory_page.h"
#include "pages/plans/pipeline_page.h"
#include "personalize_pages_fixture.h"
#include "shell/menu_data.h"
#include "shell/shell_frame.h"
#include "state/auth_state.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "utils/default_route_access.h"

#include <QLabel>
#include <QVBoxLayout>

using testsupport::waitUntil;

namespace {

// Puts a real AppRouter over a bare shell where the base fixture has a recording navigator, so a
// test goes to a location, lets events run and then looks at the page that was built.
class PersonalizeRoutesTest : public PersonalizePagesTest
{
protected:
    void SetUp() override
    {
        PersonalizePagesTest::SetUp();
        AuthState::instance().setAuthenticated(true);
        // The router is made from the context before it can be the context's navigator, so that
        // pointer is filled in afterwards.
        router = bareShellRouter(context, host, access);
        // The pages navigate through the router itself.
        context.navigator = router.get();
        // The same width that the route access reports, so the shell and the routes agree on a
        // wide layout.
        host.resize(1280, 900);
        host.show();
    }
    void TearDown() override
    {
        router.reset();
        PersonalizePagesTest::TearDown();
    }

    // Declared before the router: members are destroyed in reverse order, so the host outlives it
    // even if TearDown did not run.
    PageHost host;
    DefaultRouteAccess access { [] { return nullptr; }, [] { return 1280; } };
    std::unique_ptr<AppRouter> router;
};

} // namespace

TEST_F(PersonalizeRoutesTest, EachLocationBuildsItsPageAndAKeyIsDecodedBeforeItIsRead)
{
    // Each location is paired with a check of the page's type. qobject_cast gives null for a wrong
    // type and for a null page, so a location that opens nothing fails its check and does not
    // crash. Two locations share ResearchContextPage.
    const struct
    {
        const char *location;
        std::function<bool(QWidget *)> isPage;
    } cases[] = {
        { "/profile", [](QWidget *page) { return qobject_cast<ProfilePage *>(page) != nullptr; } },
        { "/profile/research-context",
            [](QWidget *page) { return qobject_cast<ResearchContextPage *>(page) != nullptr; } },
        { "/profile/relevance", [](QWidget *page) { return qobject_cast<ResearchContextPage *>(page) != nullptr; } },
        { "/profile/instructions/tweetCreationPrompt",
            [](QWidget *page) { return qobject_cast<InstructionsPage *>(page) != nullptr; } },
        { "/profile/memory", [](QWidget *page) { return qobject_cast<MemoryPage *>(page) != nullptr; } },
        { "/sequences", [](QWidget *page) { return qobject_cast<FollowUpPlansPage *>(page) != nullptr; } },
        { "/sequences/plan-catering",
            [](QWidget *page) { return qobject_cast<FollowUpPlanDetailPage *>(page) != nullptr; } },
        { "/pipeline", [](QWidget *page) { return qobject_cast<PipelinePage *>(page) != nullptr; } },
    };
    for (const auto &c : cases) {
        // Events are run once after each move, before the page is looked at. Comparing the
        // location as well catches a redirect that happens to end on a page of the right type.
        router->go(QString::fromLatin1(c.location));
        QCoreApplication::processEvents();
        EXPECT_EQ(router->currentLocation(), QString::fromLatin1(c.location));
        EXPECT_TRUE(c.isPage(router->currentPage())) << c.location;
    }

    // "." and ".." are no plan ids: nothing opens for them.
    router->go(QStringLiteral("/sequences/%2E%2E"));
    // The segment %2E%2E decodes to "..", so the refusal has to look at the decoded id. The check
    // below holds for any page other than a plan's detail, and for none at all.
    QCoreApplication::processEvents();
    EXPECT_FALSE(qobject_cast<FollowUpPlanDetailPage *>(router->currentPage()));

    // The key holds a space, written %20 in the location. Were it not decoded, the body sent below
    // would carry "meme%20Prompt" as its key.
    router->go(QStringLiteral("/profile/instructions/meme%20Prompt"));
    QCoreApplication::processEvents();
    auto *editor = qobject_cast<InstructionsPage *>(router->currentPage());
    ASSERT_TRUE(editor);
    // The field appears only after the editor has its prompt, and the next line uses it without a
    // null check.
    ASSERT_TRUE(waitUntil([editor] { return editor->form()->field(QStringLiteral("text")) != nullptr; }));
    editor->form()->field(QStringLiteral("text"))->setText(QStringLiteral("Gentle."));
    // The save is awaited to its end, so the PUT is already recorded when it is counted.
    EXPECT_TRUE(testsupport::await(editor->form()->submit()));
    ASSERT_EQ(sent("PUT", "/user/prompts").size(), 1);
    EXPECT_EQ(sent("PUT", "/user/prompts").first().json().toObject(), (QJsonObject { { "meme Prompt", "Gentle." } }));
}

TEST_F(PersonalizeRoutesTest, TheHubOpensOnlyWhatTheRouteTableHas)
{
    router->go(QStringLiteral("/profile"));
    QCoreApplication::processEvents();
    auto *hub = qobject_cast<ProfilePage *>(router->currentPage());
    ASSERT_TRUE(hub);
    ASSERT_TRUE(waitUntil([hub] { return hub->frame()->shownKeys().contains("trackers"); }));
    // Each row is compared with the route table itself and not with a fixed answer, so the test
    // still holds when a tracker page is added to the table or taken out.
    for (const char *type : { "news", "twitter", "youtube", "facebook", "instagram" }) {
        const QString location = QStringLiteral("/profile/track/") + QLatin1String(type);
        CleanTapRow *row = shown<CleanTapRow>(hub, QStringLiteral("hubRow:") + QLatin1String(type));
        ASSERT_TRUE(row) << type;
        EXPECT_EQ(row->isEnabled(), router->routes().match(location).has_value()) << type;
    }
    // The rules' page is there: the preview's footer opens it.
    ASSERT_TRUE(waitUntil([hub] { return shown<TextActionButton>(hub, "hubDecisionsFooter") != nullptr; }));
    // The footer comes with the rules, which arrive after the frame's first sections; hence the
    // wait before the click.
    QTest::mouseClick(shown<TextActionButton>(hub, "hubDecisionsFooter"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(router->currentLocation(), "/decisions");
}

// The setup menu reaches the hub and the pages of this family, and the hub's
// entry is not marked beside the entries of the pages below it.
TEST_F(PersonalizeRoutesTest, TheSetupMenuReachesThePagesAndMarksOnlyTheEntryOfThePageShown)
{
    // All sections are flattened into one map by route. If two entries shared a route, the later
    // one would replace the earlier.
    QHash<QString, MenuItem> entries;
    for (const MenuSection &section : MenuData::shellSetupMenuSections({}))
        for (const MenuItem &item : section.items)
            entries.insert(item.route, item);
    for (const char *route : { "/profile", "/profile/research-context", "/profile/memory", "/sequences",
             "/profile/instructions/relevancePrompt" }) {
        ASSERT_TRUE(entries.contains(QLatin1String(route))) << route;
        // A match alone is not enough, since the last route in the chain must also be able to
        // build a page. The && keeps the chain from being read when nothing matched.
        const std::optional<RouteMatch> match = router->routes().match(QLatin1String(route));
        ASSERT_TRUE(match && match->chain.back()->page) << route;
    }
    // A query does not change the mark, and a plan's page marks the "/sequences" entry above it.
    // "/profile" is different: it stays unmarked on "/profile/memory", which has an entry of its
    // own. The map's value() gives an empty item for an unknown route, so the entries used here
    // are ones found in it above.
    struct Case
    {
        const char *entry;
        const char *location;
        bool marked;
    };
    for (const Case &c : std::initializer_list<Case> {
             { "/profile", "/profile", true },
             { "/profile", "/profile?from=menu", true },
             { "/profile", "/profile/memory", false },
             { "/profile", "/profile/research-context", false },
             { "/profile/memory", "/profile/memory", true },
             { "/sequences", "/sequences/plan-1", true },
         })
        EXPECT_EQ(MenuData::isSelected(entries.value(QLatin1String(c.entry)), QLatin1String(c.location)), c.marked)
            << c.entry << " at " << c.location;
}
