/*
 * Turns document operations into HTTP requests and local writes, and service failures into
 * exceptions or log lines. Service calls build their address, await the reply and then read the
 * fields they need from it. Downloads, leases, saves and conversions report a failure to the
 * caller, while releasing a lease, listing versions and binding log it and carry on. A save
 * depends on earlier calls: the token from acquireWriteLease() and the hash of the version that
 * was edited travel as its headers. No state is kept here between calls.
 */
#include "services/documents/artifact_io.h"

#include "services/conversation_service.h"
#include "services/documents/editor_session_contract.h"
#include "services/documents/image_versions_io.h"
#include "services/http/dio_client.h"
#include "services/pending_actions/review_downloads.h"
#include "utils/iso8601.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <chrono>

using namespace std::chrono_literals;

// The UTF-8 copy is a member because what() hands out a raw pointer, which must stay valid as long
// as the exception does. m_message is declared first and so initialised first, which lets m_what
// be built from it.
DocumentIoException::DocumentIoException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{ }

namespace {

QString documentsPath(const QString &fileId, const QString &tail = {})
{
    // A refused id throws here before an address exists. acquireWriteLease() and
    // saveImageDerivedVersion() pass that on to their caller; releaseWriteLease() and
    // fetchVersions() call this inside their try block, so there it ends as a log line.
    if (!ConversationService::isUsableId(fileId))
        throw DocumentIoException(QStringLiteral("This document has no usable id."));
    return DioClient::url(QStringLiteral("/documents/") + ConversationService::segment(fileId) + tail);
}

// The reply's "message", else its "error", when the body is a JSON object.
std::optional<QString> serverMessage(const HttpError &error)
{
    const QJsonValue body = error.jsonBody();
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    if (object.value(QStringLiteral("message")).isString())
        return object.value(QStringLiteral("message")).toString();
    if (object.value(QStringLiteral("error")).isString())
        return object.value(QStringLiteral("error")).toString();
    return std::nullopt;
}

QString serverMessageOr(const HttpError &error, const QString &fallback)
{
    return serverMessage(error).value_or(fallback);
}

// The reply of `sending`. An HTTP failure with `refusalStatus` throws Refusal
// and any other DocumentIoException, each with the service's words or its own.
template<typename Refusal>
QCoro::Task<HttpResponse> replyOrRefusal(
    QCoro::Task<HttpResponse> sending, int refusalStatus, QString refusalFailure, QString failure)
{
    // The awaited task is the request itself, so its HttpError surfaces inside this try. The
    // parameters are taken by value because the coroutine can be suspended long after the caller's
    // temporaries are gone.
    try {
        co_return co_await std::move(sending);
    } catch (const HttpError &error) {
        // statusCode() is an optional, so a failure without an HTTP answer equals no number and
        // takes the general branch. For a save, where refusalStatus is 409, a 409 reply becomes
        // StaleDocumentException and a 500 becomes DocumentIoException.
        if (error.statusCode() == refusalStatus)
            throw Refusal(serverMessageOr(error, refusalFailure));
        throw DocumentIoException(serverMessageOr(error, failure));
    }
}

// The value under `key` of the reply's "data" object.
QJsonValue dataValue(const HttpResponse &response, const QString &key)
{
    // When "data" is missing or is no object, toObject() gives an empty object and value() an
    // undefined value. Callers therefore test the type of the result.
    return response.jsonObject().value(QStringLiteral("data")).toObject().value(key);
}

QString resolved(const QString &url)
{
    QString trimmed = url.trimmed();
    // A path such as "/documents/7" is put on the API host, while one starting with "//" names a
    // host of its own and is returned as it stands, like an absolute address.
    if (trimmed.startsWith(QLatin1Char('/')) && !trimmed.startsWith(QLatin1String("//")))
        return DioClient::url(trimmed);
    return trimmed;
}

} // namespace

ImageDerivedVersionResult ImageDerivedVersionResult::fromJson(const QJsonObject &json)
{
    // boundArtifact is read from the top level of the reply, unlike the fields of the lease and
    // save replies, which sit inside "data".
    const QJsonValue bound = json.value(QStringLiteral("boundArtifact"));
    if (!bound.isObject())
        throw DocumentIoException(QStringLiteral("Response missing boundArtifact."));
    return ImageDerivedVersionResult { BoundArtifact::fromJson(bound.toObject()) };
}

namespace ArtifactIO {

QString hostForMessage(const QString &url)
{
    const QString host = QUrl(resolved(url)).host();
    return host.isEmpty() ? QStringLiteral("unknown") : host;
}

bool isSameHost(const QString &url)
{
    const QString trimmed = url.trimmed();
    // fetchUrl() sends the user's token only where this returns true, so an address starting with
    // "//", an unparsable one and one without a host all give false.
    if (trimmed.startsWith(QLatin1Char('/')))
        return !trimmed.startsWith(QLatin1String("//"));
    const QUrl parsed(trimmed, QUrl::StrictMode);
    const QUrl base(DioClient::baseUrlFor(MicroserviceHost::Api));
    if (!parsed.isValid() || parsed.host().isEmpty() || base.host().isEmpty())
        return false;
    // Ports are compared after the scheme's default is filled in: an https link without a port and
    // one that names 443 count as the same origin, while one that names 8443 does not.
    return parsed.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && parsed.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && parsed.port(parsed.scheme() == QLatin1String("http") ? 80 : 443)
        == base.port(base.scheme() == QLatin1String("http") ? 80 : 443);
}

QCoro::Task<QByteArray> fetchUrl(DioClient *client, QString url, bool skipAuth, bool suppressErrorToast)
{
    RequestOptions options;
    // A caller can withhold the token from a service address, but cannot force it onto a foreign
    // one.
    options.skipAuthInterceptor = skipAuth || !isSameHost(url);
    options.suppressErrorToast = suppressErrorToast;
    options.receiveTimeout = 30s;
    options.sendTimeout = 15s;
    const QString host = hostForMessage(url);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> fetching = client->get(resolved(url), {}, options);
        response = co_await std::move(fetching);
    } catch (const HttpError &error) {
        switch (error.kind()) {
        case HttpError::Kind::ConnectionTimeout:
        case HttpError::Kind::SendTimeout:
        case HttpError::Kind::ReceiveTimeout:
            throw DocumentIoException(
                QStringLiteral("Fetch timed out — the storage URL did not respond. URL host: ") + host);
        default:
            break;
        }
        if (!error.statusCode())
            throw DocumentIoException(QStringLiteral("Fetch failed (") + HttpError::kindName(error.kind())
                + QStringLiteral(") for ") + host + QStringLiteral(": ")
                + (error.message().isEmpty() ? QStringLiteral("unknown error") : error.message()));
        QString message = QStringLiteral("Fetch failed (HTTP ") + QString::number(*error.statusCode())
            + QStringLiteral(") for ") + host;
        // At most 200 characters of the body go into the message, so a long error page is cut. A
        // 404 from host h with the body "not here" reads "Fetch failed (HTTP 404) for h: not
        // here".
        const QString body = QString::fromUtf8(error.body());
        if (!body.trimmed().isEmpty())
            message += QStringLiteral(": ") + body.left(200);
        throw DocumentIoException(message);
    }
    // A successful reply without bytes counts as a failure, so no caller gets an empty array as a
    // document.
    if (response.body.isEmpty())
        throw DocumentIoException(QStringLiteral("Empty response body for ") + host);
    co_return response.body;
}

QCoro::Task<WriteLease> acquireWriteLease(DioClient *client, QString fileId)
{
    const QString path = documentsPath(fileId, QStringLiteral("/write-lease"));
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> posting = client->post(path, RequestBody().sentOnce());
        response = co_await std::move(posting);
    } catch (const HttpError &error) {
        // Only 409 means that another editor holds the lease. Other HTTP failures leave as the
        // HttpError they are, so a caller has to catch more than DocumentIoException, as
        // askForLease() in the panel controller does.
        if (error.statusCode() == 409)
            throw WriteLeaseLockedException(
                serverMessageOr(error, QStringLiteral("This document is being edited by someone else.")));
        throw;
    }
    const QJsonObject data = response.jsonObject().value(QStringLiteral("data")).toObject();
    const QString token = data.value(QStringLiteral("leaseToken")).toString();
    // A lease without its token could be neither named in a save nor released, so it counts as a
    // failure.
    if (token.isEmpty())
        throw DocumentIoException(QStringLiteral("Write-lease response missing leaseToken."));
    WriteLease lease { token, std::nullopt };
    lease.expiresAt = parseIso8601(data.value(QStringLiteral("expiresAt")).toString());
    co_return lease;
}

QCoro::Task<void> releaseWriteLease(DioClient *client, QString fileId, QString leaseToken)
{
    try {
        RequestOptions options;
        options.headers.append({ "X-Lease-Token", leaseToken.toUtf8() });
        QCoro::Task<HttpResponse> deleting
            = client->del(documentsPath(fileId, QStringLiteral("/write-lease")), {}, options);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ArtifactIO] releaseWriteLease failed (ignored):" << error.what();
    }
}

QCoro::Task<std::optional<QString>> saveBytes(DioClient *client, QString saveUrl, QByteArray bytes,
    DocumentFormat format, std::optional<QString> expectedHash, std::optional<QString> leaseToken)
{
    RequestOptions options;
    // The panel tells a failed save in its own words (a conflict in its bar):
    // a generic network toast beside it would be a second, vaguer message.
    options.suppressErrorToast = true;
    // Both headers are sent only when their value is known. The hash is the caller's claim about
    // the version it edited; a 409 reply is taken to mean that the server holds another one.
    if (leaseToken)
        options.headers.append({ "X-Lease-Token", leaseToken->toUtf8() });
    if (expectedHash)
        options.headers.append({ "X-Expected-Hash", expectedHash->toUtf8() });
    const QByteArray mime = DocumentFormatDetector::mimeType(format);
    const HttpResponse response = co_await replyOrRefusal<StaleDocumentException>(
        client->put(resolved(saveUrl), RequestBody::raw(bytes, mime).sentOnce(), options), 409,
        QStringLiteral("This document changed elsewhere. Refresh to see the latest."),
        QStringLiteral("Could not save the document."));
    // A reply without a contentHash is still a successful save; saveToSource() then works the hash
    // out from the bytes it sent.
    const QJsonValue hash = dataValue(response, QStringLiteral("contentHash"));
    co_return hash.isString() ? std::optional<QString>(hash.toString()) : std::nullopt;
}

QString contentHashOf(const QByteArray &bytes)
{
    // SHA-256 gives 32 bytes, so the text has 64 characters. Hashes are handled as text, where
    // upper-case digits would make a different string of the same hash.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QList<BoundArtifact>> fetchVersions(DioClient *client, QString fileId)
{
    QList<BoundArtifact> versions;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        QCoro::Task<HttpResponse> fetching
            = client->get(documentsPath(fileId, QStringLiteral("/versions")), {}, options);
        const HttpResponse response = co_await std::move(fetching);
        for (const QJsonValue &row : response.jsonObject().value(QStringLiteral("data")).toArray()) {
            if (row.isObject())
                versions.append(BoundArtifact::fromJson(row.toObject()));
        }
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[ArtifactIO] fetchVersions(%1) failed: %2").arg(fileId, QString::fromUtf8(error.what()));
        // Should a row throw midway, the rows already added are dropped, so a partly read list is
        // not returned.
        versions.clear();
    }
    co_return versions;
}

QCoro::Task<QByteArray> convertMarkdown(DioClient *client, QString fileName, QString markdown, QString target)
{
    RequestOptions options;
    options.suppressErrorToast = true;
    options.receiveTimeout = 90s;
    options.sendTimeout = 15s;
    const QJsonObject body { { QStringLiteral("markdown"), markdown }, { QStringLiteral("target"), target },
        { QStringLiteral("fileName"), fileName } };
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> posting = client->post(
            DioClient::url(QStringLiteral("/documents/convert")), RequestBody::json(body).sentOnce(), options);
        response = co_await std::move(posting);
    } catch (const HttpError &error) {
        throw DocumentIoException(serverMessageOr(error, QStringLiteral("Conversion failed.")));
    }
    // The reply body is the converted file itself, not JSON, so emptiness is the one thing checked
    // here.
    if (response.body.isEmpty())
        throw DocumentIoException(QStringLiteral("Conversion returned an empty file."));
    co_return response.body;
}

QCoro::Task<ImageDerivedVersionResult> saveImageDerivedVersion(DioClient *client, QByteArray bytes,
    std::optional<QString> conversationId, QString fileId, QString fileName, std::optional<QJsonObject> recipeJson,
    std::optional<QString> summary)
{
    const QString path = documentsPath(fileId, QStringLiteral("/derived-version"));
    // Base64 turns 3 bytes into 4 characters, so a 3 MB image makes a request body of about 4 MB.
    QJsonObject body { { QStringLiteral("imageBase64"), QString::fromLatin1(bytes.toBase64()) },
        { QStringLiteral("fileName"), fileName } };
    if (conversationId)
        body.insert(QStringLiteral("conversationId"), *conversationId);
    if (recipeJson)
        body.insert(QStringLiteral("recipeJson"), *recipeJson);
    if (summary && !summary->trimmed().isEmpty())
        body.insert(QStringLiteral("summary"), summary->trimmed());
    RequestOptions options;
    options.suppressErrorToast = true;
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> posting = client->post(path, RequestBody::json(body).sentOnce(), options);
        response = co_await std::move(posting);
    } catch (const HttpError &error) {
        throw DocumentIoException(serverMessageOr(error, QStringLiteral("Could not save this image.")));
    }
    const QJsonObject reply = response.jsonObject();
    if (response.body.trimmed().isEmpty() || reply.isEmpty())
        throw DocumentIoException(QStringLiteral("Save response was empty."));
    co_return ImageDerivedVersionResult::fromJson(reply);
}

QCoro::Task<QString> removeBackgroundBytes(DioClient *client, QString imageBase64)
{
    RequestOptions options;
    options.suppressErrorToast = true;
    // Built ahead of the await: GCC 12 cannot keep an initializer list's
    // temporaries in a coroutine's await expression.
    const QJsonObject body { { QStringLiteral("imageBase64"), imageBase64 } };
    QCoro::Task<HttpResponse> posting = client->post(
        DioClient::url(QStringLiteral("/media/remove-background-bytes")), RequestBody::json(body).sentOnce(), options);
    // 502 gets an exception type of its own, so callers can offer another try for that case alone.
    const HttpResponse response = co_await replyOrRefusal<BackgroundRemovalUnavailableException>(std::move(posting),
        502, QStringLiteral("Could not remove the background right now. Please try again."),
        QStringLiteral("Could not remove the background."));
    const QJsonValue image = dataValue(response, QStringLiteral("imageBase64"));
    if (!image.isString() || image.toString().isEmpty())
        throw DocumentIoException(QStringLiteral("Background-removal response was empty."));
    co_return image.toString();
}

QCoro::Task<void> bindArtifact(DioClient *client, QString conversationId, BoundArtifact artifact)
{
    // The panel has already changed its own list when this runs, so a failure is logged and the
    // list stays as it is.
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString path = QStringLiteral("/conversations/") + ConversationService::segment(conversationId)
            + QStringLiteral("/artifacts");
        QCoro::Task<HttpResponse> posting
            = client->post(DioClient::url(path), RequestBody::json(artifact.toJson()).sentOnce(), options);
        co_await std::move(posting);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ArtifactIO] bindArtifact failed (non-fatal):" << error.what();
    }
}

QCoro::Task<void> unbindArtifact(DioClient *client, QString conversationId, QString artifactId)
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString path = QStringLiteral("/conversations/") + ConversationService::segment(conversationId)
            + QStringLiteral("/artifacts/") + ConversationService::segment(artifactId);
        QCoro::Task<HttpResponse> deleting = client->del(DioClient::url(path), {}, options);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ArtifactIO] unbindArtifact failed (non-fatal):" << error.what();
    }
}

QString documentFilenameWithExtension(const QString &name, const QString &extension, const QString &suffix)
{
    QString safe = name;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        safe.replace(c, QLatin1Char('_'));
    const QString dotted = QLatin1Char('.') + extension.toLower();
    QString base;
    // The wanted extension is matched without regard to case: "Report.CSV" with "csv" gives the
    // base "Report" and the result "Report.csv".
    if (safe.toLower().endsWith(dotted)) {
        base = safe.left(safe.size() - dotted.size());
    } else {
        const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
        // A dot at position 0 begins the name and is no extension, so ".env" with "md" gives
        // ".env.md"; "notes" has no dot (-1) and gives "notes.md".
        if (dot <= 0)
            return safe + suffix + QLatin1Char('.') + extension;
        base = safe.left(dot);
    }
    // The suffix goes between base and extension: "plan.txt" with "md" and " (copy)" gives "plan
    // (copy).md".
    return base + suffix + QLatin1Char('.') + extension;
}

QString documentFilename(const QString &title, DocumentFormat format, const QString &suffix)
{
    return documentFilenameWithExtension(title, DocumentFormatDetector::extension(format), suffix);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target in commit(). If
    // commit() is never reached, its destructor throws the temporary file away.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DocumentIoException(QStringLiteral("Could not write ") + QDir::toNativeSeparators(path)
            + QStringLiteral(": ") + file.errorString());
    // A short write, as on a full disk, skips commit() through the short-circuit, so the old file
    // stays.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw DocumentIoException(QStringLiteral("Could not write ") + QDir::toNativeSeparators(path)
            + QStringLiteral(": ") + file.errorString());
}

QString saveDownload(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    // The name is cleaned first and then made free in the folder, since cleaning can turn two
    // different names into one.
    QString path = reviewdownloads::freePath(
        folder, reviewdownloads::safeFileName(fileName, QDateTime::currentMSecsSinceEpoch()));
    writeFileAtomically(path, bytes);
    return path;
}

} // namespace ArtifactIO
