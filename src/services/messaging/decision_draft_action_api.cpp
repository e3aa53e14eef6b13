/*
 * Turns the two decisions on a drafted pending action into POST requests and their failures into
 * errors a page can show. Both methods build their address through actionUrl, which refuses an
 * unusable id before anything is sent. compose also checks the shape of a successful reply,
 * whereas approve ignores the reply's body and reports success by returning normally.
 */
#include "services/messaging/decision_draft_action_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/pending_action_errors.h"

#include <stdexcept>

namespace {

QString actionUrl(const QString &pendingActionId, const QString &operation)
{
    if (!ConversationService::isUsableId(pendingActionId))
        throw std::invalid_argument("unusable pending action id");
    return DioClient::url(QStringLiteral("/pending-actions/") + ConversationService::segment(pendingActionId)
        + QLatin1Char('/') + operation);
}

// None means the key is absent or holds no string; an empty string is returned as such, so callers
// test for emptiness themselves.
std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Prefers the server's own error code with its reason and fallback channel. A body without a
// usable code, including one that is not JSON, becomes "network_error" with the client's message
// or a fixed text.
DecisionComposeError composeErrorOf(const HttpError &error)
{
    const QJsonObject body = error.jsonBody().toObject();
    const std::optional<QString> code = textOf(body, QStringLiteral("error"));
    if (code && !code->isEmpty())
        return { *code, textOf(body, QStringLiteral("reason")).value_or(QString()),
            textOf(body, QStringLiteral("fallbackChannel")) };
    const QString message = error.message();
    return { QStringLiteral("network_error"),
        message.isEmpty() ? QStringLiteral("Could not reach the server") : message };
}

} // namespace

QCoro::Task<QJsonObject> DecisionDraftActionApi::compose(QString pendingActionId, QString channel) const
{
    const QString url = actionUrl(pendingActionId, QStringLiteral("compose"));
    const QJsonObject request { { QStringLiteral("channel"), channel } };
    std::optional<HttpResponse> response;
    try {
        response = co_await m_http->post(url, RequestBody::json(request));
    } catch (const HttpError &error) {
        throw composeErrorOf(error);
    }
    const QJsonObject body = response->jsonObject();
    const QJsonValue data = body.value(QStringLiteral("data"));
    const QJsonValue payload = data.toObject().value(QStringLiteral("payload"));
    // A reply without an HTTP error can still be refused here: status, data and payload must all
    // fit before the payload is handed on.
    if (body.value(QStringLiteral("status")).toString() != QLatin1String("success") || !data.isObject()
        || !payload.isObject())
        throw DecisionComposeError(QStringLiteral("unexpected_response"),
            QStringLiteral("Compose endpoint returned an unexpected body shape"));
    co_return payload.toObject();
}

QCoro::Task<void> DecisionDraftActionApi::approve(
    QString pendingActionId, QString chosenChannel, std::optional<QString> draftText) const
{
    QJsonObject body { { QStringLiteral("chosenChannel"), chosenChannel } };
    // A blank draft is left out of the body rather than sent as empty text; "  Hi " is sent as
    // "Hi".
    if (draftText && !draftText->trimmed().isEmpty())
        body.insert(QStringLiteral("draftText"), draftText->trimmed());
    const QString url = actionUrl(pendingActionId, QStringLiteral("approve"));
    try {
        // Sending twice would message the recipient twice.
        co_await m_http->post(url, RequestBody::json(body).sentOnce());
    } catch (const HttpError &error) {
        // The server's message is shown when it is a non-empty string, else the fixed sentence.
        const std::optional<QString> message = textOf(error.jsonBody().toObject(), QStringLiteral("message"));
        throw DecisionApproveError(
            message && !message->isEmpty() ? *message : QStringLiteral("Could not send — please try again."));
    }
}
