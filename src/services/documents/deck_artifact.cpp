/*
 * Holds an open presentation's identity and carries out its save, export, version list and revert
 * against the backend. Each ArtifactIO coroutine checks its ids, sends one request, turns an HTTP
 * failure into an exception with text fit to show, then reads the reply's "data" into a result
 * type. None of them touches a DeckArtifact: the caller passes the hash it expects into a save,
 * and new values reach the artifact through its update methods, which emit changed().
 */
#include "services/documents/deck_artifact.h"

#include "services/conversation_service.h"
#include "services/documents/artifact_io.h"
#include "services/documents/editor_session_contract.h"
#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/iso8601.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QUrlQuery>

// The check reads the member because the parameter has already been moved from by then. Throwing
// here means no artifact with an empty backend id can exist.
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

// Joins id and content hash, so the value differs when either does: id "a1" with hash "h2" gives
// "deck:a1:h2", and without a hash "deck:a1:unknown".
QString DeckArtifact::fingerprint() const
{
    return QStringLiteral("deck:") + m_backendArtifactId + QLatin1Char(':')
        + m_contentHash.value_or(QStringLiteral("unknown"));
}

// Both members are set before the signal, so a directly connected slot sees the new hash together
// with the new url.
void DeckArtifact::updateAfterSave(QString fingerprint, QString url)
{
    m_contentHash = std::move(fingerprint);
    m_url = std::move(url);
    emit changed();
}

// Replaces the hash alone; the url stays as it was.
void DeckArtifact::takeContentHash(QString hash)
{
    m_contentHash = std::move(hash);
    emit changed();
}

// Leaves no hash at all, which is different from an empty one: fingerprint() then ends in
// "unknown".
void DeckArtifact::forgetFingerprint()
{
    m_contentHash.reset();
    emit changed();
}

// A missing or non-string value becomes a null string instead of an error. The values are placed
// by position, so their order must match the struct's fields.
DeckSaveResult DeckSaveResult::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    return { text("fileId"), text("downloadUrl"), text("fingerprint"), text("fileName") };
}

DeckExportResult DeckExportResult::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    return { text("downloadUrl"), text("fileName") };
}

// Lenient about a row's content: a missing id becomes an empty string, while the url and file name
// stay absent, so a caller can tell absent from empty.
DeckVersion DeckVersion::fromJson(const QJsonObject &json)
{
    const auto optionalText = [&json](const char *key) -> std::optional<QString> {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    DeckVersion version;
    version.artifactId = optionalText("artifactId").value_or(QString());
    version.downloadUrl = optionalText("downloadUrl");
    version.fileName = optionalText("fileName");
    const std::optional<QDateTime> bound = parseIso8601(optionalText("boundAt").value_or(QString()));
    // A missing or unreadable time becomes 1970-01-01 UTC, so boundAt is a valid date either way.
    version.boundAt = bound && bound->isValid() ? *bound : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return version;
}

// The bytes are made from m_message, since the parameter is moved from; this relies on m_message
// being declared before m_what.
DeckExportUnavailableException::DeckExportUnavailableException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{ }

namespace {
// The service's words: its "message", else its "error", else ours.
QString deckServerMessage(const HttpError &error, const QString &fallback)
{
    // A body that is not a JSON object gives an empty one here, so both lookups miss and the
    // fallback is returned.
    const QJsonObject body = error.jsonBody().toObject();
    for (const QLatin1String key : { QLatin1String("message"), QLatin1String("error") }) {
        const QJsonValue value = body.value(key);
        // An empty string counts as no answer: {"message": "", "error": "Locked"} gives "Locked".
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return fallback;
}

// The reply of `sending`; an HTTP failure throws DocumentIoException with the
// service's words or `failure`.
QCoro::Task<HttpResponse> deckReply(QCoro::Task<HttpResponse> sending, QString failure)
{
    // Only HttpError is translated; other exceptions pass through unchanged. `failure` is taken by
    // value so that it lives in the coroutine's frame and is still there after the suspension.
    try {
        co_return co_await std::move(sending);
    } catch (const HttpError &error) {
        throw DocumentIoException(deckServerMessage(error, failure));
    }
}

// The reply's "data" object; a reply without one throws DocumentIoException with `missing`.
QJsonObject deckDataObject(const HttpResponse &response, const QString &missing)
{
    const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw DocumentIoException(missing);
    return data.toObject();
}

// Checks the id before it goes into a path, so callers throw before a request is made.
QString deckPath(const QString &fileId, const QString &tail = {})
{
    if (!ConversationService::isUsableId(fileId))
        throw DocumentIoException(QStringLiteral("This document has no usable id."));
    return QStringLiteral("/documents/deck/") + ConversationService::segment(fileId) + tail;
}
} // namespace

namespace ArtifactIO {

QCoro::Task<DeckSaveResult> saveDeck(
    DioClient *client, QJsonObject docJson, std::optional<QString> expectedHash, QString fileId)
{
    if (!ConversationService::isUsableId(fileId))
        throw DocumentIoException(QStringLiteral("This document has no usable id."));
    RequestOptions options;
    // Without an expected hash the header is left out altogether, not sent empty.
    if (expectedHash)
        options.headers.append({ "X-Expected-Hash", expectedHash->toUtf8() });
    const QString path = QStringLiteral("/documents/deck/") + ConversationService::segment(fileId);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> putting = client->put(
            path, RequestBody::json(QJsonObject { { QStringLiteral("docJson"), docJson } }).sentOnce(), options);
        response = co_await std::move(putting);
    } catch (const HttpError &error) {
        // A conflict gets its own exception type so that the caller can offer a reload rather than
        // report a plain failure. This is why the request does not go through deckReply, which
        // maps every HTTP error to one type.
        if (error.statusCode() == 409)
            throw StaleDocumentException(deckServerMessage(
                error, QStringLiteral("This presentation changed elsewhere. Reload to get the latest version.")));
        throw DocumentIoException(deckServerMessage(error, QStringLiteral("Could not save the presentation.")));
    }
    co_return DeckSaveResult::fromJson(deckDataObject(response, QStringLiteral("Save response missing data.")));
}

QCoro::Task<DeckExportResult> exportDeck(DioClient *client, QString fileId, QString format, std::optional<int> scale)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), format);
    if (scale)
        query.addQueryItem(QStringLiteral("scale"), QString::number(*scale));
    QString path = deckPath(fileId, QStringLiteral("/export"));
    // The options travel in the query, as the body is empty: format "png" and scale 2 end the path
    // in "/export?format=png&scale=2".
    path += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> posting = client->post(path, RequestBody().sentOnce());
        response = co_await std::move(posting);
    } catch (const HttpError &error) {
        // 501 means this format cannot be produced now, kept apart from an export that failed.
        if (error.statusCode() == 501)
            throw DeckExportUnavailableException(
                deckServerMessage(error, QStringLiteral("That export format is not available right now.")));
        throw DocumentIoException(deckServerMessage(error, QStringLiteral("Could not export the presentation.")));
    }
    co_return DeckExportResult::fromJson(deckDataObject(response, QStringLiteral("Export response missing data.")));
}

QCoro::Task<QList<DeckVersion>> listDeckVersions(DioClient *client, QString fileId)
{
    // The versions path is not under "/documents/deck/", so deckPath and its id check do not apply
    // and the check is made here.
    if (!ConversationService::isUsableId(fileId))
        throw DocumentIoException(QStringLiteral("This document has no usable id."));
    const HttpResponse response = co_await deckReply(
        client->get(QStringLiteral("/documents/") + ConversationService::segment(fileId) + QStringLiteral("/versions")),
        QStringLiteral("Could not load version history."));
    const QJsonValue data = response.jsonObject().value(QStringLiteral("data"));
    if (!data.isArray())
        throw DocumentIoException(QStringLiteral("Version list response missing data."));
    QList<DeckVersion> versions;
    // Rows that are not objects are skipped, so one bad row does not lose the list. The reply's
    // order is kept, and an empty array gives an empty list.
    for (const QJsonValue &row : data.toArray())
        if (row.isObject())
            versions.append(DeckVersion::fromJson(row.toObject()));
    co_return versions;
}

QCoro::Task<DeckSaveResult> revertDeck(DioClient *client, QString fileId, QString versionId)
{
    // deckPath checks only the file id, so the version id is checked before it becomes part of the
    // tail.
    if (!ConversationService::isUsableId(versionId))
        throw DocumentIoException(QStringLiteral("This version has no usable id."));
    const QString path = deckPath(fileId, QStringLiteral("/revert/") + ConversationService::segment(versionId));
    const HttpResponse response = co_await deckReply(
        client->post(path, RequestBody().sentOnce()), QStringLiteral("Could not revert the presentation."));
    co_return DeckSaveResult::fromJson(deckDataObject(response, QStringLiteral("Revert response missing data.")));
}

} // namespace ArtifactIO
