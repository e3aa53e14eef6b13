/*
 * Reads a document record strictly and forms its age, size and description texts. The kept keys go
 * through a field table and the rest are then checked and discarded, so a fault in either group
 * rejects the record. Two members accept a second key name, and a creation date is required. The
 * display methods only read the stored members.
 */
#include "models/document.h"

#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>

namespace {
// The words are upper case because the lookup compares an upper-cased word with them.
constexpr std::array kStatusWords { WireWord { DocumentStatus::queued, "QUEUED" },
    WireWord { DocumentStatus::processing, "PROCESSING" }, WireWord { DocumentStatus::ready, "READY" },
    WireWord { DocumentStatus::failed, "FAILED" } };

// The fallback key is read only when the first gives nothing; with both present the first wins and
// the second is not looked at.
std::optional<QString> firstText(const QJsonObject &json, const QString &key, const char *fallbackKey)
{
    if (auto text = json::optString(json, key))
        return text;
    return json::optString(json, QLatin1String(fallbackKey));
}

// Fixes the fallback key in a function of its own, because a table entry passes its reader just
// the object and one key.
std::optional<QString> idOrDocumentId(const QJsonObject &json, const QString &key)
{
    return firstText(json, key, "documentId");
}

std::optional<QString> documentUrlOrUrl(const QJsonObject &json, const QString &key)
{
    return firstText(json, key, "url");
}

// Unlike a digest, an undated document is not given the current time: it is refused, so
// formattedCreatedAt can count on a date from the service.
QDateTime requiredCreatedAt(const QJsonObject &json, const QString &key)
{
    const std::optional<QDateTime> created = json::optDateTime(json, key);
    if (!created)
        throw JsonShapeError(QStringLiteral("document without createdAt"));
    return *created;
}

// Read so a record of the wrong shape fails as a whole, but not kept.
void checkUnkeptKeys(const QJsonObject &json)
{
    std::ignore = json::optString(json, QStringLiteral("jobId"));
    std::ignore = json::optString(json, QStringLiteral("fileType"));
    for (const char *key : { "updatedAt", "completedAt", "lastAccessedAt" })
        std::ignore = json::optDateTime(json, QLatin1String(key));
    // The uploader is optional, but when present its own keys are checked as well.
    if (const auto uploader = json::optObject(json, QStringLiteral("uploadedBy")))
        std::ignore = UploadedBy::fromJson(*uploader);
    std::ignore = json::optInt(json, QStringLiteral("totalEntries"));
    std::ignore = json::optInt(json, QStringLiteral("totalColumns"));
    std::ignore = json::optObject(json, QStringLiteral("analysis"));
}
constexpr std::tuple kDocumentFields {
    record::field<idOrDocumentId>("id", &Document::id),
    record::field<json::optString>("fileName", &Document::fileName),
    record::field<documentUrlOrUrl>("documentUrl", &Document::documentUrl),
    record::field<json::optString>("description", &Document::description),
    record::field<json::optString>("summary", &Document::summary),
    record::field<json::optStringList>("tags", &Document::tags),
    record::field<json::optObject>("metadata", &Document::metadata),
    record::field<json::optString>("mimeType", &Document::mimeType),
    record::field<json::optInt>("size", &Document::size),
    record::field<record::wordField<documentStatusFromWire>>("status", &Document::status),
    record::field<json::optString>("error", &Document::error),
    record::field<requiredCreatedAt>("createdAt", &Document::createdAt),
    record::field<record::exactTrue>("canSave", &Document::canSave),
    record::field<json::optString>("contentHash", &Document::contentHash),
};
} // namespace

// Called for its checks alone: the three texts are read for their type and dropped, and the
// returned record carries nothing from the JSON.
UploadedBy UploadedBy::fromJson(const QJsonObject &json)
{
    for (const char *key : { "userId", "name", "email" })
        std::ignore = json::optString(json, QLatin1String(key));
    return {};
}

DocumentStatus documentStatusFromWire(const std::optional<QString> &word)
{
    // An absent or unknown status counts as queued, so a new word from the service does not reject
    // the document.
    return wire::valueOfUpper(kStatusWords, word).value_or(DocumentStatus::queued);
}

Document Document::fromJson(const QJsonObject &json)
{
    // Both steps must finish before the document is returned; an exception from the second
    // discards what the first has read.
    Document doc = record::read<Document>(json, kDocumentFields);
    checkUnkeptKeys(json);
    return doc;
}

QString Document::formattedCreatedAt(const QDateTime &now) const
{
    // The largest unit that fits is used and the rest dropped: 7199 seconds give "1h ago" and
    // 90000 give "1d ago". A createdAt later than now makes the count negative, which passes every
    // test and ends as "Just now".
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
    // A negative size is treated like an absent one, while 0 is a real size and shows as "0.0 KB".
    if (!size || *size < 0)
        return QStringLiteral("Unknown size");
    // Steps are of 1024 and KB is the smallest unit: 1536 bytes show as "1.5 KB" and 1048576 as
    // "1.0 MB". Nothing lies above GB, so larger sizes just get a bigger number.
    const double kb = static_cast<double>(*size) / 1024.0;
    if (kb < 1024.0)
        return QStringLiteral("%1 KB").arg(kb, 0, 'f', 1);
    const double mb = kb / 1024.0;
    if (mb < 1024.0)
        return QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(mb / 1024.0, 0, 'f', 1);
}

// Tries the description, then the summary, then a fixed text. An empty description counts as none.
QString Document::descriptionPreview() const
{
    constexpr qsizetype kPreviewLength = 100;
    if (description && !description->isEmpty()) {
        if (description->size() <= kPreviewLength)
            return *description;
        // Normally keeps 100 units, or 99 when the 100th is the first half of a pair; the dots
        // come on top of that.
        qsizetype cut = kPreviewLength;
        // Never split a surrogate pair: the half left alone is not text.
        if (description->at(cut - 1).isHighSurrogate())
            --cut;
        return description->left(cut) + QStringLiteral("...");
    }
    // The length limit applies to the description only; the summary is returned whole.
    if (summary)
        return *summary;
    return QStringLiteral("No description available");
}
