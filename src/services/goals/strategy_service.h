#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/strategy.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// Strategies toward goals on the api host, with their lifecycle moves.
// Stateless. Every failure writes one "[StrategyService] ..." debug line and
// is thrown on, except getStrategy's, which gives none.
class StrategyService
{
public:
    explicit StrategyService(DioClient &client);

    // GET /strategies: "status" only when not empty, then "limit" 500.
    QCoro::Task<QList<Strategy>> listStrategies(QString status = {});
    // With goals, subjects and playbooks expanded. A blank id sends nothing.
    QCoro::Task<std::optional<Strategy>> getStrategy(QString id);

    // Each posts once to /strategies/{id}/{move} with no body.
    QCoro::Task<std::optional<Strategy>> activateStrategy(QString id);
    QCoro::Task<std::optional<Strategy>> pauseStrategy(QString id);
    QCoro::Task<std::optional<Strategy>> resumeStrategy(QString id);
    QCoro::Task<std::optional<Strategy>> abandonStrategy(QString id);
    QCoro::Task<std::optional<Strategy>> markAchieved(QString id);

    // True for any 2xx status, else for a body that says success.
    QCoro::Task<bool> deleteStrategy(QString id);
    // The same page's body as it came, for a list that reads it item by
    // item; a failed request throws.
    QCoro::Task<QJsonValue> listStrategiesReply(PaginationParams params, QString status = {}, QString goalId = {});
    // The strategy with its references, or the failure thrown (the
    // request's error, a reply without a strategy), for a page that offers
    // Retry.
    QCoro::Task<Strategy> fetchStrategy(QString id);
    QCoro::Task<PaginatedResponse<Strategy>> listStrategiesPaginated(
        PaginationParams params, QString status = {}, QString goalId = {});

private:
    QCoro::Task<std::optional<Strategy>> transition(QString id, QString action);
    DioClient &m_client;
};
