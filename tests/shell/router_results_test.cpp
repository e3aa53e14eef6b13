// Results between pages: a pushed page hands a value back to the page that
// pushed it, a page built by its caller is pushed and popped like a routed
// one, and a wizard's stack of steps pops in one go.
#include "app/app_router.h"
#include "state/auth_state.h"
#include "theme/ui/chrome/page_host.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

RouteDef page(QString pattern)
{
    RouteDef r;
    r.pattern = std::move(pattern);
    r.navigator = NavigatorId::Root;
    r.page = [](const RouteState &state) -> QWidget * { return new QLabel(state.location.text()); };
    return r;
}

struct RouterFixture
{
    RouterFixture()
    {
        AuthState::instance().setAuthenticated(true);
        AppRouter::Setup setup;
        for (const char *path : { "/dashboard", "/notes", "/notes/:id" })
            setup.routes.add(page(QString::fromLatin1(path)));
        setup.rootHost = &host;
        setup.notFoundFactory = [](const QString &location) -> QWidget * { return new QLabel(location); };
        router = std::make_unique<AppRouter>(std::move(setup));
        router->go(QStringLiteral("/notes"));
    }

    PageHost host;
    std::unique_ptr<AppRouter> router;
};

// Collects a task's value without blocking; the push resumes when the pushed
// page is popped.
struct Outcome
{
    std::optional<QVariant> value;
};

QCoro::Task<void> collect(QCoro::Task<QVariant> task, std::shared_ptr<Outcome> outcome)
{
    outcome->value = co_await std::move(task);
}

std::shared_ptr<Outcome> start(QCoro::Task<QVariant> task)
{
    auto outcome = std::make_shared<Outcome>();
    detachTask(collect(std::move(task), outcome), QCoreApplication::instance(), "collecting a push's result");
    return outcome;
}

} // namespace

TEST(RouterResults, PushForResultAnswersWithWhatThePageHandsBack)
{
    const struct
    {
        const char *name;
        std::function<void(RouterFixture &)> leave;
        QVariant expected;
    } cases[] = {
        { "popWith", [](RouterFixture &f) { f.router->popWith(QStringLiteral("saved")); }, QStringLiteral("saved") },
        { "plain pop", [](RouterFixture &f) { f.router->pop(); }, QVariant() },
        { "go elsewhere", [](RouterFixture &f) { f.router->go(QStringLiteral("/dashboard")); }, QVariant() },
        // The window closed with the page still up: the caller still hears
        // the end, with no value, instead of waiting for good.
        { "router destroyed", [](RouterFixture &f) { f.router.reset(); }, QVariant() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RouterFixture f;
        Navigator &navigator = *f.router;
        auto outcome = start(navigator.pushForResult(QStringLiteral("/notes/n1")));
        EXPECT_EQ(navigator.currentLocation(), "/notes/n1");
        EXPECT_FALSE(outcome->value);
        c.leave(f);
        QCoreApplication::processEvents();
        ASSERT_TRUE(outcome->value);
        EXPECT_EQ(*outcome->value, c.expected);
    }
}

TEST(RouterResults, BuiltPagesPushPopAndSurviveARefresh)
{
    RouterFixture f;
    Navigator &navigator = *f.router;
    QPointer<QLabel> built;
    auto outcome = start(navigator.pushPage(
        [&built] {
            built = new QLabel(QStringLiteral("step one"));
            return built.data();
        },
        QStringLiteral("/notes/wizard/one")));
    ASSERT_TRUE(built);
    EXPECT_EQ(f.router->currentPage(), built.data());
    EXPECT_EQ(navigator.currentLocation(), "/notes/wizard/one");

    // Not a route: a re-run of the redirects must not answer it with "not found".
    f.router->refresh();
    EXPECT_EQ(f.router->currentPage(), built.data());
    EXPECT_FALSE(f.router->showingNotFound());

    navigator.popWith(42);
    QCoreApplication::processEvents();
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->toInt(), 42);
    EXPECT_EQ(navigator.currentLocation(), "/notes");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(built) << "the router owns the page it was handed";
}

TEST(RouterResults, PopWhileTakesAWizardsStepsOnly)
{
    RouterFixture f;
    Navigator &navigator = *f.router;
    navigator.push(QStringLiteral("/notes/n1"));
    std::vector<std::shared_ptr<Outcome>> steps;
    for (const char *step : { "/notes/n1/wizard/a", "/notes/n1/wizard/b", "/notes/n1/wizard/c" })
        steps.push_back(start(
            navigator.pushPage([step] { return new QLabel(QString::fromLatin1(step)); }, QString::fromLatin1(step))));
    navigator.popWhile([](const QString &location) { return location.contains(QStringLiteral("/wizard/")); });
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator.currentLocation(), "/notes/n1");
    for (const auto &step : steps)
        EXPECT_TRUE(step->value);
    EXPECT_TRUE(navigator.canPop());

    // Never below the first page.
    navigator.popWhile([](const QString &) { return true; });
    EXPECT_EQ(navigator.currentLocation(), "/notes");
    EXPECT_FALSE(navigator.canPop());
}
