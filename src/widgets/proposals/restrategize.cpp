/*
 * Turns a request to plan a goal into an open chat page: it words the first message, asks the
 * service for a setup session and pushes the conversation's route with that message in its query.
 * The two public entry points prepare their own words and context, then share one coroutine. A set
 * of goal ids, marked before the first wait and cleared by a guard object, keeps one goal from
 * opening two sessions at a time.
 */
#include "widgets/proposals/restrategize.h"

#include "config/routing/location.h"
#include "services/conversation/authoring_service.h"
#include "services/conversation/setup_session_service.h"
#include "services/navigator.h"
#include "utils/context_utils.h"
#include "utils/path_segment.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

namespace {
// One set for the whole process, shared by both entry points, so a goal opening through one also
// blocks the other. It has no lock, so calls must stay on one thread.
QSet<QString> &opening()
{
    static QSet<QString> goals;
    return goals;
}
// Marks a goal's session as opening until the task ends, however it ends.
class OpeningGoal
{
public:
    explicit OpeningGoal(QString goal)
        : m_goal(std::move(goal))
    { }
    ~OpeningGoal() { opening().remove(m_goal); }
    // A copy's destructor would clear the mark while the session is still opening.
    OpeningGoal(const OpeningGoal &) = delete;
    OpeningGoal &operator=(const OpeningGoal &) = delete;

private:
    QString m_goal;
};
} // namespace

QString buildRestrategizeInitialPrompt(const std::optional<QString> &goalLabel)
{
    const QString label = goalLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? QStringLiteral("I want to restrategize this strategy.")
                           : QStringLiteral("I want to restrategize my plan for: ") + label + QLatin1Char('.');
}

QString buildStrategizeInitialPrompt(const std::optional<QString> &goalName)
{
    const QString name = goalName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("Help me build a strategy for this goal.")
                          : QStringLiteral("Help me build a strategy for: ") + name + QLatin1Char('.');
}

namespace {
// Opens a strategy setup session for the goal and its conversation with the
// first message; both ways in differ only in the hint, the words and the
// context the session is told.
QCoro::Task<std::optional<QString>> openStrategySession(QWidget *context, DioClient *http, QString goalId,
    QJsonObject sessionContext, QString originHint, QString prompt, QString failure)
{
    if (opening().contains(goalId))
        co_return std::nullopt;
    // Marked before the first co_await, so a second click already finds it. The guard is made
    // after the early return above, or a refused call would clear the first call's mark.
    opening().insert(goalId);
    const OpeningGoal guard(goalId);

    const QPointer<QWidget> screen(context);
    QString conversationId;
    try {
        const SetupSessionService sessions(*http);
        const AuthoringService authoring(sessions);
        conversationId = co_await authoring.openSession(sessionContext, originHint);
        // A reply that names no conversation has nothing to open.
        if (conversationId.isEmpty())
            throw SetupSessionException(QStringLiteral("the setup session reply named no conversation"));
    } catch (const std::exception &error) {
        qWarning().noquote() << "[Strategize] opening the" << originHint << "session failed:" << error.what();
        ContextUtils::safeShowSnackBar(screen.data(), failure);
        co_return std::nullopt;
    }
    // The session exists by now, but with its screen gone no page is pushed and the caller gets
    // none.
    if (!screen)
        co_return std::nullopt;
    // The id comes from the service: encoded, it stays one path segment, and
    // one that cannot be a segment opens nothing.
    const std::optional<QString> route = pathsegment::location(
        QStringLiteral("/conversation"), conversationId, QStringLiteral("?query=") + encodeQueryComponent(prompt));
    if (!route) {
        qWarning().noquote() << "[Strategize] the setup session named no usable conversation";
        ContextUtils::safeShowSnackBar(screen.data(), failure);
        co_return std::nullopt;
    }
    // Without a navigator no page opens, yet the id is still returned.
    if (Navigator *navigator = Navigator::current())
        navigator->push(*route);
    co_return conversationId;
}
} // namespace

QCoro::Task<std::optional<QString>> showRestrategizeDialog(QWidget *context, DioClient &http, QString goalId,
    std::optional<QString> existingStrategyId, std::optional<QString> goalLabel)
{
    QJsonObject sessionContext { { "goalId", goalId } };
    if (existingStrategyId)
        sessionContext.insert(QStringLiteral("existingStrategyId"), *existingStrategyId);
    // The context is filled before goalId is moved away. The coroutine takes its strings and
    // context by value, so nothing refers to this function's locals once it returns; `http` must
    // outlive the task.
    return openStrategySession(context, &http, std::move(goalId), sessionContext, QStringLiteral("restrategize"),
        buildRestrategizeInitialPrompt(goalLabel),
        QStringLiteral("Couldn't start a Restrategize session — try again in a moment."));
}

QCoro::Task<std::optional<QString>> showStrategizeDialog(
    QWidget *context, DioClient &http, QString goalId, std::optional<QString> goalName)
{
    const QJsonObject sessionContext { { "goalId", goalId } };
    return openStrategySession(context, &http, std::move(goalId), sessionContext, QStringLiteral("new"),
        buildStrategizeInitialPrompt(goalName),
        QStringLiteral("Couldn't start a Strategize session — try again in a moment."));
}
