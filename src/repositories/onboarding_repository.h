#pragma once

#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_qa.h"
#include "models/onboarding/onboarding_status.h"
#include "models/onboarding/onboarding_summary.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The REST client of the first, step-list onboarding. Stateless; always on
// the shared client, also during a demonstration run, so these calls reach
// the real service. Every failure (request, status, parse) is written to the
// debug console as "[OnboardingRepository] <what>: <failure>" and passed on
// unchanged. Every answer is unwrapped by extractPayload first.
class OnboardingRepository
{
public:
    // Refreshes the session context after a completion (its onboarding flag
    // decides the home route); by default the authentication service's fetch.
    using SessionRefresh = std::function<QCoro::Task<void>()>;

    explicit OnboardingRepository(
        std::shared_ptr<OnboardingHttp> http = OnboardingHttp::shared(), SessionRefresh refreshSession = {});

    QCoro::Task<OnboardingConfig> getConfig() const;
    QCoro::Task<OnboardingStatus> getStatus() const;
    // One object: "step" first, then every entry of `data` (a "step" entry
    // there wins). The reply is not read.
    QCoro::Task<void> kickOff(QString stepId, QJsonObject data) const;
    QCoro::Task<OnboardingStatus> skipStep(QString stepId) const;
    QCoro::Task<OnboardingStatus> retryStep(QString stepId) const;
    // Waits for the session refresh after the status is read; a failed
    // refresh is only logged.
    QCoro::Task<OnboardingStatus> completeOnboarding(QString reason) const;
    QCoro::Task<OnboardingStatus> reset() const;
    // The payload's "qaHistoryLength", 0 when absent or null.
    QCoro::Task<int> submitQAAnswer(QString stepId, QString substepId, QJsonValue answer, QString mode,
        std::optional<QString> rawContent = std::nullopt) const;
    QCoro::Task<OnboardingSummary> getSummary() const;
    QCoro::Task<QANextResponse> getQANext(QString stepId, QString substepId) const;

    // A body that is not an object gives {}, one whose "data" is an object
    // gives that "data", any other object itself.
    static QJsonObject extractPayload(const QByteArray &body);

private:
    std::shared_ptr<OnboardingHttp> m_http;
    SessionRefresh m_refreshSession;
};
