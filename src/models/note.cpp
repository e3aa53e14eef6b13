/*
 * Reads and writes notes through one field table, and words their content and age for display.
 * Reading fills the note from the table, then goes back to the JSON for the two dates, which turns
 * a missing date into an error. Writing uses the same table, so a key added there takes part in
 * both directions. The preview and the age are worked out from the stored fields at each call.
 */
#include "models/note.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// Counted in UTF-16 units, as QString::size() does, so an emoji outside the basic plane uses up
// two.
constexpr int kNotePreviewLength = 100;

OrderedJson noteDate(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

constexpr std::tuple kNoteFields {
    record::field<json::optString>("id", &Note::id),
    record::field<json::optString>("title", &Note::title),
    record::field<json::optString>("content", &Note::content),
    record::field<json::optString>("ownerId", &Note::ownerId),
    record::field<json::optString>("userId", &Note::userId),
    record::field<json::optStringList>("tags", &Note::tags),
    record::field<json::optBool>("isPrivate", &Note::isPrivate),
    record::field<json::optDateTime, noteDate>("createdAt", &Note::createdAt),
    record::field<json::optDateTime, noteDate>("updatedAt", &Note::updatedAt),
    record::field<json::optStringList>("playbookTags", &Note::playbookTags),
};

QDateTime requiredNoteDate(const QJsonObject &json, const QString &key)
{
    std::optional<QDateTime> time = json::optDateTime(json, key);
    if (!time)
        throw JsonShapeError(QStringLiteral("\"%1\" is required").arg(key));
    return *time;
}

} // namespace

Note Note::fromJson(const QJsonObject &json)
{
    Note note = record::read<Note>(json, kNoteFields);
    // The table reads a missing date as none; a note needs both.
    note.createdAt = requiredNoteDate(json, QStringLiteral("createdAt"));
    note.updatedAt = requiredNoteDate(json, QStringLiteral("updatedAt"));
    return note;
}

OrderedJson Note::toJson() const
{
    return record::write(*this, kNoteFields);
}

QString Note::contentPreview() const
{
    if (content.size() <= kNotePreviewLength)
        return content;
    // The content has at least 101 units here, so index 99 exists. If unit 99 opens a surrogate
    // pair, the cut moves to 99.
    qsizetype cut = kNotePreviewLength;
    // Never leave half of a surrogate pair at the end.
    if (content.at(cut - 1).isHighSurrogate())
        --cut;
    return content.left(cut) + QStringLiteral("...");
}

QString Note::formattedCreatedAt(const QDateTime &now) const
{
    // Negative when the note is dated after `now`; such a value falls through to "Just now".
    const qint64 seconds = createdAt.secsTo(now);
    // The largest unit is tested first and the division drops the rest: 90000 seconds (25 hours)
    // gives "1d ago", 7199 gives "1h ago".
    if (seconds >= 86400)
        return QStringLiteral("%1d ago").arg(seconds / 86400);
    if (seconds >= 3600)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    if (seconds < 60)
        return QStringLiteral("Just now");
    return QStringLiteral("%1m ago").arg(seconds / 60);
}
