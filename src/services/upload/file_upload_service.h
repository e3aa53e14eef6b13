#pragma once

#include "models/attachment.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Sends one local file to "/upload/multiple" and turns the answer into an
// updated attachment. Every outcome, failure included, is a copy of the
// attachment with its upload fields set: nothing is thrown to the caller.
class FileUploadService
{
public:
    static constexpr qint64 kMaxFileSize = 26214400; // 25 MiB, inclusive

    static FileUploadService &instance();

    // onProgress receives whole percentages, only for reports with a known total.
    QCoro::Task<Attachment> uploadFile(Attachment attachment, std::function<void(int)> onProgress = {});

    static QList<Attachment> getFailedUploads(const QList<Attachment> &attachments);
    static bool hasActiveUploads(const QList<Attachment> &attachments);

    // The download URL of an uploaded-file record: its "url", else the public
    // storage URL of its "bucketName" and "path"; nothing without either.
    // Throws JsonShapeError when those keys hold something other than text.
    static std::optional<QString> _extractFileUrl(const QJsonObject &record);

    // The public base URL of the cloud storage the service keeps files in.
    static QString publicStorageBaseUrl();
    static void setPublicStorageBaseUrl(const QString &url);

    // Shorter send/receive limits than the shared client's, for tests.
    void setTimeoutsForTesting(std::optional<std::chrono::milliseconds> timeout);

private:
    FileUploadService() = default;
    std::optional<std::chrono::milliseconds> m_timeout;
};
