// The task records: converted ids and counts, type-checked texts, strict and
// lenient dates, nested steps and the keys written back.
#include "models/task.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Absent keys are no error: each field checked here falls back to a default. The three state texts
// fall back to real words, not to empty text, while lists are empty and optional parts hold no
// value.
TEST(TaskRecord, AnEmptyObjectTakesEveryDefault)
{
    // The default for both timestamps is the moment of reading, which a test can't know exactly.
    // Taking the clock on either side of the call gives bounds that createdAt and updatedAt must
    // lie between.
    const QDateTime before = QDateTime::currentDateTime();
    const Task task = Task::fromJson({});
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(task.id.isEmpty());
    EXPECT_TRUE(task.title.isEmpty());
    EXPECT_EQ(task.status, "PENDING");
    EXPECT_EQ(task.priority, "MEDIUM");
    EXPECT_EQ(task.recordStatus, "ACTIVE");
    EXPECT_TRUE(task.assignedBy.isEmpty());
    EXPECT_TRUE(task.ownerId.isEmpty());
    EXPECT_EQ(task.depth, 0);
    EXPECT_EQ(task.completionPercent, 0);
    EXPECT_EQ(task.childCount, 0);
    EXPECT_FALSE(task.history.has_value());
    EXPECT_FALSE(task.lastProgressNote.has_value());
    EXPECT_FALSE(task.dueDate.has_value());
    EXPECT_TRUE(task.attachments.isEmpty());
    EXPECT_TRUE(task.childTasks.isEmpty());
    EXPECT_TRUE(task.tags.isEmpty());
    EXPECT_TRUE(task.effectiveTags.isEmpty());
    EXPECT_TRUE(task.dependsOn.isEmpty());
    EXPECT_TRUE(task.blocking.isEmpty());
    for (const QDateTime &time : { task.createdAt, task.updatedAt }) {
        EXPECT_GE(time, before);
        EXPECT_LE(time, after);
    }
}

TEST(TaskRecord, IntegerRule)
{
    struct Case
    {
        QJsonValue value;
        // An empty optional means the value was refused, which keeps a refusal apart from a zero
        // that was really read.
        std::optional<qint64> read;
    };
    // Numbers lose their fraction toward zero, so -2.9 gives -2 and not -3. Text is stricter: it
    // must be a whole number, so "2.5" is refused although the number 2.9 is accepted. Values
    // outside qint64 are refused rather than wrapped or clamped; 9.3e18 lies just above the limit
    // of about 9.22e18.
    const Case cases[] = {
        { 3, 3 },
        { QStringLiteral("3"), 3 },
        { 2.9, 2 },
        { -2.9, -2 },
        { QStringLiteral("x"), std::nullopt },
        { QStringLiteral("2.5"), std::nullopt },
        { true, std::nullopt },
        { QJsonValue::Null, std::nullopt },
        { QJsonArray { 1 }, std::nullopt },
        { 1e300, std::nullopt },
        { -1e300, std::nullopt },
        { 9.3e18, std::nullopt },
        { QStringLiteral("99999999999999999999"), std::nullopt },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Task::readInt(c.value), c.read) << compact({ { "v", c.value } });
        // A refused count does not fail the record. Here depth becomes 0, so a task with depth "x"
        // still loads, unlike one with a title of the wrong type.
        const Task task = Task::fromJson({ { "depth", c.value } });
        EXPECT_EQ(task.depth, c.read.value_or(0)) << compact({ { "v", c.value } });
    }
}

TEST(TaskRecord, IdsAreTextFormsAndListsKeepWhatFits)
{
    // This one object mixes good and bad entries, to show that a bad list item or an unusable
    // optional part is dropped while the rest of the task is still read.
    const Task task = Task::fromJson(jsonObject(R"({
        "id": 17, "parentTaskId": 5,
        "tags": ["a", "", 7, "b", null],
        "effectiveTags": "a,b",
        "history": "none", "childTasks": "none",
        "dependsOn": [{"id": 9, "title": 12, "status": null, "dueDate": "2024-13-40"}, "x"],
        "blocking": [{"dependencyId": "d1", "dueDate": "2026-01-02T03:04:05Z", "completionPercent": 40}],
        "lastProgressNote": "not an object"
    })"));
    EXPECT_EQ(task.id, "17");
    EXPECT_EQ(task.parentTaskId, "5");
    // Of the five entries, the empty text, the number and the null are dropped and the two usable
    // texts keep their order. Numbers are not turned into text here, though they are for ids.
    EXPECT_EQ(task.tags, (QStringList { "a", "b" }));
    // A single text is not split at its comma; a value that is no list gives an empty list.
    EXPECT_TRUE(task.effectiveTags.isEmpty());
    EXPECT_FALSE(task.history.has_value()) << "a history that is no list is absent";
    EXPECT_TRUE(task.childTasks.isEmpty());
    EXPECT_FALSE(task.lastProgressNote.has_value());
    // The bare "x" is no object, so of the two entries one reference remains. The size is asserted
    // first because indexing a shorter list would be invalid.
    ASSERT_EQ(task.dependsOn.size(), 1);
    EXPECT_EQ(task.dependsOn[0].id, "9");
    // A reference converts a number in its title to text, whereas the same kind of value in a
    // task's own title throws.
    EXPECT_EQ(task.dependsOn[0].title, "12");
    EXPECT_EQ(task.dependsOn[0].status, "PENDING");
    EXPECT_FALSE(task.dependsOn[0].dueDate.has_value()) << "a reference reads its date leniently";
    ASSERT_EQ(task.blocking.size(), 1);
    EXPECT_EQ(task.blocking[0].dependencyId, "d1");
    EXPECT_EQ(task.blocking[0].dueDate, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
}

TEST(TaskRecord, AWrongShapeFailsTheTask)
{
    // Each text holds a single fault, so each case shows that its own field is checked. The last
    // four put the fault in a nested record: one bad history entry, note, step or attachment fails
    // the whole task, not just that part. The first date is the same one that a dependsOn
    // reference reads as absent.
    const char *cases[] = {
        R"({"dueDate": "2024-13-40"})",
        R"({"dueDate": 5})",
        R"({"createdAt": "yesterday"})",
        R"({"title": 3})",
        R"({"status": true})",
        R"({"assignedBy": {}})",
        R"({"description": []})",
        R"({"recordStatus": 1})",
        R"({"history": [{"createdAt": "never"}]})",
        R"({"lastProgressNote": {"comment": "ok", "createdAt": "soon"}})",
        R"({"childTasks": [{"title": 4}]})",
        R"({"attachments": [{"id": 3}]})",
    };
    for (const char *text : cases)
        EXPECT_THROW(Task::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(TaskRecord, HistoryAndProgressNote)
{
    // The text between the two history objects is passed over, leaving two entries. The last
    // object has no createdAt and is still accepted: a missing date is fine, an unreadable one
    // throws.
    const Task task = Task::fromJson(jsonObject(R"({
        "history": [
            {"id": 1, "taskId": 2, "userId": 3, "userName": "Ada", "changeType": "STATUS",
             "oldValue": "PENDING", "newValue": {"to": "DONE"}, "comment": 7, "createdAt": "2026-03-01T10:00:00.250Z"},
            "skipped",
            {"oldValue": null}
        ],
        "lastProgressNote": {"comment": "half way", "authorName": "Ada", "createdAt": "2026-03-01T10:00:00Z"}
    })"));
    ASSERT_TRUE(task.history.has_value());
    ASSERT_EQ(task.history->size(), 2);
    const TaskHistoryEntry &first = task.history->at(0);
    EXPECT_EQ(first.userName, "Ada");
    EXPECT_EQ(first.changeType, "STATUS");
    EXPECT_EQ(first.oldValue, QJsonValue(QStringLiteral("PENDING")));
    // Old and new values stay raw JSON, so a plain text and a whole object both come through
    // unchanged.
    EXPECT_EQ(first.newValue, QJsonValue(QJsonObject { { "to", "DONE" } }));
    EXPECT_EQ(first.comment, "7");
    // The fraction of a second must survive reading: 10:00:00.250 leaves a remainder of 250
    // milliseconds.
    EXPECT_EQ(first.createdAt.toMSecsSinceEpoch() % 1000, 250);
    EXPECT_FALSE(task.history->at(1).oldValue.has_value()) << "a null value is absent";
    EXPECT_TRUE(task.history->at(1).changeType.isEmpty());
    ASSERT_TRUE(task.lastProgressNote.has_value());
    EXPECT_EQ(task.lastProgressNote->comment, "half way");
}

TEST(TaskRecord, AttachmentKindsFromTheService)
{
    struct Case
    {
        const char *sent;
        AttachmentFileType read;
    };
    // Letter case does not matter, and both POSTER and Asset are read as DOCUMENT instead of being
    // refused.
    const Case cases[] = { { "POSTER", AttachmentFileType::DOCUMENT }, { "poster", AttachmentFileType::DOCUMENT },
        { "Asset", AttachmentFileType::DOCUMENT }, { "IMAGE", AttachmentFileType::IMAGE },
        { "audio", AttachmentFileType::AUDIO } };
    for (const Case &c : cases) {
        const QJsonObject dto { { "id", "a1" }, { "fileName", "f.png" }, { "fileType", c.sent } };
        const Attachment attachment = Task::attachmentFromDto(dto);
        EXPECT_EQ(attachment.fileType, c.read) << c.sent;
        EXPECT_EQ(dto.value("fileType").toString(), QLatin1String(c.sent)) << "the caller's object is left alone";
        // The same object is read again inside a task, so both ways in must agree on the kind. The
        // stray 3 is dropped, which leaves one attachment.
        const Task task = Task::fromJson({ { "attachments", QJsonArray { dto, 3 } } });
        ASSERT_EQ(task.attachments.size(), 1) << c.sent;
        EXPECT_EQ(task.attachments[0].fileType, c.read) << c.sent;
    }
}

TEST(TaskRecord, WritesTheWireKeysInOrder)
{
    // History, the progress note, dependsOn and blocking are filled in on purpose: their absence
    // from the written keys then shows that they are left out, not that they were empty.
    const Task task = Task::fromJson(jsonObject(R"({
        "id": "t1", "title": "Plan", "status": "IN_PROGRESS", "priority": "HIGH",
        "createdAt": "2026-03-01T10:00:00Z", "updatedAt": "2026-03-02T11:30:00.125Z",
        "history": [{"changeType": "X"}], "lastProgressNote": {"comment": "c"},
        "dependsOn": [{"id": "t0"}], "blocking": [{"id": "t2"}], "tags": ["a"]
    })"));
    const nlohmann::ordered_json written = task.toOrderedJson();
    std::vector<std::string> keys;
    for (const auto &item : written.items())
        keys.push_back(item.key());
    // Comparing whole vectors catches a missing key, an extra key and a changed order alike. A
    // field added to the output must be added here at its place.
    const std::vector<std::string> expected { "id", "title", "description", "status", "priority", "dueDate",
        "assignedTo", "assignedBy", "ownerId", "assignedToName", "assignedByName", "ownerName", "updatedBy",
        "recordStatus", "createdAt", "updatedAt", "parentTaskId", "depth", "completionPercent", "childCount",
        "attachments", "childTasks", "tags", "effectiveTags" };
    EXPECT_EQ(keys, expected);
    // An unset date or description is written as null; its key is not omitted.
    EXPECT_TRUE(written["dueDate"].is_null());
    EXPECT_TRUE(written["description"].is_null());
    // UTC times are written with three fraction digits, even when the input had none.
    EXPECT_EQ(written["createdAt"], "2026-03-01T10:00:00.000Z");
    EXPECT_EQ(written["updatedAt"], "2026-03-02T11:30:00.125Z");
    EXPECT_EQ(written["depth"], 0);

    // A task rebuilt from its own JSON loses the four parts that are not written, so a caller that
    // needs them must carry them over itself.
    const Task back = Task::fromJson(task.toJson());
    EXPECT_FALSE(back.history.has_value());
    EXPECT_FALSE(back.lastProgressNote.has_value());
    EXPECT_TRUE(back.dependsOn.isEmpty());
    EXPECT_TRUE(back.blocking.isEmpty());
    // Had the date been lost on the way, the reader would have filled in the current time and this
    // comparison would fail.
    EXPECT_EQ(back.createdAt, task.createdAt);
    EXPECT_EQ(back.title, "Plan");
}

TEST(TaskRecord, StepsSurviveARoundTrip)
{
    // The attachment sits two steps down, so writing and reading must both recurse to bring it
    // back. The due date has no zone on purpose.
    const Task task = Task::fromJson(jsonObject(R"({
        "id": "root", "childCount": 1, "dueDate": "2026-05-01T09:00:00",
        "childTasks": [{"id": "s1", "parentTaskId": "root", "depth": 1, "childTasks": [
            {"id": "s1a", "parentTaskId": "s1", "depth": 2,
             "attachments": [{"id": "a", "fileName": "p.pdf", "fileType": "POSTER", "mimeType": "application/pdf", "size": 10}]}
        ]}]
    })"));
    const Task back = Task::fromJson(task.toJson());
    ASSERT_EQ(back.childTasks.size(), 1);
    ASSERT_EQ(back.childTasks[0].childTasks.size(), 1);
    const Task &leaf = back.childTasks[0].childTasks[0];
    EXPECT_EQ(leaf.id, "s1a");
    EXPECT_EQ(leaf.parentTaskId, "s1");
    EXPECT_EQ(leaf.depth, 2);
    ASSERT_EQ(leaf.attachments.size(), 1);
    EXPECT_EQ(leaf.attachments[0].fileType, AttachmentFileType::DOCUMENT);
    EXPECT_EQ(leaf.attachments[0].size, 10);
    ASSERT_TRUE(back.dueDate.has_value());
    EXPECT_EQ(back.dueDate->timeSpec(), Qt::LocalTime) << "a date read without a zone stays local";
    // A local time is written without a zone suffix; adding a Z would turn it into a different
    // moment on most machines.
    EXPECT_EQ(task.toOrderedJson()["dueDate"], "2026-05-01T09:00:00.000");
}

// Every character of a text comes back, a byte order mark at its start too
// (the one a pasted file often begins with), and in a key as in a value.
TEST(TaskRecord, TextsSurviveARoundTripToTheirFirstCharacter)
{
    const QString bom(QChar(0xFEFF));
    // The mark is tried at the start, alone and at the end. The last text adds accented letters
    // and a character outside the basic plane, which takes two QChar units in a QString.
    for (const QString &text : { bom + QStringLiteral("Plan"), bom, QStringLiteral("Plan") + bom,
             QStringLiteral("\u00e9t\u00e9 \U0001F600") }) {
        SCOPED_TRACE(text.toStdString());
        Task task = Task::fromJson(QJsonObject { { "id", "t1" } });
        // The texts are set on the fields directly, so a mismatch can come only from writing or
        // reading back.
        task.title = text;
        task.description = text;
        const Task back = Task::fromJson(task.toJson());
        EXPECT_EQ(back.title, text);
        EXPECT_EQ(back.description, text);
        EXPECT_EQ(back.toOrderedJson(), task.toOrderedJson());

        nlohmann::ordered_json keyed = nlohmann::ordered_json::object();
        keyed[text.toStdString()] = 1;
        EXPECT_EQ(ordered_json::toQtObject(keyed).keys(), QStringList { text });
    }
}

TEST(TaskRecord, DeeplyNestedStepsAreCut)
{
    // Far deeper than any real plan: the reader must stop, not overflow.
    QByteArray text;
    const int levels = 300;
    for (int i = 0; i < levels; ++i)
        text += R"({"id": "s", "childTasks": [)";
    // The innermost empty object is the 300th step below the root, so an uncut reading would give
    // a depth of 300.
    text += "{}";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // If the parser had refused the nesting, there would be no object to read and the depth check
    // would say nothing about the cut.
    ASSERT_TRUE(doc.isObject());
    const Task task = Task::fromJson(doc.object());
    int depth = 0;
    const Task *step = &task;
    while (!step->childTasks.isEmpty()) {
        step = &step->childTasks[0];
        ++depth;
    }
    // Steps are counted below the root, which itself counts as 0. Equality means the reader stops
    // exactly at the limit, and reaching this line means it cuts without throwing.
    EXPECT_EQ(depth, Task::kMaxStepDepth);
}

TEST(TaskRecord, CopyWithChangesOnlyWhatIsGiven)
{
    const Task task = Task::fromJson({ { "id", "t" }, { "status", "PENDING" }, { "childCount", 2 } });
    const Task done = task.copyWith(QStringLiteral("COMPLETED"));
    EXPECT_EQ(done.status, "COMPLETED");
    EXPECT_EQ(done.childCount, 2);
    // An empty optional means "keep", so the status stays PENDING while the second argument
    // replaces the count of 2 with 3.
    const Task grown = task.copyWith(std::nullopt, 3);
    EXPECT_EQ(grown.status, "PENDING");
    EXPECT_EQ(grown.childCount, 3);
    EXPECT_EQ(grown.id, "t");
}
