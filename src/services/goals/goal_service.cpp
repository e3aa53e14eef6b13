/*
 * Each method describes its request as a lambda and hands it to the logged-request helper together
 * with a log name and a reader for the reply. The plain form is used where a failure must reach
 * the caller, the form with a fallback value where it becomes none or false.
 */
#include "services/goals/goal_service.h"

#include "services/goals/planning_requests.h"
#include "services/http/dio_client.h"
#include "services/http/logged_request.h"

#include <QUrlQuery>

using namespace planning_requests;

namespace {
constexpr const char *kGoalsLog = "GoalService";

QList<Goal> goalList(const HttpResponse &response)
{
    return recordList<Goal>(response, QStringLiteral("goals"));
}
} // namespace

GoalService::GoalService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Goal>> GoalService::listGoals(std::optional<int> take)
{
    const QString what = QStringLiteral("listGoals");
    // Captures by reference, which holds because the captured values live in this coroutine's
    // frame until the awaited request has ended.
    const auto send = [&] {
        QUrlQuery query;
        // A given 0 is still sent, as take=0.
        if (take)
            query.addQueryItem(QStringLiteral("take"), QString::number(*take));
        return m_client.get(DioClient::url(QStringLiteral("/goals")), query);
    };
    QList<Goal> goals = co_await loggedrequest::sendLogged(kGoalsLog, what, send, &goalList);
    co_return goals;
}

QCoro::Task<std::optional<Goal>> GoalService::getGoal(QString id)
{
    // Trimming serves this check only; an id with spaces around it is sent as it came. "." passes
    // here and makes itemUrl throw inside the lambda.
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    const QString what = QStringLiteral("getGoal(%1)").arg(id);
    const auto send = [&] { return m_client.get(itemUrl(QStringLiteral("/goals"), id)); };
    std::optional<Goal> goal
        = co_await loggedrequest::sendLoggedOr(kGoalsLog, what, send, &recordData<Goal>, std::nullopt);
    co_return goal;
}

QCoro::Task<PaginatedResponse<Goal>> GoalService::listGoalsPaginated(PaginationParams params)
{
    const QString what = QStringLiteral("listGoalsPaginated");
    const auto send = [&] { return m_client.get(DioClient::url(QStringLiteral("/goals")), params.toQueryParams()); };
    PaginatedResponse<Goal> page = co_await loggedrequest::sendLogged(kGoalsLog, what, send, &recordPage<Goal>);
    co_return page;
}

QCoro::Task<std::optional<Goal>> GoalService::updateGoal(QString id, QJsonObject fields)
{
    const QString what = QStringLiteral("updateGoal(%1)").arg(id);
    const auto send = [&] { return m_client.patch(itemUrl(QStringLiteral("/goals"), id), RequestBody::json(fields)); };
    // recordData does not look at "status": an object under "data" is read as the goal, and
    // without one the result is none, with no exception.
    std::optional<Goal> updated = co_await loggedrequest::sendLogged(kGoalsLog, what, send, &recordData<Goal>);
    co_return updated;
}

QCoro::Task<bool> GoalService::deleteGoal(QString id)
{
    const QString what = QStringLiteral("deleteGoal(%1)").arg(id);
    const auto send = [&] { return m_client.del(itemUrl(QStringLiteral("/goals"), id)); };
    const bool done = co_await loggedrequest::sendLoggedOr(kGoalsLog, what, send, &saysSuccess, false);
    co_return done;
}
