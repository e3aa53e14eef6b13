/*
 * Checks the table-driven mapping between JSON objects and plain structs. Each struct has a
 * constexpr table that ties a key to a member and a reading rule, and the same table serves both
 * reading and writing, so its order is the order of the written keys. A second kind of table pairs
 * the members of a Changes struct with those of the record for copyWith. The tests cover
 * conversion and refusal, absent against empty values, omission when writing, and the equivalence
 * of the read paths.
 */
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/ordered_json_writer.h"
#include "utils/readable_records.h"
#include "utils/record_fields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// A nested record, used to show that a field can itself be read and written through a table of its
// own.
struct Inner
{
    QString label;

    static Inner fromJson(const QJsonObject &json);
    OrderedJson toOrderedJson() const;
    bool operator==(const Inner &) const = default;
};

// One key per rule the mechanism offers, in an order that is not sorted, so a
// writer that sorted its keys would show.
struct Sample
{
    // Stays in place when the key is absent or null, which is how the tests tell a kept default
    // from a value that was read.
    QString strictText = QStringLiteral("fallback");
    std::optional<QString> convertedId;
    bool flag = false;
    // A default other than 0 shows whether a count was left alone or overwritten by a zero.
    int count = 7;
    std::optional<QString> note; // written always, null when absent
    std::optional<QString> hint; // left out when absent
    std::optional<QStringList> tags; // left out when absent or empty
    std::optional<Inner> inner;

    static Sample fromJson(const QJsonObject &json);
    OrderedJson toOrderedJson() const;

    // An empty optional here means "leave as it is". For note, which is itself optional in Sample,
    // this means that copyWith can set a text but cannot clear it.
    struct Changes
    {
        std::optional<QString> strictText;
        std::optional<int> count;
        std::optional<QString> note;
    };
    Sample copyWith(const Changes &changes) const;

    bool operator==(const Sample &) const = default;
};

// The table sits after the struct, whose members it points to, and before the methods that use it.
// Keep this order when adding a record.
constexpr std::tuple kInnerFields { record::field<json::optString>("label", &Inner::label) };

Inner Inner::fromJson(const QJsonObject &json)
{
    return record::read<Inner>(json, kInnerFields);
}

OrderedJson Inner::toOrderedJson() const
{
    return record::write(*this, kInnerFields);
}

// The entry order is the written order. An entry without an Emit argument is written in every
// case, with null for an empty optional. With unlessNull the key is left out when empty, and with
// unlessNullOrEmpty an empty list is left out too.
constexpr std::tuple kSampleFields {
    record::field<json::optString>("strictText", &Sample::strictText),
    record::field<record::convertedText>("id", &Sample::convertedId),
    record::field<record::exactTrue>("flag", &Sample::flag),
    record::field<jsonrules::optTruncated>("count", &Sample::count),
    record::field<json::optString>("note", &Sample::note),
    record::field<json::optString>("hint", &Sample::hint, record::Emit::unlessNull),
    record::field<json::optStringList>("tags", &Sample::tags, record::Emit::unlessNullOrEmpty),
    record::field<json::optObject>("inner", &Sample::inner, record::Emit::unlessNull),
};

// Members not listed here, such as hint and tags, are carried over by copyWith untouched.
constexpr std::tuple kSampleChanges {
    record::change(&Sample::Changes::strictText, &Sample::strictText),
    record::change(&Sample::Changes::count, &Sample::count),
    record::change(&Sample::Changes::note, &Sample::note),
};

Sample Sample::fromJson(const QJsonObject &json)
{
    return record::read<Sample>(json, kSampleFields);
}

OrderedJson Sample::toOrderedJson() const
{
    return record::write(*this, kSampleFields);
}

Sample Sample::copyWith(const Changes &changes) const
{
    return record::copyWith(*this, changes, kSampleChanges);
}

// Text that does not parse, or is not an object, yields an empty object in Qt, so a typo in a case
// would behave like "{}" rather than fail here.
QJsonObject object(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

std::string written(const Sample &sample)
{
    return ordered_json::writeOrderedJson(sample.toOrderedJson()).toStdString();
}

} // namespace

// Shows the lenient side of the rules: for these keys null counts as absent, and a value that the
// rule cannot use leaves the default.
TEST(RecordFields, EachKeyFollowsItsOwnRule)
{
    struct Case
    {
        const char *json;
        QString strictText;
        std::optional<QString> convertedId;
        bool flag;
        int count;
    };
    // The id is converted to text, so 42 gives "42" and true gives "true", while "" stays a
    // present, empty id. The count drops its fraction towards zero: 3.9 gives 3 and -3.9 gives -3.
    // The flag is set by a JSON true and by nothing else, so "true" and 1 leave it false without
    // failing.
    const Case cases[] = {
        { "{}", "fallback", std::nullopt, false, 7 },
        { R"({"strictText":null,"id":null,"flag":null,"count":null})", "fallback", std::nullopt, false, 7 },
        { R"({"strictText":"","id":""})", "", QString(), false, 7 },
        { R"({"id":42,"count":3.9})", "fallback", "42", false, 3 },
        { R"({"id":true,"count":-3.9})", "fallback", "true", false, -3 },
        { R"({"id":"a-1","flag":true})", "fallback", "a-1", true, 7 },
        { R"({"flag":"true"})", "fallback", std::nullopt, false, 7 },
        { R"({"flag":1})", "fallback", std::nullopt, false, 7 },
        { R"({"flag":false})", "fallback", std::nullopt, false, 7 },
    };
    for (const Case &c : cases) {
        const Sample sample = Sample::fromJson(object(c.json));
        EXPECT_EQ(sample.strictText, c.strictText) << c.json;
        EXPECT_EQ(sample.convertedId, c.convertedId) << c.json;
        EXPECT_EQ(sample.flag, c.flag) << c.json;
        EXPECT_EQ(sample.count, c.count) << c.json;
    }
}

// The strict side: these rules accept absence or null but throw on another type. The failure is
// not limited to the top level, since one number in tags or a bad label inside inner fails the
// whole Sample.
TEST(RecordFields, CheckedKeysOfAnotherTypeFailTheRecord)
{
    const char *bad[] = {
        R"({"strictText":5})",
        R"({"strictText":true})",
        R"({"count":"3"})",
        R"({"note":["a"]})",
        R"({"tags":"a"})",
        R"({"tags":["a",1]})",
        R"({"inner":"x"})",
        R"({"inner":{"label":1}})",
    };
    for (const char *text : bad)
        EXPECT_THROW(Sample::fromJson(object(text)), JsonShapeError) << text;
}

TEST(RecordFields, AbsentOptionalStaysApartFromEmpty)
{
    const Sample absent = Sample::fromJson(object("{}"));
    // Every key is present but empty, so each optional must hold a value; the empty inner object
    // reads as a default Inner.
    const Sample empty = Sample::fromJson(object(R"({"note":"","tags":[],"inner":{}})"));
    EXPECT_FALSE(absent.note.has_value());
    EXPECT_FALSE(absent.tags.has_value());
    EXPECT_FALSE(absent.inner.has_value());
    ASSERT_TRUE(empty.note.has_value());
    EXPECT_TRUE(empty.note->isEmpty());
    ASSERT_TRUE(empty.tags.has_value());
    EXPECT_TRUE(empty.tags->isEmpty());
    EXPECT_EQ(empty.inner, Inner {});
    // Equality must see the difference too, because the optionals are compared as they stand.
    EXPECT_NE(absent, empty);
}

TEST(RecordFields, WriterKeepsDeclarationOrderAndEachOmissionRule)
{
    struct Case
    {
        const char *json;
        const char *written;
        bool readsBackEqual; // false where an omitted empty list reads back absent
    };
    // In the second case the hint "" is written, as unlessNull looks for absence alone, while the
    // empty tags list is dropped and so reads back absent, making the records unequal. The third
    // case gives its keys in reverse, yet they come out in table order, and the id 9 is written as
    // "9".
    const Case cases[] = {
        { "{}", R"({"strictText":"fallback","id":null,"flag":false,"count":7,"note":null})", true },
        { R"({"note":"","hint":"","tags":[],"inner":{}})",
            R"({"strictText":"fallback","id":null,"flag":false,"count":7,"note":"","hint":"","inner":{"label":""}})",
            false },
        { R"({"inner":{"label":"b"},"tags":["x"],"hint":"h","note":"n","count":2,"flag":true,"id":9,"strictText":"s"})",
            R"({"strictText":"s","id":"9","flag":true,"count":2,"note":"n","hint":"h","tags":["x"],"inner":{"label":"b"}})",
            true },
    };
    for (const Case &c : cases) {
        const Sample sample = Sample::fromJson(object(c.json));
        EXPECT_EQ(written(sample), c.written) << c.json;
        // Reads back the expected text, which the check above has just compared with the actual
        // output.
        const Sample back = Sample::fromJson(object(c.written));
        EXPECT_EQ(back == sample, c.readsBackEqual) << c.json;
    }
}

TEST(RecordFields, CopyWithReplacesOnlyTheGivenChanges)
{
    const Sample base = Sample::fromJson(object(R"({"strictText":"s","count":2,"note":"n","hint":"h"})"));
    // With no changes given, the copy equals its source in every member.
    EXPECT_EQ(base.copyWith({}), base);

    // An empty QString and 0 are given values and replace the old ones, whereas nullopt means no
    // change, so note stays "n".
    const Sample changed = base.copyWith({ .strictText = QString(), .count = 0, .note = std::nullopt });
    EXPECT_EQ(changed.strictText, "");
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(changed.note, "n");
    EXPECT_EQ(changed.hint, "h");
}

// Unlike a tags or inner field, where one bad element fails the record, this reader drops the
// element and keeps its neighbours in order. A value that is not an array gives no records.
TEST(RecordFields, ReadableRecordsSkipWhatDoesNotRead)
{
    struct Case
    {
        const char *json;
        QStringList labels;
    };
    const Case cases[] = {
        { R"({"v":null})", {} },
        { R"({"v":{"label":"a"}})", {} },
        { R"({"v":[]})", {} },
        { R"({"v":[{"label":"a"},{"label":"b"}]})", { "a", "b" } },
        // A scalar and an element whose key has another type are passed over.
        { R"({"v":[{"label":"a"},7,{"label":5},{"label":"c"}]})", { "a", "c" } },
    };
    for (const Case &c : cases) {
        QStringList labels;
        for (const Inner &inner : record::readableRecords<Inner>(object(c.json).value("v")))
            labels.append(inner.label);
        EXPECT_EQ(labels, c.labels) << c.json;
    }
}

// Keys read only for their type: a wrong type fails the record on every read
// path, and nothing of them is kept or written.
TEST(RecordFields, TypeOnlyKeysFailTheRecordAndAreNeverWritten)
{
    struct Label
    {
        QString text;
    };
    // The checked entries name no member: they have a rule to run but nowhere to store a result,
    // and therefore nothing to write.
    constexpr std::tuple kLabelFields {
        record::field<json::optString>("text", &Label::text),
        record::checked<json::optString>("note"),
        record::checked<json::optStringList>("tags"),
    };
    struct Case
    {
        const char *json;
        bool fails;
    };
    // Null passes as absent. A wrong type fails even though the text key, the only one kept, is
    // fine.
    const Case cases[] = {
        { R"({"text":"a"})", false },
        { R"({"text":"a","note":"n","tags":["x"]})", false },
        { R"({"text":"a","note":null,"tags":null})", false },
        { R"({"text":"a","note":1})", true },
        { R"({"text":"a","note":["n"]})", true },
        { R"({"text":"a","tags":"x"})", true },
        { R"({"text":"a","tags":["x",2]})", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonObject json = object(c.json);
        // Gains eight keys that no entry names, so the object is larger than the table. The lookup
        // read must ignore them and still find the three that matter.
        QJsonObject roomy = json;
        for (int i = 0; i < 8; ++i)
            roomy.insert(QStringLiteral("extra%1").arg(i), i);
        // The document walks these bytes in place, so they outlive it.
        const QByteArray text(c.json);
        const std::optional<jsonbytes::Document> bytes = jsonbytes::checkDocument(text);
        // The third read path takes its value from this document, so the test stops if the bytes
        // were refused.
        ASSERT_TRUE(bytes.has_value());
        // The same case goes through three paths: walking the object, looking up each key, and
        // reading from raw bytes. They must agree on both result and failure. The lambdas capture
        // by reference, which holds because they run within this pass of the loop.
        const auto reads = {
            std::function<Label()>([&] { return record::detail::readByWalk<Label>(json, kLabelFields); }),
            std::function<Label()>([&] { return record::detail::readByLookup<Label>(roomy, kLabelFields); }),
            std::function<Label()>(
                [&] { return record::read<Label>(jsonbytes::Object(bytes->value()), kLabelFields); }),
        };
        for (const std::function<Label()> &read : reads) {
            if (c.fails) {
                EXPECT_THROW(read(), JsonShapeError);
                // A read that throws leaves no label to check.
                continue;
            }
            const Label label = read();
            EXPECT_EQ(label.text, QStringLiteral("a"));
            // Both writers must leave out note and tags, even in the case where the input held
            // valid values for them.
            EXPECT_EQ(ordered_json::writeOrderedJson(record::write(label, kLabelFields)), R"({"text":"a"})");
            EXPECT_EQ(record::writeQt(label, kLabelFields), object(R"({"text":"a"})"));
        }
    }
}
