#include "pages/onboarding_v2/onboarding_start_page.h"

#include "pages/onboarding_v2/walker_step_support.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "utils/app_route_context.h"
#include "utils/detached_task.h"
#include "utils/role_based_navigation.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QPointer>
#include <QVBoxLayout>

OnboardingStartPage::OnboardingStartPage(
    DioClient &http, DropSession dropSession, std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent)
    : QWidget(parent)
    , m_dropSession(std::move(dropSession))
    , m_api(api ? std::move(api) : std::make_shared<OnboardingWalkerApi>(http))
{
    setObjectName(QStringLiteral("onboardingStartPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingSkeleton(this));
    detachTask(decide(), this, "onboarding start", [] {});
}

OnboardingStartPage::~OnboardingStartPage() = default;

QString OnboardingStartPage::destinationFor(const WalkerState &state)
{
    if (!state.currentSubstep)
        return {};
    if (state.progress.completed > 0)
        return state.personaSet ? QStringLiteral("/onboarding/walker") : QStringLiteral("/onboarding/persona-pick");
    return QStringLiteral("/onboarding/welcome");
}

QCoro::Task<void> OnboardingStartPage::decide()
{
    QPointer<OnboardingStartPage> self(this);
    QString destination = QStringLiteral("/onboarding/welcome");
    try {
        const WalkerState state = co_await m_api->getState();
        if (!self)
            co_return;
        destination = destinationFor(state);
    } catch (...) {
        // An unreadable walk starts at the beginning.
        if (!self)
            co_return;
    }
    if (destination.isEmpty()) {
        if (m_dropSession)
            m_dropSession();
        destination = RoleBasedNavigation::homeForBreakpoint(AppRouteContext::make(this, window()->width()));
    }
    walkerstep::go(destination);
}
