// A record finds its members either by one walk over the object or by a
// lookup per field, whichever costs less for the object's size, or reads
// them straight from the document's bytes. All must read every edge case
// the same way: the same values, the same fallbacks and the same first
// error.
#include "utils/json_bytes.h"
#include "utils/json_member.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// A minimal nested record, the element type of both lists in Probe. It can be built from a
// QJsonObject or from a jsonbytes::Object, and both ways go through kKidFields, so the two sources
// cannot drift apart in which members they read.
struct Kid
{
    QString name;

    static Kid fromJson(const QJsonObject &json);
    static Kid fromBytes(const jsonbytes::Object &json);
    // Probe's own defaulted comparison compares lists of Kid, so it depends on this one.
    bool operator==(const Kid &) const = default;
};

// Stands after the struct because &Kid::name needs the complete type, and before the two functions
// below because they read through it.
constexpr std::tuple kKidFields { record::field<json::optString>("name", &Kid::name) };

Kid Kid::fromJson(const QJsonObject &json)
{
    return record::read<Kid>(json, kKidFields);
}

Kid Kid::fromBytes(const jsonbytes::Object &json)
{
    return record::read<Kid>(json, kKidFields);
}

// One field per shared reader. The keys are declared out of their sorted
// order, so a walk that read them in the object's order would report
// another first error.
struct Probe
{
    // A default that is not empty tells a missing member from an empty one: {} leaves "fallback",
    // while {"text":""} gives "".
    QString text = QStringLiteral("fallback");
    // Empty means the member was missing or null, so a given false still shows as a value:
    // describe() prints "flag=false" for it and "flag=-" for no value.
    std::optional<bool> flag;
    // The cases pin the range at 2^53 either way: -9007199254740992 is read, while
    // 9007199254740994 is refused as not a whole number, just as 2.5 is.
    std::optional<qint64> whole;
    std::optional<double> number;
    std::optional<QJsonObject> inner;
    std::optional<QJsonArray> list;
    std::optional<QDateTime> when;
    std::optional<QStringList> texts;
    // Unlike counted, which refuses 0.5, this field accepts a fraction and drops it towards zero,
    // so -3.9 reads as -3. A number too large for an int is clamped: 1e300 reads as 2147483647.
    // The default of -1 differs from each value the cases read here.
    int cut = -1;
    int counted = -1;
    // The lenient twin of inner: an array here leaves the field empty, where the same array under
    // "inner" raises an error.
    std::optional<QJsonObject> looseInner;
    // Takes values of other kinds as text: 42 becomes "42", true becomes "true" and {"k":[1]}
    // becomes its compact JSON.
    std::optional<QString> id;
    // Set by a JSON true alone. The text "true" and the number 1 leave it false and raise no
    // error.
    bool yes = false;
    QList<Kid> kids;
    // Entries that are not objects are skipped, so [{"name":"a"},3,"x",{}] gives two kids, and a
    // value that is no list gives none. In kids, a single 3 among the objects fails the whole
    // read.
    QList<Kid> looseKids;

    bool operator==(const Probe &) const = default;
};

// The order of the entries decides which error is reported when several members are wrong. For
// {"flag":"x","text":5} the expected error is about "text", though "flag" comes first both in the
// input and in sorted order. Moving an entry can therefore change the expected errors in the
// cases.
constexpr std::tuple kProbeFields {
    record::field<json::optString>("text", &Probe::text),
    record::field<json::optBool>("flag", &Probe::flag),
    record::field<json::optInt>("whole", &Probe::whole),
    record::field<json::optNumber>("number", &Probe::number),
    record::field<json::optObject>("inner", &Probe::inner),
    record::field<json::optArray>("list", &Probe::list),
    record::field<json::optDateTime>("when", &Probe::when),
    record::field<json::optStringList>("texts", &Probe::texts),
    record::field<jsonrules::optTruncated>("cut", &Probe::cut),
    record::field<jsonrules::optWhole>("counted", &Probe::counted),
    record::field<jsonrules::objectIfObject>("looseInner", &Probe::looseInner),
    record::field<record::convertedText>("id", &Probe::id),
    record::field<record::exactTrue>("yes", &Probe::yes),
    record::field<record::checkedRecords<Kid>>("kids", &Probe::kids),
    record::field<record::objectRecords<Kid>>("looseKids", &Probe::looseKids),
};

// What a read gave: the record, or the message of the error it raised.
struct Outcome
{
    // Empty exactly when the read threw. describe() decides by this field and not by whether error
    // is empty.
    std::optional<Probe> probe;
    std::string error;
};

// Runs the read inside the try, so callers pass a lambda rather than a finished Probe. Only
// JsonShapeError becomes an Outcome; another exception type passes through and fails the test.
template<typename Read> Outcome outcomeOf(Read read)
{
    try {
        return { read(), {} };
    } catch (const JsonShapeError &error) {
        return { std::nullopt, error.what() };
    }
}

// Text that Qt cannot parse gives a null document, whose object() is empty. That is why the cases
// with broken UTF-8 expect every default instead of an error.
QJsonObject parsed(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The same members with enough unrelated keys beside them that read()
// looks each field up rather than walking.
QJsonObject padded(QJsonObject object)
{
    // The prefix matches no key of kProbeFields, so the added members cannot change a result. The
    // object was taken by value, so the caller's copy keeps its original size.
    for (int i = 0; i < 40; ++i)
        object.insert(QStringLiteral("zz-unrelated-%1").arg(i), i);
    return object;
}

// Flattens an outcome into one line so that the read paths can be compared as text and a mismatch
// shows the field that differs. The labels, their order and the spacing must match kDefaults,
// since the expected texts are built from it.
std::string describe(const Outcome &outcome)
{
    if (!outcome.probe)
        return "throws " + outcome.error;
    const Probe &p = *outcome.probe;
    const auto opt = [](const auto &value, auto show) { return value ? show(*value) : std::string("-"); };
    // Generic because QJsonDocument can be built from an object or from an array, so it serves
    // inner, list and looseInner alike. Compact output has no spaces or line breaks, which gives
    // {"b":1}.
    const auto compactOf
        = [](const auto &value) { return QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString(); };
    std::string out = "text=" + p.text.toStdString();
    out += " flag=" + opt(p.flag, [](bool b) { return std::string(b ? "true" : "false"); });
    out += " whole=" + opt(p.whole, [](qint64 n) { return std::to_string(n); });
    // Seventeen significant digits are enough to tell any two different doubles apart, so a
    // rounding difference between the paths would show. Format 'g' prints 1e308 as 1e+308.
    out += " number=" + opt(p.number, [](double d) { return QString::number(d, 'g', 17).toStdString(); });
    out += " inner=" + opt(p.inner, compactOf);
    out += " list=" + opt(p.list, compactOf);
    // Converted to UTC so the text depends on the instant and not on the offset it was written
    // with: 10:00:00.125+01:00 prints as 09:00:00.125Z.
    out += " when="
        + opt(p.when, [](const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs).toStdString(); });
    out += " texts=" + opt(p.texts, [](const QStringList &l) { return l.join(u'|').toStdString(); });
    out += " cut=" + std::to_string(p.cut) + " counted=" + std::to_string(p.counted);
    out += " looseInner=" + opt(p.looseInner, compactOf);
    out += " id=" + opt(p.id, [](const QString &s) { return s.toStdString(); });
    out += std::string(" yes=") + (p.yes ? "true" : "false");
    // Only the sizes are printed, so the expected text for a list says how many entries were kept.
    out += " kids=" + std::to_string(p.kids.size()) + " looseKids=" + std::to_string(p.looseKids.size());
    return out;
}

// Must equal what describe() prints for an untouched Probe, character for character. The "{}" case
// checks this, and a new field needs its default added here as well as in describe().
constexpr const char *kDefaults = "text=fallback flag=- whole=- number=- inner=- list=- when=- texts=- cut=-1 "
                                  "counted=-1 looseInner=- id=- yes=false kids=0 looseKids=0";

} // namespace

TEST(RecordReadPaths, WalkAndLookupReadEveryEdgeCaseAlike)
{
    struct Case
    {
        QByteArray json;
        std::string expected; // kDefaults with the named changes, or the first error
    };
    // kDefaults with each "key=default" replaced by "key=value".
    const auto with = [](std::initializer_list<std::pair<const char *, const char *>> changes) {
        std::string text = kDefaults;
        for (const auto &[from, to] : changes) {
            // Takes the first match and minds case: "kids=0" finds the kids field and not
            // looseKids, which has a capital K. A change therefore has to name its key and default
            // exactly as kDefaults spells them.
            const std::size_t at = text.find(from);
            // An EXPECT and not an ASSERT, because a fatal assertion can only stand in a function
            // returning void and this lambda returns the text. The test goes on, so the check
            // below keeps replace() from throwing on npos.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, std::string(from).size(), to);
        }
        return text;
    };
    const Case cases[] = {
        // Missing, null and empty.
        { "{}", kDefaults },
        { R"({"text":null,"flag":null,"whole":null,"number":null,"inner":null,"list":null,"when":null,
              "texts":null,"cut":null,"counted":null,"looseInner":null,"id":null,"yes":null,"kids":null,
              "looseKids":null})",
            kDefaults },
        { R"({"text":""})", with({ { "text=fallback", "text=" } }) },
        // A duplicate key keeps its last value, as Qt's parser does.
        { R"({"text":"first","text":"last"})", with({ { "text=fallback", "text=last" } }) },
        { R"({"whole":"x","whole":4})", with({ { "whole=-", "whole=4" } }) },
        // Keys that only look alike are other keys.
        { R"({"tex":"a","texts ":["b"],"Text":"c","textt":"d"})", kDefaults },
        // Each rule's values.
        { R"({"flag":false,"yes":true})", with({ { "flag=-", "flag=false" }, { "yes=false", "yes=true" } }) },
        { R"({"whole":-9007199254740992})", with({ { "whole=-", "whole=-9007199254740992" } }) },
        { R"({"number":1e308})", with({ { "number=-", "number=1e+308" } }) },
        { R"({"cut":1e300,"counted":7})", with({ { "cut=-1", "cut=2147483647" }, { "counted=-1", "counted=7" } }) },
        { R"({"cut":-3.9})", with({ { "cut=-1", "cut=-3" } }) },
        { R"({"when":"2026-03-01T10:00:00.125+01:00"})", with({ { "when=-", "when=2026-03-01T09:00:00.125Z" } }) },
        { R"({"texts":["a","b"]})", with({ { "texts=-", "texts=a|b" } }) },
        { R"({"inner":{"b":1},"looseInner":{"c":2},"list":[]})",
            with({ { "inner=-", "inner={\"b\":1}" }, { "list=-", "list=[]" },
                { "looseInner=-", "looseInner={\"c\":2}" } }) },
        { R"({"looseInner":[1]})", kDefaults },
        { R"({"id":42})", with({ { "id=-", "id=42" } }) },
        { R"({"id":12.5})", with({ { "id=-", "id=12.5" } }) },
        { R"({"id":true})", with({ { "id=-", "id=true" } }) },
        { R"({"id":{"k":[1]}})", with({ { "id=-", "id={\"k\":[1]}" } }) },
        { R"({"yes":"true"})", kDefaults },
        { R"({"yes":1})", kDefaults },
        { R"({"kids":[{"name":"a"},{}]})", with({ { "kids=0", "kids=2" } }) },
        { R"({"looseKids":[{"name":"a"},3,"x",{}]})", with({ { "looseKids=0", "looseKids=2" } }) },
        { R"({"looseKids":{"name":"a"}})", kDefaults },
        // Text escapes and text beyond ASCII, keys included.
        { R"({"text":"caf\u00e9 \ud83d\ude00","t\u00ebxt":1})", with({ { "text=fallback", "text=café 😀" } }) },
        // Wrong types and numbers out of range: the first declared key's error.
        { R"({"text":5})", "throws \"text\" is not a text" },
        { R"({"flag":"x","text":5})", "throws \"text\" is not a text" },
        { R"({"yes":1,"whole":2.5,"flag":0})", "throws \"flag\" is not a boolean" },
        { R"({"whole":2.5})", "throws \"whole\" is not a whole number" },
        { R"({"whole":9007199254740994})", "throws \"whole\" is not a whole number" },
        // Past 2^53 the parse itself rounds: this one arrives as 2^53.
        { R"({"whole":9007199254740993})", with({ { "whole=-", "whole=9007199254740992" } }) },
        { R"({"whole":1e300})", "throws \"whole\" is not a whole number" },
        { R"({"whole":"4"})", "throws \"whole\" is not a number" },
        { R"({"number":"1"})", "throws \"number\" is not a number" },
        { R"({"inner":[]})", "throws \"inner\" is not an object" },
        { R"({"list":{}})", "throws \"list\" is not a list" },
        { R"({"when":"2026-02-30"})", "throws \"when\" is not an ISO-8601 date" },
        { R"({"when":20260301})", "throws \"when\" is not a text" },
        { R"({"texts":["a",1]})", "throws \"texts\" is not a list of texts" },
        { R"({"cut":"3"})", "throws \"cut\" is not a number" },
        { R"({"counted":0.5})", "throws \"counted\" is not a whole number" },
        { R"({"kids":[{"name":"a"},3]})", "throws \"kids\" must hold objects" },
        { R"({"kids":[{"name":1}]})", "throws \"name\" is not a text" },
        // Bytes that are not UTF-8 fail Qt's parse: an empty object, every default.
        { QByteArray("{\"text\":\"a\xff\"}"), kDefaults },
        { QByteArray("{\"te\xc3\x28xt\":\"a\"}"), kDefaults },
    };
    for (const Case &c : cases) {
        const QJsonObject object = parsed(c.json);
        const QJsonObject roomy = padded(object);
        // Calls the walk directly, and the lookup after it, so both run on every case whatever
        // read() would choose for an object of this size.
        const std::string walked
            = describe(outcomeOf([&] { return record::detail::readByWalk<Probe>(object, kProbeFields); }));
        const std::string looked
            = describe(outcomeOf([&] { return record::detail::readByLookup<Probe>(object, kProbeFields); }));
        // The same call on the small object and on the padded one, so read() is tested with its
        // own choice at both sizes.
        const std::string chosenCompact
            = describe(outcomeOf([&] { return record::read<Probe>(object, kProbeFields); }));
        const std::string chosenRoomy = describe(outcomeOf([&] { return record::read<Probe>(roomy, kProbeFields); }));
        EXPECT_EQ(walked, c.expected) << c.json.toStdString();
        EXPECT_EQ(looked, c.expected) << c.json.toStdString();
        EXPECT_EQ(chosenCompact, c.expected) << c.json.toStdString();
        EXPECT_EQ(chosenRoomy, c.expected) << c.json.toStdString();
        // The bytes take what Qt's parser takes, and read it alike.
        const std::optional<jsonbytes::Document> bytes = jsonbytes::checkDocument(c.json);
        // Asks whether the document is null, not whether its object is empty: "{}" parses well and
        // yet holds no members.
        const bool parses = !QJsonDocument::fromJson(c.json).isNull();
        // Fatal, so a disagreement about what counts as valid JSON ends the test at this case.
        // Where both refuse the text, the read from bytes is skipped.
        ASSERT_EQ(bytes.has_value(), parses) << c.json.toStdString();
        if (bytes) {
            const std::string fromBytes = describe(
                outcomeOf([&] { return record::read<Probe>(jsonbytes::Object(bytes->value()), kProbeFields); }));
            EXPECT_EQ(fromBytes, c.expected) << c.json.toStdString();
        }
    }
}

TEST(RecordReadPaths, AMemberReadsItsValueInPlace)
{
    // One member for each JSON kind, so the conversions below meet both matching and mismatched
    // values.
    const QJsonObject object = parsed(R"({"s":"text","n":3,"b":true,"o":{"k":1},"a":[1,2],"z":null})");
    struct Case
    {
        const char *key;
        QJsonValue::Type type;
        // True for null as well as for a missing key, although type() still tells the two apart as
        // Null and Undefined.
        bool absent;
    };
    const Case cases[] = {
        { "s", QJsonValue::String, false },
        { "n", QJsonValue::Double, false },
        { "b", QJsonValue::Bool, false },
        { "o", QJsonValue::Object, false },
        { "a", QJsonValue::Array, false },
        { "z", QJsonValue::Null, true },
        { "missing", QJsonValue::Undefined, true },
    };
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const json::Member member(object, key);
        EXPECT_EQ(member.type(), c.type) << c.key;
        EXPECT_EQ(member.isAbsent(), c.absent) << c.key;
        // QJsonObject's own lookup is the reference here and in the conversions below, so a Member
        // has to agree with Qt for a missing key too.
        EXPECT_EQ(member.value(), object.value(key)) << c.key;
        EXPECT_EQ(member.name(), key) << c.key;
        // A value of another kind reads as that kind's default.
        EXPECT_EQ(member.toString(), object.value(key).toString()) << c.key;
        // For "s" both sides give 0, since a text is not converted to a number, and for "n" both
        // give 3.
        EXPECT_EQ(member.toDouble(), object.value(key).toDouble()) << c.key;
        EXPECT_EQ(member.toBool(), object.value(key).toBool()) << c.key;
        EXPECT_EQ(member.toObject(), object.value(key).toObject()) << c.key;
        EXPECT_EQ(member.toArray(), object.value(key).toArray()) << c.key;
    }
}
