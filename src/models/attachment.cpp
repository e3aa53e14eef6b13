/*
 * Builds attachments from service replies or local files, writes them back as JSON and derives
 * display texts from them. One field table drives both fromJson and toJson, with small adapters
 * for keys that have an older name and for the file type. Upload state is outside that table:
 * fromLocalFile starts it at pending, copyWith moves it on, and fromJson sets it to finished.
 */
#include "models/attachment.h"

#include "utils/ascii_case.h"
#include "utils/json_reader.h"
#include "utils/record_changes.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>

namespace {
constexpr std::array kFileTypes {
    WireWord { AttachmentFileType::IMAGE, "IMAGE" },
    WireWord { AttachmentFileType::VIDEO, "VIDEO" },
    WireWord { AttachmentFileType::DOCUMENT, "DOCUMENT" },
    WireWord { AttachmentFileType::AUDIO, "AUDIO" },
};

// These enumerators are lower-case, and so are their words; they are matched to the enum
// separately from the upper-case file types.
constexpr std::array kUploadStatuses {
    WireWord { UploadStatus::pending, "pending" },
    WireWord { UploadStatus::uploading, "uploading" },
    WireWord { UploadStatus::success, "success" },
    WireWord { UploadStatus::error, "error" },
};

// The first key that is present and not null, read as text (a wrong type in
// the key actually used throws); none when both are absent.
std::optional<QString> textFromEither(const QJsonObject &json, const QString &first, const QString &second)
{
    // Only a missing or null key falls through. An empty text counts as present, so "fileName": ""
    // with "name": "a.pdf" gives an empty name.
    if (!json::isAbsent(json, first))
        return json::optString(json, first);
    return json::optString(json, second);
}

// The table passes its own key, "fileName", as the preferred one. The older name is for reading
// only, since toJson writes the table's key.
std::optional<QString> fileNameOrName(const QJsonObject &json, const QString &key)
{
    return textFromEither(json, key, QStringLiteral("name"));
}

std::optional<QString> mimeTypeOrContentType(const QJsonObject &json, const QString &key)
{
    return textFromEither(json, key, QStringLiteral("contentType"));
}

// Wraps the word as a JSON value, the form in which the field table takes it when writing.
QJsonValue writeFileType(AttachmentFileType type)
{
    return toWire(type);
}

// Only what the service knows of the file; the upload state stays local.
constexpr std::tuple kAttachmentFields {
    record::field<json::optString>("id", &Attachment::id),
    record::field<json::optString>("url", &Attachment::url),
    record::field<fileNameOrName>("fileName", &Attachment::fileName),
    record::field<record::wordField<attachmentFileTypeFromJson>, writeFileType>("fileType", &Attachment::fileType),
    record::field<mimeTypeOrContentType>("mimeType", &Attachment::mimeType),
    record::field<json::optInt>("size", &Attachment::size),
};
} // namespace

QString toWire(AttachmentFileType type)
{
    return wire::wordOf(kFileTypes, type, "DOCUMENT");
}

QString uploadStatusWord(UploadStatus status)
{
    return wire::wordOf(kUploadStatuses, status);
}

AttachmentFileType attachmentFileTypeFromJson(const std::optional<QString> &text)
{
    if (!text)
        return AttachmentFileType::DOCUMENT;
    // ASCII text is compared with the table row by row, ignoring case, so "image" and "Image" both
    // give IMAGE. Other text takes the path below, because Unicode upper-casing can turn a
    // non-ASCII letter into an ASCII one, as it does with the dotless i.
    if (ascii_case::isAscii(*text)) {
        for (const WireWord<AttachmentFileType> &word : kFileTypes) {
            if (ascii_case::upperEquals(*text, word.wire))
                return word.value;
        }
        return AttachmentFileType::DOCUMENT;
    }
    return wire::valueOfUpper(kFileTypes, text).value_or(AttachmentFileType::DOCUMENT);
}

AttachmentFileType attachmentFileTypeFromMimeType(const QString &mimeType)
{
    if (mimeType.startsWith(QLatin1String("image/")))
        return AttachmentFileType::IMAGE;
    if (mimeType.startsWith(QLatin1String("video/")))
        return AttachmentFileType::VIDEO;
    if (mimeType.startsWith(QLatin1String("audio/")))
        return AttachmentFileType::AUDIO;
    // Also reached by an empty MIME type and by kinds such as "application/pdf".
    return AttachmentFileType::DOCUMENT;
}

Attachment Attachment::fromJson(const QJsonObject &json)
{
    Attachment a = record::read<Attachment>(json, kAttachmentFields);
    // The table does not cover these two fields, and their defaults are pending and 0, so without
    // these lines a file already on the service would look as if it still waited for upload.
    a.uploadStatus = UploadStatus::success;
    a.uploadProgress = 100;
    return a;
}

// Writing and reading back is not lossless: a pending attachment returns as success at 100,
// without its local path or error message.
QJsonObject Attachment::toJson() const
{
    return record::writeQt(*this, kAttachmentFields);
}

Attachment Attachment::fromLocalFile(const LocalFile &file)
{
    Attachment a;
    a.id = file.id;
    a.fileName = file.fileName;
    a.fileType = attachmentFileTypeFromMimeType(file.mimeType);
    // Replaces the member's default even when the given type is empty, so
    // "application/octet-stream" does not come back by itself.
    a.mimeType = file.mimeType;
    a.size = file.size;
    a.localPath = file.localPath;
    a.uploadStatus = UploadStatus::pending;
    a.uploadProgress = 0;
    return a;
}

QString Attachment::generateId(const QString &prefix)
{
    return generateId(prefix, std::chrono::system_clock::now());
}

// Takes the time as an argument, so a fixed time gives a fixed id. For 1700000000123456
// microseconds and prefix "att" the result is "att-1700000000123-456000". The last part is not
// zero-padded: 7 microseconds give "7000".
QString Attachment::generateId(const QString &prefix, std::chrono::system_clock::time_point now)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const qint64 millis = micros / 1000;
    const qint64 microPart = micros % 1000;
    return prefix + QLatin1Char('-') + QString::number(millis) + QLatin1Char('-') + QString::number(microPart * 1000);
}

Attachment Attachment::copyWith(const Changes &changes) const
{
    // Pairs each optional in Changes with the member it replaces. A member added to Changes has no
    // effect until it gets a row here.
    static constexpr std::tuple kAttachmentChanges {
        record::change(&Changes::errorMessage, &Attachment::errorMessage),
        record::change(&Changes::fileName, &Attachment::fileName),
        record::change(&Changes::id, &Attachment::id),
        record::change(&Changes::localPath, &Attachment::localPath),
        record::change(&Changes::mimeType, &Attachment::mimeType),
        record::change(&Changes::size, &Attachment::size),
        record::change(&Changes::uploadProgress, &Attachment::uploadProgress),
        record::change(&Changes::uploadStatus, &Attachment::uploadStatus),
        record::change(&Changes::url, &Attachment::url),
    };
    return record::copyWith(*this, changes, kAttachmentChanges);
}

QString Attachment::formattedSize() const
{
    // Units are chosen before rounding: 1536 gives "1.5 KB", but 1048575 is still below the limit
    // and shows as "1024.0 KB".
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    if (size < 1048576)
        return QString::number(static_cast<double>(size) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(static_cast<double>(size) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString Attachment::extension() const
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // "archive.tar.GZ" gives "gz", a name ending in a dot gives an empty text, and ".profile"
    // gives "profile".
    return fileName.mid(dot + 1).toLower();
}
