#include "services/documents/deck_artifact.h"

#include "services/conversation_service.h"
#include "services/documents/artifact_io.h"
#include "services/documents/editor_session_contract.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QJsonValue>

DeckArtifact::DeckArtifact(
    QString backendArtifactId, QString title, QString url, std::optional<QString> fingerprint, QObject *parent)
    : Artifact(parent)
    , m_backendArtifactId(std::move(backendArtifactId))
    , m_title(std::move(title))
    , m_url(std::move(url))
    , m_contentHash(std::move(fingerprint))
{
    if (m_backendArtifactId.isEmpty())
        throw DocumentIoException(QStringLiteral("Deck artifacts require a backend id to open."));
}

QString DeckArtifact::fingerprint() const
{
    return QStringLiteral("deck:") + m_backendArtifactId + QLatin1Char(':')
        + m_contentHash.value_or(QStringLiteral("unknown"));
}

void DeckArtifact::updateAfterSave(QString fingerprint, QString url)
{
    m_contentHash = std::move(fingerprint);
    m_url = std::move(url);
    emit changed();
}

void DeckArtifact::forgetFingerprint()
{
    m_contentHash.reset();
    emit changed();
}

DeckSaveResult DeckSaveResult::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    return { text("fileId"), text("downloadUrl"), text("fingerprint"), text("fileName") };
}

namespace {
QString deckServerMessage(const HttpError &error, const QString &fallback)
{
    const QJsonValue body = error.jsonBody();
    const QJsonValue message = body.toObject().value(QStringLiteral("message"));
    return message.isString() ? message.toString() : fallback;
}
} // namespace

namespace ArtifactIO {

QCoro::Task<DeckSaveResult> saveDeck(QJsonObject docJson, std::optional<QString> expectedHash, QString fileId)
{
    if (!ConversationService::isUsableId(fileId))
        throw DocumentIoException(QStringLiteral("This document has no usable id."));
    RequestOptions options;
    if (expectedHash)
        options.headers.append({ "X-Expected-Hash", expectedHash->toUtf8() });
    const QString path = QStringLiteral("/documents/deck/") + ConversationService::segment(fileId);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> putting = DioClient::instance().put(
            path, RequestBody::json(QJsonObject { { QStringLiteral("docJson"), docJson } }).sentOnce(), options);
        response = co_await std::move(putting);
    } catch (const HttpError &error) {
        if (error.statusCode() == 409)
            throw StaleDocumentException(deckServerMessage(
                error, QStringLiteral("This presentation changed elsewhere. Reload to get the latest version.")));
        throw DocumentIoException(deckServerMessage(error, QStringLiteral("Could not save the presentation.")));
    }
    const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw DocumentIoException(QStringLiteral("Save response missing data."));
    co_return DeckSaveResult::fromJson(data.toObject());
}

} // namespace ArtifactIO
