/*
 * Sends each decision request through the shared client and reads the reply's success envelope
 * into a Decision. Address building, sending and reading all sit inside one try block per method,
 * so an unusable id, a failed request and a malformed body end in the same handler, which logs and
 * then either rethrows or gives the empty result. Toggling a status is built from the single read
 * and the full update.
 */
#include "services/goals/decision_repository.h"

#include "services/goals/planning_requests.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QUrlQuery>
#include <nlohmann/json.hpp>

using namespace planning_requests;

namespace {
void decisionFailure(const QString &what, const std::exception &error)
{
    debugLine(QStringLiteral("[DecisionRepository] Failed to %1: %2").arg(what, failureText(error)));
}

QString decisionUrl(const QString &id)
{
    return itemUrl(QStringLiteral("/decisions"), id);
}

RequestBody decisionBody(const OrderedJson &body)
{
    // Byte-exact in the record's key order.
    return RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json");
}

// "page" and "limit", then "status" when given.
QUrlQuery decisionsQuery(const PaginationParams &params, const std::optional<QString> &status)
{
    QUrlQuery query = params.toQueryParams();
    // Presence is tested, not content: a given but empty status is still sent.
    if (status)
        query.addQueryItem(QStringLiteral("status"), *status);
    return query;
}

// Three outcomes: a Decision for a success, none for a body that is not one, and a throw when a
// success carries malformed data. Callers need a handler for the last.
std::optional<Decision> decisionUnderSuccess(const HttpResponse &response)
{
    const std::optional<QJsonObject> data = successData(response);
    return data ? std::optional<Decision>(Decision::fromJson(*data)) : std::nullopt;
}
} // namespace

DecisionRepository::DecisionRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<PaginatedResponse<Decision>> DecisionRepository::getDecisions(
    PaginationParams params, std::optional<QString> status)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/decisions")), decisionsQuery(params, status));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<QJsonObject> data = successData(response);
        // A body that does not say success is not a failure here: it gives an empty page for the
        // same params, with no debug line.
        if (!data)
            co_return PaginatedResponse<Decision>::emptyFor(params);
        co_return PaginatedResponse<Decision>::fromJson(*data, &Decision::fromJson);
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("fetch decisions"), error);
        // A bare throw passes on the same exception with its own type, so the caller can still
        // tell one kind of failure from another.
        throw;
    }
}

QCoro::Task<QJsonValue> DecisionRepository::getDecisionsReply(PaginationParams params, std::optional<QString> status)
{
    try {
        QCoro::Task<HttpResponse> sending
            = m_client.get(DioClient::url(QStringLiteral("/decisions")), decisionsQuery(params, status));
        const HttpResponse response = co_await std::move(sending);
        // The envelope is not looked at: a body whose "status" is not "success" comes back as
        // well, and the caller has to check it.
        co_return response.json();
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("fetch decisions"), error);
        throw;
    }
}

QCoro::Task<Decision> DecisionRepository::fetchDecision(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(decisionUrl(id));
        const HttpResponse response = co_await std::move(sending);
        const std::optional<Decision> decision = decisionUnderSuccess(response);
        // Thrown inside the try block, so this case gets its debug line and is passed on just like
        // a failed request.
        if (!decision)
            throw JsonShapeError(QStringLiteral("The decision reply is not a success"));
        co_return *decision;
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("fetch decision %1").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<Decision>> DecisionRepository::getDecision(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(decisionUrl(id));
        const HttpResponse response = co_await std::move(sending);
        // None can also mean a reply that is not a success, and that case writes no debug line;
        // only an exception does.
        co_return decisionUnderSuccess(response);
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("fetch decision %1").arg(id), error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Decision>> DecisionRepository::updateDecisionActions(
    QList<DecisionAction> actions, QString id)
{
    try {
        OrderedJson list = OrderedJson::array();
        // An empty list goes out as "actions": [], not as a missing key.
        for (const DecisionAction &action : actions)
            list.push_back(action.toJson());
        OrderedJson body = OrderedJson::object();
        body["actions"] = std::move(list);
        QCoro::Task<HttpResponse> sending = m_client.put(decisionUrl(id), decisionBody(body));
        const HttpResponse response = co_await std::move(sending);
        co_return decisionUnderSuccess(response);
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("update actions on %1").arg(id), error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Decision>> DecisionRepository::updateDecision(RuleEdit edit)
{
    try {
        // All five fields are sent on every save, so one the caller leaves at its default, such as
        // MEDIUM for the priority, goes out with that default. The keys are written in the order
        // they are set here.
        OrderedJson body = OrderedJson::object();
        body["condition"] = ordered_json::text(edit.condition);
        body["action"] = ordered_json::text(edit.action);
        body["description"] = ordered_json::text(edit.description);
        body["status"] = ordered_json::text(toWire(edit.status));
        body["priority"] = ordered_json::text(toWire(edit.priority));
        QCoro::Task<HttpResponse> sending = m_client.put(decisionUrl(edit.id), decisionBody(body));
        const HttpResponse response = co_await std::move(sending);
        co_return decisionUnderSuccess(response);
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("update decision %1").arg(edit.id), error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Decision>> DecisionRepository::toggleDecisionStatus(QString id, DecisionStatus status)
{
    try {
        QCoro::Task<std::optional<Decision>> reading = getDecision(id);
        const std::optional<Decision> current = co_await std::move(reading);
        // getDecision has already logged an exception of its own, so none is passed on without a
        // second line.
        if (!current)
            co_return std::nullopt;
        // Filled by position, so this must follow the member order of RuleEdit. Only the status
        // comes from the caller; the other four values are those just read, because the update
        // sends the whole rule. The id is copied, not moved, since the handler below still names
        // it.
        RuleEdit edit { id, current->condition, current->action, current->description, status, current->priority };
        QCoro::Task<std::optional<Decision>> saving = updateDecision(std::move(edit));
        std::optional<Decision> updated = co_await std::move(saving);
        co_return updated;
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("toggle decision status %1").arg(id), error);
        co_return std::nullopt;
    }
}

QCoro::Task<bool> DecisionRepository::deleteDecision(QString id)
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.del(decisionUrl(id));
        const HttpResponse response = co_await std::move(sending);
        // Only the body decides, and only its "status": "data" is not needed, and a body with just
        // "success": true gives false, unlike in saysSuccess.
        const std::optional<QJsonObject> body = objectBody(response);
        co_return body && body->value(QStringLiteral("status")) == QLatin1String("success");
    } catch (const std::exception &error) {
        decisionFailure(QStringLiteral("delete decision %1").arg(id), error);
        co_return false;
    }
}
