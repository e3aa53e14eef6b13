// The welcome page's introduction field: it takes the keyboard when the
// page's content appears, and keeps it while the page rebuilds around it.
// Its account tiles during a demonstration run say why they cannot connect.
#include "async_wait.h"
#include "onboarding_pages/scripted_onboarding_http.h"
#include "pages/onboarding_v2/onboarding_welcome_page.h"
#include "pages/onboarding_v2/widgets/onboarding_step_scaffold.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "services/onboarding/simulated/simulated_onboarding_http.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

QCoro::Task<QJsonObject> welcomeProfile(QJsonObject profile)
{
    co_return profile;
}

QCoro::Task<QList<OAuthConnection>> welcomeWithoutConnections()
{
    co_return QList<OAuthConnection> {};
}

class WelcomeFocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        http = std::make_shared<ScriptedOnboardingHttp>();
        http->answer("PUT /onboarding/step/introduction", R"({"message":"Internal error"})", 500);
    }

    // The page in an active window, its reads answered at once.
    std::unique_ptr<OnboardingWelcomePage> open(const QJsonObject &profile)
    {
        OnboardingWelcomePage::Sources sources;
        sources.profile = [profile] { return welcomeProfile(profile); };
        sources.connections = [] { return welcomeWithoutConnections(); };
        sources.api = std::make_shared<OnboardingWalkerApi>(http);
        auto page = std::make_unique<OnboardingWelcomePage>(DioClient::instance(), std::move(sources));
        page->resize(1000, 800);
        page->show();
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return page;
    }

    static void typeIntoFocus(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClicks(focused, QString(c));
        }
    }

    std::shared_ptr<ScriptedOnboardingHttp> http;
};

TEST_F(WelcomeFocusTest, TheIntroductionTakesTheKeysOnceTheContentShowsAfterAnyPrefilledName)
{
    struct Case
    {
        const char *name;
        QJsonObject profile;
        QString expected;
    };
    const QList<Case> cases = {
        { "nothing held", QJsonObject {}, "I bake bread" },
        { "a name without an introduction", QJsonObject { { "name", "Dan Newcomer" } }, "Dan Newcomer - I bake bread" },
    };
    for (const Case &c : cases) {
        auto page = open(c.profile);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); })) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), page->introductionField()) << c.name;
        typeIntoFocus("I bake bread");
        EXPECT_EQ(page->introduction(), c.expected) << c.name;
    }
}

TEST_F(WelcomeFocusTest, TypingAfterAFailedSaveStaysInTheIntroductionAsTheErrorClears)
{
    auto page = open(QJsonObject {});
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    typeIntoFocus("I bake bread");
    PrimaryButton *next = page->scaffold()->continueButton();
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value() && !page->isSaving(); }));

    // Back in the field, the first key clears the error, which builds the
    // body again around it.
    QWidget *field = page->introductionField()->viewport();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() - 4));
    typeIntoFocus(" daily");
    EXPECT_FALSE(page->errorText().has_value());
    EXPECT_EQ(QApplication::focusWidget(), page->introductionField());
    EXPECT_EQ(page->introduction(), "I bake bread daily");
}

// The lab's run starts on this page: a tile's connect would sign in to a
// real account, so the run refuses it and the tile says so in the refusal's
// words, not as a failure to try again.
TEST_F(WelcomeFocusTest, AConnectDuringADemonstrationRunShowsTheRefusal)
{
    auto page = open(QJsonObject {});
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    SimulatedOnboarding::start();
    QWidget *tile = page->findChild<QWidget *>("platform-tile-linkedin");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(waitUntil([&] { return page->note("linkedin").has_value(); }));
    EXPECT_EQ(page->note("linkedin").value_or(QString()), "Not available in the demo.");
    EXPECT_FALSE(page->connected().contains("linkedin"));
}

} // namespace
