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
    const auto send = [&] {
        QUrlQuery query;
        if (take)
            query.addQueryItem(QStringLiteral("take"), QString::number(*take));
        return m_client.get(DioClient::url(QStringLiteral("/goals")), query);
    };
    QList<Goal> goals = co_await loggedrequest::sendLogged(kGoalsLog, what, send, &goalList);
    co_return goals;
}

QCoro::Task<std::optional<Goal>> GoalService::getGoal(QString id)
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(itemUrl(QStringLiteral("/goals"), id));
        const HttpResponse response = co_await std::move(sending);
        co_return recordData<Goal>(response);
    } catch (const std::exception &error) {
        loggedrequest::logFailure(kGoalsLog, QStringLiteral("getGoal(%1)").arg(id), error);
        co_return std::nullopt;
    }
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
    std::optional<Goal> updated = co_await loggedrequest::sendLogged(kGoalsLog, what, send, &recordData<Goal>);
    co_return updated;
}

QCoro::Task<bool> GoalService::deleteGoal(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(itemUrl(QStringLiteral("/goals"), id));
        const HttpResponse response = co_await std::move(sending);
        co_return saysSuccess(response);
    } catch (const std::exception &error) {
        loggedrequest::logFailure(kGoalsLog, QStringLiteral("deleteGoal(%1)").arg(id), error);
        co_return false;
    }
}
