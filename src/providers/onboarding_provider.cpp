/*
 * Loads the onboarding configuration and status, sends the user's step actions to the repository
 * and polls the status while a step is in progress, emitting changed() as its state moves. The
 * first load races two reads against a time cap through a shared outcome, and whichever ends first
 * wakes the waiting coroutine. Polling is a chain of one-shot timers in which each tick refreshes
 * the status and then decides whether to schedule another. The loading and submitting flags turn
 * away overlapping calls. Every coroutine that touches the provider after a suspension first
 * checks that it still exists and is not disposed.
 */
#include "providers/onboarding_provider.h"

#include "services/logging/file_logger.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QDebug>
#include <QPointer>
#include <coroutine>
#include <exception>
#include <utility>

namespace {

// An exception_ptr can only be inspected by rethrowing it. It must not be null, since rethrowing a
// null one is undefined, so callers test for a failure first.
QString exceptionText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// The enumerators' own names, for debug output.
constexpr std::array kStateNames { WireWord { OnboardingState::notStarted, "notStarted" },
    WireWord { OnboardingState::inProgress, "inProgress" }, WireWord { OnboardingState::completed, "completed" },
    WireWord { OnboardingState::failed, "failed" } };

QString overallWord(OnboardingState state)
{
    return QStringLiteral("OnboardingState.") + wire::wordOf(kStateNames, state, "failed");
}

// What one load ends with. The load's requests run on after the cap; their
// late answers land here and are dropped, since the waiter has moved on.
struct OnboardingLoadOutcome
{
    // Set once, by the load or by the cap, whichever comes first. The other one reads it and
    // leaves the outcome alone.
    bool done = false;
    bool timedOut = false;
    // Config and status are both set when the load succeeds. After a failure one of them may still
    // hold a value, so the failure has to be checked before either is used.
    std::optional<OnboardingConfig> config;
    std::optional<OnboardingStatus> status;
    std::exception_ptr failure;
    // Empty until the gate suspends, and it stays empty when the load ends before anyone waits.
    std::coroutine_handle<> waiter;

    void finish()
    {
        // The flag is set first because resume() runs the waiter right here, inside this call.
        // Emptying the handle before resuming means it cannot be resumed twice. With no waiter
        // yet, the flag alone lets the gate pass later.
        done = true;
        if (std::coroutine_handle<> resume = std::exchange(waiter, {}))
            resume.resume();
    }
};

// Lets one coroutine wait for the outcome. There is a single waiter slot, so a second coroutine
// awaiting the same outcome would overwrite the first, which would then not be resumed.
struct OnboardingLoadGate
{
    std::shared_ptr<OnboardingLoadOutcome> outcome;
    // A load that has already ended must not suspend the caller, because finish() has run and
    // nothing would wake it again.
    bool await_ready() const noexcept { return outcome->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
    void await_resume() const noexcept { }
};

// Both reads at once; the first failure wins once both have ended. Holds
// its own copy of the repository, never the holder.
QCoro::Task<void> runOnboardingLoad(OnboardingRepository repository, std::shared_ptr<OnboardingLoadOutcome> outcome)
{
    // A QCoro task starts running when it is created, so both requests are under way before the
    // first co_await and the wait is about as long as the slower one, not the sum.
    QCoro::Task<OnboardingConfig> configTask = repository.getConfig();
    QCoro::Task<OnboardingStatus> statusTask = repository.getStatus();
    std::optional<OnboardingConfig> config;
    std::optional<OnboardingStatus> status;
    std::exception_ptr failure;
    try {
        config = co_await std::move(configTask);
    } catch (...) {
        // The failure is kept rather than rethrown, so the status read is still awaited to its
        // end. Config is awaited first, so its error is the one reported even if the status read
        // failed earlier.
        failure = std::current_exception();
    }
    try {
        status = co_await std::move(statusTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (outcome->done)
        co_return;
    // The results must be in place before finish(), because the waiter resumes inside that call
    // and reads them at once.
    outcome->config = std::move(config);
    outcome->status = std::move(status);
    outcome->failure = failure;
    outcome->finish();
}

// Ends the load as timed out unless it has ended already.
std::function<void()> onboardingLoadCap(std::shared_ptr<OnboardingLoadOutcome> outcome)
{
    // The callback shares ownership of the outcome, so it has something valid to test even if the
    // provider is gone when the timer fires.
    return [outcome = std::move(outcome)] {
        if (outcome->done)
            return;
        outcome->timedOut = true;
        outcome->finish();
    };
}

std::chrono::milliseconds pollDelay(int pollCount)
{
    using namespace std::chrono_literals;
    // Polls speed up the longer a step runs: 20s before the first, 15s after polls 1 to 3, 10s
    // after polls 4 to 8, then 5s. Leaving out request time, they fall at 20, 35, 50, 65 and 75
    // seconds, and the ninth at 115.
    if (pollCount == 0)
        return 20s;
    if (pollCount <= 3)
        return 15s;
    if (pollCount <= 8)
        return 10s;
    return 5s;
}

} // namespace

OnboardingProvider::OnboardingProvider(OnboardingRepository repository, std::shared_ptr<OneShotScheduler> scheduler,
    ProfileSource profile, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_scheduler(std::move(scheduler))
    , m_profile(std::move(profile))
{ }

OnboardingProvider::~OnboardingProvider()
{
    // Cancels the pending poll along with the provider. Coroutines still suspended find out
    // through their QPointer instead.
    stopPolling();
}

QList<OnboardingStep> OnboardingProvider::steps() const
{
    return m_config ? m_config->sortedSteps() : QList<OnboardingStep> {};
}

std::optional<OnboardingStep> OnboardingProvider::currentStep() const
{
    // All three must be present, as the next line dereferences the config, the status and the step
    // id.
    if (!m_config || !m_status || !m_status->currentStepId)
        return std::nullopt;
    return m_config->getStepById(*m_status->currentStepId);
}

double OnboardingProvider::progress() const
{
    // An empty step list would mean dividing by zero. Otherwise the result is a fraction, so 3 of
    // 4 steps gives 0.75.
    if (!m_config || !m_status || m_config->steps.isEmpty())
        return 0.0;
    return double(m_status->completedCount()) / double(m_config->steps.size());
}

bool OnboardingProvider::hasInProgressStep() const
{
    return m_status && m_status->hasInProgressStep();
}

StepStatus OnboardingProvider::getStepStatus(const QString &stepId) const
{
    // Until a status has loaded, every step reads as pending.
    return m_status ? m_status->getStepStatus(stepId) : StepStatus::pendingStatus();
}

void OnboardingProvider::notify()
{
    // After dispose() no signal goes out, whichever path gets here.
    if (!m_disposed)
        emit changed();
}

void OnboardingProvider::log(const QString &message) const
{
    const QString line = QStringLiteral("[Onboarding] ") + message;
    qDebug().noquote() << line;
    FileLogger::log(line);
}

QCoro::Task<void> OnboardingProvider::initialize()
{
    // A call made during a load returns at once and does not wait for that load. Once it has
    // ended, another call reads everything again.
    if (m_isLoading || m_disposed)
        co_return;
    log(QStringLiteral("initialize: start"));
    m_isLoading = true;
    m_error.reset();
    notify();

    // Shared by the load, the cap and this coroutine, since any of them may outlast the others.
    auto outcome = std::make_shared<OnboardingLoadOutcome>();
    // The cap is scheduled before the load begins, so its time also covers the part of the load
    // that runs before its first suspension.
    const OneShotScheduler::Handle cap = m_scheduler->schedule(kLoadLimit, onboardingLoadCap(outcome));
    detachTask(runOnboardingLoad(m_repository, outcome), this, "onboarding load");

    QPointer<OnboardingProvider> self(this);
    OnboardingLoadGate gate { outcome };
    co_await gate;
    // The pointer is tested first because m_disposed belongs to the provider and cannot be read
    // once that is destroyed. The cap may stay scheduled here, and when it fires it finds the
    // outcome done and does nothing.
    if (!self || m_disposed)
        co_return;
    m_scheduler->cancel(cap);

    if (outcome->timedOut || outcome->failure) {
        // The 15s is written into the text, so it has to be changed together with kLoadLimit.
        const QString text = outcome->timedOut ? QStringLiteral("Onboarding did not respond within 15s")
                                               : exceptionText(outcome->failure);
        // Only the error changes: a config and status from an earlier load stay in place, so a
        // failed reload keeps the old steps available.
        m_error = QStringLiteral("Failed to load onboarding: ") + text;
        log(QStringLiteral("initialize: ERROR ") + text);
    } else {
        // With neither a timeout nor a failure both values are set, which is what allows the log
        // line below to dereference them.
        m_config = std::move(outcome->config);
        m_status = std::move(outcome->status);
        log(QStringLiteral("initialize: loaded steps=%1 currentStepId=%2 overall=%3 inProgress=%4")
                .arg(m_config->steps.size())
                .arg(m_status->currentStepId.value_or(QStringLiteral("null")), overallWord(m_status->overallStatus),
                    trueOrFalse(hasInProgressStep())));
        // Runs detached so that a slow profile fetch does not hold up the end of loading. Without
        // a profile source there is no prefill.
        if (m_profile)
            detachTask(loadInitialIntroduction(), this, "introduction prefill");
        if (hasInProgressStep()) {
            log(QStringLiteral("initialize: starting poll loop (in-progress step detected)"));
            startPolling();
        }
        m_error.reset();
    }
    m_isLoading = false;
    notify();
    log(QStringLiteral("initialize: done isLoading=false hasError=") + trueOrFalse(m_error.has_value()));
}

QCoro::Task<void> OnboardingProvider::loadInitialIntroduction()
{
    // The copy lives in the coroutine frame, so the function object and whatever it captured
    // survive the await even if the provider does not.
    const ProfileSource profileSource = m_profile;
    QPointer<OnboardingProvider> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> fetch = profileSource();
        const QJsonObject profile = co_await std::move(fetch);
        if (!self || m_disposed || profile.isEmpty())
            co_return;
        const QJsonValue data = profile.value(QStringLiteral("data"));
        // Accepts the fields either wrapped in "data" or at the top level, so
        // {"data":{"name":"Cafe"}} and {"name":"Cafe"} give the same result. A "data" value that
        // is not an object is ignored.
        const QJsonObject source = data.isObject() ? data.toObject() : profile;
        const QString name = json::optString(source, QStringLiteral("name")).value_or(QString()).trimmed();
        QString intro = json::optString(source, QStringLiteral("introduction")).value_or(QString()).trimmed();
        if (name.isEmpty() && intro.isEmpty())
            co_return;
        // With the name "Cafe" and the introduction "Cafe - Fresh bread", the prefix is cut off
        // here and put back below, giving "Cafe - Fresh bread" and not a doubled name.
        const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(" - ");
        // The stored introduction may already start with the name.
        if (!prefix.isEmpty() && intro.startsWith(prefix))
            intro = intro.mid(prefix.size());
        // A name alone becomes "Cafe - ", with the separator kept at the end, and an introduction
        // alone is used unchanged. Both being empty was ruled out above.
        QString prefill;
        if (!name.isEmpty() && !intro.isEmpty())
            prefill = name + QStringLiteral(" - ") + intro;
        else if (!intro.isEmpty())
            prefill = intro;
        else
            prefill = name + QStringLiteral(" - ");
        m_initialIntroduction = prefill;
        // Logs the length and not the text, which keeps the profile's content out of the log file.
        log(QStringLiteral("initialize: prefilled intro length=%1").arg(prefill.size()));
        notify();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is only logged. m_error stays as it was, so a load that succeeded does not
    // appear as failed for want of a prefill.
    if (failure && self && !m_disposed)
        log(QStringLiteral("initialize: profile fetch for prefill failed (non-fatal): ") + exceptionText(failure));
}

QCoro::Task<bool> OnboardingProvider::submitStep(QString stepId, QJsonObject data)
{
    // A refused call returns false like a failed one, but leaves m_error untouched and emits
    // nothing.
    if (m_isSubmitting || m_disposed)
        co_return false;
    // Only the keys are logged, so the submitted values do not reach the log file.
    log(QStringLiteral("submitStep: stepId=%1 dataKeys=[%2]").arg(stepId, data.keys().join(QStringLiteral(", "))));
    m_isSubmitting = true;
    m_error.reset();
    notify();

    // The request runs on this local copy, which stays alive in the coroutine frame if the
    // provider is destroyed meanwhile.
    const OnboardingRepository repository = m_repository;
    QPointer<OnboardingProvider> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> kickOff = repository.kickOff(stepId, data);
        co_await std::move(kickOff);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return false;
    if (failure) {
        m_error = QStringLiteral("Failed to submit step: ") + exceptionText(failure);
        log(QStringLiteral("submitStep: ERROR stepId=%1 %2").arg(stepId, exceptionText(failure)));
        m_isSubmitting = false;
        notify();
        co_return false;
    }
    log(QStringLiteral("submitStep: kickoff accepted stepId=") + stepId);
    // Brings in the new status now instead of 20 seconds later with the first poll. refreshStatus
    // catches its own read errors, so a failed refresh still leads to polling and a result of
    // true.
    QCoro::Task<void> refresh = refreshStatus();
    co_await std::move(refresh);
    if (!self || m_disposed)
        co_return false;
    // The server has only just started the step: poll whatever it says now.
    startPolling();
    // Cleared only after the refresh, so a second submit or step action is refused until then.
    m_isSubmitting = false;
    notify();
    co_return true;
}

QCoro::Task<bool> OnboardingProvider::skipStep(QString stepId)
{
    QCoro::Task<bool> action = runStepAction(StepAction::skip, std::move(stepId));
    const bool accepted = co_await std::move(action);
    co_return accepted;
}

QCoro::Task<bool> OnboardingProvider::retryStep(QString stepId)
{
    QCoro::Task<bool> action = runStepAction(StepAction::retry, std::move(stepId));
    const bool accepted = co_await std::move(action);
    co_return accepted;
}

QCoro::Task<bool> OnboardingProvider::completeOnboarding()
{
    // Completing concerns no single step, and runStepAction does not use the id for this action.
    QCoro::Task<bool> action = runStepAction(StepAction::complete, QString());
    const bool accepted = co_await std::move(action);
    co_return accepted;
}

// Shared path of skip, retry and complete. The repository answers each with a new status, so
// unlike submitStep no separate refresh is needed.
QCoro::Task<bool> OnboardingProvider::runStepAction(StepAction action, QString stepId)
{
    if (m_isSubmitting || m_disposed)
        co_return false;
    m_isSubmitting = true;
    m_error.reset();
    notify();

    const OnboardingRepository repository = m_repository;
    QPointer<OnboardingProvider> self(this);
    std::optional<OnboardingStatus> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnboardingStatus> call = action == StepAction::skip ? repository.skipStep(stepId)
            : action == StepAction::retry                               ? repository.retryStep(stepId)
                                          : repository.completeOnboarding(QStringLiteral("user_skipped"));
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return false;
    if (failure) {
        const QString text = exceptionText(failure);
        switch (action) {
        case StepAction::skip:
            m_error = QStringLiteral("Failed to skip step: ") + text;
            qDebug().noquote() << QStringLiteral("[OnboardingProvider] Skip error: ") + text;
            break;
        case StepAction::retry:
            m_error = QStringLiteral("Failed to retry step: ") + text;
            qDebug().noquote() << QStringLiteral("[OnboardingProvider] Retry error: ") + text;
            break;
        case StepAction::complete:
            m_error = QStringLiteral("Failed to complete onboarding: ") + text;
            qDebug().noquote() << QStringLiteral("[OnboardingProvider] Complete onboarding error: ") + text;
            break;
        }
        m_isSubmitting = false;
        notify();
        co_return false;
    }
    // With no failure the answer is set, and it replaces the status as a whole.
    m_status = std::move(answer);
    // A retry starts the poll delays again from 20s and completing ends polling. A skip leaves any
    // pending poll as it is.
    if (action == StepAction::retry)
        startPolling();
    else if (action == StepAction::complete)
        stopPolling();
    m_isSubmitting = false;
    notify();
    co_return true;
}

QCoro::Task<void> OnboardingProvider::refreshStatus()
{
    if (m_disposed)
        co_return;
    const OnboardingRepository repository = m_repository;
    QPointer<OnboardingProvider> self(this);
    std::optional<OnboardingStatus> fresh;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnboardingStatus> read = repository.getStatus();
        fresh = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    // A failed read keeps the last known status, sets no error and emits nothing. During polling
    // the old status then decides, so a step last seen in progress keeps the loop going through a
    // brief outage.
    if (failure) {
        qDebug().noquote() << QStringLiteral("[OnboardingProvider] Refresh error: ") + exceptionText(failure);
        co_return;
    }
    m_status = std::move(fresh);
    notify();
}

QCoro::Task<void> OnboardingProvider::fetchSummary()
{
    if (m_disposed)
        co_return;
    const OnboardingRepository repository = m_repository;
    QPointer<OnboardingProvider> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<OnboardingSummary> read = repository.getSummary();
        // The value is dropped, so what remains is the request itself and the changed() signal
        // after it succeeds.
        const OnboardingSummary summary = co_await std::move(read);
        Q_UNUSED(summary); // the summary page reads its own
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    if (failure) {
        qDebug().noquote() << QStringLiteral("[OnboardingProvider] Summary error: ") + exceptionText(failure);
        co_return;
    }
    notify();
}

void OnboardingProvider::togglePlatform(const QString &platform)
{
    if (m_platforms.contains(platform)) {
        // The last platform cannot be switched off: from [a, b], toggling a leaves [b], and
        // toggling b then changes nothing. changed() is emitted in that case too.
        if (m_platforms.size() > 1) {
            QStringList next = m_platforms;
            next.removeAll(platform);
            // Never leave the list empty, even when it held only duplicates.
            if (!next.isEmpty())
                m_platforms = next;
        }
    } else {
        QStringList next = m_platforms;
        next.append(platform);
        m_platforms = next;
    }
    notify();
}

void OnboardingProvider::setLinkedinUsername(const QString &text)
{
    m_linkedinUsername = text;
    notify();
}

void OnboardingProvider::startPolling()
{
    // Cancelling first keeps two timers from running side by side when polling is restarted.
    // Resetting the count brings back the 20s first delay.
    stopPolling();
    m_pollCount = 0;
    scheduleNextPoll();
}

void OnboardingProvider::scheduleNextPoll()
{
    if (m_disposed)
        return;
    // The scheduler may hold the callback longer than the provider lives, so it captures a
    // QPointer and not this.
    QPointer<OnboardingProvider> self(this);
    m_pollTimer = m_scheduler->schedule(pollDelay(m_pollCount), [self] {
        if (!self)
            return;
        // This timer has fired, so its handle is dropped before the tick runs and a later
        // stopPolling does not cancel a spent one.
        self->m_pollTimer.reset();
        detachTask(self->pollTick(), self.data(), "onboarding status poll");
    });
}

void OnboardingProvider::stopPolling()
{
    // With no timer pending there is nothing to cancel, so callers need not check first.
    if (m_pollTimer)
        m_scheduler->cancel(*m_pollTimer);
    m_pollTimer.reset();
}

QCoro::Task<void> OnboardingProvider::pollTick()
{
    if (m_disposed)
        co_return;
    // Counted before the refresh, so failed polls also move the delay along.
    ++m_pollCount;
    QPointer<OnboardingProvider> self(this);
    QCoro::Task<void> refresh = refreshStatus();
    co_await std::move(refresh);
    if (!self || m_disposed)
        co_return;
    const bool completed = m_status && m_status->overallStatus == OnboardingState::completed;
    log(QStringLiteral("poll #%1: currentStepId=%2 overall=%3 inProgress=%4")
            .arg(m_pollCount)
            .arg(m_status && m_status->currentStepId ? *m_status->currentStepId : QStringLiteral("null"),
                m_status ? overallWord(m_status->overallStatus) : QStringLiteral("null"),
                trueOrFalse(hasInProgressStep())));
    // Completion ends the loop even if a step still reads as in progress. With no status at all
    // hasInProgressStep() is false, so the loop ends then too.
    if (!completed && hasInProgressStep()) {
        scheduleNextPoll();
        co_return;
    }
    log(QStringLiteral("poll: stopping (complete=") + trueOrFalse(completed) + QLatin1Char(')'));
    stopPolling();
    if (completed) {
        QCoro::Task<void> summary = fetchSummary();
        co_await std::move(summary);
    }
}

void OnboardingProvider::dispose()
{
    // The pending timer goes first, then the flag stops everything else: scheduleNextPoll returns
    // early, new calls are refused and suspended coroutines leave after their await. No method
    // here clears the flag, so a disposed provider cannot be started again.
    stopPolling();
    m_disposed = true;
}
