#include "services/upload/file_upload_service.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"
#include "utils/json_reader.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>
#include <exception>

namespace {

const QString kTag = QStringLiteral("[FileUploadService]");
QString g_storageBaseUrl = QStringLiteral("https://storage.googleapis.com/");
const ProcessWide::Registrar kStorageBaseReset(
    "FileUploadService.storageBaseUrl", [] { g_storageBaseUrl = QStringLiteral("https://storage.googleapis.com/"); });

void debug(const QString &line)
{
    qDebug().noquote() << line;
}

Attachment failed(const Attachment &attachment, const QString &message)
{
    Attachment::Changes changes;
    changes.uploadStatus = UploadStatus::error;
    changes.errorMessage = message;
    return attachment.copyWith(changes);
}

// A file name goes into a header: no line breaks, quotes or backslashes that
// could end the parameter or add a header of their own.
QByteArray headerSafeFileName(const QString &fileName)
{
    QString safe = fileName;
    safe.remove(QLatin1Char('\r'));
    safe.remove(QLatin1Char('\n'));
    safe.replace(QLatin1Char('"'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return safe.toUtf8();
}

bool isMimeType(const QString &mimeType)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(\s*;\s*[^\r\n]*)?$)"));
    return pattern.match(mimeType).hasMatch();
}

QHttpPart textPart(const QByteArray &name, const QByteArray &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + "\"");
    part.setBody(value);
    return part;
}

// The record of the uploaded file in the reply: the first shape that fits.
std::optional<QJsonValue> findRecord(const QJsonValue &body)
{
    if (body.isArray()) {
        const QJsonArray list = body.toArray();
        if (list.isEmpty())
            return std::nullopt;
        debug(kTag + QStringLiteral("    Format: Direct array"));
        const QJsonValue first = list.first();
        debug(kTag + QStringLiteral("    First item keys: ")
            + (first.isObject() ? first.toObject().keys().join(QStringLiteral(", ")) : QStringLiteral("N/A")));
        return first;
    }
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject map = body.toObject();
    if (const QJsonValue files = map.value(QStringLiteral("files")); files.isArray() && !files.toArray().isEmpty())
        return files.toArray().first();
    const QJsonValue data = map.value(QStringLiteral("data"));
    if (data.isArray() && !data.toArray().isEmpty())
        return data.toArray().first();
    if (data.isObject()) {
        const QJsonValue successful = data.toObject().value(QStringLiteral("successful"));
        if (successful.isArray() && !successful.toArray().isEmpty())
            return successful.toArray().first();
        return data;
    }
    return std::nullopt;
}

struct UnexpectedUpload : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

FileUploadService &FileUploadService::instance()
{
    static FileUploadService service;
    static const ProcessWide::Registrar reset("FileUploadService", [] { service.m_timeout.reset(); });
    return service;
}

QString FileUploadService::publicStorageBaseUrl()
{
    return g_storageBaseUrl;
}

void FileUploadService::setPublicStorageBaseUrl(const QString &url)
{
    g_storageBaseUrl = url;
}

void FileUploadService::setTimeoutsForTesting(std::optional<std::chrono::milliseconds> timeout)
{
    m_timeout = timeout;
}

QList<Attachment> FileUploadService::getFailedUploads(const QList<Attachment> &attachments)
{
    QList<Attachment> result;
    for (const Attachment &attachment : attachments)
        if (attachment.uploadStatus == UploadStatus::error)
            result.append(attachment);
    return result;
}

bool FileUploadService::hasActiveUploads(const QList<Attachment> &attachments)
{
    for (const Attachment &attachment : attachments)
        if (attachment.uploadStatus == UploadStatus::uploading)
            return true;
    return false;
}

std::optional<QString> FileUploadService::_extractFileUrl(const QJsonObject &record)
{
    // An empty URL is no URL: an attachment marked uploaded must be fetchable.
    if (std::optional<QString> url = json::optString(record, QStringLiteral("url")); url && !url->isEmpty())
        return url;
    const std::optional<QString> bucket = json::optString(record, QStringLiteral("bucketName"));
    const std::optional<QString> path = json::optString(record, QStringLiteral("path"));
    if (bucket && path)
        return g_storageBaseUrl + *bucket + QLatin1Char('/') + *path;
    return std::nullopt;
}

QCoro::Task<Attachment> FileUploadService::uploadFile(Attachment attachment, std::function<void(int)> onProgress)
{
    auto report = [&onProgress](int percent) {
        if (onProgress)
            onProgress(percent);
    };
    if (!attachment.localPath || attachment.localPath->isEmpty())
        co_return failed(attachment, QStringLiteral("No local file path provided"));
    const QString path = *attachment.localPath;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        co_return failed(attachment, QStringLiteral("File not found"));
    if (info.size() > kMaxFileSize)
        co_return failed(attachment, QStringLiteral("File exceeds 25MB limit"));

    try {
        report(0);
        if (!isMimeType(attachment.mimeType))
            throw UnexpectedUpload(QStringLiteral("Invalid MIME type: %1").arg(attachment.mimeType).toStdString());

        const QByteArray fileName = headerSafeFileName(attachment.fileName);
        const QByteArray mimeType = attachment.mimeType.toUtf8();
        const QByteArray fileType = toWire(attachment.fileType).toUtf8();
        // Rebuilt for every send: the shared client repeats a request once
        // after a token refresh, and a sent form cannot be sent again.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        auto factory = [path, fileName, mimeType, fileType]() -> QHttpMultiPart * {
            auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            auto *file = new QFile(path, form);
            if (!file->open(QIODevice::ReadOnly)) {
                delete form;
                return nullptr;
            }
            QHttpPart filePart;
            filePart.setRawHeader("Content-Disposition", "form-data; name=\"files\"; filename=\"" + fileName + "\"");
            filePart.setRawHeader("Content-Type", mimeType);
            filePart.setBodyDevice(file); // streamed from disk
            form->append(filePart);
            form->append(textPart("fileType", fileType));
            form->append(textPart("metadata", R"({"tags":[]})"));
            return form;
        };
        const QString description = QStringLiteral("FormData{files: %1, fileType: %2, metadata: {\"tags\":[]}}")
                                        .arg(QString::fromUtf8(fileName), QString::fromUtf8(fileType));

        RequestOptions options;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        options.onSendProgress = [onProgress](qint64 sent, qint64 total) {
            if (onProgress && total > 0)
                onProgress(int(std::lround(double(sent) / double(total) * 100.0)));
        };
        if (m_timeout) {
            options.sendTimeout = m_timeout;
            options.receiveTimeout = m_timeout;
        }

        HttpResponse response;
        try {
            response = co_await DioClient::instance().post(DioClient::url(QStringLiteral("/upload/multiple")),
                RequestBody::multipart(factory, description).sentOnce(), options);
        } catch (const HttpError &error) {
            debug(kTag + QStringLiteral(" ❌ The HTTP client failed during the upload:"));
            debug(kTag + QStringLiteral("    Type: ") + HttpError::kindName(error.kind()));
            debug(kTag + QStringLiteral("    Message: ") + error.message());
            debug(kTag + QStringLiteral("    Status code: ")
                + (error.statusCode() ? QString::number(*error.statusCode()) : QStringLiteral("null")));
            if (!error.body().isEmpty())
                debug(kTag + QStringLiteral("    Response data: ") + QString::fromUtf8(error.body()));
            co_return failed(attachment, error.message().isEmpty() ? QStringLiteral("Upload failed") : error.message());
        }

        std::optional<QString> url;
        std::optional<QString> id;
        if (const std::optional<QJsonValue> record = findRecord(response.json())) {
            if (!record->isObject())
                throw UnexpectedUpload("the uploaded file's record is not an object");
            url = _extractFileUrl(record->toObject());
            id = json::optString(record->toObject(), QStringLiteral("id"));
        }
        if (!url) {
            debug(kTag + QStringLiteral(" ❌ Upload failed: No URL in response"));
            debug(kTag + QStringLiteral("    Response data: ") + QString::fromUtf8(response.body));
            co_return failed(attachment, QStringLiteral("Upload failed: No URL returned"));
        }
        Attachment::Changes changes;
        changes.id = id.value_or(attachment.id);
        changes.url = url;
        changes.uploadStatus = UploadStatus::success;
        changes.uploadProgress = 100;
        co_return attachment.copyWith(changes);
    } catch (const std::exception &error) {
        const bool shape = dynamic_cast<const JsonShapeError *>(&error) != nullptr;
        debug(kTag + QStringLiteral(" ❌ Unexpected error during upload:"));
        debug(kTag + QStringLiteral("    Error: ") + QString::fromUtf8(error.what()));
        debug(kTag + QStringLiteral("    Type: ")
            + (shape ? QStringLiteral("JsonShapeError") : QStringLiteral("std::exception")));
        co_return failed(attachment, QStringLiteral("Upload failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        debug(kTag + QStringLiteral(" ❌ Unexpected error during upload:"));
        co_return failed(attachment, QStringLiteral("Upload failed: unknown error"));
    }
}
