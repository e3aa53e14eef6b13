// Writes the onboarding lab and the ingestion strip (dock on a wide window,
// card on a narrow one) in light and dark, for a person to look at:
// build/screenshots/onboarding_lab_*.png and onboarding_ingestion_*.png.
#include "async_wait.h"
#include "onboarding/recording_onboarding_http.h"
#include "pages/onboarding_lab/onboarding_lab_page.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "widgets/onboarding/ingestion_progress_strip.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Renders the lab page and the ingestion strip once for each entry of kShots and saves every
// picture under a name ending in the entry's suffix. The theme is applied first and the widgets
// are built after it, in scopes that close them before the next theme. The strip's answers come
// from a recording client of its own, so no service is needed.
struct Shot
{
    bool dark;
    int width;
    const char *suffix;
};
constexpr Shot kShots[] = { { false, 600, "light_compact" }, { true, 600, "dark_compact" },
    { false, 1200, "light_wide" }, { true, 1200, "dark_wide" } };

void save(QWidget &widget, const QString &name)
{
    // A failed assertion in here leaves only this helper; the test goes on with its next shot.
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(testsupport::screenshotPath(name)));
}

TEST(OnboardingLabScreenshot, LabAndIngestionStripLightDarkCompactWide)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    // With motion off a grab cannot catch a transition halfway.
    KitMotion::setAnimationsEnabled(false);
    for (const Shot &shot : kShots) {
        controller.apply(shot.dark);
        {
            OnboardingLabPage lab;
            lab.resize(shot.width, 720);
            save(lab, QStringLiteral("onboarding_lab_") + shot.suffix);
        }
        {
            auto http = std::make_shared<RecordingOnboardingHttp>();
            // Set before the strip can ask, with four connectors in four states, one of them with
            // an empty label.
            http->reply = R"({"connectors":[
                {"connector":"twitter","state":"learning","label":"Reading your recent posts"},
                {"connector":"linkedin","state":"done","label":"Read 12 recent updates"},
                {"connector":"news","state":"queued","label":""},
                {"connector":"mastodon","state":"not_started","label":"Waiting to start"}]})";
            auto *content = new QLabel(QStringLiteral("The research step's page"));
            content->setAlignment(Qt::AlignCenter);
            OnboardingChromeParams params;
            params.child = content;
            params.ingestionStrip = new IngestionProgressStrip(OnboardingWalkerApi(http));
            OnboardingChromeShell shell(params);
            shell.resize(shot.width, 720);
            shell.show();
            // A sent request shows that the strip has asked; the turn after it lets the answer
            // reach the widgets before the grab.
            ASSERT_TRUE(testsupport::waitUntil([&] { return !http->sent.isEmpty(); }));
            QCoreApplication::processEvents();
            save(shell, QStringLiteral("onboarding_ingestion_") + shot.suffix);
        }
    }
    // The switch is static, so it would stay off for later tests in the same process.
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
