#include "app/routes/onboarding_routes.h"

#include "pages/onboarding/onboarding_page.h"
#include "pages/onboarding/onboarding_qa_test_page.h"
#include "pages/onboarding/onboarding_summary_page.h"

void addOnboardingRoutes(RouteTree &tree, DioClient &http)
{
    RouteDef steps;
    steps.pattern = QStringLiteral("/onboarding");
    steps.transition = PageTransition::Scale;
    steps.page = [client = &http](const RouteState &) -> QWidget * {
        return new OnboardingPage(OnboardingPage::defaultProvider(*client));
    };
    tree.add(std::move(steps));

    RouteDef summary;
    summary.pattern = QStringLiteral("/onboarding/summary");
    summary.transition = PageTransition::Fade;
    summary.page = [](const RouteState &) -> QWidget * { return new OnboardingSummaryPage(); };
    tree.add(std::move(summary));

    RouteDef preview;
    preview.pattern = QStringLiteral("/onboarding/qa-test");
    preview.transition = PageTransition::Fade;
    preview.page = [](const RouteState &state) -> QWidget * {
        return new OnboardingQATestPage(state.query(QStringLiteral("stepId"), QStringLiteral("research")),
            state.query(QStringLiteral("substepId"), QStringLiteral("personal_background")));
    };
    tree.add(std::move(preview));
}
