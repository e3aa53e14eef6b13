// Feeds arbitrary bytes to the business record readers. The first byte picks
// the reader from kReaders by remainder; the rest is decoded as JSON (an
// object, or a list whose objects are each read). A reader may answer only
// with a record or JsonShapeError; any other exception, a crash or a
// sanitizer report is a fault. Records that write JSON must read it back.
// The same bytes read as a task straight from the bytes must give what the
// document gives.
// A new reader is one row of kReaders and its sources in CMakeLists.txt.
#include "models/document.h"
#include "models/task.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("business_records_fuzz", what);
}

void readTask(const QJsonObject &json)
{
    const Task task = Task::fromJson(json);
    // What a task writes must read back to the same wire form.
    const QJsonObject written = task.toJson();
    if (Task::fromJson(written).toOrderedJson() != task.toOrderedJson())
        fault("a task does not survive its own JSON");
    (void)task.copyWith(QStringLiteral("COMPLETED"), 1);
}

void readTaskParts(const QJsonObject &json)
{
    (void)TaskRef::fromJson(json);
    (void)TaskHistoryEntry::fromJson(json);
    (void)TaskProgressNotePreview::fromJson(json);
    (void)Task::attachmentFromDto(json);
    (void)Task::readInt(json.value(QStringLiteral("n")));
}

void readDocument(const QJsonObject &json)
{
    const Document document = Document::fromJson(json);
    (void)document.formattedSize();
    // A cut description must not part a surrogate pair; a lone half that
    // came in on the wire is the server's text and is kept as it is.
    const QString preview = document.descriptionPreview();
    if (document.description && preview.endsWith(QStringLiteral("..."))) {
        const qsizetype cut = preview.size() - 3;
        if (cut > 0 && cut < document.description->size() && preview.at(cut - 1).isHighSurrogate()
            && document.description->at(cut).isLowSurrogate())
            fault("a preview parts a surrogate pair");
    }
    (void)document.formattedCreatedAt();
}

// The parsing time stands in for a missing date, so two readings differ
// there by the clock: dates are left out of the comparison.
OrderedJson withoutDates(OrderedJson json)
{
    if (json.is_object()) {
        json.erase("createdAt");
        json.erase("updatedAt");
    }
    if (json.is_structured()) {
        for (OrderedJson &item : json)
            item = withoutDates(std::move(item));
    }
    return json;
}

bool sameTask(const Task &a, const Task &b)
{
    const auto extras = [](const Task &task) {
        QJsonArray out;
        out.append(task.lastProgressNote ? QJsonValue(task.lastProgressNote->comment) : QJsonValue());
        QJsonArray history;
        for (const TaskHistoryEntry &entry : task.history.value_or(QList<TaskHistoryEntry>())) {
            history.append(QJsonArray { entry.userName.value_or(QStringLiteral("-")), entry.changeType,
                entry.oldValue.value_or(QJsonValue(QStringLiteral("-"))),
                entry.newValue.value_or(QJsonValue(QStringLiteral("-"))),
                entry.comment.value_or(QStringLiteral("-")) });
        }
        out.append(task.history ? QJsonValue(history) : QJsonValue());
        for (const QList<TaskRef> *refs : { &task.dependsOn, &task.blocking }) {
            QJsonArray list;
            for (const TaskRef &ref : *refs)
                list.append(QJsonArray { ref.dependencyId, ref.id, ref.title, ref.status,
                    ref.dueDate ? ref.dueDate->toString(Qt::ISODateWithMs) : QStringLiteral("-") });
            out.append(list);
        }
        return out;
    };
    return withoutDates(a.toOrderedJson()) == withoutDates(b.toOrderedJson()) && extras(a) == extras(b);
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "task", &readTask },
    { "task parts", &readTaskParts },
    { "document", &readDocument },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 0) {
        const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        recordfuzz::expectBytesReadAlike<Task>(
            "business_records_fuzz", bytes, [](const QJsonObject &json) { return Task::fromJson(json); },
            [](const jsonbytes::Object &json) { return Task::fromBytes(json); }, &sameTask);
    }
    return recordfuzz::feed("business_records_fuzz", kReaders, data, size);
}
