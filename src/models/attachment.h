#pragma once

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

// The coarse kind of an attached file; wire form is the value's name.
enum class AttachmentFileType {
    IMAGE,
    VIDEO,
    DOCUMENT,
    AUDIO,
};

// Local state of an upload; never sent over the wire.
enum class UploadStatus {
    pending,
    uploading,
    success,
    error,
};

QString toWire(AttachmentFileType type);
// The status's word in log lines: "pending", "uploading", "success", "error".
QString uploadStatusWord(UploadStatus status);
// DOCUMENT for none; otherwise the value whose name matches ignoring case,
// DOCUMENT when none does.
AttachmentFileType attachmentFileTypeFromJson(const std::optional<QString> &text);
// By lower-case MIME prefix ("image/", "video/", "audio/"), compared exactly:
// "Image/PNG" is a DOCUMENT.
AttachmentFileType attachmentFileTypeFromMimeType(const QString &mimeType);

// A file attached to a chat message or a task. Immutable: every change is a
// new copy from copyWith.
struct Attachment
{
    QString id; // the service's id once uploaded, a local id from generateId before
    std::optional<QString> url;
    QString fileName;
    AttachmentFileType fileType = AttachmentFileType::DOCUMENT;
    QString mimeType = QStringLiteral("application/octet-stream");
    qint64 size = 0;
    std::optional<QString> localPath;
    UploadStatus uploadStatus = UploadStatus::pending;
    int uploadProgress = 0;
    std::optional<QString> errorMessage;

    // Reads "fileName" (else "name"), "mimeType" (else "contentType"), "id",
    // "url", "fileType", "size". A present key of the wrong JSON type (a
    // number for "id", a fractional "size") throws JsonShapeError. The file
    // type is never guessed from the MIME type here. A read attachment is
    // uploaded: success at 100 %.
    static Attachment fromJson(const QJsonObject &json);
    // "id", "url" (null when none), "fileName", "fileType", "mimeType", "size";
    // never the upload state or the local path.
    QJsonObject toJson() const;

    struct LocalFile
    {
        QString fileName;
        QString id;
        QString localPath;
        QString mimeType;
        qint64 size = 0;
    };
    // A staged attachment of a file on this machine, waiting for its upload.
    static Attachment fromLocalFile(const LocalFile &file);

    // prefix-<epoch ms>-<microsecond part x 1000>: unique enough between two
    // files picked in the same millisecond.
    static QString generateId(const QString &prefix);
    static QString generateId(const QString &prefix, std::chrono::system_clock::time_point now);

    // Each set member replaces its field; an unset one keeps it, so no field
    // can be cleared. fileType always stays (a compressed image stays IMAGE
    // with MIME type "image/jpeg").
    struct Changes
    {
        std::optional<QString> errorMessage;
        std::optional<QString> fileName;
        std::optional<QString> id;
        std::optional<QString> localPath;
        std::optional<QString> mimeType;
        std::optional<qint64> size;
        std::optional<int> uploadProgress;
        std::optional<UploadStatus> uploadStatus;
        std::optional<QString> url;
    };
    Attachment copyWith(const Changes &changes) const;

    // "1023 B", "1.5 KB", "2.0 MB".
    QString formattedSize() const;
    // After the last ".", lower-cased; "" without a ".".
    QString extension() const;

    bool operator==(const Attachment &) const = default;
};
