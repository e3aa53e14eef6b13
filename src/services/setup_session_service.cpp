/*
 * Opens a setup session with one POST through the shared client and returns the conversation id
 * from the reply.
 */
#include "services/setup_session_service.h"

#include "services/http/dio_client.h"

QCoro::Task<QString> SetupSessionService::openSession(QString kind, QString originHint, QJsonObject context)
{
    const QJsonObject body { { "kind", kind }, { "originHint", originHint }, { "context", context } };
    HttpResponse response;
    try {
        response = co_await DioClient::instance().post(
            DioClient::url(QStringLiteral("/setup/sessions")), RequestBody::json(body));
    } catch (const std::exception &error) {
        throw SetupSessionException(error.what());
    }
    const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
    // toObject() on a value that is no object gives an empty one, so reading the id first does no
    // harm; the test below then rejects a missing "data", a non-text id and an empty id alike.
    const QJsonValue id = data.toObject().value(QStringLiteral("conversationId"));
    if (!data.isObject() || !id.isString() || id.toString().isEmpty())
        throw SetupSessionException("the setup session reply named no conversation");
    co_return id.toString();
}
