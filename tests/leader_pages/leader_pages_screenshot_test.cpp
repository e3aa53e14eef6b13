/*
 * Takes pictures of the settings, setup, command center, leader profile and mobile home pages with
 * made-up data. Each shootPageLightDarkWideNarrow call gets a picture name, a lambda that makes a
 * new page and a lambda that reads from the page whether it is ready. Routes and view models have
 * to be in place before that call, because the page's requests go to them. Objects handed to a
 * page by address belong to the test or the fixture, so they are still there while the pages are
 * in use.
 */
#include "leader_fixture.h"
#include "page_screenshots.h"
#include "pages/leader/command_center_page.h"
#include "pages/leader/leader_card.h"
#include "pages/leader/leader_profile_page.h"
#include "pages/leader/mobile_home_page.h"
#include "pages/settings/contact_form.h"
#include "pages/settings/diagnostics_pages.h"
#include "pages/settings/notifications_settings_page.h"
#include "pages/settings/personal_settings_pages.h"
#include "pages/settings/setup_hub_page.h"
#include "routes/analytics_routes.h"
#include "routes/chat_routes.h"
#include "routes/digest_routes.h"
#include "routes/home_routes.h"
#include "routes/reports_routes.h"
#include "routes/rules_routes.h"
#include "routes/work_routes.h"
#include "services/cache/data_cache.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "services/menu_counts_bus.h"
#include "theme/theme_provider.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"
#include "widgets/competitors/competitors_section.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// Adds nothing to the fixture; the separate class gives these tests a suite name of their own, so
// a test filter can run or leave out the pictures as a group.
class LeaderPagesScreenshots : public LeaderPagesTest
{
};

TEST_F(LeaderPagesScreenshots, NotificationPreferences)
{
    // The page counts as ready once the evening time control exists, so no picture is taken of a
    // page that has not built its digest rows.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_notifications"), [this] { return new NotificationsSettingsPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("digestTime:evening")) != nullptr; });
}

TEST_F(LeaderPagesScreenshots, SettingsMenuPrivacyAndTheme)
{
    // findChild searches the whole tree, so a single row tile at any depth is enough. The three
    // pages below that share this check need no more exact sign.
    const auto hasRows
        = [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("listRowTile")) != nullptr; };
    // Lives for the whole test, because the lambdas below capture it by reference and the pages
    // keep to its address.
    ThemeProvider theme;
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_settings_menu"), [this] { return new SettingsPage(context); }, hasRows);
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_privacy_compact"),
        [this, &theme] { return new PrivacySettingsPage(context, &theme, false); }, hasRows);
    // Differs from the compact shot only in the last argument. Rows are there in the compact form
    // too, so the check asks for the new password field, which tells that the expanded part has
    // been built.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_privacy_expanded"),
        [this, &theme] { return new PrivacySettingsPage(context, &theme, true); },
        [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("formField:newPassword")) != nullptr; });
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_theme"), [this, &theme] { return new ThemeSettingsPage(context, &theme); }, hasRows);
}

TEST_F(LeaderPagesScreenshots, ContactDiagnosticsAndCopyIds)
{
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_settings_contact"), [this] { return new SettingsContactPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("contactSubmit")) != nullptr; });
    // The second argument answers 1280 at every call, so the width the page is told does not
    // follow the size it is pictured at.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_contact_public"), [this] { return new ContactUsPage(context, [] { return 1280; }); },
        [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("contactSubmit")) != nullptr; });
    const auto hasRows
        = [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("listRowTile")) != nullptr; };
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_diagnostics"), [this] { return new DiagnosticsSettingsPage(context, nullptr, nullptr); },
        hasRows);
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_copy_ids"),
        [this] {
            // The version label is a fixed text, which keeps the picture the same from one build
            // of the app to the next.
            return new CopyIdsPage(context, nullptr, DiagnosticsActions::defaultDependencies(DioClient::instance()),
                [] { return QStringLiteral("v3.14.0 (412)"); });
        },
        hasRows);
}

TEST_F(LeaderPagesScreenshots, SetupHub)
{
    fake::installHomeRoutes(*service);
    // The pages share the fixture's counts bus. A count fetch that outlasts the pictures is waited
    // for in the fixture's TearDown.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_setup_hub"), [this] { return new MobileSetupPage(context, counts); },
        [](QWidget *page) {
            // Several tiles carry the same object name, so findChild could return the wrong one.
            // The accessible name picks the tile, and isVisibleTo leaves out one that exists but
            // is hidden inside the page.
            for (QWidget *tile : page->findChildren<QWidget *>(QStringLiteral("listRowTile")))
                if (tile->accessibleName() == QLatin1String("YouTube") && tile->isVisibleTo(page))
                    return true;
            return false;
        });
}

TEST_F(LeaderPagesScreenshots, CommandCenter)
{
    // The page draws on several parts of the service at once, so the routes of each are installed
    // before the first page is built.
    fake::installChatRoutes(*service);
    fake::installAnalyticsRoutes(*service);
    fake::installReportsRoutes(*service);
    fake::installDigestRoutes(*service);
    fake::installHomeRoutes(*service);
    ThemeProvider theme;
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_command_center"),
        [this, &theme] {
            // A new setup for each page made; it holds only addresses, of the theme local to this
            // test and of the fixture's counts.
            CommandCenterSetup setup;
            setup.theme = &theme;
            setup.counts = &counts;
            return new CommandCenterPage(context, setup);
        },
        [](QWidget *page) {
            // The cast is valid because the lambda above makes no other type. Conversations, audit
            // and digest load separately, and one that is still loading holds the picture back.
            auto *center = static_cast<CommandCenterPage *>(page);
            return !center->isLoadingConversations() && !center->isLoadingAudit() && !center->digest()->isLoading();
        });
}

TEST_F(LeaderPagesScreenshots, LeaderProfile)
{
    // The cache is shared by the whole process. Emptying it here keeps a profile stored by an
    // earlier test out of the picture, and emptying it again at the end keeps this one out of
    // later tests.
    DataCache::resetForTesting();
    fake::installRulesRoutes(*service);
    fake::installWorkRoutes(*service);
    // The research text is 212 characters long, past the 200 at which
    // LeaderProfilePage::researchPreview cuts and adds its dots.
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/profile"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "user",
            QJsonObject { { "id", "user-owner" }, { "name", "Ada Owner" },
                { "introduction", "Councillor for the harbour district since 2021." },
                { "researchContext",
                    "Ada grew up on Quay Street and worked eleven years as a ferry engineer before standing for the "
                    "council. Her casework is mostly housing repairs and the ferry timetable; she chairs the night "
                    "market licensing panel." } } } });
    });
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_profile"),
        [this] { return new LeaderProfilePage(context, { .team = {}, .windowWidth = {} }); },
        [](QWidget *page) {
            // The competitors section is looked up anew at each check and may not be there yet; a
            // null pointer counts as not ready and is tested before it is used.
            auto *profile = static_cast<LeaderProfilePage *>(page);
            auto *competitors = page->findChild<CompetitorsSection *>(QStringLiteral("profileCompetitors"));
            return !profile->isLoading() && !profile->isLoadingDecisions() && competitors && !competitors->isLoading();
        });
    DataCache::resetForTesting();
}

TEST_F(LeaderPagesScreenshots, LeaderCards)
{
    // The cards are no page of their own, so a plain widget with a column holds them. The layout
    // makes that widget their parent, and deleting it deletes both cards.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_cards"),
        [this] {
            auto *page = new QWidget;
            auto *column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(12);
            // The long address and introduction show how the card copes with text that does not
            // fit on one line of a narrow window.
            column->addWidget(new LeaderCard(context,
                QJsonObject { { "leader",
                                  QJsonObject { { "id", "leader-ada" }, { "name", "Ada Owner" },
                                      { "email", "ada.owner.harbour-district-council@example.com" },
                                      { "introduction",
                                          "Councillor for the harbour district since 2021; runs the weekly night "
                                          "market residents' forum and answers residents by voice note every "
                                          "Sunday evening, ferry timetable questions first." } } },
                    { "createdAt", "2025-12-20T09:00:00" } },
                [] {}));
            // The short counterpart, without an introduction. Against the fixture's clock, 7:30 on
            // 5 March 2026, this leader was added ninety minutes ago and the one above 75 calendar
            // days ago.
            column->addWidget(new LeaderCard(context,
                QJsonObject { { "leader",
                                  QJsonObject { { "id", "leader-ben" }, { "name", "Ben Marsh" },
                                      { "email", "ben@example.com" } } },
                    { "createdAt", "2026-03-05T06:00:00" } },
                [] {}));
            // The stretch takes up the spare height, so the cards stay at the top instead of being
            // spread over the page.
            column->addStretch(1);
            return page;
        },
        [](QWidget *) { return true; });
}

TEST_F(LeaderPagesScreenshots, MobileHomeCardsAndEmpty)
{
    QList<HomeWidget> cards;
    HomeWidget brief;
    brief.id = QStringLiteral("digest_latest");
    brief.title = QStringLiteral("Your morning brief is ready");
    brief.subtitle = QStringLiteral("3 mentions overnight");
    brief.description = QStringLiteral("Two regional papers quoted your speech; one asks for a follow-up.");
    brief.actionLabel = QStringLiteral("Open brief");
    brief.actionRoute = QStringLiteral("/digest/latest");
    cards << brief;
    // Starts as a copy, so subtitle, description and action are those of the brief; only id, type
    // and title are set apart.
    HomeWidget alert = brief;
    alert.id = QStringLiteral("decisions_pending");
    alert.type = WidgetType::alert;
    alert.title = QStringLiteral("2 decisions wait for you");
    cards << alert;
    const auto home = [this](QList<HomeWidget> shown) {
        MobileHomeSetup setup;
        // The captured list is const inside the lambda, so a local copy is what co_return hands
        // over, and the captured one stays whole for a further load. The bool is ignored: each
        // load gives the same cards.
        setup.widgets.load = [shown](bool) -> QCoro::Task<QList<HomeWidget>> {
            QList<HomeWidget> answer = shown;
            co_return answer;
        };
        return new MobileHomePage(context, std::move(setup));
    };
    const auto settled = [](QWidget *page) { return !static_cast<MobileHomePage *>(page)->isLoadingWidgets(); };
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_mobile_home_cards"), [&] { return home(cards); }, settled);
    // An empty list is a finished load too, so the same check serves for the page without cards.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_mobile_home_empty"), [&] { return home({}); }, settled);
    // A member of two teams: the team pill in place of the greeting.
    TeamContextViewModel team(AuthService::instance());
    QList<SessionTeamMembership> teams;
    // One text serves as leader id, operator id and shown name; the two texts differ, so the
    // memberships stay distinct.
    for (const char *name : { "Lena Leader", "Marco Rossi" }) {
        SessionTeamMembership membership;
        membership.leaderId = membership.operatorId = QLatin1String(name);
        membership.leaderName = QLatin1String(name);
        teams.append(membership);
    }
    team.setAvailableTeams(teams);
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_mobile_home_member"),
        [&] {
            MobileHomeSetup setup;
            setup.hasTeamMemberships = true;
            setup.team = &team;
            setup.widgets.load = [cards](bool) -> QCoro::Task<QList<HomeWidget>> {
                QList<HomeWidget> answer = cards;
                co_return answer;
            };
            return new MobileHomePage(context, std::move(setup));
        },
        settled);
}

TEST_F(LeaderPagesScreenshots, MobileHomeConversationWithItsPanel)
{
    // The id from the address is repeated in the conversation and in its message, so the answer
    // fits whichever conversation is asked for.
    service->route(fake::Host::Api, "GET", QStringLiteral("/conversations/:id"), [](const fake::Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        return fake::Response::json(QJsonObject { { "id", id },
            { "messages",
                QJsonArray { QJsonObject { { "id", "m0" }, { "conversationId", id },
                    { "content", "Draft a reply to the ferry timetable question\nfor Sunday" },
                    { "direction", "OUTBOUND" }, { "status", "ACTIVE" },
                    { "createdAt", "2026-03-05T07:00:00.000Z" } } } },
            { "totalMessages", 1 } });
    });
    // The header reads "Chat" until the conversation gives it another title, so a changed title is
    // the sign that the answer has arrived.
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_mobile_home_conversation"),
        [this] {
            MobileHomeSetup setup;
            setup.conversationId = QStringLiteral("conv-ferry");
            setup.makeChat = [](const QString &id, QWidget *parent) {
                auto *chat = new QLabel(QStringLiteral("The conversation's messages show here."), parent);
                chat->setAlignment(Qt::AlignCenter);
                // Inside this lambda the name means the chat service, not the fixture's fake one.
                // The label is its parent, so it goes when the label goes.
                auto *service = new ChatService(DioClient::instance(), chat);
                detachTask(service->initializeConversation(id), service, "loading the pictured chat");
                return static_cast<QWidget *>(chat);
            };
            auto *page = new MobileHomePage(context, std::move(setup));
            // Called once on each new page, before it is handed over for its picture, so the
            // panel's state is the same in all of them.
            page->toggleInfo();
            return page;
        },
        [](QWidget *page) { return static_cast<MobileHomePage *>(page)->headerTitle() != QLatin1String("Chat"); });
}

} // namespace
