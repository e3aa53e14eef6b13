// Every page of the office, contacts, messages, templates, broadcasts,
// notifications, social, ads, reports, rules, personalize, leader, settings
// and connectors families, opened through the application's routes on the
// stand-in: the module ids it tells the assistant it shows, or that it
// tells nothing. The table holds what each page's own description names; a
// page that registers another id, none where one is named, or one where
// none is named fails here.
#include "app/app_router.h"
#include "async_wait.h"
#include "bare_shell.h"
#include "demo_routes.h"
#include "fake_service_fixture.h"
#include "messages_pages/messages_fixture.h"
#include "pages/reports/reports_hub_page.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/auth_state.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/default_route_access.h"

#include <QCoreApplication>
#include <QUrl>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

struct PageCase
{
    const char *location;
    // In the snapshot's order; empty: the page tells nothing.
    QStringList modules;
};

// By family, in the order of their descriptions.
const QList<PageCase> &pageTable()
{
    static const QList<PageCase> table {
        // Office: tasks, calendar, team, goals, projects, notes, check-ins.
        { "/tasks", { "tasks.list" } },
        { "/tasks/task-1", { "tasks.detail" } },
        { "/calendar", { "calendar.events" } },
        { "/team", {} },
        { "/team/member/user-member", { "team.detail" } },
        { "/team/member/user-member/edit", {} },
        { "/goals", { "goals.list" } },
        { "/projects", {} },
        { "/notes", { "notes.list" } },
        { "/notes/note-voice", { "notes.detail" } },
        { "/routines", {} },
        // Contacts and the supporter network.
        { "/contacts", {} },
        { "/contacts/c-1", { "contacts.detail" } },
        { "/contacts/c-1/edit", {} },
        { "/contacts/new", {} },
        { "/contact-lists/new", {} },
        { "/contact-lists/l-1", { "contact_lists.detail" } },
        { "/associates", {} },
        { "/my-supporters", {} },
        { "/dunmir-card", {} },
        { "/support/enter", {} },
        { "/my-leaders", {} },
        // Messages, notifications, templates and broadcasts.
        { "/messaging", { "messaging.list" } },
        { "/messaging/t-mira?platform=instagram&pageId=ig-1&name=Mira", {} },
        { "/notifications", {} },
        { "/configurations/whatsapp-templates", {} },
        { "/configurations/voice-templates", {} },
        { "/broadcast/activity", {} },
        { "/broadcast/notifications", {} },
        { "/broadcast/saga/s1", { "broadcasts.detail" } },
        // Social presence, ads, updates and reviews.
        { "/your-activity", {} },
        { "/analytics", { "analytics.social" } },
        { "/ads", { "ads.list" } },
        { "/updates", { "updates.list" } },
        { "/updates/cu-3000?platform=news", { "updates.detail" } },
        { "/reviews", { "reviews.list" } },
        { "/reviews/google_business_profile/rv-1001", { "reviews.detail" } },
        // Reports and intelligence.
        { "/audit", { "audit.controls", "audit.reports" } },
        { "/audit/audit-1", { "audit.detail" } },
        { "/reports/by-subject", { "reports.subjects" } },
        { "/reports/by-goal", { "reports.goals" } },
        { "/reports/mentions", { "reports.mentions" } },
        { "/reports/social", { "reports.socialMedia" } },
        { "/reports/rep-h-w1", { "reports.detail" } },
        { "/mentions", { "mentions.dossier" } },
        { "/mentions/current", {} },
        { "/digests", {} },
        { "/digest/digest-1", { "digests.detail" } },
        // Rules, plans and watch lists.
        { "/decisions", { "decisions.list" } },
        { "/decisions/rule-price", { "decisions.detail" } },
        { "/decisions/rule-price/edit", {} },
        { "/strategies", { "strategies.list" } },
        { "/strategies/strat-lunch", { "strategies.detail" } },
        { "/sequences", {} },
        { "/input-streams", { "input-streams.list" } },
        { "/subjects", { "subjects.list" } },
        { "/profile/memory", {} },
        { "/pipeline", {} },
        // Personalize.
        { "/profile", {} },
        { "/profile/instructions/tweetCreationPrompt", {} },
        { "/profile/research-context", {} },
        { "/profile/what-i-make", {} },
        { "/profile/brand-kit", {} },
        { "/profile/help", {} },
        { "/profile/playbooks", {} },
        { "/profile/competitors", {} },
        { "/profile/competitors/cu-tasca", { "competitors.detail" } },
        { "/profile/track/news", {} },
        // Leader, settings and connectors.
        { "/unified-home/ccc", {} },
        { "/unified-home/profile", {} },
        { "/settings", {} },
        { "/settings/accounts", {} },
        { "/setup-hub", {} },
        { "/contact", {} },
    };
    return table;
}

class PageScreenContextsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installDemoRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        AuthState::instance().setAuthenticated(true);
        context.screenContext = &holder;
        router = bareShellRouter(context, host, access, &reports);
        // The pages navigate through the router itself.
        context.navigator = router.get();
        host.resize(1280, 900);
        host.show();
        ModalHost::instance().setWindow(&host);
    }
    void TearDown() override
    {
        router.reset();
        ModalHost::instance().resetForTesting();
        FakeServiceTest::TearDown();
    }

    // Whether the page or a widget of it holds the assistant's builder.
    bool pageHoldsTheBuilder(QWidget *page) const
    {
        if (holder.isOwner(page))
            return true;
        for (const QObject *child : page->findChildren<QObject *>())
            if (holder.isOwner(child))
                return true;
        return false;
    }

    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), nullptr, &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    // After the context: the session service, made for the context in a
    // test process's first test, installs itself as the session.
    DemoOwner owner;
    ActiveScreenContext holder;
    PageHost host;
    DefaultRouteAccess access { [] { return nullptr; }, [] { return 1280; } };
    ReportPagesSetup reports { .client = &DioClient::instance() };
    std::unique_ptr<AppRouter> router;
};

} // namespace

TEST_F(PageScreenContextsTest, EveryPageTellsTheAssistantTheModulesItsDescriptionNames)
{
    for (const PageCase &page : pageTable()) {
        const QString location = QString::fromLatin1(page.location);
        SCOPED_TRACE(page.location);
        router->go(location);
        // The page registers after its first frame; the one before it goes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_EQ(router->currentLocation(), location) << "the page opens, not another";
        QWidget *shown = router->currentPage();
        ASSERT_TRUE(shown);
        const QString path = QUrl(location).path();
        if (page.modules.isEmpty()) {
            EXPECT_FALSE(pageHoldsTheBuilder(shown)) << "a page whose description names no module registers none";
            EXPECT_FALSE(holder.snapshotForRoute(path).has_value());
            continue;
        }
        // A detail page tells nothing until its record is in, a list what
        // it holds once its rows are in.
        const QString expected = page.modules.join(QStringLiteral(", "));
        const auto told = [&] {
            QStringList modules;
            if (const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute(path))
                for (const ScreenSnapshotModule &module : snapshot->modules)
                    modules.append(module.moduleId);
            return modules.join(QStringLiteral(", "));
        };
        EXPECT_TRUE(waitUntil([&] { return told() == expected; })) << "told: " << told().toStdString();
        EXPECT_TRUE(pageHoldsTheBuilder(shown));
    }
}
