#include "services/messaging/messaging_composer_api.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/pending_action_errors.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonDocument>
#include <stdexcept>

namespace {

// An error text may reach a log line; the body can hold a draft and a phone
// number, so only its start is echoed.
constexpr int kEchoedBodyChars = 200;

std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString idSegment(const QString &id)
{
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("unusable pending action or thread id");
    return ConversationService::segment(id);
}

PendingActionSnapshot parseSnapshot(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("Composer endpoint returned non-object body"));
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (object.value(QStringLiteral("status")).toString() == QLatin1String("success") && data.isObject())
        return PendingActionSnapshot::fromJson(data.toObject());
    const QString echoed = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    throw JsonShapeError(
        QStringLiteral("Composer endpoint returned an unexpected body shape: ") + echoed.left(kEchoedBodyChars));
}

// The server's way of saying there is nothing to draft from yet.
void throwIfColdStart(const HttpError &error)
{
    const QJsonObject body = error.jsonBody().toObject();
    if (body.value(QStringLiteral("code")).toString() != QLatin1String("cold_start_no_seed"))
        return;
    const QJsonValue message = body.value(QStringLiteral("message"));
    qDebug().noquote() << QStringLiteral("[MessagingComposerApi] cold_start_no_seed: ") + message.toString();
    throw ColdStartNoSeedError(message.isString() && !message.toString().isEmpty()
            ? std::optional<QString>(message.toString())
            : std::nullopt);
}

QCoro::Task<PendingActionSnapshot> postForSnapshot(DioClient *http, QString path, QJsonObject body)
{
    std::optional<HttpResponse> response;
    try {
        response = co_await http->post(DioClient::url(path), RequestBody::json(body));
    } catch (const HttpError &error) {
        throwIfColdStart(error);
        throw;
    }
    co_return parseSnapshot(*response);
}

} // namespace

QCoro::Task<PendingActionSnapshot> MessagingComposerApi::draftForThread(
    QString threadId, QString platform, std::optional<QString> platformAccountId, std::optional<QString> guidance) const
{
    QJsonObject body { { QStringLiteral("platform"), platform } };
    if (const std::optional<QString> text = nonBlank(guidance))
        body.insert(QStringLiteral("guidance"), *text);
    if (const std::optional<QString> account = nonBlank(platformAccountId))
        body.insert(QStringLiteral("platformAccountId"), *account);
    const QString path = QStringLiteral("/pending-actions/threads/") + idSegment(threadId) + QStringLiteral("/draft");
    PendingActionSnapshot snapshot = co_await postForSnapshot(m_http, path, body);
    co_return snapshot;
}

QCoro::Task<PendingActionSnapshot> MessagingComposerApi::regenerateDraft(
    QString pendingActionId, std::optional<QString> guidance) const
{
    QJsonObject body;
    if (const std::optional<QString> text = nonBlank(guidance))
        body.insert(QStringLiteral("guidance"), *text);
    const QString path
        = QStringLiteral("/pending-actions/") + idSegment(pendingActionId) + QStringLiteral("/regenerate-draft");
    PendingActionSnapshot snapshot = co_await postForSnapshot(m_http, path, body);
    co_return snapshot;
}
