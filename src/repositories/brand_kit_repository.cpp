/*
 * Reads, writes and deletes brand kits over HTTP and uploads the files they refer to. The writing
 * calls first ask OnboardingClientOverride to refuse a demonstration run, then build a body, send
 * it and parse the reply. uploadFile() returns a file id, which a caller can put into
 * BrandKitFields for create() or update(). Failures are logged and rethrown by the kit calls,
 * except that a missing default gives no kit and remove() answers false; uploadFile() turns HTTP
 * errors into BrandKitUploadException.
 */
#include "repositories/brand_kit_repository.h"

#include "repositories/personalization_reply.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace {

const QString kBrandKitsPath = QStringLiteral("/brand-kits");
// Shown when an error reply has no words of its own, and when an accepted upload names no file id.
const QString kUploadFailed = QStringLiteral("Upload failed. Please try again.");

// Reads the exception being handled, so it must be called from inside a catch block.
void brandKitRepositoryFailed(const char *operation)
{
    qDebug().noquote() << QStringLiteral("[BrandKitRepository] %1 error: %2")
                              .arg(QLatin1String(operation), exceptionText(std::current_exception()));
}

// Separates three cases: a value is written as text, a key listed in cleared is written as null,
// and otherwise the key is left out. With legalFooter unset and "legalFooter" in cleared, the body
// gets "legalFooter": null. A value wins over a listing in cleared.
void putText(OrderedJson &body, const char *key, const std::optional<QString> &value, const QStringList &cleared)
{
    if (value)
        body[key] = ordered_json::text(*value);
    else if (cleared.contains(QLatin1String(key)))
        body[key] = nullptr;
}

// Tests whether a value was given, not whether it is true, so an explicit false is sent.
void putBool(OrderedJson &body, const char *key, const std::optional<bool> &value)
{
    if (value)
        body[key] = *value;
}

// Only the given fields, in the order the service expects.
QByteArray brandKitBody(const BrandKitFields &fields)
{
    // Keys are written in the order they are added, so the sequence of the calls below is part of
    // the format.
    OrderedJson body = OrderedJson::object();
    const QStringList &cleared = fields.cleared;
    // Gets an empty cleared list, so a name can be set or left out but never sent as null.
    putText(body, "name", fields.name, {});
    putBool(body, "isDefault", fields.isDefault);
    putText(body, "logoFileId", fields.logoFileId, cleared);
    putText(body, "monogramFileId", fields.monogramFileId, cleared);
    putText(body, "letterheadTemplateFileId", fields.letterheadTemplateFileId, cleared);
    putText(body, "deckTemplateFileId", fields.deckTemplateFileId, cleared);
    putText(body, "watermarkFileId", fields.watermarkFileId, cleared);
    // A given but empty list is sent as [], which differs from leaving the key out. The cleared
    // list is not consulted for this field.
    if (fields.fontFileIds) {
        OrderedJson ids = OrderedJson::array();
        for (const QString &id : *fields.fontFileIds)
            ids.push_back(ordered_json::text(id));
        body["fontFileIds"] = ids;
    }
    if (fields.brandColors)
        body["brandColors"] = ordered_json::fromQt(*fields.brandColors);
    else if (cleared.contains(QStringLiteral("brandColors")))
        body["brandColors"] = nullptr;
    putText(body, "bodyFont", fields.bodyFont, cleared);
    putText(body, "headingFont", fields.headingFont, cleared);
    putText(body, "legalFooter", fields.legalFooter, cleared);
    putText(body, "houseTone", fields.houseTone, cleared);
    putBool(body, "fontLicenseAttested", fields.fontLicenseAttested);
    return ordered_json::writeOrderedJson(body);
}

// A reply without a kit object throws, so create() and update() can fail here although the request
// itself was answered.
BrandKit brandKitOf(const HttpResponse &response)
{
    const QJsonValue kit = personalization_reply::payload(personalization_reply::object(response));
    if (!kit.isObject())
        throw JsonShapeError(QStringLiteral("the brand kit is not an object"));
    return BrandKit::fromJson(kit.toObject());
}

// The "id" of a list's first element; none for an empty list or an element
// that is not an object, a type error for an id that is not text.
std::optional<QString> firstId(const QJsonArray &list)
{
    if (list.isEmpty() || !list.first().isObject())
        return std::nullopt;
    return json::optString(list.first().toObject(), QStringLiteral("id"));
}

// Accepts three reply shapes: [{"id":"f1"}], {"data":[{"id":"f1"}]} and
// {"data":{"successful":[{"id":"f1"}]}} all give f1. Only the first element counts, and any other
// shape gives none, which uploadFile() reports as a failed upload.
std::optional<QString> uploadedId(const QJsonValue &body)
{
    if (body.isArray())
        return firstId(body.toArray());
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    if (data.isArray())
        return firstId(data.toArray());
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue successful = data.toObject().value(QStringLiteral("successful"));
    return successful.isArray() ? firstId(successful.toArray()) : std::nullopt;
}

// The error reply's own words for the user, when it has any.
QString uploadErrorText(const HttpError &error)
{
    const QJsonValue body = error.jsonBody();
    if (!body.isObject())
        return kUploadFailed;
    // The order is the preference: the first key that is present and not null wins. For example,
    // {"message":null,"error":"Too large"} gives the text of "error".
    for (const char *key : { "message", "error", "detail" }) {
        const QJsonValue value = body.toObject().value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        return json::textForm(value);
    }
    return kUploadFailed;
}

QByteArray checkedContentType(const QString &contentType)
{
    // Wants a type and a subtype, with optional parameters after a semicolon: "image/png" and
    // "text/plain; charset=utf-8" match, "png" and an empty text do not. Being static, the pattern
    // is built once.
    static const QRegularExpression kMediaType(QStringLiteral(R"(^[\w.+-]+/[\w.+-]+\s*(;.*)?$)"));
    if (!kMediaType.match(contentType).hasMatch())
        throw std::invalid_argument("not a media type: " + contentType.toStdString());
    return contentType.toUtf8();
}

// Loads the whole file into memory; one that cannot be opened throws with its path and the
// system's reason.
QByteArray fileBytes(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + filePath.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

} // namespace

// The base class carries the message as UTF-8 for what(), while m_message keeps the QString.
BrandKitUploadException::BrandKitUploadException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{ }

BrandKitRepository::BrandKitRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<std::optional<BrandKit>> BrandKitRepository::getDefault()
{
    try {
        QCoro::Task<HttpResponse> fetching = m_client.get(DioClient::url(kBrandKitsPath + QStringLiteral("/default")));
        const HttpResponse response = co_await std::move(fetching);
        const QJsonObject body = personalization_reply::objectOrEmpty(response);
        const QJsonValue data = body.value(QStringLiteral("data"));
        // A reply that does not report success, or whose data is not an object, counts as having
        // no default kit and is not an error.
        if (!personalization_reply::isSuccess(body) || !data.isObject())
            co_return std::nullopt;
        co_return BrandKit::fromJson(data.toObject());
    } catch (const HttpError &error) {
        // No default kit yet: nothing to report.
        if (error.statusCode() == 404)
            co_return std::nullopt;
        // This handler comes before the general one so that a 404 leaves without a log line; other
        // HTTP errors are logged and passed on with their type intact.
        brandKitRepositoryFailed("getDefault");
        throw;
    } catch (...) {
        brandKitRepositoryFailed("getDefault");
        throw;
    }
}

QCoro::Task<QList<BrandKit>> BrandKitRepository::list()
{
    try {
        QCoro::Task<HttpResponse> fetching = m_client.get(DioClient::url(kBrandKitsPath));
        const HttpResponse response = co_await std::move(fetching);
        // One malformed kit is left out with a line; the others show.
        co_return personalization_reply::recordList<BrandKit>(response, QStringLiteral("BrandKitRepository"));
    } catch (...) {
        brandKitRepositoryFailed("list");
        throw;
    }
}

QCoro::Task<BrandKit> BrandKitRepository::create(QString name, BrandKitFields fields)
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    try {
        // The name argument replaces whatever name the fields carried, so the body of a new kit
        // has one in every case.
        fields.name = name;
        // A kit is created once: the network layer must not post it twice.
        const RequestBody request
            = RequestBody::raw(brandKitBody(fields), QByteArrayLiteral("application/json")).sentOnce();
        QCoro::Task<HttpResponse> posting = m_client.post(DioClient::url(kBrandKitsPath), request);
        const HttpResponse response = co_await std::move(posting);
        co_return brandKitOf(response);
    } catch (...) {
        brandKitRepositoryFailed("create");
        throw;
    }
}

QCoro::Task<BrandKit> BrandKitRepository::update(QString id, BrandKitFields fields)
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    try {
        const QString url = DioClient::url(kBrandKitsPath + personalization_reply::segment(id));
        // The body holds only the fields that were set or cleared, so a change to one field does
        // not mention the others. Unlike the request in create(), this one is not marked
        // sentOnce().
        const RequestBody request = RequestBody::raw(brandKitBody(fields), QByteArrayLiteral("application/json"));
        QCoro::Task<HttpResponse> patching = m_client.patch(url, request);
        const HttpResponse response = co_await std::move(patching);
        co_return brandKitOf(response);
    } catch (...) {
        brandKitRepositoryFailed("update");
        throw;
    }
}

QCoro::Task<bool> BrandKitRepository::remove(QString id)
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    // The refusal stands outside the try, so anything it throws reaches the caller instead of
    // turning into false.
    try {
        const QString url = DioClient::url(kBrandKitsPath + personalization_reply::segment(id));
        QCoro::Task<HttpResponse> deleting = m_client.del(url);
        const HttpResponse response = co_await std::move(deleting);
        // Only the explicit words count here: a present "data" does not.
        const QJsonObject body = personalization_reply::objectOrEmpty(response);
        // The comparison covers the JSON type as well as the value: "success": true counts, while
        // "success": "true" or 1 does not.
        co_return body.value(QStringLiteral("success")) == QJsonValue(true)
            || body.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("success"));
    } catch (...) {
        // Ends here without a rethrow, so a caller sees the same false for a failed request as for
        // a reply that does not confirm the deletion.
        brandKitRepositoryFailed("delete");
    }
    co_return false;
}

QCoro::Task<QString> BrandKitRepository::uploadFile(QString fileName, QString filePath, QString contentType)
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    // The type and the file are checked before anything is sent. Their failures keep their own
    // exception types and do not become BrandKitUploadException.
    const QByteArray type = checkedContentType(contentType);
    const QByteArray bytes = fileBytes(filePath);
    const QList<FormField> fields { FormField::file(QStringLiteral("files"), fileName, bytes, type),
        FormField::text(QStringLiteral("fileType"), QStringLiteral("DOCUMENT")),
        FormField::text(QStringLiteral("metadata"), QStringLiteral(R"({"tags":["brand-kit"]})")) };
    // An upload is a document: sent once.
    const RequestBody request = RequestBody::multipartForm(fields).sentOnce();
    std::optional<QString> id;
    try {
        QCoro::Task<HttpResponse> uploading
            = m_client.post(DioClient::url(QStringLiteral("/upload/multiple")), request);
        const HttpResponse response = co_await std::move(uploading);
        // Only HttpError is translated below; an id that is not text raises a type error that
        // passes through unchanged.
        id = uploadedId(response.json());
    } catch (const HttpError &error) {
        throw BrandKitUploadException(uploadErrorText(error));
    }
    // An answered request is not enough: without a usable id the caller would have nothing to
    // store in a kit.
    if (!id || id->isEmpty())
        throw BrandKitUploadException(kUploadFailed);
    co_return *id;
}
