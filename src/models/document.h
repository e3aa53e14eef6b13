#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Where the service is with a stored file.
enum class DocumentStatus { queued, processing, ready, failed };

// Upper-cased before it is compared; a missing or unknown word is `queued`.
DocumentStatus documentStatusFromWire(const std::optional<QString> &word);

// Who uploaded a document. Read only to check its shape: "userId", "name" and
// "email" must be texts when present; the document keeps none of them.
struct UploadedBy
{
    static UploadedBy fromJson(const QJsonObject &json);
};

// A file the user uploaded or the assistant produced, as the service stores it.
struct Document
{
    QString id; // "id", else "documentId"
    QString fileName;
    std::optional<QString> documentUrl; // "documentUrl", else "url"
    std::optional<QString> description;
    std::optional<QString> summary;
    QStringList tags;
    std::optional<QJsonObject> metadata;
    std::optional<QString> mimeType;
    std::optional<qint64> size;
    DocumentStatus status = DocumentStatus::queued;
    std::optional<QString> error;
    QDateTime createdAt;
    bool canSave = false;
    std::optional<QString> contentHash;

    // A present key of the wrong type, or a missing or unreadable
    // "createdAt", throws JsonShapeError. The keys read only to be checked
    // ("jobId", "fileType", the other times, "uploadedBy", the counts,
    // "analysis") fail the record the same way.
    static Document fromJson(const QJsonObject &json);

    // The age at `now`: "<n>d ago", "<n>h ago", "<n>m ago", else "Just now"
    // (also for a time in the future).
    QString formattedCreatedAt(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    // "Unknown size" without a size (or a negative one); otherwise KB below
    // 1024 KB, then MB, then GB, each with one decimal.
    QString formattedSize() const;

    // The description cut at 100 characters with "..." when longer; without
    // one, the summary (even an empty one); else "No description available".
    QString descriptionPreview() const;
};
