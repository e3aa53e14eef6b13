#pragma once

#include "models/goals/decision.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The user's decisions (standing rules) on the api host. Stateless. Only a
// body whose "status" is "success" counts as an answer. Each failure writes
// one "[DecisionRepository] ..." debug line; the page read throws it on,
// every other operation gives none or false.
class DecisionRepository
{
public:
    explicit DecisionRepository(DioClient &client);

    // "page" and "limit", then "status" when given, sent as given.
    QCoro::Task<PaginatedResponse<Decision>> getDecisions(
        PaginationParams params, std::optional<QString> status = std::nullopt);
    // The same page's body as it came, for a list that reads it item by
    // item; a failed request throws.
    QCoro::Task<QJsonValue> getDecisionsReply(PaginationParams params, std::optional<QString> status = std::nullopt);
    QCoro::Task<std::optional<Decision>> getDecision(QString id);
    // The decision, or the failure thrown (the request's error, a body that
    // is not a success): a page that could not read the rule says why and
    // offers Retry, never an editor over defaults.
    QCoro::Task<Decision> fetchDecision(QString id);
    // PUT {"actions": [...]} with the whole list in its order.
    QCoro::Task<std::optional<Decision>> updateDecisionActions(QList<DecisionAction> actions, QString id);

    struct RuleEdit
    {
        QString id;
        QString condition;
        QString action;
        QString description;
        DecisionStatus status = DecisionStatus::ACTIVE;
        DecisionPriority priority = DecisionPriority::MEDIUM;
    };
    QCoro::Task<std::optional<Decision>> updateDecision(RuleEdit edit);
    // Reads the decision, then saves its rule with the new status; none
    // without a PUT when the decision is not there.
    QCoro::Task<std::optional<Decision>> toggleDecisionStatus(QString id, DecisionStatus status);
    QCoro::Task<bool> deleteDecision(QString id);

private:
    DioClient &m_client;
};
