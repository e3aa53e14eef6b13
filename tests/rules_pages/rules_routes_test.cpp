// The family's routes as the application has them: a team member without
// the view permission lands on the home route with "Access denied", and an
// id from the server reaches its page as one segment, so an id holding
// "/edit" opens that rule's page, never an editor.
#include "app/app_router.h"
#include "app/client_services.h"
#include "app/route_table.h"
#include "app/routes/rules_routes.h"
#include "bare_shell.h"
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/input_streams_page.h"
#include "pages/rules/strategies_page.h"
#include "rules_pages_fixture.h"
#include "shell/shell_frame.h"
#include "state/auth_state.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/page_search_field.h"
#include "utils/default_route_access.h"
#include "view_models/team_context_view_model.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <initializer_list>

namespace {

// Puts the router in front of the pages: a test gets one from routerFor(), goes to a location,
// lets the posted events run and then looks at the router's current page.
class RulesRoutesTest : public RulesPagesTest
{
protected:
    void SetUp() override
    {
        // Runs first because it points context.access at the plain double, which is replaced
        // below.
        RulesPagesTest::SetUp();
        // AuthState is shared by the whole process, so the signed-in state is set for each test.
        AuthState::instance().setAuthenticated(true);
        // The pages check the member the router checks, as in the app.
        context.access = &routeAccess;
    }
    void TearDown() override { RulesPagesTest::TearDown(); }
    std::unique_ptr<AppRouter> routerFor(TeamContextViewModel *team)
    {
        // The pointer is not owned, so the team has to outlive the router's use of it. It is set
        // before the router is built, so that the first check already sees the right member.
        teamContext = team;
        return bareShellRouter(context, host, routeAccess);
    }
    // One flag switches the three permissions together, so the same member serves for rules,
    // strategies and subjects.
    static SessionTeamMembership member(bool mayView)
    {
        SessionTeamMembership m;
        m.leaderId = QStringLiteral("L1");
        m.operatorId = QStringLiteral("L1");
        m.leaderName = QStringLiteral("Lena");
        m.permissions.mandatesView = mayView;
        m.permissions.goalsView = mayView;
        m.permissions.subjectsView = mayView;
        return m;
    }

    PageHost host;
    // routeAccess reads this pointer through its lambda at every check, so changing it is enough
    // to change the member. Null stands for a user without a team.
    TeamContextViewModel *teamContext = nullptr;
    DefaultRouteAccess routeAccess { [this] { return teamContext; }, [] { return 1280; } };
};

} // namespace

TEST_F(RulesRoutesTest, AMemberWithoutTheViewPermissionLandsHomeWithAccessDenied)
{
    // The allowed rounds are the control: they show that the same six locations open once the
    // permission is there, so a refusal is not just a broken route.
    for (const bool allowed : { false, true }) {
        for (const char *location : { "/decisions", "/decisions/rule-price", "/decisions/rule-price/edit",
                 "/strategies", "/strategies/strat-lunch", "/subjects" }) {
            SCOPED_TRACE(std::string(location) + (allowed ? " allowed" : " refused"));
            // Notices and requests are kept by the fixture across the rounds. Cleared here, one
            // toast and no requests can be expected of this round alone.
            notices.toasts.clear();
            service->clearRequests();
            // Declared before the router, so it is destroyed after it.
            TeamContextViewModel team { AuthService::instance() };
            // The member must be in place before go(), where the permission is checked.
            testsupport::await(team.setCurrentTeam(QStringLiteral("L1"), member(allowed)));
            auto router = routerFor(&team);
            host.resize(900, 700);
            host.show();
            router->go(QString::fromLatin1(location));
            QCoreApplication::processEvents();
            if (!allowed) {
                EXPECT_NE(router->currentLocation(), QString::fromLatin1(location));
                EXPECT_EQ(router->currentLocation(), "/dashboard");
                ASSERT_EQ(notices.toasts.size(), 1);
                EXPECT_EQ(notices.toasts.first().title, "Access denied");
                EXPECT_EQ(service->requests().size(), 0) << "nothing is asked for a refused page";
                continue;
            }
            EXPECT_EQ(router->currentLocation(), QString::fromLatin1(location));
            EXPECT_TRUE(notices.toasts.isEmpty());
        }
    }
}

TEST_F(RulesRoutesTest, AnIdOfTheServerIsOneSegment)
{
    auto router = routerFor(nullptr);
    host.resize(900, 700);
    host.show();
    // The list opens "/decisions/<id>" with the id encoded; "1/edit" stays an id.
    router->go(QStringLiteral("/decisions/1%2Fedit"));
    QCoreApplication::processEvents();
    auto *page = dynamic_cast<DecisionDetailPage *>(router->currentPage());
    ASSERT_NE(page, nullptr) << "the rule's page, not its editor";
    // The slash has to stay encoded in the request as well, or the service would see two segments
    // where the id is one.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !sent("GET", "/decisions/1%2Fedit").isEmpty(); }));
    // An id cut at the slash would have asked for rule "1".
    EXPECT_TRUE(sent("GET", "/decisions/1").isEmpty());

    // "." and ".." are no ids: nothing opens for them.
    router->go(QStringLiteral("/decisions/%2E%2E"));
    // "%2E%2E" is ".." once decoded, so the check has to look at the decoded id.
    QCoreApplication::processEvents();
    EXPECT_EQ(dynamic_cast<DecisionDetailPage *>(router->currentPage()), nullptr);
}

TEST_F(RulesRoutesTest, AnotherProviderInTheLocationKeepsTheSearchTyped)
{
    auto router = routerFor(nullptr);
    host.resize(900, 700);
    host.show();
    router->go(QStringLiteral("/input-streams?provider=twitter"));
    QCoreApplication::processEvents();
    auto *twitter = dynamic_cast<InputStreamsPage *>(router->currentPage());
    ASSERT_NE(twitter, nullptr);
    EXPECT_EQ(twitter->title(), "Twitter — what I'm watching");
    twitter->searchField()->setText(QStringLiteral("marina"));
    router->go(QStringLiteral("/input-streams?provider=meta_ads"));
    QCoreApplication::processEvents();
    // The page is fetched again, since the earlier pointer need not be valid after the second
    // go().
    auto *meta = dynamic_cast<InputStreamsPage *>(router->currentPage());
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->title(), "Meta Ads — what I'm watching");
    EXPECT_EQ(meta->searchField()->text(), "marina");
}

// Compares the class names of all reachable objects after one visit and after three more. A page
// that left one object behind per visit would show up as three extra names.
TEST_F(RulesRoutesTest, OpeningAndLeavingTheStrategiesAgainAndAgainLeavesNoPageBehind)
{
    auto router = routerFor(nullptr);
    host.resize(900, 700);
    host.show();
    const auto visit = [&] {
        // Every visit starts from the same page, so push and pop return to the same state each
        // time.
        router->go(QStringLiteral("/goals"));
        QCoreApplication::processEvents();
        router->push(QStringLiteral("/strategies"));
        QCoreApplication::processEvents();
        // Waits for the five strategies, so the page is left with its list built and not in the
        // middle of its first read.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            auto *page = dynamic_cast<StrategiesPage *>(router->currentPage());
            return page && page->items().size() == 5;
        }));
        router->pop();
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletes when no event loop is running, so
        // pages released with deleteLater() would still be counted without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto alive = [&] {
        QStringList names;
        for (const QWidget *widget : QApplication::allWidgets())
            names.append(QString::fromLatin1(widget->metaObject()->className()));
        // allWidgets() misses plain objects such as models and timers, so the children of the
        // long-lived roots are added. Widgets below a root are listed twice, which does no harm
        // because both snapshots count alike.
        for (QObject *root : std::initializer_list<QObject *> {
                 router.get(), &host, &DioClient::instance(), &ModalHost::instance(), &screen, &composer, qApp })
            for (const QObject *child : root->findChildren<QObject *>())
                names.append(QString::fromLatin1(child->metaObject()->className()));
        names.sort();
        return names;
    };
    // The first visit is not measured, as it may create things that are made once and kept.
    visit();
    const QStringList before = alive();
    for (int i = 0; i < 3; ++i)
        visit();
    const QStringList after = alive();
    QStringList left = after;
    // Takes away one entry per name, so "A A B" after "A B" leaves one "A". The result only serves
    // the message; the sizes decide.
    for (const QString &name : before)
        left.removeOne(name);
    EXPECT_EQ(after.size(), before.size()) << "left behind: " << left.join(u' ').toStdString();
}
