// Writes the walk's spine pages in light and dark, compact (700 px) and wide
// (1280 px), for a person to look at: build/screenshots/spine_*.png.
#include "async_wait.h"
#include "onboarding_pages/scripted_onboarding_http.h"
#include "pages/onboarding_v2/module_picker_page.h"
#include "pages/onboarding_v2/onboarding_complete_page.h"
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"
#include "pages/onboarding_v2/onboarding_walker_page.h"
#include "pages/onboarding_v2/onboarding_welcome_page.h"
#include "providers/vertical_onboarding_provider.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// One look in which the pages are drawn. The suffix ends the file name of each picture, so it must
// differ between entries; two equal suffixes would make the later picture overwrite the earlier
// one.
struct Shot
{
    bool dark;
    int width;
    const char *suffix;
};
// Both themes at both widths, so each page built once per pass leaves four files, and the welcome
// page, built for a new and a returning user, leaves eight.
constexpr Shot kShots[] = { { false, 700, "light_compact" }, { true, 700, "dark_compact" },
    { false, 1280, "light_wide" }, { true, 1280, "dark_wide" } };

// The ASSERT macros need a void function and return from this one alone: a window that is not
// exposed marks the test failed, but the caller still goes on to the next page. The widget must
// already have its size, because nothing here sets it.
void save(QWidget &widget, const QString &name)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // Work that was posted while the window appeared, such as layout requests, needs turns of the
    // event loop before the grab; without them the picture could show an unfinished layout.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(testsupport::screenshotPath(name)));
}

// A walk three steps into nine, standing on a single-select question. The persona is set and the
// step is an ordinary module, so the walker draws it in place instead of moving to another page.
// The module picker's client answers with the same state.
QByteArray inlineState()
{
    const QJsonObject state { { "progress", QJsonObject { { "completed", 3 }, { "total", 9 } } },
        { "personaSet", true },
        { "currentSubstep",
            QJsonObject { { "kind", "module" }, { "moduleId", "business-basics" }, { "substepId", "service-style" },
                { "answerType", "single-select" }, { "title", "How do guests usually find you?" },
                { "description", "Pick the one that brings in most of your covers." },
                { "config",
                    QJsonObject { { "options",
                        QJsonArray { "They walk past and come in", "They search for somewhere nearby",
                            "They see us on Instagram" } } } } } } };
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

// The least a walker needs to open: an empty connector list and the inline step. A test block can
// add replies or hold one of these afterwards, because it keeps the shared pointer that the page's
// client also uses.
std::shared_ptr<ScriptedOnboardingHttp> walkerHttp()
{
    auto http = std::make_shared<ScriptedOnboardingHttp>();
    http->answer("GET /onboarding/ingestion-status", R"({"connectors":[]})");
    http->answer("GET /onboarding/state", inlineState());
    return http;
}

// The role is handed in as a callback with a fixed id, so the pictures do not depend on a role
// picked in an earlier page.
std::unique_ptr<OnboardingWalkerPage> walker(const std::shared_ptr<ScriptedOnboardingHttp> &http)
{
    OnboardingWalkerPageParams params;
    params.api = std::make_shared<OnboardingWalkerApi>(http);
    params.pickedRole = [] { return findRoleById(QStringLiteral("restaurant-chain")); };
    return std::make_unique<OnboardingWalkerPage>(DioClient::instance(), std::move(params));
}

// Turns a plain value into the task type that the welcome page's sources return. The value is
// taken by copy or move, so the coroutine frame owns it and a caller's local list may go out of
// scope before the task is read.
template<typename T> QCoro::Task<T> ready(T value)
{
    co_return value;
}

// Each page lives in its own block, so it is destroyed before the next one is built and two pages
// never compete for the same pass. The theme controller and its provider stay alive around all of
// them.
TEST(SpinePagesScreenshot, WalkerWelcomePersonaPickerInvitesAndCompletion)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    // A grab catches one instant, so a running transition would leave a half-faded picture that
    // differs between runs.
    KitMotion::setAnimationsEnabled(false);
    VerticalOnboardingProvider vertical;
    for (const Shot &shot : kShots) {
        // The theme is switched before the pages of this pass are built, so they are constructed
        // under the colours they are drawn in.
        controller.apply(shot.dark);
        const QString suffix = QString::fromLatin1(shot.suffix);
        {
            auto http = walkerHttp();
            // With the state reply held back the walker cannot leave its loading view, which makes
            // that short moment stable enough to draw. The hold has to be in place before the page
            // is built, and it is released while page and client still exist.
            const auto held = http->hold("GET /onboarding/state");
            auto page = walker(http);
            page->resize(shot.width, 860);
            save(*page, "spine_walker_loading_" + suffix);
            held->release();
        }
        {
            auto http = walkerHttp();
            auto page = walker(http);
            page->resize(shot.width, 860);
            // The state arrives asynchronously; a grab before this point could show the loading
            // view under the name of the inline one.
            ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::substep; }));
            save(*page, "spine_walker_inline_" + suffix);
            // The path joins the module and substep ids from inlineState, business-basics and
            // service-style. The 500 turns the commit below into the error view.
            http->answer("POST /onboarding/substep/business-basics/service-style/commit", "{}", 500);
            page->handleCommit(SubstepResult { OrderedJson::object() });
            ASSERT_TRUE(waitUntil([&] { return page->view() == OnboardingWalkerPage::View::error; }));
            save(*page, "spine_walker_error_" + suffix);
        }
        // A new user has an empty profile and no connections, a returning one has a name, an
        // introduction and one connected account; the two runs write files with different names.
        for (const bool returning : { false, true }) {
            OnboardingWelcomePage::Sources sources;
            sources.api = std::make_shared<OnboardingWalkerApi>(std::make_shared<ScriptedOnboardingHttp>());
            sources.profile = [returning]() {
                return ready(returning ? QJsonObject { { "name", "Maya Iyer" },
                                 { "introduction",
                                     "Maya Iyer - I run Harbour Street Kitchen, a 40-seat "
                                     "bistro by the harbour." } }
                                       : QJsonObject {});
            };
            sources.connections = [returning]() {
                QList<OAuthConnection> list;
                if (returning)
                    list.append(OAuthConnection { QStringLiteral("twitter"), true, false });
                return ready(list);
            };
            OnboardingWelcomePage page(DioClient::instance(), std::move(sources));
            page.resize(shot.width, 860);
            ASSERT_TRUE(waitUntil([&] { return !page.isLoading(); }));
            save(page, QStringLiteral("spine_welcome_") + (returning ? "returning_" : "new_") + suffix);
        }
        {
            OnboardingPersonaPickPage::Params params;
            params.vertical = &vertical;
            params.api = std::make_shared<OnboardingWalkerApi>(std::make_shared<ScriptedOnboardingHttp>());
            OnboardingPersonaPickPage page(DioClient::instance(), std::move(params));
            page.resize(shot.width, 1100);
            page.chooseAccountType(OnboardingPersonaPickPage::AccountType::business);
            // Roles are listed per account type, so the type is chosen first and the role is taken
            // from that type's own list.
            page.pickRole(
                OnboardingPersonaPickPage::rolesFor(OnboardingPersonaPickPage::AccountType::business).first());
            save(page, "spine_persona_pick_" + suffix);
        }
        {
            // One scripted client stands behind both of the page's walker clients. Two of the four
            // entries carry defaultChecked and the entries span three outcome groups, so checked
            // and unchecked rows appear in one picture.
            auto catalog = std::make_shared<ScriptedOnboardingHttp>();
            catalog->answer("POST /onboarding/substep/module-picker/picker/generate",
                R"({"entries":[
                {"id":"reviews","displayName":"Review replies","userFacingDescription":"I draft replies to every new review.","defaultChecked":true,"outcomeGroup":"listening"},
                {"id":"mentions","displayName":"Mentions of you","userFacingDescription":"I watch the local press and social posts for your name.","outcomeGroup":"listening"},
                {"id":"post-drafts","displayName":"Post drafts","userFacingDescription":"Three posts a week in your voice, ready for a yes.","defaultChecked":true,"outcomeGroup":"presence"},
                {"id":"weekly-numbers","displayName":"Weekly numbers","userFacingDescription":"Your week in one message every Monday morning.","outcomeGroup":"business"}]})");
            catalog->answer("GET /onboarding/state", inlineState());
            ModulePickerPage page(DioClient::instance(), std::make_shared<OnboardingWalkerApi>(catalog),
                std::make_shared<OnboardingWalkerApi>(catalog));
            page.resize(shot.width, 900);
            save(page, "spine_module_picker_" + suffix);
        }
        {
            TeamInvitesPage page(DioClient::instance());
            page.resize(shot.width, 760);
            save(page, "spine_team_invites_" + suffix);
        }
        {
            WalkerCompletion completion;
            completion.modulesActivated = { "Review replies", "Post drafts" };
            completion.mandatesCount = 4;
            completion.subjectsCount = 3;
            completion.streamsCount = 5;
            completion.connectionsCount = 2;
            // Five past seven on the next local day, sent as UTC text. Counting from the current
            // date keeps the briefing ahead of the day on which the pictures are made.
            completion.firstBriefingAt
                = QDateTime(QDate::currentDate().addDays(1), QTime(7, 5)).toUTC().toString(Qt::ISODate);
            OnboardingCompletePage page(completion);
            page.resize(shot.width, 860);
            save(page, "spine_complete_" + suffix);
        }
    }
}

} // namespace
