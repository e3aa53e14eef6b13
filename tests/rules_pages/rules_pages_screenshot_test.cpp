// Pictures of the rule and watch-list pages against the stand-in, light and
// dark, wide and narrow, under build/screenshots.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_screenshots.h"
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decision_edit_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/input_streams_page.h"
#include "pages/rules/strategies_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "pages/rules/subjects_page.h"
#include "recording_ui_seams.h"
#include "routes/rules_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each test names a picture, a way to build the page and a sign that it has its data. The shooting
// helper opens the windows, so this fixture keeps none.
class RulesPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installRulesRoutes(*service);
        // A picture must not catch a transition halfway.
        KitMotion::setAnimationsEnabled(false);
    }

    // `build` is a function so that the helper can make the page when it needs one. The pages
    // refer to the navigator and context of this call, so they must be gone before it returns.
    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        // Noon on a fixed day keeps words such as "Today" the same in every run. Designated
        // initialisers must keep the order in which PageContext declares its fields.
        const PageContext context { .session = AuthService::instance(),
            .modals = ModalHost::instance(),
            .refreshBus = EntityRefreshBus::instance(),
            .http = DioClient::instance(),
            .navigator = &navigator,
            .clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); },
            .composer = &composer,
            .screenContext = &screen };
        shootPageLightDarkWideNarrow(
            QStringLiteral("rules_") + name, [&] { return build(context); }, ready);
    }

    // Ready once the list holds an item, so an empty or failed list never is. The cast is
    // unchecked: `Page` must be the type that the builder beside it makes.
    template<typename Page> static bool listed(QWidget *page) { return !static_cast<Page *>(page)->items().isEmpty(); }

    // Members rather than locals of shoot(), so they outlive every page that was given their
    // address.
    FloatingComposerSession composer;
    ActiveScreenContext screen;
};

} // namespace

TEST_F(RulesPageScreenshots, Decisions)
{
    shoot(
        "decisions", [](const PageContext &context) { return new DecisionsPage(context); }, &listed<DecisionsPage>);
    // A detail page has no list to look at, so the loaded record is the sign that it can be drawn.
    shoot(
        "decision", [](const PageContext &context) { return new DecisionDetailPage(context, "rule-price"); },
        [](QWidget *page) { return static_cast<DecisionDetailPage *>(page)->decision() != nullptr; });
    // The form field stands for the loaded rule here: once the condition field exists, there is a
    // form to picture.
    shoot(
        "decision_edit", [](const PageContext &context) { return new DecisionEditPage(context, "rule-price"); },
        [](QWidget *page) { return page->findChild<QWidget *>("formField:condition") != nullptr; });
}

TEST_F(RulesPageScreenshots, Strategies)
{
    shoot(
        "strategies", [](const PageContext &context) { return new StrategiesPage(context, std::nullopt); },
        &listed<StrategiesPage>);
    shoot(
        "strategy", [](const PageContext &context) { return new StrategyDetailPage(context, "strat-lunch"); },
        [](QWidget *page) { return static_cast<StrategyDetailPage *>(page)->strategy() != nullptr; });
    // The same page as above with another strategy, so the picture gets a name of its own.
    shoot(
        "strategy_proposed", [](const PageContext &context) { return new StrategyDetailPage(context, "strat-waste"); },
        [](QWidget *page) { return static_cast<StrategyDetailPage *>(page)->strategy() != nullptr; });
}

TEST_F(RulesPageScreenshots, WatchList)
{
    shoot(
        "sources", [](const PageContext &context) { return new InputStreamsPage(context, std::nullopt); },
        &listed<InputStreamsPage>);
    shoot(
        "subjects", [](const PageContext &context) { return new SubjectsPage(context); }, &listed<SubjectsPage>);
}
