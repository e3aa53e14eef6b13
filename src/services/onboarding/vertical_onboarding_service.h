#pragma once

#include "models/vertical_onboarding/vertical_onboarding_state.h"

#include <QCoroTask>
#include <QString>

class PreferenceStore;

// Keeps the chosen line of work and its answers on the device, as the JSON
// text of the state under one preference. Stored data never makes a load
// fail: anything unreadable loads as the empty state.
class VerticalOnboardingService
{
public:
    VerticalOnboardingService();
    explicit VerticalOnboardingService(PreferenceStore &store);

    static const QString kStateKey;

    QCoro::Task<VerticalOnboardingState> loadState();
    QCoro::Task<void> saveState(VerticalOnboardingState state);
    QCoro::Task<void> resetState();

private:
    PreferenceStore &m_store;
};
