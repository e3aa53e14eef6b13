#pragma once

#include "pages/onboarding_v2/onboarding_plan_step_page.h"
#include "utils/resource.h"

#include <optional>

// A plan step whose plan the service writes from the user's goals: while it
// is still writing the page shows its placeholder and asks every kPollMs; a
// user without goals yet has no plan (NoGoals), and only a failed first read
// shows the error (a failed poll changes nothing, the next one asks again).
// The page owns the read, a Resource of std::optional<Plan> where no value
// is the service saying there are no goals.
class OnboardingGeneratedPlanPage : public OnboardingPlanStepPage
{
    Q_OBJECT
public:
    enum class View { Loading, NoGoals, LoadError, Plan };

    View view() const;
    bool generating() const { return m_generating; }

protected:
    // What a read leaves of the user's changes the answer replaces.
    enum class Keep { Nothing, UnsentChanges };

    OnboardingGeneratedPlanPage(QString routePath, DioClient &http, const char *backTask, QWidget *parent);

    // The read the page made; its changes come to the page's own handler,
    // which starts with answeredPlan.
    void setPlanRead(ResourceBase *read) { m_planRead = read; }
    // The loading view, then a first read.
    void startOver(Keep keep);
    // Reads again while the plan stays on screen.
    void readPlan(bool isPoll, Keep keep);
    // The plan of the read's answer, or null while it runs, on its failure
    // and when the user has no goals yet (each shows its view here).
    template<typename Plan> const Plan *answeredPlan(const Resource<std::optional<Plan>> &read)
    {
        if (!readSettled() || !read.value())
            return nullptr;
        if (!read.value()->has_value()) {
            showNoGoals();
            return nullptr;
        }
        return &**read.value();
    }
    // What the answer just taken leaves of the user's changes.
    Keep takeKeep();
    // The service is still writing the plan: the placeholder, and a poll.
    void showGenerating();
    // A finished plan came: no more polls; the page draws it.
    void showPlan();

    virtual void render() = 0;

private:
    bool readSettled();
    void showNoGoals();

    ResourceBase *m_planRead = nullptr;
    bool m_loading = true;
    bool m_generating = false;
    bool m_noGoals = false;
    bool m_loadError = false;
    bool m_readIsPoll = false;
    Keep m_keep = Keep::Nothing;
};
