#include "models/task.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_bytes.h"
#include "utils/json_member.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// How deep the step being read is nested; the reader runs on one thread at a
// time per thread, so a thread-local counter is enough.
thread_local int taskStepDepth = 0;

// The task's integer rule for a number: cut toward zero, none out of range.
std::optional<qint64> taskIntOfNumber(double number)
{
    // The range is checked before the cut: a cast of an out-of-range double
    // is undefined.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || number >= kLimit || number < -kLimit)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(number));
}

QDateTime taskDateOrParseTime(const json::Member &member)
{
    // Asked for the time only when the date is missing: reading the clock
    // in local time costs more than parsing the date.
    std::optional<QDateTime> date = json::member::optDateTime(member);
    return date ? *std::move(date) : QDateTime::currentDateTime();
}

std::optional<qint64> taskInt(const json::Member &member)
{
    if (member.isString()) {
        bool ok = false;
        const qint64 parsed = member.toString().toLongLong(&ok);
        return ok ? std::optional(parsed) : std::nullopt;
    }
    return member.isDouble() ? taskIntOfNumber(member.toDouble()) : std::nullopt;
}

// Non-empty texts in order; anything else in the list is skipped, and a
// value that is no list gives an empty one.
QStringList taskStringList(const json::Member &member)
{
    QStringList out;
    if (!member.isArray())
        return out;
    if (const jsonbytes::Value *bytes = member.bytes()) {
        jsonbytes::forEachItem(*bytes, [&](const jsonbytes::Value &item) {
            // An empty text is its two quotes.
            if (item.type == QJsonValue::String && item.end - item.begin > 2)
                out.append(jsonbytes::text(item));
        });
        return out;
    }
    const QJsonArray list = member.toArray();
    out.reserve(list.size());
    for (const QJsonValueConstRef item : list) {
        if (!item.isString())
            continue;
        QString text = item.toString();
        if (!text.isEmpty())
            out.append(std::move(text));
    }
    return out;
}

std::optional<TaskProgressNotePreview> taskProgressNote(const json::Member &member)
{
    if (!member.isObject())
        return std::nullopt;
    return TaskProgressNotePreview::fromJson(member.toObject());
}

std::optional<QList<Attachment>> taskAttachments(const json::Member &member)
{
    if (!member.isArray())
        return std::nullopt;
    QList<Attachment> out;
    if (const jsonbytes::Value *bytes = member.bytes()) {
        jsonbytes::forEachItem(*bytes, [&](const jsonbytes::Value &item) {
            if (item.type == QJsonValue::Object)
                out.append(Task::attachmentFromDto(jsonbytes::toQtObject(item)));
        });
        return out;
    }
    const QJsonArray list = member.toArray();
    out.reserve(list.size());
    for (const QJsonValueConstRef item : list) {
        if (item.isObject())
            out.append(Task::attachmentFromDto(item.toObject()));
    }
    return out;
}

std::optional<QList<Task>> taskSteps(const json::Member &member)
{
    if (taskStepDepth >= Task::kMaxStepDepth)
        return std::nullopt;
    ++taskStepDepth;
    struct Leave
    {
        ~Leave() { --taskStepDepth; }
    } leave;
    return record::objectRecords<Task>(member);
}

std::optional<QJsonValue> taskAnyValue(const json::Member &member)
{
    if (member.isAbsent())
        return std::nullopt;
    return member.value();
}

std::optional<QDateTime> taskLenientDate(const json::Member &member)
{
    if (!member.isString())
        return std::nullopt;
    const QString text = member.toString();
    if (text.isEmpty())
        return std::nullopt;
    return parseIso8601(text);
}

OrderedJson taskWriteDate(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

OrderedJson taskWriteOptDate(const std::optional<QDateTime> &time)
{
    return time ? taskWriteDate(*time) : OrderedJson(nullptr);
}

OrderedJson taskWriteAttachments(const QList<Attachment> &attachments)
{
    OrderedJson out = OrderedJson::array();
    for (const Attachment &attachment : attachments)
        out.push_back(ordered_json::fromQt(attachment.toJson()));
    return out;
}

// The keys toJson writes, in the server's order; every one always written.
constexpr std::tuple kTaskWireFields {
    record::field<record::convertedText>("id", &Task::id),
    record::field<json::optString>("title", &Task::title),
    record::field<json::optString>("description", &Task::description),
    record::field<json::optString>("status", &Task::status),
    record::field<json::optString>("priority", &Task::priority),
    record::field<json::optDateTime, taskWriteOptDate>("dueDate", &Task::dueDate),
    record::field<json::optString>("assignedTo", &Task::assignedTo),
    record::field<json::optString>("assignedBy", &Task::assignedBy),
    record::field<json::optString>("ownerId", &Task::ownerId),
    record::field<json::optString>("assignedToName", &Task::assignedToName),
    record::field<json::optString>("assignedByName", &Task::assignedByName),
    record::field<json::optString>("ownerName", &Task::ownerName),
    record::field<json::optString>("updatedBy", &Task::updatedBy),
    record::field<json::optString>("recordStatus", &Task::recordStatus),
    record::field<taskDateOrParseTime, taskWriteDate>("createdAt", &Task::createdAt),
    record::field<taskDateOrParseTime, taskWriteDate>("updatedAt", &Task::updatedAt),
    record::field<record::convertedText>("parentTaskId", &Task::parentTaskId),
    record::field<taskInt>("depth", &Task::depth),
    record::field<taskInt>("completionPercent", &Task::completionPercent),
    record::field<taskInt>("childCount", &Task::childCount),
    record::field<taskAttachments, taskWriteAttachments>("attachments", &Task::attachments),
    record::field<taskSteps>("childTasks", &Task::childTasks),
    record::field<taskStringList>("tags", &Task::tags),
    record::field<taskStringList>("effectiveTags", &Task::effectiveTags),
};

// Read but never written back: the list and detail pages show them from the
// server's copy only.
constexpr std::tuple kTaskReadOnlyFields {
    record::field<taskProgressNote>("lastProgressNote", &Task::lastProgressNote),
    record::field<record::objectRecords<TaskHistoryEntry>>("history", &Task::history),
    record::field<record::objectRecords<TaskRef>>("dependsOn", &Task::dependsOn),
    record::field<record::objectRecords<TaskRef>>("blocking", &Task::blocking),
};

constexpr std::tuple kTaskRefFields {
    record::field<record::convertedText>("dependencyId", &TaskRef::dependencyId),
    record::field<record::convertedText>("id", &TaskRef::id),
    record::field<record::convertedText>("title", &TaskRef::title),
    record::field<record::convertedText>("status", &TaskRef::status),
    record::field<taskLenientDate>("dueDate", &TaskRef::dueDate),
};

constexpr std::tuple kHistoryFields {
    record::field<record::convertedText>("userName", &TaskHistoryEntry::userName),
    record::field<record::convertedText>("changeType", &TaskHistoryEntry::changeType),
    record::field<taskAnyValue>("oldValue", &TaskHistoryEntry::oldValue),
    record::field<taskAnyValue>("newValue", &TaskHistoryEntry::newValue),
    record::field<record::convertedText>("comment", &TaskHistoryEntry::comment),
    record::field<taskDateOrParseTime>("createdAt", &TaskHistoryEntry::createdAt),
};

constexpr std::tuple kTaskFields = std::tuple_cat(kTaskWireFields, kTaskReadOnlyFields);

} // namespace

std::optional<qint64> Task::readInt(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok);
        return ok ? std::optional(parsed) : std::nullopt;
    }
    if (!value.isDouble())
        return std::nullopt;
    return taskIntOfNumber(value.toDouble());
}

Task Task::fromJson(const QJsonObject &json)
{
    return record::read<Task>(json, kTaskFields);
}

Task Task::fromBytes(const jsonbytes::Object &json)
{
    return record::read<Task>(json, kTaskFields);
}

nlohmann::ordered_json Task::toOrderedJson() const
{
    return record::write(*this, kTaskWireFields);
}

QJsonObject Task::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

Task Task::copyWith(std::optional<QString> newStatus, std::optional<qint64> newChildCount) const
{
    Task copy = *this;
    if (newStatus)
        copy.status = std::move(*newStatus);
    if (newChildCount)
        copy.childCount = *newChildCount;
    return copy;
}

Attachment Task::attachmentFromDto(const QJsonObject &json)
{
    // "ASSET" and "POSTER" (in any case) are no attachment kind of ours, so
    // the kind's fallback already reads them as documents: the object is
    // read as it is, with no copy of it to rewrite the kind in.
    return Attachment::fromJson(json);
}

TaskRef TaskRef::fromJson(const QJsonObject &json)
{
    // "completionPercent" comes too; it is converted, so it can fail nothing,
    // and the reference does not keep it.
    return record::read<TaskRef>(json, kTaskRefFields);
}

TaskRef TaskRef::fromBytes(const jsonbytes::Object &json)
{
    return record::read<TaskRef>(json, kTaskRefFields);
}

TaskHistoryEntry TaskHistoryEntry::fromJson(const QJsonObject &json)
{
    // "id", "taskId" and "userId" come too; converted, never failing, not kept.
    return record::read<TaskHistoryEntry>(json, kHistoryFields);
}

TaskHistoryEntry TaskHistoryEntry::fromBytes(const jsonbytes::Object &json)
{
    return record::read<TaskHistoryEntry>(json, kHistoryFields);
}

TaskProgressNotePreview TaskProgressNotePreview::fromJson(const QJsonObject &json)
{
    TaskProgressNotePreview note;
    note.comment = record::convertedText(json, QStringLiteral("comment")).value_or(QString());
    // Checked so a malformed date fails the task as the server's other dates
    // do; the row shows only the comment. "authorName" is converted, so it
    // can fail nothing.
    std::ignore = json::optDateTime(json, QStringLiteral("createdAt"));
    return note;
}

const Task &TaskInList::get() const
{
    static const Task none;
    return isNull() ? none : m_list.at(m_at);
}
