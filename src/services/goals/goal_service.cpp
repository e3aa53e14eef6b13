#include "services/goals/goal_service.h"

#include "services/goals/planning_requests.h"
#include "services/http/dio_client.h"

#include <QUrlQuery>

using namespace planning_requests;

namespace {
void goalFailure(const QString &what, const std::exception &error)
{
    debugLine(QStringLiteral("[GoalService] %1 failed: %2").arg(what, failureText(error)));
}
} // namespace

GoalService::GoalService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Goal>> GoalService::listGoals(std::optional<int> take)
{
    try {
        QUrlQuery query;
        if (take)
            query.addQueryItem(QStringLiteral("take"), QString::number(*take));
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/goals")), query);
        const HttpResponse response = co_await std::move(sending);
        QList<Goal> goals;
        for (const QJsonObject &item : listItems(response, QStringLiteral("goals")).value_or(QList<QJsonObject>()))
            goals.append(Goal::fromJson(item));
        co_return goals;
    } catch (const std::exception &error) {
        goalFailure(QStringLiteral("listGoals"), error);
        throw;
    }
}

QCoro::Task<std::optional<Goal>> GoalService::getGoal(QString id)
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(itemUrl(QStringLiteral("/goals"), id));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> data = objectData(response);
        co_return data ? std::optional<Goal>(Goal::fromJson(*data)) : std::nullopt;
    } catch (const std::exception &error) {
        goalFailure(QStringLiteral("getGoal(%1)").arg(id), error);
        co_return std::nullopt;
    }
}

QCoro::Task<PaginatedResponse<Goal>> GoalService::listGoalsPaginated(PaginationParams params)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/goals")), params.toQueryParams());
        const HttpResponse response = co_await std::move(sending);
        co_return PaginatedResponse<Goal>::fromJson(
            PaginatedResponse<Goal>::extractData(response.json()), &Goal::fromJson);
    } catch (const std::exception &error) {
        goalFailure(QStringLiteral("listGoalsPaginated"), error);
        throw;
    }
}

QCoro::Task<std::optional<Goal>> GoalService::updateGoal(QString id, QJsonObject fields)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.patch(itemUrl(QStringLiteral("/goals"), id), RequestBody::json(fields));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> data = objectData(response);
        co_return data ? std::optional<Goal>(Goal::fromJson(*data)) : std::nullopt;
    } catch (const std::exception &error) {
        goalFailure(QStringLiteral("updateGoal(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<bool> GoalService::deleteGoal(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(itemUrl(QStringLiteral("/goals"), id));
        const HttpResponse response = co_await std::move(sending);
        co_return saysSuccess(response);
    } catch (const std::exception &error) {
        goalFailure(QStringLiteral("deleteGoal(%1)").arg(id), error);
        co_return false;
    }
}
