#pragma once

#include "models/onboarding/strategize_records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

class OnboardingStrategizeApi;

// Where one goal's planning session stands on the strategize page.
enum class GoalSessionState {
    idle,
    loading,
    active,
    ratified,
    skipped,
    fallbackAvailable,
    fallbackLoading,
    fallbackDone,
    error
};

// "GoalSessionState." and the value's name, for logs and test output.
QString goalSessionStateText(GoalSessionState state);

// The planning session of one goal: whether it was started, the
// conversation it runs in, whether it was locked in or skipped, whether the
// service offered a quick draft instead, and the failure to show. Requests
// are not serialised; a start answer counts only while the controller still
// waits for it, so a lock-in or reset that lands meanwhile decides.
class GoalSessionController : public QObject
{
    Q_OBJECT

public:
    GoalSessionController(
        std::shared_ptr<const OnboardingStrategizeApi> api, StrategizeGoalEntry entry, QObject *parent = nullptr);

    const StrategizeGoalEntry &entry() const { return m_entry; }
    GoalSessionState state() const { return m_state; }
    const std::optional<QString> &conversationId() const { return m_conversationId; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isDisposed() const { return m_disposed; }

    // From idle, skipped, fallbackAvailable or error only; elsewhere nothing.
    QCoro::Task<void> startSession();
    // A newer copy of the goal from the service.
    void syncEntry(StrategizeGoalEntry entry);
    // The chat could not find the conversation: look for a newer one, once
    // between two resets.
    QCoro::Task<void> healSession();
    QCoro::Task<void> requestFallback();
    void markRatified();
    void reset();
    // Late answers after this change nothing anyone sees.
    void dispose();

    // Whether a start failure offers the quick draft: the service names
    // "one-shot-available" or answers 503.
    static bool offersFallback(const std::exception_ptr &failure);

signals:
    void changed();

private:
    void syncStateFromEntry();
    void notify();
    // The sentence for a failure: the demonstration run's own notice, else
    // the given one.
    static QString failureSentence(const std::exception_ptr &failure, const QString &otherwise);

    std::shared_ptr<const OnboardingStrategizeApi> m_api;
    StrategizeGoalEntry m_entry;
    GoalSessionState m_state = GoalSessionState::idle;
    std::optional<QString> m_conversationId;
    std::optional<QString> m_errorMessage;
    bool m_healAttempted = false;
    bool m_disposed = false;
};
