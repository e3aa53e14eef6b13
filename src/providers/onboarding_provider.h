#pragma once

#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_status.h"
#include "repositories/onboarding_repository.h"
#include "utils/one_shot_scheduler.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The state behind the first, step-list onboarding page: the step plan and
// the user's progress, the step actions, the introduction prefill and the
// status poll while the server works on a step. One per showing of the
// page; after dispose() nothing that arrives changes or notifies anything.
class OnboardingProvider : public QObject
{
    Q_OBJECT

public:
    // The user's profile for the introduction prefill; empty for none.
    using ProfileSource = std::function<QCoro::Task<QJsonObject>()>;

    explicit OnboardingProvider(OnboardingRepository repository = OnboardingRepository(),
        std::shared_ptr<OneShotScheduler> scheduler = OneShotScheduler::qtTimers(), ProfileSource profile = {},
        QObject *parent = nullptr);
    ~OnboardingProvider() override;

    static constexpr std::chrono::milliseconds kLoadLimit { 15000 };

    const std::optional<OnboardingConfig> &config() const { return m_config; }
    const std::optional<OnboardingStatus> &status() const { return m_status; }
    bool isLoading() const { return m_isLoading; }
    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<QString> &error() const { return m_error; }
    const QStringList &onboardingPlatforms() const { return m_platforms; }
    const std::optional<QString> &linkedinUsername() const { return m_linkedinUsername; }
    const std::optional<QString> &initialIntroduction() const { return m_initialIntroduction; }
    int pollCount() const { return m_pollCount; }
    bool isPolling() const { return m_pollTimer.has_value(); }

    QList<OnboardingStep> steps() const;
    std::optional<OnboardingStep> currentStep() const;
    // Completed and skipped entries over the configured steps; not clamped.
    double progress() const;
    bool hasInProgressStep() const;
    StepStatus getStepStatus(const QString &stepId) const;

    // Loads the plan and the progress together, for at most kLoadLimit; a
    // call while a load runs returns at once.
    QCoro::Task<void> initialize();
    // Each returns false at once while another step action runs.
    QCoro::Task<bool> submitStep(QString stepId, QJsonObject data);
    QCoro::Task<bool> skipStep(QString stepId);
    QCoro::Task<bool> retryStep(QString stepId);
    QCoro::Task<bool> completeOnboarding();
    // Never fails: a failed read keeps the old status.
    QCoro::Task<void> refreshStatus();
    QCoro::Task<void> fetchSummary();
    // Never removes the last platform.
    void togglePlatform(const QString &platform);
    void setLinkedinUsername(const QString &text);
    void dispose();

signals:
    void changed();

private:
    enum class StepAction { skip, retry, complete };
    QCoro::Task<bool> runStepAction(StepAction action, QString stepId);
    QCoro::Task<void> loadInitialIntroduction();
    QCoro::Task<void> pollTick();
    void startPolling();
    void scheduleNextPoll();
    void stopPolling();
    void notify();
    void log(const QString &message) const;

    OnboardingRepository m_repository;
    std::shared_ptr<OneShotScheduler> m_scheduler;
    ProfileSource m_profile;
    std::optional<OnboardingConfig> m_config;
    std::optional<OnboardingStatus> m_status;
    bool m_isLoading = false;
    bool m_isSubmitting = false;
    bool m_disposed = false;
    std::optional<QString> m_error;
    std::optional<OneShotScheduler::Handle> m_pollTimer;
    int m_pollCount = 0;
    QStringList m_platforms { QStringLiteral("twitter") };
    std::optional<QString> m_linkedinUsername;
    std::optional<QString> m_initialIntroduction;
};
