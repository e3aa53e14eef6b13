/*
 * Turns each strategy operation into a request through the shared DioClient and reads the reply
 * back into model objects. A method builds a log label and a send closure, then hands both, with a
 * reader function, to a loggedrequest helper and returns its result. The reader decides what
 * counts as a usable reply: getStrategy and the lifecycle moves give an optional, fetchStrategy
 * throws when no strategy is there, and deletion comes down to a bool. The five lifecycle moves
 * share transition() and differ in the action word they pass.
 */
#include "services/goals/strategy_service.h"

#include "services/goals/planning_requests.h"
#include "services/http/dio_client.h"
#include "services/http/logged_request.h"
#include "utils/json_reader.h"

#include <QUrlQuery>

using namespace planning_requests;

namespace {
constexpr const char *kStrategiesLog = "StrategyService";

QList<Strategy> strategyList(const HttpResponse &response)
{
    return recordList<Strategy>(response, QStringLiteral("strategies"));
}

bool strategyDeleted(const HttpResponse &response)
{
    // The status is tested first, so a 204 with an empty body counts as deleted without the body
    // being looked at.
    return isSuccessStatus(response.statusCode) || saysSuccess(response);
}

Strategy requiredStrategy(const HttpResponse &response)
{
    std::optional<Strategy> strategy = recordData<Strategy>(response);
    // Throwing here lets fetchStrategy promise a plain Strategy: a reply without one takes the
    // same route to the caller as a failed request.
    if (!strategy)
        throw JsonShapeError(QStringLiteral("The strategy reply holds no strategy"));
    return *std::move(strategy);
}

// Shared by getStrategy and fetchStrategy, so both ask for the same references. DioClient encodes
// the value on sending, which makes it expand=goals%2Csubjects%2Cplaybooks.
QUrlQuery expandedQuery()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("expand"), QStringLiteral("goals,subjects,playbooks"));
    return query;
}

// One page of strategies, narrowed by status and goal when named.
QUrlQuery strategyListQuery(const PaginationParams &params, const QString &status, const QString &goalId)
{
    // The paging items come first and the filters are added to them. An empty filter is left out,
    // so no bare "status=" goes to the server.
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
    const QString what = QStringLiteral("listStrategies");
    // Capturing by reference works across the co_await because status is a by-value parameter and
    // lives in the coroutine frame. A reference parameter could dangle once the caller's string is
    // gone.
    const auto send = [&] {
        QUrlQuery query;
        if (!status.isEmpty())
            query.addQueryItem(QStringLiteral("status"), status);
        // This asks for 500 in a single request and follows no further pages;
        // listStrategiesPaginated is the method for paging.
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("500"));
        return m_client.get(DioClient::url(QStringLiteral("/strategies")), query);
    };
    QList<Strategy> strategies = co_await loggedrequest::sendLogged(kStrategiesLog, what, send, &strategyList);
    co_return strategies;
}

QCoro::Task<std::optional<Strategy>> StrategyService::getStrategy(QString id)
{
    // Trimming serves the test alone; a non-blank id is passed on with its spaces intact.
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    const QString what = QStringLiteral("getStrategy(%1)").arg(id);
    const auto send = [&] { return m_client.get(itemUrl(QStringLiteral("/strategies"), id), expandedQuery()); };
    // The last argument is the value that stands in for a failure, which is why this lookup gives
    // none where fetchStrategy throws.
    std::optional<Strategy> strategy
        = co_await loggedrequest::sendLoggedOr(kStrategiesLog, what, send, &recordData<Strategy>, std::nullopt);
    co_return strategy;
}

QCoro::Task<std::optional<Strategy>> StrategyService::transition(QString id, QString action)
{
    // The action word serves twice: "pause" with id 42 gives the label "pause(42)" here and the
    // path ending "/pause" below.
    const QString what = QStringLiteral("%1(%2)").arg(action, id);
    // A lifecycle move is a decision: a dropped connection must not send it twice.
    const auto send = [&] {
        return m_client.post(
            itemUrl(QStringLiteral("/strategies"), id, QLatin1Char('/') + action), RequestBody().sentOnce());
    };
    // An empty result means the reply held no strategy. A failed request does not end up as empty,
    // it throws.
    std::optional<Strategy> moved
        = co_await loggedrequest::sendLogged(kStrategiesLog, what, send, &recordData<Strategy>);
    co_return moved;
}

QCoro::Task<std::optional<Strategy>> StrategyService::activateStrategy(QString id)
{
    // This is a plain function, not a coroutine: it returns transition's own task, whose frame
    // owns the moved id.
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
    const QString what = QStringLiteral("deleteStrategy(%1)").arg(id);
    const auto send = [&] { return m_client.del(itemUrl(QStringLiteral("/strategies"), id)); };
    const bool done = co_await loggedrequest::sendLogged(kStrategiesLog, what, send, &strategyDeleted);
    co_return done;
}

QCoro::Task<QJsonValue> StrategyService::listStrategiesReply(PaginationParams params, QString status, QString goalId)
{
    const QString what = QStringLiteral("listStrategiesPaginated");
    const auto send = [&] {
        return m_client.get(DioClient::url(QStringLiteral("/strategies")), strategyListQuery(params, status, goalId));
    };
    // Sends the same request as listStrategiesPaginated under the same label; only the reader
    // differs, so a change to one request belongs in both.
    QJsonValue reply = co_await loggedrequest::sendLogged(kStrategiesLog, what, send, &loggedrequest::wholeBody);
    co_return reply;
}

QCoro::Task<Strategy> StrategyService::fetchStrategy(QString id)
{
    // The label is the one getStrategy uses, so the label alone does not tell the two methods
    // apart in the log.
    const QString what = QStringLiteral("getStrategy(%1)").arg(id);
    const auto send = [&] { return m_client.get(itemUrl(QStringLiteral("/strategies"), id), expandedQuery()); };
    Strategy strategy = co_await loggedrequest::sendLogged(kStrategiesLog, what, send, &requiredStrategy);
    co_return strategy;
}

QCoro::Task<PaginatedResponse<Strategy>> StrategyService::listStrategiesPaginated(
    PaginationParams params, QString status, QString goalId)
{
    const QString what = QStringLiteral("listStrategiesPaginated");
    const auto send = [&] {
        return m_client.get(DioClient::url(QStringLiteral("/strategies")), strategyListQuery(params, status, goalId));
    };
    PaginatedResponse<Strategy> page
        = co_await loggedrequest::sendLogged(kStrategiesLog, what, send, &recordPage<Strategy>);
    co_return page;
}
