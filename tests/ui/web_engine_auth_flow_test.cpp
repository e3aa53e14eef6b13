// The real embedded-browser sign-in, loaded from its plugin in the build tree
// on first use, against the stand-in service: the provider page redirects to
// the callback scheme and the flow hands back exactly that URL; a closed
// window and a time-out are told apart; a missing plugin fails the sign-in
// with the text the sign-in page shows, and loads nothing.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/auth/login_screen.h"
#include "platform/ui/on_demand_web_auth_flow.h"
#include "process_maps.h"
#include "testing/build_tree_plugins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testsupport;

namespace {
QWidget *signInWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("webSignInWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}
} // namespace

class WebEngineAuthFlowTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        service->route(fake::Host::Auth, "GET", "/oauth/twitter", [](const fake::Request &r) {
            fake::Response redirect = fake::Response::empty(302);
            redirect.headers.append({ "Location",
                "velmorin-auth://callback?state=" + r.query.queryItemValue("state").toUtf8() + "&access_token=a1" });
            return redirect;
        });
        service->route(fake::Host::Auth, "GET", "/oauth/slow", [](const fake::Request &) {
            return fake::Response::text("<html><body>Sign in</body></html>", 200, "text/html");
        });
    }

    OnDemandWebAuthFlow flow { { QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) } };
};

// Runs first in this binary: nothing has loaded the engine before.
TEST_F(WebEngineAuthFlowTest, MissingPluginFailsWithTheSignInPagesTextAndLoadsNothing)
{
    QTemporaryDir empty;
    QTemporaryDir broken;
    QFile fake(QDir(broken.path()).filePath("libclient_web_engine_auth.so"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();

    struct Case
    {
        const char *name;
        QString folder;
    };
    // The engine stays mapped once the real plugin loaded it: only a process
    // in which no earlier test signed in through it can show that a failed
    // load maps nothing.
    const bool engineMappedAtStart = libraryMapped("libQt6WebEngineCore");
    const Case cases[] = { { "no file", empty.path() }, { "not a library", broken.path() } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OnDemandWebAuthFlow missing({ c.folder });
        missing.resetSession(); // nothing to forget yet, and no crash
        const WebAuthResult result = await(missing.authenticate(
            QUrl(service->baseUrl(fake::Host::Auth) + "/oauth/twitter"), "velmorin-auth", std::chrono::seconds(5)));
        EXPECT_EQ(result.outcome, WebAuthResult::Outcome::Failed);
        EXPECT_FALSE(missing.isLoaded());
        EXPECT_FALSE(missing.loadError().isEmpty());
        // What the sign-in page makes of the failure the sign-in raises.
        const std::optional<QString> shown
            = loginFailureText(std::make_exception_ptr(std::runtime_error(result.error.toStdString())));
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(shown->startsWith("Sign-in with this provider is unavailable")) << shown->toStdString();
    }
    if (!engineMappedAtStart)
        EXPECT_FALSE(libraryMapped("libQt6WebEngineCore"));
    EXPECT_EQ(signInWindow(), nullptr);
}

TEST_F(WebEngineAuthFlowTest, RedirectToTheCallbackSchemeCompletesWithItsUrl)
{
    const QUrl start(service->baseUrl(fake::Host::Auth) + "/oauth/twitter?state=s123");
    const WebAuthResult result
        = await(flow.authenticate(start, "velmorin-auth", std::chrono::seconds(30)), std::chrono::seconds(40));
    ASSERT_EQ(result.outcome, WebAuthResult::Outcome::Callback) << result.error.toStdString();
    EXPECT_EQ(result.callbackUrl.scheme(), "velmorin-auth");
    EXPECT_EQ(QUrlQuery(result.callbackUrl).queryItemValue("state"), "s123");
    EXPECT_EQ(QUrlQuery(result.callbackUrl).queryItemValue("access_token"), "a1");
    // The engine came with the plugin, on demand.
    EXPECT_TRUE(flow.isLoaded());
    EXPECT_TRUE(libraryMapped("libQt6WebEngineCore"));
}

TEST_F(WebEngineAuthFlowTest, ClosedWindowAndTimeOutAreReportedApart)
{
    const QUrl page(service->baseUrl(fake::Host::Auth) + "/oauth/slow");

    auto closing = flow.authenticate(page, "velmorin-auth", std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([] { return signInWindow() != nullptr; }));
    signInWindow()->close();
    EXPECT_EQ(await(std::move(closing)).outcome, WebAuthResult::Outcome::ClosedByUser);

    const WebAuthResult timedOut = await(flow.authenticate(page, "velmorin-auth", std::chrono::milliseconds(300)));
    EXPECT_EQ(timedOut.outcome, WebAuthResult::Outcome::TimedOut);
}
