#pragma once

#include "models/vertical_onboarding/vertical_config.h"
#include "models/vertical_onboarding/vertical_onboarding_state.h"
#include "services/onboarding/vertical_onboarding_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

class PreferenceStore;

// The line of work picked in the vertical onboarding and its answers, kept
// on the device; also the persona pick's record of the chosen role. One for
// the application. Every change saves first and notifies last.
class VerticalOnboardingProvider : public QObject
{
    Q_OBJECT

public:
    explicit VerticalOnboardingProvider(QObject *parent = nullptr);
    explicit VerticalOnboardingProvider(PreferenceStore &store, QObject *parent = nullptr);

    const vertical::Config &config() const { return vertical::config(); }
    bool hydrated() const { return m_hydrated; }
    const VerticalOnboardingState &state() const { return m_state; }

    QCoro::Task<void> select(QString stepId, QString optionId);
    // Forgets every answer; an earlier completion time stays.
    QCoro::Task<void> selectVertical(QString verticalId);
    // Undoes the last answer on the chosen vertical's chain, or the vertical.
    QCoro::Task<void> goBack();
    QCoro::Task<void> complete();
    QCoro::Task<void> reset();

signals:
    void changed();

private:
    void startHydration();
    QCoro::Task<void> hydrate();
    QCoro::Task<void> replaceAndSave(VerticalOnboardingState next);

    VerticalOnboardingService m_service;
    bool m_hydrated = false;
    // A change made before the stored record arrived; the record must not
    // overwrite it, or the next save would store the stale state over it.
    bool m_changedBeforeHydration = false;
    VerticalOnboardingState m_state;
};
