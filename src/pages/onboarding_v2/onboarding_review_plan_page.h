#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "services/onboarding/onboarding_http.h"
#include "utils/resource.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class KitTimer;
class OnboardingReviewPlanApi;
class OnboardingWalkerApi;
class QVBoxLayout;

// "How you will hear from me": when the assistant checks each committed
// goal (three preset schedules), the moments the user will hear from it,
// what still blocks the start, and "Start working", which activates the
// plan. Routed inside the walk ("/onboarding/review-plan", with Back and a
// return to the walker) and on its own ("/_dev/review-plan").
class OnboardingReviewPlanPage : public QWidget
{
    Q_OBJECT
public:
    struct Preset
    {
        QString cron;
        QString label;
    };
    static const QList<Preset> &presets();
    // The activation failures that concern a watched source.
    static bool isSourceKind(const QString &kind);
    // The lines of the "What that looks like" card, in order.
    static QStringList momentLines(const ReviewMoments &moments);

    OnboardingReviewPlanPage(QString routePath,
        std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose(), QWidget *parent = nullptr);
    ~OnboardingReviewPlanPage() override;

    bool isLoading() const { return m_resource->state() == ResourceState::Loading; }
    bool isDone() const { return m_done; }
    bool isActivating() const { return m_activating; }
    const std::optional<ReviewPlanResponse> &plan() const { return m_plan; }
    const std::optional<QString> &actionError() const { return m_actionError; }
    const std::optional<QString> &updatingGoal() const { return m_updatingGoal; }
    const QList<ActivateFailure> &failedSources() const { return m_failedSources; }

    // The schedule menu of one goal's chip, as a tap opens it.
    void openPresets(const QString &goalId);
    void applyCronUpdate(ReviewPlanRow row, QString cron);
    void activate();

private:
    // Reads the plan again from the start; then runs once that read settled.
    void loadPlan(std::function<void()> then);
    void onPlanChanged();
    QCoro::Task<void> updateCron(ReviewPlanRow row, QString cron);
    QCoro::Task<void> runActivation();
    QCoro::Task<void> goBack();
    void maybeNavigateToWalker();
    void navigateToWalker();
    void rebuild();
    void buildContent();
    void buildDone();
    void buildLoading();
    void buildLoadError();

    QString m_routePath;
    std::unique_ptr<OnboardingReviewPlanApi> m_api;
    std::unique_ptr<OnboardingWalkerApi> m_walkerApi;
    std::unique_ptr<KitTimer> m_leaveTimer;
    QVBoxLayout *m_column = nullptr;
    Resource<ReviewPlanResponse> *m_resource = nullptr;

    bool m_activating = false;
    bool m_done = false;
    std::optional<QString> m_actionError;
    std::optional<QString> m_updatingGoal;
    QList<ActivateFailure> m_failedSources;
    // The plan as shown: the last one read, with the schedule changes the
    // service accepted since; a failed re-read leaves it in place.
    std::optional<ReviewPlanResponse> m_plan;
    QHash<QString, QPointer<QWidget>> m_chips;
};
