#pragma once

#include "models/goals/goal.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The user's goals on the api host. No state but the client: each page makes its own on its
// context's client.
// Every failure writes one "[GoalService] ..." debug line; the lists and the
// update throw it on, the single read gives none and the delete false.
class GoalService
{
public:
    explicit GoalService(DioClient &client);

    // GET /goals, with "take" only when given (the onboarding plan asks 50).
    QCoro::Task<QList<Goal>> listGoals(std::optional<int> take = std::nullopt);
    // A blank id sends nothing and gives none.
    QCoro::Task<std::optional<Goal>> getGoal(QString id);
    QCoro::Task<PaginatedResponse<Goal>> listGoalsPaginated(PaginationParams params);
    // PATCH with the caller's fields unchanged; the updated goal or none.
    QCoro::Task<std::optional<Goal>> updateGoal(QString id, QJsonObject fields);
    // True only for a body that says success; an empty body is false.
    QCoro::Task<bool> deleteGoal(QString id);

private:
    DioClient &m_client;
};
