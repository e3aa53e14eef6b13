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
#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/auth_state.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/skeletons.h"
#include "utils/default_route_access.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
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

// What a page does on F5 and when its reads fail, by the words of its own
// description: whether F5 reads the page again (a pull), and the failure's
// title in the page's own words, or its first words where the page puts
// the service's message after them. Pages whose description names neither
// are not listed.
struct ReloadCase
{
    const char *location;
    bool pulls;
    // None: the description names no words of the page's own.
    const char *failure;
};

const QList<ReloadCase> &reloadTable()
{
    static const QList<ReloadCase> table {
        // Office.
        { "/tasks", true, "Failed to load tasks" },
        { "/tasks/task-1", true, "Failed to load task." },
        { "/calendar", true, "Failed to load events" },
        { "/team", true, nullptr },
        { "/team/member/user-member", true, "Failed to load member details" },
        { "/projects", false, "I couldn't load your projects" },
        { "/notes", true, nullptr },
        { "/routines", true, "I couldn't load your check-ins" },
        // Contacts and the supporter network.
        { "/contacts", true, nullptr },
        { "/contacts/c-1", true, "Failed to load contact" },
        { "/contact-lists/l-1", false, "Failed to load list" },
        { "/my-supporters", true, "Failed to load supporters" },
        { "/my-leaders", true, "Failed to load leaders" },
        // Messages and broadcasts.
        { "/messaging", true, "Failed to load accounts" },
        { "/configurations/whatsapp-templates", true, "I had trouble loading your templates. Please try again." },
        { "/broadcast/activity", true, "Failed to load broadcasts" },
        { "/broadcast/notifications", true, "Failed to load pending actions" },
        { "/broadcast/saga/s1", false, "Failed to load broadcast details" },
        // Social presence, ads and updates.
        { "/your-activity", true, "Failed to load accounts" },
        { "/analytics", true, "Failed to load social analytics" },
        // The ads page shows the window's one ads model, which a page before it
        // in this walk has read already: its failure is not seen here.
        { "/ads", false, nullptr },
        { "/updates", true, "Failed to load updates" },
        // Reports.
        { "/reports/by-subject", false, "I couldn't load your reports." },
        { "/reports/rep-h-w1", false, "I couldn't load this report." },
        { "/mentions/current", true, "I couldn't load your mentions." },
        { "/digests", true, nullptr },
        // Rules, plans and watch lists.
        { "/decisions", true, "I had trouble loading " },
        { "/strategies", true, nullptr },
        { "/strategies/strat-lunch", false, "I had trouble loading this strategy" },
        { "/sequences", true, "I couldn't load your follow-up plans" },
        { "/input-streams", true, "I couldn't load your sources" },
        // Its repository answers an empty list when both of its reads fail.
        { "/subjects", true, nullptr },
        { "/profile/memory", true, nullptr },
        { "/pipeline", true, "I couldn't load your pipeline" },
        // Personalize.
        { "/profile", false, "Failed to load profile data" },
        { "/profile/brand-kit", true, "Could not load your brand kits. Pull down to try again." },
        { "/profile/playbooks/library", true, "Could not load the playbook library. Tap to retry." },
        { "/profile/playbooks/library/restaurant-footfall", true, "Couldn't load this playbook. Try again." },
        { "/profile/competitors/cu-tasca", false, "Could not load competitor" },
        { "/profile/track/news", true, nullptr },
        // Leader, settings and connectors.
        { "/settings/notifications", false, "I had trouble loading your notification settings" },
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

    // Opens the location through the router, up to its first frame.
    QWidget *open(const QString &location)
    {
        router->go(location);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return router->currentLocation() == location ? router->currentPage() : nullptr;
    }
    int reads() const
    {
        int count = 0;
        for (const fake::Request &request : service->requests())
            count += request.method == "GET" ? 1 : 0;
        return count;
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

// Every read failing shows the failure in the page's own words (on the
// page's first opening, before anything it keeps was read); then F5 on a
// page that pulls reads it again, as the user's key does (it goes to the
// widget that has the focus, inside the page's scrolled view).
TEST_F(PageScreenContextsTest, EveryPageReadsAgainOnF5AndFailsInItsOwnWords)
{
    // PAGE_TABLE_ONLY=/tasks,/notes runs those rows alone.
    const QString only = qEnvironmentVariable("PAGE_TABLE_ONLY");
    for (const ReloadCase &page : reloadTable()) {
        if (!only.isEmpty() && !only.split(u',').contains(QString::fromLatin1(page.location)))
            continue;
        const QString location = QString::fromLatin1(page.location);
        SCOPED_TRACE(page.location);
        if (page.failure) {
            const QString words = QString::fromUtf8(page.failure);
            // As on a first visit: nothing kept from an earlier read.
            DataCache::clearAll();
            for (const fake::Host host : { fake::Host::Api, fake::Host::Sm })
                service->fault(host, "GET", QStringLiteral("*"), fake::Fault { .status = 500, .times = -1 });
            QWidget *failed = open(location);
            ASSERT_TRUE(failed);
            const auto shownFailure = [&] {
                for (const FriendlyErrorView *view : failed->findChildren<FriendlyErrorView *>())
                    if (view->isVisible() && view->error().title.startsWith(words))
                        return true;
                for (const ElegantLabel *label : failed->findChildren<ElegantLabel *>())
                    if (label->isVisible() && label->text().startsWith(words))
                        return true;
                return false;
            };
            const auto shownWords = [&] {
                QStringList texts;
                for (const FriendlyErrorView *view : failed->findChildren<FriendlyErrorView *>())
                    if (view->isVisible())
                        texts.append(QStringLiteral("[error] ") + view->error().title);
                for (const ElegantLabel *label : failed->findChildren<ElegantLabel *>())
                    if (label->isVisible())
                        texts.append(label->text());
                return texts.join(QStringLiteral(" | ")).toStdString();
            };
            EXPECT_TRUE(waitUntil(shownFailure))
                << "the failure reads: " << words.toStdString() << "; shown: " << shownWords();
            service->clearFaults();
        }
        // Then on the stand-in's answers, from another page.
        router->go(QStringLiteral("/settings"));
        QWidget *shown = open(location);
        ASSERT_TRUE(shown) << "the page opens, not another";
        // Settled: every reply sent and nothing of the page still loading.
        EXPECT_TRUE(waitUntil([&] {
            if (service->repliesSent() != int(service->requests().size()))
                return false;
            for (const QWidget *loading : shown->findChildren<QWidget *>())
                if (loading->isVisible()
                    && (qobject_cast<const ShimmerLoader *>(loading) || qobject_cast<const CircularLoader *>(loading)
                        || qobject_cast<const SkeletonColumn *>(loading)))
                    return false;
            return true;
        }));
        if (page.pulls) {
            // A pull keeps its spinner on the widget it watches.
            QPointer<QWidget> spinner;
            EXPECT_TRUE(waitUntil([&] {
                for (QWidget *candidate : shown->findChildren<QWidget *>(QStringLiteral("pullToRefreshSpinner")))
                    if (candidate->parentWidget() && candidate->parentWidget()->isVisible())
                        spinner = candidate;
                return spinner != nullptr;
            })) << "the page has a pull";
            if (spinner) {
                QWidget *target = spinner->parentWidget();
                target->setFocus();
                const int before = reads();
                // Pressed again while nothing came of it: a read still on its
                // way when the page looked settled keeps the pull busy.
                EXPECT_TRUE(waitUntil([&] {
                    if (reads() > before)
                        return true;
                    if (spinner && !spinner->isVisible())
                        QTest::keyClick(target, Qt::Key_F5);
                    return false;
                })) << "F5 reads the page again";
                EXPECT_TRUE(waitUntil([&] { return !spinner || !spinner->isVisible(); }));
            }
        }
    }
}
