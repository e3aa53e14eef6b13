// Tasks, contacts and their pages read straight from a reply's bytes against
// the same bytes read through QJsonDocument: every input must give the same
// record, or the same first error, or (bytes Qt's parser refuses) no record
// on either path. The values themselves are compared as Qt holds them:
// texts unit by unit, numbers bit by bit with their integer-or-double kind.
#include "models/contacts/contact.h"
#include "models/pagination/paginated_response.h"
#include "models/task.h"
#include "services/contacts/contact_requests.h"
#include "utils/json_bytes.h"
#include "utils/json_member.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Dates of the parsing time ("now" for a missing one) read alike whenever
// they fall in the test's run.
const QDateTime kTestStart = QDateTime::currentDateTime();

std::string units(const QString &text)
{
    std::string out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '\\' && u != '"')
            out += char(u);
        else
            out += QString::asprintf("\\u%04x", unsigned(u)).toStdString();
    }
    return out + "\"";
}

std::string valueText(const QJsonValue &value);

std::string numberText(const QJsonValue &value)
{
    // Seventeen digits are enough to tell any two finite doubles apart, and the bits add the exact
    // pattern, including the sign of a zero.
    const double d = value.toDouble();
    std::uint64_t bits = 0;
    // Copying the bytes is the defined way to see a double's bits; reading it through a pointer to
    // an integer would break the aliasing rules.
    std::memcpy(&bits, &d, sizeof bits);
    // The variant tells an integer Qt kept from a double it kept.
    return QString::asprintf("%.17g(%s,%llx)", d, value.toVariant().typeName(), (unsigned long long)bits).toStdString();
}

// Calls itself for lists and objects. The commas after the last items do no harm, since the text
// is compared and not parsed again.
std::string valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::String:
        return units(value.toString());
    case QJsonValue::Array: {
        std::string out = "[";
        for (const QJsonValue &item : value.toArray())
            out += valueText(item) + ",";
        return out + "]";
    }
    case QJsonValue::Object: {
        std::string out = "{";
        // Kept in a variable because toObject returns by value: begin and end taken from two
        // temporaries would not belong together. Qt holds the keys sorted, so the order of the
        // bytes does not show in the text.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out += units(it.key()) + ":" + valueText(it.value()) + ",";
        return out + "}";
    }
    // A missing member leaves the switch and prints as undefined, which keeps it apart from a null
    // that was sent.
    case QJsonValue::Undefined:
        break;
    }
    return "undefined";
}

std::string dateText(const QDateTime &time)
{
    // The two paths parse at slightly different moments, so a stamp filled in by each would differ
    // by milliseconds. Whatever falls between the start of the run and a second from now prints as
    // one word.
    if (time >= kTestStart && time <= QDateTime::currentDateTime().addSecs(1))
        return "now";
    // Local time prints without a zone, so the offset in seconds is added: a date sent with +02:00
    // ends in /7200 and cannot equal the same instant in UTC.
    return time.toString(Qt::ISODateWithMs).toStdString() + "/" + std::to_string(time.offsetFromUtc());
}

// None prints as a bare dash. A text that is itself a dash comes out of units in quotes, so the
// two stay distinct.
template<typename T, typename Show> std::string opt(const std::optional<T> &value, Show show)
{
    return value ? show(*value) : std::string("-");
}

std::string textList(const QStringList &list)
{
    std::string out = "[";
    for (const QString &text : list)
        out += units(text) + ",";
    return out + "]";
}

// Declared ahead because listOf calls describe from a template and ordinary lookup there finds
// only the overloads declared before it. The bodies have to come later, as a task prints its own
// steps through listOf.
std::string describe(const Task &task);
std::string describe(const Contact &contact);

// Fields are printed without names, in a fixed order. That is enough because both paths go through
// the same function, and the quotes and dashes mark where a field ends.
std::string describe(const TaskRef &ref)
{
    return "ref(" + units(ref.dependencyId) + units(ref.id) + units(ref.title) + units(ref.status)
        + opt(ref.dueDate, dateText) + ")";
}

// The old and new values go through valueText, so their kind is compared along with their content,
// and a stored null prints differently from an absent value.
std::string describe(const TaskHistoryEntry &entry)
{
    return "history(" + opt(entry.userName, units) + units(entry.changeType) + opt(entry.oldValue, valueText)
        + opt(entry.newValue, valueText) + opt(entry.comment, units) + dateText(entry.createdAt) + ")";
}

// An attachment is compared by its written form, so what counts as equal here is decided by its
// toJson.
std::string describe(const Attachment &attachment)
{
    return valueText(attachment.toJson());
}

template<typename T> std::string listOf(const QList<T> &list)
{
    std::string out = "[";
    for (const T &item : list)
        out += describe(item) + ",";
    return out + "]";
}

// The fields are listed by hand. A field added to Task has to be added here too, or the two paths
// could differ in it unnoticed. Steps are printed in full through listOf, down to the deepest one
// that was read.
std::string describe(const Task &task)
{
    std::string out = "task(" + units(task.id) + units(task.title) + opt(task.description, units) + units(task.status)
        + units(task.priority) + opt(task.dueDate, dateText) + opt(task.assignedTo, units) + units(task.assignedBy)
        + units(task.ownerId) + opt(task.assignedToName, units) + opt(task.assignedByName, units)
        + opt(task.ownerName, units) + opt(task.updatedBy, units) + units(task.recordStatus) + dateText(task.createdAt)
        + dateText(task.updatedAt);
    // Of the progress note the comment is what gets compared. A note whose date is refused still
    // shows, since the error replaces the whole record's text.
    out += opt(task.lastProgressNote, [](const TaskProgressNotePreview &note) { return units(note.comment); });
    out += opt(task.history, [](const QList<TaskHistoryEntry> &list) { return listOf(list); });
    // The spaces keep neighbouring numbers apart: a depth of 1 with 23 percent would otherwise
    // print like a depth of 12 with 3 percent.
    out += opt(task.parentTaskId, units) + " " + std::to_string(task.depth) + " "
        + std::to_string(task.completionPercent) + " " + std::to_string(task.childCount);
    out += listOf(task.attachments) + listOf(task.childTasks) + textList(task.tags) + textList(task.effectiveTags)
        + listOf(task.dependsOn) + listOf(task.blocking);
    return out + ")";
}

// The written form comes first, then the id and name of each list, so the lists are compared
// whether or not toJson writes them.
std::string describe(const Contact &contact)
{
    std::string out = valueText(ordered_json::toQtObject(contact.toJson()));
    for (const ContactListInfo &list : contact.lists)
        out += " list(" + units(list.id) + units(list.name) + ")";
    return out;
}

// What one path made of the bytes: the record, its first error, or nothing
// for bytes that are not a JSON object.
template<typename T, typename Read> std::string outcome(Read read)
{
    // The message of the error becomes part of the result, so the paths must refuse a record for
    // the same reason and not merely both refuse it. Reading happens inside the try block, which
    // is why the callers pass a function and not a record. Another kind of exception is not caught
    // and fails the test.
    try {
        return describe(read());
    } catch (const JsonShapeError &error) {
        return std::string("throws ") + error.what();
    }
}

template<typename T> std::string documentOutcome(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // A list at the top is valid JSON but no record, and it gets the same answer as bytes that do
    // not parse.
    if (!doc.isObject())
        return "no object";
    return outcome<T>([&] { return T::fromJson(doc.object()); });
}

// The counterpart of documentOutcome, with the same words for the same results. The bytes are
// checked as a whole before a field is read, so a record cut off at its end gives no object
// instead of an error from a field in its middle. The document is a named local because the lambda
// still reads through it.
template<typename T> std::string bytesOutcome(const QByteArray &bytes)
{
    const std::optional<jsonbytes::Document> document = jsonbytes::checkDocument(bytes);
    if (!document || document->value().type != QJsonValue::Object)
        return "no object";
    return outcome<T>([&] { return T::fromBytes(jsonbytes::Object(document->value())); });
}

// The document path supplies the expected side, so an input needs no result written by hand. It
// follows that two equal errors pass as well, which is what the wrong inputs below rely on.
template<typename T> void expectSameRecords(const std::vector<QByteArray> &inputs)
{
    for (const QByteArray &bytes : inputs) {
        const std::string fromDocument = documentOutcome<T>(bytes);
        EXPECT_EQ(bytesOutcome<T>(bytes), fromDocument) << bytes.toStdString();
    }
}

// Wraps inner in depth tasks, each the single step of the one around it. A depth of 2 gives two
// openings, inner, and two closings, so inner sits two levels below the top.
QByteArray nested(int depth, const QByteArray &inner)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += R"({"id":"s","childTasks":[)";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

} // namespace

TEST(RecordBytes, AValueDecodesAsQtParsesIt)
{
    // Each value under "v" of an object; those Qt's parser refuses must be
    // refused by the bytes too.
    const QByteArray values[] = {
        // Texts: escapes, surrogates as pairs and alone, UTF-8 of every
        // length, control characters, noncharacters.
        R"("plain")",
        R"("")",
        R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\q\'\0 unknown escapes are the letter")",
        R"("\u00e9\u00E9\u20ac\u0000")",
        R"("\ud83d\ude00 pair")",
        R"("\ud800 lone high, \udc00 lone low, \ude00\ud83d reversed")",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"",
        "\"mixed \xc3\xa9\\n\xf0\x9f\x98\x80\\u00e9\"",
        "\"tab\tand\x01raw\x7f\"",
        "\"\xef\xbf\xbf\xef\xb7\x90 noncharacters\"",
        "\"\xf4\x8f\xbf\xbf last code point\"",
        // Not UTF-8: overlong, surrogate, past U+10FFFF, cut short, stray.
        "\"\xc0\xaf\"",
        "\"\xe0\x80\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"",
        "\"\x80\"",
        "\"\xff\"",
        R"("\u00g9")",
        R"("\u12")",
        // Numbers: integers, -0, fractions, exponents, range ends, and the
        // forms Qt's conversion alone decides.
        "0",
        "-0",
        "-0.0",
        "-0e0",
        "42",
        "-17",
        "1.0",
        "2.5",
        "-2.9",
        "1E2",
        "1e+2",
        "1e-2",
        "123456789012345678",
        "9007199254740993",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "123456789012345678901234",
        "1e308",
        "1e400",
        "-1e400",
        "1e-400",
        "4e-320",
        "1.",
        ".5",
        "-.5",
        "1e",
        "-",
        "01",
        "+1",
        "0x10",
        // Words and containers.
        "true",
        "false",
        "null",
        "nul",
        "True",
        "[]",
        "[1,[2,[3]],{\"a\":null}]",
        "{}",
        R"({"k":{"k2":[true,false,null]}})",
        "[1,]",
        "[,1]",
        R"({"a":1,})",
    };
    for (const QByteArray &value : values) {
        // The value is wrapped in an object because a bare number or text is no document to either
        // parser, as DocumentsAsQtTakesThem shows.
        const QByteArray text = "{\"v\":" + value + "}";
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        const std::optional<jsonbytes::Document> document = jsonbytes::checkDocument(text);
        // Past this line the one flag speaks for both parsers: without a document Qt has refused
        // the text too, and there is nothing to compare. A mismatch ends the test here, as the
        // values below would come from one side alone.
        ASSERT_EQ(document.has_value(), doc.isObject()) << text.toStdString();
        if (!document)
            continue;
        const jsonbytes::Value found = jsonbytes::Object(document->value()).member(QLatin1StringView("v"));
        const QJsonValue expected = doc.object().value(QStringLiteral("v"));
        EXPECT_EQ(valueText(jsonbytes::toQt(found)), valueText(expected)) << text.toStdString();
        // A member reads its text and number in place alike.
        const json::Member member(found, u"v");
        // These two lines run for values of other kinds as well. For true, Qt gives an empty text
        // and the number 0, and the member has to answer with the same.
        EXPECT_EQ(units(member.toString()), units(expected.toString())) << text.toStdString();
        EXPECT_EQ(numberText(member.toDouble()), numberText(expected.toDouble())) << text.toStdString();
    }
}

TEST(RecordBytes, DocumentsAsQtTakesThem)
{
    struct Case
    {
        QByteArray bytes;
        bool taken;
    };
    // A byte order mark before the text is skipped, and a list at the top is taken. A vertical tab
    // is not JSON whitespace and counts as trailing text. The unfinished rows stop at a different
    // point each, after the brace, in the key, after the key, after the colon and after the value,
    // because running out of bytes has to be noticed at every one of them.
    const Case cases[] = {
        { " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \n", true },
        { "\xef\xbb\xbf{\"a\":1}", true },
        { "[1,2]", true },
        { "{\"a\":1} x", false },
        { "{\"a\":1}\v", false },
        { "{\"a\":1}}", false },
        { "42", false },
        { "\"text\"", false },
        { "", false },
        { "   ", false },
        { "{\"a\":1", false },
        { "{\"a\":", false },
        { "{\"a\"", false },
        { "{\"a", false },
        { "{", false },
        { "{\"a\" 1}", false },
        { "{a:1}", false },
        { "{\"a\":1 \"b\":2}", false },
        { "{'a':1}", false },
        { "{\"a\":[1,2}", false },
        { "{\"a\":true", false },
        { "{\"a\":tru}", false },
    };
    for (const Case &c : cases) {
        // Both parsers are held to the table instead of to each other, so a change in what Qt
        // accepts shows up on this line and not as a fault of the byte reader.
        EXPECT_EQ(!QJsonDocument::fromJson(c.bytes).isNull(), c.taken) << c.bytes.toStdString();
        EXPECT_EQ(jsonbytes::checkDocument(c.bytes).has_value(), c.taken) << c.bytes.toStdString();
    }
    // Nesting far past what a record reads is left to Qt's parser, which
    // takes it: the bytes decline rather than differ.
    const QByteArray deep = QByteArray(600, '[') + QByteArray(600, ']');
    EXPECT_FALSE(QJsonDocument::fromJson(deep).isNull());
    EXPECT_FALSE(jsonbytes::checkDocument(deep).has_value());
    // With 400 levels taken and 600 declined, the limit lies somewhere between. Whoever moves it
    // has to keep it above what a record needs.
    EXPECT_TRUE(jsonbytes::checkDocument(QByteArray(400, '[') + QByteArray(400, ']')).has_value());
}

TEST(RecordBytes, TasksReadAlikeFromBytesAndDocument)
{
    // Rows with two wrong values check the order of reading. In {"recordStatus": 1, "title": 3} a
    // reader that judged values as it met them could name another key than the document path.
    // Duplicates check the same habit: of {"title": 3, "title": "mended"} the last value counts,
    // so the 3 must not be refused on sight. The two nested rows put one task below 70 levels and
    // one wrong title below three.
    expectSameRecords<Task>({
        "{}",
        // The task table's inputs.
        R"({"id": 17, "parentTaskId": 5, "tags": ["a", "", 7, "b", null], "effectiveTags": "a,b",
            "history": "none", "childTasks": "none",
            "dependsOn": [{"id": 9, "title": 12, "status": null, "dueDate": "2024-13-40"}, "x"],
            "blocking": [{"dependencyId": "d1", "dueDate": "2026-01-02T03:04:05Z", "completionPercent": 40}],
            "lastProgressNote": "not an object"})",
        R"({"history": [{"id": 1, "taskId": 2, "userId": 3, "userName": "Ada", "changeType": "STATUS",
             "oldValue": "PENDING", "newValue": {"to": "DONE"}, "comment": 7,
             "createdAt": "2026-03-01T10:00:00.250Z"}, "skipped", {"oldValue": null}],
            "lastProgressNote": {"comment": "half way", "authorName": "Ada", "createdAt": "2026-03-01T10:00:00Z"}})",
        R"({"attachments": [{"id": "a1", "fileName": "x.pdf", "fileType": "poster", "size": 3}, 4,
            {"id": "a2", "name": "y", "contentType": "image/png", "fileType": "IMAGE"}]})",
        R"({"id": "t1", "title": "Launch", "status": "DONE", "dueDate": "2026-04-01T12:00:00+02:00",
            "createdAt": "2026-01-01T00:00:00Z", "updatedAt": "2026-01-02T00:00:00.5Z", "depth": 2.9,
            "completionPercent": "40", "childCount": -2.9,
            "childTasks": [{"id": "s1", "title": "Step", "tags": ["x"]}, 3, {"id": "s2"}]})",
        // The first error in declaration order, whatever the bytes' order.
        R"({"dueDate": "2024-13-40"})",
        R"({"dueDate": 5})",
        R"({"createdAt": "yesterday"})",
        R"({"title": 3})",
        R"({"recordStatus": 1, "title": 3})",
        R"({"status": true})",
        R"({"assignedBy": {}})",
        R"({"description": []})",
        R"({"history": [{"createdAt": "never"}]})",
        R"({"lastProgressNote": {"comment": "ok", "createdAt": "soon"}})",
        R"({"childTasks": [{"title": 4}]})",
        R"({"attachments": [{"id": 3}]})",
        // Duplicate keys keep their last value, kind and all.
        R"({"title": "first", "title": "last"})",
        R"({"title": 3, "title": "mended"})",
        R"({"title": "fine", "title": 3})",
        R"({"childTasks": [{"id": "a"}], "childTasks": null})",
        // Escaped keys are their decoded text; unknown keys are skipped.
        R"({"ti\u0074le": "escaped key", "t\u00edtle": "other key"})",
        R"({"zz": {"deep": [1, {"x": "\u0000"}, [[]]]}, "id": "x", "other": [true, null]})",
        // Texts and numbers of every form in the converting rules.
        R"({"id": -0, "parentTaskId": 1e2, "depth": -0.0, "completionPercent": 9.3e18, "childCount": 1e300})",
        R"({"id": 9007199254740993, "parentTaskId": 2.5, "depth": "12", "completionPercent": " 3"})",
        R"({"id": 123456789012345678901234, "parentTaskId": -.5, "depth": 1., "childCount": 4e-320})",
        R"({"history": [{"oldValue": -0, "newValue": 9007199254740993}, {"oldValue": 1.5, "newValue": [1, {"a": -0.0}]},
             {"oldValue": 1e2, "newValue": 9223372036854775808}, {"oldValue": false, "newValue": "\ud800"}]})",
        R"({"title": "a\"b\\c\/d\b\f\n\r\t\q", "description": "\ud83d\ude00 \ud800 \udc00",
            "tags": ["\u00e9", "caf\u00e9", "\\", "\u0000"]})",
        "{\"title\": \"caf\xc3\xa9 \xf0\x9f\x98\x80\", \"tags\": [\"\xe2\x82\xac\", \"a\\n\xc3\xa9\"]}",
        // Not JSON: no record on either path.
        "{\"title\": \"a\xff\"}",
        "{\"title\": \"\xed\xa0\x80\"}",
        "{\"title\": \"x\", \"tags\": [\"a\"",
        "{\"title\": \"x\"",
        "{\"depth\": 1e400}",
        "{\"title\": \"x\"} trailing",
        // Whitespace everywhere JSON allows it.
        " \n{ \"id\" :\t\"x\" , \"tags\" : [ \"a\" ,\r\n\"b\" ] , \"childTasks\" : [ { } ] }\n ",
        // Steps nested past the cut, and a step list that is itself cut.
        nested(70, R"({"id":"bottom"})"),
        nested(3, R"({"id":"s3","childTasks":[{"title":5}]})"),
    });
}

TEST(RecordBytes, ContactsReadAlikeFromBytesAndDocument)
{
    // The rows with two wrong fields fix which error comes first, for example phone before email
    // in the bytes, or a bad special day before a bad list. The repeated id stands on both sides
    // of the name, so the later one must win although other fields lie between. The two stray
    // bytes in the last row are appended one at a time because a raw string cannot spell them.
    expectSameRecords<Contact>({
        R"({"id":"c1","name":"Mira"})",
        R"({"id":"c1","name":"Mira","type":"PRIVATE","recordStatus":"inactive","description":null})",
        R"({"id":"c1","name":"Mira","type":"private","recordStatus":"INACTIVE"})",
        R"({"id":"c2","name":"Sam","createdAt":"2024-03-05T10:00:00.250Z","updatedAt":"2024-03-05",
            "metadata":{"websites":[{"url":"https://x.test"}],"n":-0},"tags":["vip",3,null," x "],
            "specialDays":[{"label":"Birthday","date":"1987-06-01"},{"label":" work anniversary ","date":"2024-03-05T10:00:00Z"}],
            "lists":[{"id":"l1","name":"VIP","description":null}]})",
        // The table's wrong shapes: the first error in declaration order.
        R"({"name":"Mira"})",
        R"({"id":"c1"})",
        R"({"id":7,"name":"Mira"})",
        R"({"id":"c1","name":"Mira","email":42})",
        R"({"id":"c1","name":"Mira","phone":true,"email":42})",
        R"({"id":"c1","name":"Mira","metadata":[]})",
        R"({"id":"c1","name":"Mira","tags":"vip"})",
        R"({"id":"c1","name":"Mira","lists":{}})",
        R"({"id":"c1","name":"Mira","lists":["l1"]})",
        R"({"id":"c1","name":"Mira","lists":[{"id":"l1"}]})",
        R"({"id":"c1","name":"Mira","specialDays":[3]})",
        R"({"id":"c1","name":"Mira","specialDays":[{"label":"Birthday"}]})",
        R"({"id":"c1","name":"Mira","specialDays":[{"label":"Birthday","date":"5 March"}],"lists":[3]})",
        R"({"id":"c1","name":"Mira","createdAt":"yesterday"})",
        R"({"id":"c1","name":"Mira","updatedAt":1700000000})",
        R"({"id":1e300,"name":"Mira"})",
        // Duplicates, escapes and texts beyond ASCII.
        R"({"id":"c1","name":"first","name":"last","id":"c2"})",
        R"({"id":"c1","name":"Mira","name":null})",
        R"({"id":"c\u0031","n\u0061me":"M\u00efra \ud83d\ude00","email":"\ud800"})",
        "{\"id\":\"c1\",\"name\":\"Mi\xc3\xa9ra\",\"tags\":[\"\xe2\x82\xac\"]}",
        QByteArray(R"({"id":"c1","name":"Mi)") + char(0xff) + char(0xfe) + R"(ra"})",
    });
}

TEST(RecordBytes, PagesReadAlikeFromBytesAndDocument)
{
    // Builds a successful reply around the given items. The second argument replaces everything
    // after the items, so a caller that passes it must bring its own pagination, or leave it out
    // on purpose.
    const auto page = [](const char *items, const char *around = R"("pagination":{"page":2,"limit":2,"total":9})") {
        return QByteArray(R"({"status":"success","data":{"items":)") + items + "," + around + "}}";
    };
    struct Case
    {
        QByteArray bytes;
        bool fromBytes; // the plain shape, read without a document
    };
    // True means that the byte reader produced the page. False means that it stepped back, which
    // is no verdict on the reply: the row with total, limit and page directly in data is declined
    // for its shape alone. One entry that cannot be read, like the 3 beside Mira, declines the
    // whole page. Where data is repeated the last one counts, and a last value of null or a list
    // sends the reader to the items at the top.
    const Case cases[] = {
        { page(R"([{"id":"c1","name":"Mira"},{"id":"c2","name":"Sam"}])"), true },
        { page("[]", R"("pagination":{"page":1},"metadata":{"k":[1]})"), true },
        { R"({"items":[{"id":"c1","name":"Mira"}],"pagination":{"hasMore":true},"data":[1]})", true },
        { R"({"data":{"items":[],"pagination":{}},"data":{"items":[{"id":"c9","name":"Z"}],"pagination":{}}})", true },
        // A list met earlier than the page's own is not taken for it.
        { R"({"data":{"items":[{"id":"c1","name":"A"}],"items":[{"id":"c2","name":"B"}],"pagination":{}}})", true },
        { R"({"items":[{"id":"c1","name":"A"}],"data":{"items":[{"id":"c2"}],"pagination":{}},"data":null,"pagination":{}})",
            true },
        { R"({"data":{"ite\u006ds":[{"id":"c3","name":"C"}],"pagination":{}}})", true },
        // Left to the document, which answers as it always did.
        { page(R"([{"id":"c1","name":"Mira"},3])"), false },
        // Qt drops a U+FEFF right after an escape and at the start of a key.
        { page("[{\"id\":\"c1\",\"name\":\"Mira\\n\xef\xbb\xbf\\u0041\xef\xbb\xbf\"}]"), false },
        { page("[{\"\xef\xbb\xbfid\":\"c1\",\"name\":\"\xef\xbb\xbfMira\xef\xbb\xbf\"}]"), false },
        { page(R"([{"id":"c1"}])"), false },
        { page("[]", R"("pagination":{"page":"two"})"), false },
        { page("[]", R"("pagination":{},"metadata":[])"), false },
        { R"({"data":{"items":[{"id":"c1","name":"Mira"}],"total":5,"limit":1,"page":1}})", false },
        { R"({"data":{"items":{},"pagination":{}}})", false },
        { R"([{"id":"c1","name":"Mira"}])", false },
        { "{\"data\":{\"items\":[],\"pagination\":{}}", false },
        { "", false },
    };
    for (const Case &c : cases) {
        const std::string name = c.bytes.toStdString();
        const std::optional<pagination::BytePage> located = pagination::locateInBytes(c.bytes);
        // Either step may decline, the search for the page or the reading of its items. The test
        // of located comes first because the second step dereferences it.
        const bool read = located && PaginatedResponse<Contact>::fromBytes(*located).has_value();
        EXPECT_EQ(read, c.fromBytes) << name;
        // Read as the bytes are checked, the same page or none.
        const std::optional<PaginatedResponse<Contact>> early
            = PaginatedResponse<Contact>::fromBytes(QByteArrayView(c.bytes));
        // The one-pass reading has to accept and decline the same rows as the two separate steps,
        // or the answer would depend on which way a caller chose.
        EXPECT_EQ(early.has_value(), c.fromBytes) << name;
        const auto pageText = [](const PaginatedResponse<Contact> &p) {
            std::string out = listOf(p.items) + valueText(ordered_json::toQtObject(p.pagination.toJson()));
            return out + opt(p.metadata, [](const QJsonObject &m) { return valueText(m); });
        };
        // The reference for the comparisons below: parse the bytes, take out the data, read the
        // records. It is a function so that its errors arise inside show.
        const auto viaDocument = [&] {
            return PaginatedResponse<Contact>::fromJson(
                PaginatedResponse<Contact>::extractData(json::parseValue(c.bytes)), &Contact::fromJson);
        };
        // Turns an error into text, so a page that one path refuses must be refused by the other
        // with the same message.
        const auto show = [&](auto read) {
            try {
                return pageText(read());
            } catch (const JsonShapeError &error) {
                return std::string("throws ") + error.what();
            }
        };
        // Checked for the declined rows as well: fromReply must then give the document's page or
        // its error, so a caller does not notice which way was taken.
        EXPECT_EQ(show([&] { return PaginatedResponse<Contact>::fromReply(c.bytes); }), show(viaDocument)) << name;
        if (early)
            EXPECT_EQ(pageText(*early), show(viaDocument)) << name;
        // The service's reading of a reply: a failed status gives the asked
        // page whichever path reads it.
        const PaginationParams params { 3, 7 };
        // The replacement works on a copy, since replace changes the array itself. A row without
        // the word success stays as it was and runs twice. The 3 and the 7 of the request match no
        // page or limit in the bodies, so a page built from the request cannot pass for one read
        // from the reply.
        for (const QByteArray &body : { c.bytes, QByteArray(c.bytes).replace("success", "failure") }) {
            HttpResponse response;
            // The transport reports success in both rounds, which leaves the word in the body as
            // the sole sign of failure.
            response.statusCode = 200;
            response.body = body;
            // One reads through the record type and the other is handed the document reader.
            // Comparing them covers the handling of the reply's status along with the records.
            EXPECT_EQ(show([&] { return contactrequests::recordPage<Contact>(response, params); }), show([&] {
                return contactrequests::pagedReply<Contact>(response, params, &Contact::fromJson);
            })) << body.toStdString();
        }
    }
}

TEST(RecordBytes, ATaskPageComesFromTheBytes)
{
    // The first task has a step and the second a history, so records inside records are read here
    // from within a page and not from a text of their own.
    const QByteArray bytes = R"({"status":"success","data":{"items":[
        {"id":"t1","title":"One","childTasks":[{"id":"t1-s1"}],"tags":["a"]},
        {"id":"t2","title":"Two","history":[{"oldValue":1,"newValue":"x","createdAt":"2026-01-01T00:00:00Z"}]}],
        "pagination":{"page":1,"limit":20,"total":2,"totalPages":1,"hasNext":false,"hasPrevious":false}}})";
    const std::optional<pagination::BytePage> located = pagination::locateInBytes(bytes);
    // Stops the test on a failed search, as the lines below dereference the result; the same holds
    // for the page itself.
    ASSERT_TRUE(located.has_value());
    EXPECT_TRUE(located->succeeded());
    const std::optional<PaginatedResponse<Task>> page = PaginatedResponse<Task>::fromBytes(*located);
    ASSERT_TRUE(page.has_value());
    const PaginatedResponse<Task> document = PaginatedResponse<Task>::fromJson(
        PaginatedResponse<Task>::extractData(json::parseValue(bytes)), &Task::fromJson);
    EXPECT_EQ(listOf(page->items), listOf(document.items));
    EXPECT_EQ(page->pagination, document.pagination);
    // A fixed number beside the comparisons: two paths that both lost the pagination would still
    // agree with each other, but not with the 2 in the reply.
    EXPECT_EQ(page->pagination.total, 2);
}
