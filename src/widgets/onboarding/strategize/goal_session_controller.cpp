/*
 * Carries one goal's planning session through its states and emits changed() so that a view can
 * read the new one. The first state comes from the goal entry, and syncEntry derives it again from
 * newer copies unless a session is loading or active. Each request sets a waiting state, awaits
 * the service and checks that the controller still exists before it stores the outcome. A start
 * answer counts only if the state is still loading, so markRatified or reset can overrule it.
 * healSession gets one lookup until reset permits another, and dispose silences the signal without
 * cancelling requests.
 */
#include "widgets/onboarding/strategize/goal_session_controller.h"

#include "services/http/http_types.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_strategize_api.h"
#include "utils/exception_text.h"

#include <QPointer>
#include <utility>

namespace {

const char *const kStartFailed = "Could not start your planning session.";
const char *const kLoadFailed = "Could not load the session. Please try again.";
const char *const kDraftFailed = "Could not create a draft. Please try again.";

} // namespace

QString goalSessionStateText(GoalSessionState state)
{
    // Indexed by the enum's numeric value, so the order must follow the enum: fallbackDone is 7
    // and reads names[7]. A state added to the enum needs its name at the same place.
    static const char *const names[] = { "idle", "loading", "active", "ratified", "skipped", "fallbackAvailable",
        "fallbackLoading", "fallbackDone", "error" };
    return QStringLiteral("GoalSessionState.") + QLatin1String(names[int(state)]);
}

GoalSessionController::GoalSessionController(
    std::shared_ptr<const OnboardingStrategizeApi> api, StrategizeGoalEntry entry, QObject *parent)
    : QObject(parent)
    , m_api(std::move(api))
    , m_entry(std::move(entry))
{
    syncStateFromEntry();
}

// Ratified is tested before skipped, so it wins if an entry reports both. A goal in progress only
// gets its conversation id back; the state is still idle, and startSession has to run before it
// becomes active.
void GoalSessionController::syncStateFromEntry()
{
    if (m_entry.isRatified()) {
        m_state = GoalSessionState::ratified;
        return;
    }
    if (m_entry.isSkipped()) {
        m_state = GoalSessionState::skipped;
        return;
    }
    if (m_entry.sessionStatus == QLatin1String("in_progress") && m_entry.conversationId)
        m_conversationId = m_entry.conversationId;
    m_state = GoalSessionState::idle;
}

// After dispose the members may still change, but no signal goes out.
void GoalSessionController::notify()
{
    if (!m_disposed)
        emit changed();
}

bool GoalSessionController::offersFallback(const std::exception_ptr &failure)
{
    QString text = exceptionText(failure);
    try {
        // Rethrowing is the way to reach the concrete type behind an exception_ptr, so the pointer
        // must not be null.
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        // The status alone settles it here; for other statuses the reply body is added to the text
        // searched below.
        if (error.statusCode() == 503)
            return true;
        // The service names the offer in its reply, not always in the status line.
        text += QString::fromUtf8(error.body());
    } catch (...) { }
    return text.contains(QLatin1String("one-shot-available")) || text.contains(QLatin1String("503"));
}

// Only a DemoRunRefusal speaks in its own words; any other failure shows the caller's sentence
// instead of technical text.
QString GoalSessionController::failureSentence(const std::exception_ptr &failure, const QString &otherwise)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DemoRunRefusal &refusal) {
        return QString::fromUtf8(refusal.what());
    } catch (...) { }
    return otherwise;
}

QCoro::Task<void> GoalSessionController::startSession()
{
    switch (m_state) {
    case GoalSessionState::idle:
    case GoalSessionState::skipped:
    case GoalSessionState::fallbackAvailable:
    case GoalSessionState::error:
        break;
    default:
        co_return;
    }
    // Set before the await, so a second call during the request falls into the default case and
    // returns.
    m_state = GoalSessionState::loading;
    m_errorMessage.reset();
    notify();
    QPointer<GoalSessionController> self(this);
    // This copy keeps the service object alive through the await even if the controller is deleted
    // meanwhile.
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    std::exception_ptr failure;
    StartSessionResult result;
    try {
        result = co_await api->startSession(m_entry.goalId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Members may be touched only after this check, since the controller can be destroyed during
    // the await.
    if (!self)
        co_return;
    if (m_state != GoalSessionState::loading) {
        // Decided meanwhile (locked in, reset, a newer goal): the answer is dropped.
        notify();
        co_return;
    }
    if (!failure) {
        m_conversationId = result.conversationId;
        m_state = GoalSessionState::active;
    } else if (offersFallback(failure)) {
        // An offered draft is not shown as an error: a 503 ends here with no message, while a
        // failure without the offer goes to error with a sentence.
        m_state = GoalSessionState::fallbackAvailable;
        m_errorMessage.reset();
    } else {
        m_state = GoalSessionState::error;
        m_errorMessage = failureSentence(failure, QString::fromUtf8(kStartFailed));
    }
    notify();
}

void GoalSessionController::syncEntry(StrategizeGoalEntry entry)
{
    // The newer copy is stored even when the state below stays as it is.
    m_entry = std::move(entry);
    if (m_state == GoalSessionState::active || m_state == GoalSessionState::loading) {
        // A session on screen stays there unless the service says it was locked in.
        if (m_entry.isRatified()) {
            m_state = GoalSessionState::ratified;
            notify();
        }
        return;
    }
    // From the remaining states the entry decides afresh: a goal in error that is neither ratified
    // nor skipped returns to idle.
    syncStateFromEntry();
    notify();
}

QCoro::Task<void> GoalSessionController::healSession()
{
    if (m_healAttempted) {
        m_state = GoalSessionState::error;
        m_errorMessage = QString::fromUtf8(kLoadFailed);
        notify();
        co_return;
    }
    // Set before the await, so another call during the lookup already counts as the second.
    m_healAttempted = true;
    m_state = GoalSessionState::loading;
    m_errorMessage.reset();
    notify();
    QPointer<GoalSessionController> self(this);
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    std::optional<QList<StrategizeGoalEntry>> goals;
    try {
        goals = co_await api->getState();
    } catch (...) { }
    // A failed read only leaves the list unset and ends in the same error as a list without a
    // newer conversation.
    if (!self || m_disposed)
        co_return;
    if (goals) {
        StrategizeGoalEntry found = m_entry;
        for (const StrategizeGoalEntry &goal : std::as_const(*goals)) {
            if (goal.goalId == m_entry.goalId) {
                found = goal;
                break;
            }
        }
        // Only a different id helps, because the chat could not find the one held: with "a" held,
        // a listed "a" ends in error and "b" makes the session active.
        if (found.conversationId && found.conversationId != m_conversationId) {
            m_conversationId = found.conversationId;
            m_entry = std::move(found);
            m_state = GoalSessionState::active;
            notify();
            co_return;
        }
    }
    m_state = GoalSessionState::error;
    m_errorMessage = QString::fromUtf8(kLoadFailed);
    notify();
}

// The state is not checked on entry, so the caller decides when a draft may be asked for. The
// proposal itself is discarded; only success or failure is recorded.
QCoro::Task<void> GoalSessionController::requestFallback()
{
    m_state = GoalSessionState::fallbackLoading;
    notify();
    QPointer<GoalSessionController> self(this);
    const std::shared_ptr<const OnboardingStrategizeApi> api = m_api;
    std::exception_ptr failure;
    try {
        (void)co_await api->fallbackProposal(m_entry.goalId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        m_state = GoalSessionState::fallbackDone;
    } else {
        m_state = GoalSessionState::error;
        m_errorMessage = failureSentence(failure, QString::fromUtf8(kDraftFailed));
    }
    notify();
}

void GoalSessionController::markRatified()
{
    m_state = GoalSessionState::ratified;
    notify();
}

// Allows healSession its one lookup again. The conversation id is kept.
void GoalSessionController::reset()
{
    m_state = GoalSessionState::idle;
    m_errorMessage.reset();
    m_healAttempted = false;
    notify();
}

void GoalSessionController::dispose()
{
    m_disposed = true;
}
