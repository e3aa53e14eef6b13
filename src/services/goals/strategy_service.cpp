#include "services/goals/strategy_service.h"

#include "services/goals/planning_requests.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QUrlQuery>

using namespace planning_requests;

namespace {
void strategyFailure(const QString &what, const std::exception &error)
{
    debugLine(QStringLiteral("[StrategyService] %1 failed: %2").arg(what, failureText(error)));
}

std::optional<Strategy> strategyUnderData(const HttpResponse &response)
{
    const std::optional<QJsonObject> data = objectData(response);
    return data ? std::optional<Strategy>(Strategy::fromJson(*data)) : std::nullopt;
}

// One page of strategies, narrowed by status and goal when named.
QUrlQuery strategyListQuery(const PaginationParams &params, const QString &status, const QString &goalId)
{
    QUrlQuery query = params.toQueryParams();
    if (!status.isEmpty())
        query.addQueryItem(QStringLiteral("status"), status);
    if (!goalId.isEmpty())
        query.addQueryItem(QStringLiteral("goalId"), goalId);
    return query;
}
} // namespace

StrategyService::StrategyService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Strategy>> StrategyService::listStrategies(QString status)
{
    try {
        QUrlQuery query;
        if (!status.isEmpty())
            query.addQueryItem(QStringLiteral("status"), status);
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("500"));
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/strategies")), query);
        const HttpResponse response = co_await std::move(sending);
        QList<Strategy> strategies;
        for (const QJsonObject &item : listItems(response, QStringLiteral("strategies")).value_or(QList<QJsonObject>()))
            strategies.append(Strategy::fromJson(item));
        co_return strategies;
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("listStrategies"), error);
        throw;
    }
}

QCoro::Task<std::optional<Strategy>> StrategyService::getStrategy(QString id)
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("expand"), QStringLiteral("goals,subjects,playbooks"));
        QCoro::Task<HttpResponse> sending = m_client.get(itemUrl(QStringLiteral("/strategies"), id), query);
        const HttpResponse response = co_await std::move(sending);
        co_return strategyUnderData(response);
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("getStrategy(%1)").arg(id), error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Strategy>> StrategyService::transition(QString id, QString action)
{
    try {
        // A lifecycle move is a decision: a dropped connection must not send it twice.
        QCoro::Task<HttpResponse> sending = m_client.post(
            itemUrl(QStringLiteral("/strategies"), id, QLatin1Char('/') + action), RequestBody().sentOnce());
        const HttpResponse response = co_await std::move(sending);
        co_return strategyUnderData(response);
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("%1(%2)").arg(action, id), error);
        throw;
    }
}

QCoro::Task<std::optional<Strategy>> StrategyService::activateStrategy(QString id)
{
    return transition(std::move(id), QStringLiteral("activate"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::pauseStrategy(QString id)
{
    return transition(std::move(id), QStringLiteral("pause"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::resumeStrategy(QString id)
{
    return transition(std::move(id), QStringLiteral("resume"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::abandonStrategy(QString id)
{
    return transition(std::move(id), QStringLiteral("abandon"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::markAchieved(QString id)
{
    return transition(std::move(id), QStringLiteral("mark-achieved"));
}

QCoro::Task<bool> StrategyService::deleteStrategy(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(itemUrl(QStringLiteral("/strategies"), id));
        const HttpResponse response = co_await std::move(sending);
        co_return isSuccessStatus(response.statusCode) || saysSuccess(response);
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("deleteStrategy(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<QJsonValue> StrategyService::listStrategiesReply(PaginationParams params, QString status, QString goalId)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/strategies")), strategyListQuery(params, status, goalId));
        const HttpResponse response = co_await std::move(sending);
        co_return response.json();
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("listStrategiesPaginated"), error);
        throw;
    }
}

QCoro::Task<Strategy> StrategyService::fetchStrategy(QString id)
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("expand"), QStringLiteral("goals,subjects,playbooks"));
        QCoro::Task<HttpResponse> sending = m_client.get(itemUrl(QStringLiteral("/strategies"), id), query);
        const HttpResponse response = co_await std::move(sending);
        const std::optional<Strategy> strategy = strategyUnderData(response);
        if (!strategy)
            throw JsonShapeError(QStringLiteral("The strategy reply holds no strategy"));
        co_return *strategy;
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("getStrategy(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<PaginatedResponse<Strategy>> StrategyService::listStrategiesPaginated(
    PaginationParams params, QString status, QString goalId)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/strategies")), strategyListQuery(params, status, goalId));
        const HttpResponse response = co_await std::move(sending);
        co_return PaginatedResponse<Strategy>::fromJson(
            PaginatedResponse<Strategy>::extractData(response.json()), &Strategy::fromJson);
    } catch (const std::exception &error) {
        strategyFailure(QStringLiteral("listStrategiesPaginated"), error);
        throw;
    }
}
