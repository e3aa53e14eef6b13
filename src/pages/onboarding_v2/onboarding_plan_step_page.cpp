#include "pages/onboarding_v2/onboarding_plan_step_page.h"

#include "pages/onboarding_v2/walker_step_support.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/keyed_tweens.h"

#include <QPointer>
#include <optional>
#include <utility>

OnboardingPlanStepPage::OnboardingPlanStepPage(
    QString routePath, DioClient &http, const char *backTask, QWidget *parent)
    : QWidget(parent)
    , m_routePath(std::move(routePath))
    , m_http(http)
    , m_backTask(backTask)
    , m_tweens(new KeyedTweens(this))
    , m_walkerApi(http)
    , m_pollTimer(KitTimer::create())
    , m_returnTimer(KitTimer::create())
{
    PlanPageFrameParams frame = PlanPageFrameParams::forRoute(m_routePath, [this] { goBack(); });
    frame.progressApi = std::make_shared<OnboardingWalkerApi>(http);
    m_frame = buildPlanPageFrame(this, std::move(frame));
}

OnboardingPlanStepPage::~OnboardingPlanStepPage()
{
    m_pollTimer->stop();
    m_returnTimer->stop();
}

void OnboardingPlanStepPage::goBack()
{
    detachTask(walkerstep::stepBack(this, &m_walkerApi), this, m_backTask);
}

void OnboardingPlanStepPage::armPoll(std::function<void()> read)
{
    planpage::armPoll(m_pollTimer.get(), std::chrono::milliseconds(kPollMs), this, std::move(read));
}

void OnboardingPlanStepPage::stopPoll()
{
    m_pollTimer->stop();
}

void OnboardingPlanStepPage::returnToWalker()
{
    walkerstep::returnToWalkerAfter(*m_returnTimer, std::chrono::milliseconds(kReturnMs), this, m_routePath);
}

void OnboardingPlanStepPage::readGoalNames(const char *what, std::function<void()> then)
{
    detachTask(fetchGoalNames(std::move(then)), this, what);
}

QCoro::Task<void> OnboardingPlanStepPage::fetchGoalNames(std::function<void()> then)
{
    QPointer<OnboardingPlanStepPage> self(this);
    QCoro::Task<std::optional<QHash<QString, QString>>> reading = planpage::readGoalNames(&m_http);
    std::optional<QHash<QString, QString>> names = co_await reading;
    if (!self || !names)
        co_return;
    m_goalNames = std::move(*names);
    then();
}
