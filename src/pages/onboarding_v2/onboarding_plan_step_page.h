#pragma once

#include "pages/onboarding_v2/plan_page_frame.h"
#include "services/onboarding/onboarding_walker_api.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class DioClient;
class KeyedTweens;
class KitTimer;

// What the watch plan, rules plan and plan sheets pages have alike: the plan
// frame with Skip (and Back inside the walk), the tweens their rows ease on,
// a timer for the next poll while the service is still working on the plan,
// and the return to the walker a moment after the step is done.
class OnboardingPlanStepPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 4000;
    static constexpr int kReturnMs = 600;

    ~OnboardingPlanStepPage() override;

    // The rows' looks, keyed by the page's own keys, so a test can run
    // their clock.
    KeyedTweens *tweens() const { return m_tweens; }
    // Steps the walk back and goes to the walker.
    void goBack();

protected:
    // `backTask` names the Back task in the log (a literal: it outlives the
    // page).
    OnboardingPlanStepPage(QString routePath, DioClient &http, const char *backTask, QWidget *parent);

    const QString &routePath() const { return m_routePath; }
    DioClient &http() const { return m_http; }
    const PlanPageFrame &frame() const { return m_frame; }
    KitTimer &pollTimer() const { return *m_pollTimer; }
    // Arms the next poll, which runs `read` every kPollMs until stopped.
    void armPoll(std::function<void()> read);
    void stopPoll();
    // Back to the walker after kReturnMs, while the page is still there.
    void returnToWalker();
    // Reads the user's goal names for the rows' goal chips and runs `then`
    // once they are in; nothing when they could not be read (the chips are
    // then left out). `what` names the task in the log.
    void readGoalNames(const char *what, std::function<void()> then);
    const QHash<QString, QString> &goalNames() const { return m_goalNames; }

private:
    QCoro::Task<void> fetchGoalNames(std::function<void()> then);

    QString m_routePath;
    DioClient &m_http;
    const char *m_backTask;
    KeyedTweens *m_tweens;
    OnboardingWalkerApi m_walkerApi;
    PlanPageFrame m_frame;
    std::unique_ptr<KitTimer> m_pollTimer;
    std::unique_ptr<KitTimer> m_returnTimer;
    QHash<QString, QString> m_goalNames;
};
