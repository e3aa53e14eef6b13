// Feeds arbitrary bytes to the business record readers. The first byte picks
// the reader from kReaders by remainder; the rest is decoded as JSON (an
// object, or a list whose objects are each read). A reader may answer only
// with a record or JsonShapeError; any other exception, a crash or a
// sanitizer report is a fault. Records that write JSON must read it back.
// A new reader is one row of kReaders and its sources in CMakeLists.txt.
#include "models/document.h"
#include "models/task.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "business_records_fuzz: %s\n", what);
    std::abort();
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
    const QString preview = document.descriptionPreview();
    if (!preview.isEmpty() && preview.back().isHighSurrogate())
        fault("a preview ends in half a character");
    (void)document.formattedCreatedAt();
}

struct Reader
{
    const char *name;
    void (*read)(const QJsonObject &);
};

constexpr Reader kReaders[] = {
    { "task", &readTask },
    { "task parts", &readTaskParts },
    { "document", &readDocument },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Reader &reader = kReaders[data[0] % (sizeof(kReaders) / sizeof(kReaders[0]))];
    const QJsonDocument doc
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    QJsonArray inputs;
    if (doc.isObject())
        inputs.append(doc.object());
    else if (doc.isArray())
        inputs = doc.array();
    for (const QJsonValue &input : inputs) {
        if (!input.isObject())
            continue;
        try {
            reader.read(input.toObject());
        } catch (const JsonShapeError &) {
        } catch (...) {
            fault(reader.name);
        }
    }
    return 0;
}
