// The brand kit and skill repositories over loopback: the shared reply
// rules, the create and update bodies, the upload's id and error texts, and
// which failures reach the page after their one debug line.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "repositories/brand_kit_repository.h"
#include "repositories/skill_repository.h"
#include "routes/brand_kit_routes.h"
#include "routes/upload_routes.h"
#include "utils/json_reader.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts each test with stored tokens and the fake service's upload and brand kit routes, which
// keep their state during a test: a created kit shows up in a later list. Tests then put fixed
// replies or faults over single routes.
class BrandKitRepositoryTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installUploadRoutes(*service);
        fake::installBrandKitRoutes(*service);
    }

    // Answers the route with this exact body from now on, in place of the stateful demo route. The
    // body is sent as text, so it may be empty or broken JSON while still labelled
    // application/json.
    void serve(const QByteArray &method, const QString &pattern, const QByteArray &body, int status = 200)
    {
        service->route(fake::Host::Api, method, pattern,
            [body, status](const fake::Request &) { return fake::Response::text(body, status, "application/json"); });
    }

    void failWith(const QByteArray &method, const QString &pattern, int status)
    {
        fake::Fault fault;
        fault.status = status;
        fault.body = R"({"success":false,"message":"No"})";
        service->fault(fake::Host::Api, method, pattern, fault);
    }

    // Needs at least one recorded request, since last() on an empty list is not allowed.
    fake::Request lastRequest() const { return service->requests().last(); }

    // The file is closed when it goes out of scope at the return, so the bytes are on disk before
    // an upload reads them. A second call in the same test would overwrite logo.png.
    QString writeAsset(const QByteArray &bytes)
    {
        QString path = assets.filePath("logo.png");
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    BrandKitRepository kits { DioClient::instance() };
    SkillRepository skills { DioClient::instance() };
    testsupport::MessageCapture log;
    QTemporaryDir assets;
};

// Runs the task to its end and hands back what it threw, or a null pointer when it succeeded.
// Callers can then check the type with holds() or merely that something failed.
template<typename T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        // A time-out of the wait itself is passed on. Caught below, it would count as the failure
        // a test expects, and a hanging call would pass.
        testsupport::await(std::move(task));
    } catch (const testsupport::WaitTimeout &) {
        throw;
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// True when the stored exception is an E or derives from it. A null pointer gives false, so a
// negative check such as EXPECT_FALSE(holds<E>(x)) also needs a check that x is set.
template<typename E> bool holds(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E &) {
        return true;
    } catch (...) { }
    return false;
}

} // namespace

// Reads the demo kit first, then goes through replies that are all accepted without an exception,
// with or without a kit.
TEST_F(BrandKitRepositoryTest, DefaultKitAndItsReplies)
{
    const std::optional<BrandKit> demo = testsupport::await(kits.getDefault());
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->id, "kit-harbour");
    EXPECT_EQ(lastRequest().path, "/brand-kits/default");

    // Just the data member decides. An object there is the kit, even beside "success":false (k3)
    // or with no flag at all (k1). Null, a missing member, a plain string or an empty body means
    // there is no default kit.
    const struct
    {
        const char *reply;
        const char *kitId; // nullptr: no kit
    } cases[] = {
        { R"({"success":true,"data":null})", nullptr },
        { R"({"data":{"id":"k1"}})", "k1" },
        { R"({"status":"success","data":{"id":"k2","name":"Second"}})", "k2" },
        { R"({"success":false,"data":{"id":"k3"}})", "k3" },
        { R"({"success":true,"data":"k4"})", nullptr },
        { R"({"success":true})", nullptr },
        { "", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        serve("GET", "/brand-kits/default", c.reply);
        log.clear();
        const std::optional<BrandKit> kit = testsupport::await(kits.getDefault());
        EXPECT_EQ(kit.has_value(), c.kitId != nullptr);
        if (kit && c.kitId)
            EXPECT_EQ(kit->id, c.kitId);
        // Having no default kit is a normal answer, so none of these replies may leave a log line.
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

// A 404 is turned into "no kit" without a log line. Other failures are logged and then thrown on
// to the caller.
TEST_F(BrandKitRepositoryTest, DefaultKitFailures)
{
    failWith("GET", "/brand-kits/default", 404);
    EXPECT_FALSE(testsupport::await(kits.getDefault()));
    EXPECT_FALSE(log.anyStartsWith("[BrandKitRepository]")) << "a missing default is no error";

    failWith("GET", "/brand-kits/default", 500);
    const std::exception_ptr serverError = failureOf(kits.getDefault());
    EXPECT_TRUE(holds<HttpError>(serverError));
    EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] getDefault error: "));

    // The first three bodies are no JSON object at the top. The last is one, but its kit has a
    // number for a name. That is an error, unlike a data member of the wrong kind, which counts as
    // no kit.
    const struct
    {
        const char *reply;
    } shapes[] = { { R"([{"id":"k1"}])" }, { R"("kit")" }, { "not json" }, { R"({"data":{"id":"k1","name":7}})" } };
    for (const auto &c : shapes) {
        SCOPED_TRACE(c.reply);
        serve("GET", "/brand-kits/default", c.reply);
        log.clear();
        EXPECT_TRUE(holds<JsonShapeError>(failureOf(kits.getDefault())));
        EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] getDefault error: "));
    }
}

// Unlike the default kit, the list has no status that counts as a normal answer: a 404 is thrown
// like a 500. An absent payload is still just an empty list.
TEST_F(BrandKitRepositoryTest, ListTakesThePayloadArray)
{
    const QList<BrandKit> demo = testsupport::await(kits.list());
    ASSERT_EQ(demo.size(), 2);
    EXPECT_EQ(demo.at(0).id, "kit-harbour");
    EXPECT_EQ(demo.at(1).id, "kit-catering");
    EXPECT_EQ(lastRequest().path, "/brand-kits");

    // The kits must be the data array itself. An object with items inside is not opened and gives
    // 0, as do null, a missing data member and an empty body.
    const struct
    {
        const char *reply;
        qsizetype count;
    } cases[] = {
        { R"({"success":true})", 0 },
        { R"({"success":false,"data":null})", 0 },
        { R"({"data":[{"id":"a"},{"id":"b"},{"id":"c"}]})", 3 },
        { R"({"success":true,"data":{"items":[{"id":"a"}]}})", 0 },
        { "", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        serve("GET", "/brand-kits", c.reply);
        EXPECT_EQ(testsupport::await(kits.list()).size(), c.count);
    }

    // A body that is no object fails; one malformed kit is left out with a
    // line naming its place, and the others show.
    serve("GET", "/brand-kits", R"([{"id":"a"}])");
    log.clear();
    EXPECT_TRUE(holds<JsonShapeError>(failureOf(kits.list())));
    EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] list error: "));
    // Positions count from 0, so "b" in the first reply is item 1. In the second, "yes" is no
    // boolean, which drops kit a at position 0 and keeps b. The expected line is a prefix there,
    // as the reason after the colon is left open.
    const struct
    {
        const char *reply;
        QStringList ids;
        const char *line;
    } partly[] = {
        { R"({"data":[{"id":"a"},"b"]})", { "a" }, "[BrandKitRepository] Skipped item 1 of the list: not an object" },
        { R"({"data":[{"id":"a","isDefault":"yes"},{"id":"b"}]})", { "b" },
            "[BrandKitRepository] Skipped item 0 of the list: " },
    };
    for (const auto &c : partly) {
        SCOPED_TRACE(c.reply);
        serve("GET", "/brand-kits", c.reply);
        log.clear();
        QStringList ids;
        for (const BrandKit &kit : testsupport::await(kits.list()))
            ids.append(kit.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(log.anyStartsWith(c.line));
    }

    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        failWith("GET", "/brand-kits", status);
        log.clear();
        EXPECT_TRUE(holds<HttpError>(failureOf(kits.list())));
        EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] list error: "));
    }
}

// Compares the raw body text and not parsed JSON, because parsing would lose the order of the keys
// and the escaping of the quotes.
TEST_F(BrandKitRepositoryTest, CreateSendsTheGivenFieldsInOrder)
{
    BrandKitFields fields;
    // The fields are set in the reverse of the order expected in the body, so the order checked
    // below must come from the repository and not from these assignments.
    fields.fontLicenseAttested = true;
    fields.houseTone = QStringLiteral("Warm");
    fields.brandColors = QJsonObject { { "primary", "#112233" } };
    fields.fontFileIds = QStringList { "f1", "f2" };
    fields.logoFileId = QStringLiteral("logo-1");
    fields.isDefault = false;
    fields.name = QStringLiteral("ignored: the argument names the kit");
    const BrandKit created = testsupport::await(kits.create(QStringLiteral("Harbour \"Events\""), fields));
    EXPECT_EQ(lastRequest().method, "POST");
    EXPECT_EQ(lastRequest().path, "/brand-kits");
    EXPECT_EQ(lastRequest().body,
        R"({"name":"Harbour \"Events\"","isDefault":false,"logoFileId":"logo-1","fontFileIds":["f1","f2"],)"
        R"("brandColors":{"primary":"#112233"},"houseTone":"Warm","fontLicenseAttested":true})");
    EXPECT_EQ(created.name, "Harbour \"Events\"");
    EXPECT_EQ(created.fontFileIds, QStringList({ "f1", "f2" }));
    // The two demo kits and the new one make 3.
    EXPECT_EQ(testsupport::await(kits.list()).size(), 3);

    // Without fields the body holds the name alone: values not given are left out, not sent as
    // null or false.
    testsupport::await(kits.create(QStringLiteral("Bare")));
    EXPECT_EQ(lastRequest().body, R"({"name":"Bare"})");

    // A created kit may also come without the data wrapper, in which case the whole reply object
    // is the kit.
    serve("POST", "/brand-kits", R"({"id":"unwrapped","name":"Plain"})", 201);
    EXPECT_EQ(testsupport::await(kits.create(QStringLiteral("Plain"))).id, "unwrapped");

    // Create must return a kit, so replies that mean "nothing there" when reading, such as an
    // empty body, are shape errors here. A list in data is refused too, even with a single kit in
    // it.
    for (const char *reply : { R"([{"id":"a"}])", R"({"data":[{"id":"a"}]})", "" }) {
        SCOPED_TRACE(reply);
        serve("POST", "/brand-kits", reply);
        log.clear();
        EXPECT_TRUE(holds<JsonShapeError>(failureOf(kits.create(QStringLiteral("x")))));
        EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] create error: "));
    }
}

TEST_F(BrandKitRepositoryTest, UpdateSendsOnlyWhatChanged)
{
    BrandKitFields onlyDefault;
    onlyDefault.isDefault = true;
    // Making kit-catering the default takes the mark from kit-harbour, as the getDefault() call
    // below shows.
    const BrandKit changed = testsupport::await(kits.update(QStringLiteral("kit-catering"), onlyDefault));
    EXPECT_EQ(lastRequest().method, "PATCH");
    EXPECT_EQ(lastRequest().path, "/brand-kits/kit-catering");
    EXPECT_EQ(lastRequest().body, R"({"isDefault":true})");
    EXPECT_TRUE(changed.isDefault);
    EXPECT_EQ(testsupport::await(kits.getDefault())->id, "kit-catering");

    // An update with nothing in it is still sent, with an empty object as its body.
    testsupport::await(kits.update(QStringLiteral("kit-harbour"), {}));
    EXPECT_EQ(lastRequest().body, "{}");

    // What the user cleared goes as null, so the stored value goes too; a
    // given value wins over a clear of the same key.
    BrandKitFields cleared;
    // houseTone is both given and cleared, and is sent once, as "Plain". The nulls follow the
    // repository's field order, starting with logoFileId, although the cleared list names
    // legalFooter first.
    cleared.houseTone = QStringLiteral("Plain");
    cleared.cleared = { "legalFooter", "logoFileId", "brandColors", "houseTone" };
    const BrandKit wiped = testsupport::await(kits.update(QStringLiteral("kit-harbour"), cleared));
    EXPECT_EQ(lastRequest().body, R"({"logoFileId":null,"brandColors":null,"legalFooter":null,"houseTone":"Plain"})");
    EXPECT_FALSE(wiped.legalFooter);
    EXPECT_FALSE(wiped.logoFileId);
    EXPECT_FALSE(wiped.brandColors);

    log.clear();
    // The fake service has no kit with this id, so the call ends in an HttpError. The point is the
    // recorded path, where the slash has become %2F.
    EXPECT_TRUE(holds<HttpError>(failureOf(kits.update(QStringLiteral("a/b"), onlyDefault))));
    EXPECT_EQ(lastRequest().path, "/brand-kits/a%2Fb") << "one segment, so no other route is reached";
    EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] update error: "));

    // Percent-encoding leaves dots as they are, and a path ending in "", "." or ".." can resolve
    // to another address, such as the list itself. These ids must fail before anything is sent,
    // which the unchanged request count shows.
    for (const char *id : { "", ".", ".." }) {
        SCOPED_TRACE(id);
        const qsizetype before = service->requests().size();
        log.clear();
        EXPECT_TRUE(failureOf(kits.update(QString::fromLatin1(id), onlyDefault)));
        EXPECT_EQ(service->requests().size(), before);
        EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] update error: "));
    }
}

// Deleting never throws in these cases. It returns true on a clear confirmation and false
// otherwise, so a caller must read the result to know whether the kit is gone.
TEST_F(BrandKitRepositoryTest, DeleteNeedsTheExplicitWord)
{
    EXPECT_TRUE(testsupport::await(kits.remove(QStringLiteral("kit-catering"))));
    EXPECT_EQ(lastRequest().method, "DELETE");
    EXPECT_EQ(lastRequest().path, "/brand-kits/kit-catering");
    EXPECT_EQ(testsupport::await(kits.list()).size(), 1);

    // Either "success":true or "status":"success" confirms, and the flag is enough even beside
    // "status":"failed". The string "true" is not the boolean, and a returned kit or an empty body
    // confirms nothing.
    const struct
    {
        const char *reply;
        bool confirmed;
    } cases[] = {
        { R"({"status":"success"})", true },
        { R"({"success":true,"status":"failed"})", true },
        { R"({"data":{"id":"kit-harbour"}})", false },
        { R"({"success":"true"})", false },
        { "", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        serve("DELETE", "/brand-kits/:id", c.reply);
        log.clear();
        EXPECT_EQ(testsupport::await(kits.remove(QStringLiteral("kit-harbour"))), c.confirmed);
        // An object or empty reply that lacks the confirmation is a plain no and is not logged.
        // The replies and statuses below are errors: they also give false, but leave a line.
        EXPECT_TRUE(log.lines().isEmpty());
    }

    for (const char *reply : { "[true]", "not json" }) {
        SCOPED_TRACE(reply);
        serve("DELETE", "/brand-kits/:id", reply);
        log.clear();
        EXPECT_FALSE(testsupport::await(kits.remove(QStringLiteral("kit-harbour"))));
        EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] delete error: "));
    }
    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        failWith("DELETE", "/brand-kits/:id", status);
        log.clear();
        EXPECT_FALSE(testsupport::await(kits.remove(QStringLiteral("kit-harbour"))));
        EXPECT_TRUE(log.anyStartsWith("[BrandKitRepository] delete error: "));
    }
    // The id ".." is refused before the request, as in update, but here the refusal shows as false
    // and not as an exception.
    const qsizetype before = service->requests().size();
    EXPECT_FALSE(testsupport::await(kits.remove(QStringLiteral(".."))));
    EXPECT_EQ(service->requests().size(), before);
}

TEST_F(BrandKitRepositoryTest, UploadSendsTheBrandAssetForm)
{
    // The byte 0x89 cannot start a UTF-8 character, so finding it unchanged in the part's body
    // shows that the file is sent as bytes and not converted as text.
    const QString path = writeAsset("\x89PNG-bytes");
    const QString id = testsupport::await(kits.uploadFile("logo.png", path, "image/png"));
    EXPECT_EQ(id, "file-1");
    const fake::Request request = lastRequest();
    EXPECT_EQ(request.path, "/upload/multiple");
    // A prefix check, because the boundary that follows the type is not fixed.
    EXPECT_TRUE(request.header("content-type").startsWith("multipart/form-data"));
    // The parts are compared by position: the file first, then fileType, then the metadata as JSON
    // text.
    const QList<fake::FormPart> parts = fake::formParts(request);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0).name, "files");
    EXPECT_EQ(parts.at(0).fileName, "logo.png");
    EXPECT_EQ(parts.at(0).contentType, "image/png");
    EXPECT_EQ(parts.at(0).body, "\x89PNG-bytes");
    EXPECT_EQ(parts.at(1).name, "fileType");
    EXPECT_EQ(parts.at(1).body, "DOCUMENT");
    EXPECT_EQ(parts.at(2).name, "metadata");
    EXPECT_EQ(parts.at(2).body, R"({"tags":["brand-kit"]})");
}

// The id is looked for in three places: data.successful, data as a list, and the reply itself as a
// list. The first entry wins, so f1 is taken and f2 ignored. Entries must be objects, and neither
// a failed list nor a bare object with an id counts.
TEST_F(BrandKitRepositoryTest, UploadFindsTheNewFileId)
{
    const QString path = writeAsset("font");
    const struct
    {
        const char *reply;
        const char *id; // nullptr: the upload fails
    } cases[] = {
        { R"({"data":{"successful":[{"id":"f1"},{"id":"f2"}]}})", "f1" },
        { R"({"data":[{"id":"f3"}]})", "f3" },
        { R"([{"id":"f4"},{"id":"f5"}])", "f4" },
        { R"({"data":{"successful":[]}})", nullptr },
        { R"({"data":{"successful":["f6"]}})", nullptr },
        { R"({"data":{"failed":[{"id":"f7"}]}})", nullptr },
        { R"({"id":"f8"})", nullptr },
        { R"([])", nullptr },
        { "", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        serve("POST", "/upload/multiple", c.reply);
        if (c.id) {
            EXPECT_EQ(testsupport::await(kits.uploadFile("font.otf", path, "font/otf")), c.id);
            continue;
        }
        // Uses its own try block instead of failureOf(), since the message of the exception is
        // checked and not just its type. ADD_FAILURE() marks the test when the upload returns
        // normally.
        try {
            testsupport::await(kits.uploadFile("font.otf", path, "font/otf"));
            ADD_FAILURE() << "no id, yet no failure";
        } catch (const BrandKitUploadException &error) {
            EXPECT_EQ(error.message(), "Upload failed. Please try again.");
        }
    }
}

// The text for the user is the first usable one of message, error and detail, in that order. A
// null message is passed over in favour of the detail, and the number 42 becomes "42". With none
// of the three, or a body that is not JSON, the general sentence is used.
TEST_F(BrandKitRepositoryTest, UploadErrorsCarryTheServersWords)
{
    const QString path = writeAsset("font");
    const struct
    {
        int status;
        const char *reply;
        const char *text;
    } cases[] = {
        { 413, R"({"message":"File too large","error":"E_SIZE","detail":"max 10 MB"})", "File too large" },
        { 415, R"({"error":"Unsupported font format","detail":"woff2 only"})", "Unsupported font format" },
        { 400, R"({"message":null,"detail":"Virus scan failed"})", "Virus scan failed" },
        { 422, R"({"message":42})", "42" },
        { 500, R"({"success":false})", "Upload failed. Please try again." },
        { 502, "<html>Bad gateway</html>", "Upload failed. Please try again." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        serve("POST", "/upload/multiple", c.reply, c.status);
        try {
            testsupport::await(kits.uploadFile("font.otf", path, "font/otf"));
            ADD_FAILURE() << "the refusal did not reach the caller";
        } catch (const BrandKitUploadException &error) {
            EXPECT_EQ(error.message(), c.text);
        }
    }

    // Failures before the request pass unchanged and send nothing.
    const qsizetype before = service->requests().size();
    // Both calls fail on their arguments: a file that does not exist, and a type without a slash.
    // The exceptions are not BrandKitUploadException, so a page that shows only that type's text
    // must handle these separately.
    const std::exception_ptr unreadable
        = failureOf(kits.uploadFile("gone.png", assets.filePath("gone.png"), "image/png"));
    EXPECT_TRUE(unreadable);
    EXPECT_FALSE(holds<BrandKitUploadException>(unreadable));
    const std::exception_ptr badType = failureOf(kits.uploadFile("logo.png", path, "png"));
    EXPECT_TRUE(badType);
    EXPECT_FALSE(holds<BrandKitUploadException>(badType));
    EXPECT_EQ(service->requests().size(), before);
}

// The skills follow the same reply rules as the kit list: data must be an array, a missing one
// gives an empty list, and a single malformed entry is skipped.
TEST_F(BrandKitRepositoryTest, SkillListTakesThePayloadArray)
{
    const QList<SkillCatalogItem> demo = testsupport::await(skills.list());
    ASSERT_FALSE(demo.isEmpty());
    EXPECT_EQ(demo.first().key, "deck");
    EXPECT_EQ(lastRequest().path, "/skills");

    // With the key alone given, the other fields take their defaults: the status "tbd" and not
    // enabled.
    serve("GET", "/skills", R"({"status":"success","data":[{"key":"deck"}]})");
    const QList<SkillCatalogItem> one = testsupport::await(skills.list());
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().key, "deck");
    EXPECT_EQ(one.first().status, "tbd");
    EXPECT_FALSE(one.first().isEnabled);

    for (const char *reply : { R"({"success":true})", R"({"success":false,"status":"error"})", "" }) {
        SCOPED_TRACE(reply);
        serve("GET", "/skills", reply);
        EXPECT_TRUE(testsupport::await(skills.list()).isEmpty());
    }
    serve("GET", "/skills", R"([{"key":"deck"}])");
    log.clear();
    EXPECT_TRUE(holds<JsonShapeError>(failureOf(skills.list())));
    EXPECT_TRUE(log.anyStartsWith("[SkillRepository] list error: "));
    // The bad entry is item 1 in the first reply and item 0 in the second, so the log check stops
    // before the number. A null entry and a key that is a number are both left out.
    for (const char *reply : { R"({"data":[{"key":"deck"},null]})", R"({"data":[{"key":5},{"key":"deck"}]})" }) {
        SCOPED_TRACE(reply);
        serve("GET", "/skills", reply);
        log.clear();
        const QList<SkillCatalogItem> kept = testsupport::await(skills.list());
        ASSERT_EQ(kept.size(), 1) << "the malformed skill alone is left out";
        EXPECT_EQ(kept.first().key, "deck");
        EXPECT_TRUE(log.anyStartsWith("[SkillRepository] Skipped item "));
    }
    failWith("GET", "/skills", 500);
    log.clear();
    EXPECT_TRUE(holds<HttpError>(failureOf(skills.list())));
    EXPECT_TRUE(log.anyStartsWith("[SkillRepository] list error: "));
}

// The switch returns the skill as the service describes it after the change, so a reply without a
// skill is an error even when it reports success.
TEST_F(BrandKitRepositoryTest, SkillSwitch)
{
    const SkillCatalogItem memo = testsupport::await(skills.setEnabled(QStringLiteral("memo"), false));
    EXPECT_EQ(lastRequest().method, "PATCH");
    EXPECT_EQ(lastRequest().path, "/skills/memo");
    EXPECT_EQ(lastRequest().body, R"({"isEnabled":false})");
    EXPECT_EQ(memo.key, "memo");
    EXPECT_FALSE(memo.isEnabled);
    testsupport::await(skills.setEnabled(QStringLiteral("menu_card"), true));
    EXPECT_EQ(lastRequest().body, R"({"isEnabled":true})");

    // The reply is a valid object but has no data, which gives a message naming the method and the
    // path. The same text appears in the log after the repository's prefix.
    serve("PATCH", "/skills/:key", R"({"success":true})");
    log.clear();
    try {
        testsupport::await(skills.setEnabled(QStringLiteral("memo"), true));
        ADD_FAILURE() << "a reply without the skill passed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Empty response from PATCH /skills/memo");
    }
    EXPECT_TRUE(log.contains("[SkillRepository] setEnabled error: Empty response from PATCH /skills/memo"));

    // A string in data counts as a missing skill. The id "a b/c" appears as a%20b%2Fc, so the
    // message shows the encoded path and not the id as given.
    serve("PATCH", "/skills/:key", R"({"data":"memo"})");
    log.clear();
    try {
        testsupport::await(skills.setEnabled(QStringLiteral("a b/c"), true));
        ADD_FAILURE() << "a reply without the skill passed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Empty response from PATCH /skills/a%20b%2Fc") << "the path as sent";
    }

    // These fail as shape errors and not with the "Empty response" text: a body that is no object,
    // and a skill whose isEnabled is the string "no". A wholly empty body belongs here too.
    for (const char *reply : { "", "[]", R"({"data":{"key":"memo","isEnabled":"no"}})" }) {
        SCOPED_TRACE(reply);
        serve("PATCH", "/skills/:key", reply);
        log.clear();
        EXPECT_TRUE(holds<JsonShapeError>(failureOf(skills.setEnabled(QStringLiteral("memo"), true))));
        EXPECT_TRUE(log.anyStartsWith("[SkillRepository] setEnabled error: "));
    }
    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        failWith("PATCH", "/skills/:key", status);
        log.clear();
        EXPECT_TRUE(holds<HttpError>(failureOf(skills.setEnabled(QStringLiteral("memo"), true))));
        EXPECT_TRUE(log.anyStartsWith("[SkillRepository] setEnabled error: "));
    }
    // As with the kits, an id of "." fails before a request is made, since it would not name a
    // skill in the path.
    const qsizetype before = service->requests().size();
    EXPECT_TRUE(failureOf(skills.setEnabled(QStringLiteral("."), true)));
    EXPECT_EQ(service->requests().size(), before);
}
