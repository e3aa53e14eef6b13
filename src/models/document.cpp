#include "models/document.h"

#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <array>

namespace {
constexpr std::array kStatusWords { WireWord { DocumentStatus::queued, "QUEUED" },
    WireWord { DocumentStatus::processing, "PROCESSING" }, WireWord { DocumentStatus::ready, "READY" },
    WireWord { DocumentStatus::failed, "FAILED" } };

std::optional<QString> firstText(const QJsonObject &json, const char *key, const char *fallbackKey)
{
    if (auto text = json::optString(json, QLatin1String(key)))
        return text;
    return json::optString(json, QLatin1String(fallbackKey));
}

// Read so a record of the wrong shape fails as a whole, but not kept.
void checkUnkeptKeys(const QJsonObject &json)
{
    std::ignore = json::optString(json, QStringLiteral("jobId"));
    std::ignore = json::optString(json, QStringLiteral("fileType"));
    for (const char *key : { "updatedAt", "completedAt", "lastAccessedAt" })
        std::ignore = json::optDateTime(json, QLatin1String(key));
    if (const auto uploader = json::optObject(json, QStringLiteral("uploadedBy")))
        std::ignore = UploadedBy::fromJson(*uploader);
    std::ignore = json::optInt(json, QStringLiteral("totalEntries"));
    std::ignore = json::optInt(json, QStringLiteral("totalColumns"));
    std::ignore = json::optObject(json, QStringLiteral("analysis"));
}
} // namespace

UploadedBy UploadedBy::fromJson(const QJsonObject &json)
{
    for (const char *key : { "userId", "name", "email" })
        std::ignore = json::optString(json, QLatin1String(key));
    return {};
}

DocumentStatus documentStatusFromWire(const std::optional<QString> &word)
{
    if (!word)
        return DocumentStatus::queued;
    return wire::valueOr(kStatusWords, std::optional(word->toUpper()), DocumentStatus::queued);
}

Document Document::fromJson(const QJsonObject &json)
{
    Document doc;
    doc.id = firstText(json, "id", "documentId").value_or(QString());
    doc.fileName = json::string(json, QStringLiteral("fileName"));
    doc.documentUrl = firstText(json, "documentUrl", "url");
    doc.description = json::optString(json, QStringLiteral("description"));
    doc.summary = json::optString(json, QStringLiteral("summary"));
    doc.tags = json::optStringList(json, QStringLiteral("tags")).value_or(QStringList());
    doc.metadata = json::optObject(json, QStringLiteral("metadata"));
    doc.mimeType = json::optString(json, QStringLiteral("mimeType"));
    doc.size = json::optInt(json, QStringLiteral("size"));
    doc.status = documentStatusFromWire(json::optString(json, QStringLiteral("status")));
    doc.error = json::optString(json, QStringLiteral("error"));
    const std::optional<QDateTime> created = json::optDateTime(json, QStringLiteral("createdAt"));
    if (!created)
        throw JsonShapeError(QStringLiteral("document without createdAt"));
    doc.createdAt = *created;
    doc.canSave = json.value(QStringLiteral("canSave")) == QJsonValue(true);
    doc.contentHash = json::optString(json, QStringLiteral("contentHash"));
    checkUnkeptKeys(json);
    return doc;
}

QString Document::formattedCreatedAt(const QDateTime &now) const
{
    const qint64 seconds = createdAt.secsTo(now);
    if (seconds >= 86400)
        return QStringLiteral("%1d ago").arg(seconds / 86400);
    if (seconds >= 3600)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    if (seconds >= 60)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    return QStringLiteral("Just now");
}

QString Document::formattedSize() const
{
    if (!size || *size < 0)
        return QStringLiteral("Unknown size");
    const double kb = static_cast<double>(*size) / 1024.0;
    if (kb < 1024.0)
        return QStringLiteral("%1 KB").arg(kb, 0, 'f', 1);
    const double mb = kb / 1024.0;
    if (mb < 1024.0)
        return QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 1);
}

QString Document::descriptionPreview() const
{
    constexpr qsizetype kPreviewLength = 100;
    if (description && !description->isEmpty()) {
        if (description->size() <= kPreviewLength)
            return *description;
        qsizetype cut = kPreviewLength;
        // Never split a surrogate pair: the half left alone is not text.
        if (description->at(cut - 1).isHighSurrogate())
            --cut;
        return description->left(cut) + QStringLiteral("...");
    }
    if (summary)
        return *summary;
    return QStringLiteral("No description available");
}
