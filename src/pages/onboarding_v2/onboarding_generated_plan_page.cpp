/*
 * Keeps the loading, generating, no-goals and error flags of a plan step and turns them into one
 * view. A read starts in startOver or readPlan; once the resource reports a change, readSettled
 * decides whether there is an answer to take. While the service is still writing, showGenerating
 * arms a poll that reads again, until showPlan, showNoGoals or a failed read that was not a poll
 * stops it. setPlanRead has to come before the first read, since both ways of reading use
 * m_planRead directly.
 */
#include "pages/onboarding_v2/onboarding_generated_plan_page.h"

#include <QDebug>
#include <utility>

OnboardingGeneratedPlanPage::OnboardingGeneratedPlanPage(
    QString routePath, DioClient &http, const char *backTask, QWidget *parent)
    : OnboardingPlanStepPage(std::move(routePath), http, backTask, parent)
{ }

OnboardingGeneratedPlanPage::View OnboardingGeneratedPlanPage::view() const
{
    if (m_loading || m_generating)
        return View::Loading;
    if (m_noGoals)
        return View::NoGoals;
    if (m_loadError)
        return View::LoadError;
    return View::Plan;
}

void OnboardingGeneratedPlanPage::startOver(Keep keep)
{
    stopPoll();
    m_loading = true;
    m_generating = false;
    m_loadError = false;
    m_noGoals = false;
    render();
    m_readIsPoll = false;
    m_keep = keep;
    m_planRead->load();
}

void OnboardingGeneratedPlanPage::readPlan(bool isPoll, Keep keep)
{
    m_readIsPoll = isPoll;
    m_keep = keep;
    m_planRead->reload();
}

bool OnboardingGeneratedPlanPage::readSettled()
{
    const ResourceState state = m_planRead->state();
    // During a reload the resource can still hold the previous answer, so nothing is taken until
    // the refresh is over.
    if (state == ResourceState::Loading || m_planRead->isRefreshing())
        return false;
    if (state == ResourceState::Error) {
        if (m_readIsPoll) {
            qDebug().noquote() << metaObject()->className()
                               << QStringLiteral("poll error (non-fatal): ") + m_planRead->error()->message.left(200);
            return false;
        }
        stopPoll();
        m_loading = false;
        m_generating = false;
        m_loadError = true;
        render();
        return false;
    }
    return state == ResourceState::Ready;
}

void OnboardingGeneratedPlanPage::showNoGoals()
{
    stopPoll();
    m_loading = false;
    m_generating = false;
    m_noGoals = true;
    render();
}

OnboardingGeneratedPlanPage::Keep OnboardingGeneratedPlanPage::takeKeep()
{
    // Handed out once: a second call for the same answer gets Nothing.
    return std::exchange(m_keep, Keep::Nothing);
}

void OnboardingGeneratedPlanPage::showGenerating()
{
    m_loading = false;
    m_generating = true;
    m_loadError = false;
    render();
    armPoll([this] { readPlan(true, Keep::Nothing); });
}

void OnboardingGeneratedPlanPage::showPlan()
{
    stopPoll();
    m_loading = false;
    m_generating = false;
    m_noGoals = false;
    m_loadError = false;
}
