#include "app/routes/onboarding_routes.h"

#include "app/routes/route_parts.h"
#include "pages/onboarding/onboarding_page.h"
#include "pages/onboarding/onboarding_qa_test_page.h"
#include "pages/onboarding/onboarding_summary_page.h"

void addOnboardingRoutes(RouteTree &tree, DioClient &http)
{
    tree.add(pageRoute(
        QStringLiteral("/onboarding"), PageTransition::Scale, [client = &http](const RouteState &) -> QWidget * {
            return new OnboardingPage(OnboardingPage::defaultProvider(*client));
        }));

    tree.add(pageRoute(QStringLiteral("/onboarding/summary"), PageTransition::Fade,
        [](const RouteState &) -> QWidget * { return new OnboardingSummaryPage(); }));

    tree.add(pageRoute(
        QStringLiteral("/onboarding/qa-test"), PageTransition::Fade, [](const RouteState &state) -> QWidget * {
            return new OnboardingQATestPage(state.query(QStringLiteral("stepId"), QStringLiteral("research")),
                state.query(QStringLiteral("substepId"), QStringLiteral("personal_background")));
        }));
}
