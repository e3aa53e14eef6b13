// The template service over loopback: query words, byte-exact bodies per
// channel, reply shapes, and that every failure is logged and reaches the page.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/message_template_routes.h"
#include "services/message_template_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

fake::Fault failWith(int status)
{
    fake::Fault fault;
    fault.status = status;
    fault.body = R"({"status":"error","message":"No"})";
    return fault;
}

// Runs the task to its end and tells only whether a std::exception came out of it. The result
// itself is dropped, so an empty list, an empty optional or a plain false counts as not failing.
// An exception of another type passes through to the test.
template<typename T> bool fails(QCoro::Task<T> task)
{
    try {
        // A QCoro task can be moved but not copied, hence the std::move.
        testsupport::await(std::move(task));
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

class TemplateServiceTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        fake::installMessageTemplateRoutes(*service);
    }

    // Answers the method and pattern with a 200 and the given JSON, in place of the demo route set
    // up in SetUp. The handler runs later, when a request arrives, so it holds its own copy of the
    // body.
    void serve(const QByteArray &method, const QString &pattern, const QByteArray &body)
    {
        service->route(fake::Host::Api, method, pattern,
            [body](const fake::Request &) { return fake::Response::text(body, 200, "application/json"); });
    }

    fake::Request last() const { return service->requests().last(); }

    // Made with the fixture object, which gtest builds anew for each test before SetUp runs, so
    // client() is called before the tokens are stored.
    MessageTemplateService templates { client() };
    // Collects across a whole test. Tests that provoke the same failure several times clear it in
    // between, or an earlier line would satisfy a later check.
    testsupport::MessageCapture log;
};

} // namespace

TEST_F(TemplateServiceTest, ListsAChannelsTemplates)
{
    const QList<MessageTemplate> whatsapp = testsupport::await(templates.listWhatsAppTemplates());
    ASSERT_EQ(whatsapp.size(), 4);
    EXPECT_EQ(whatsapp[0].content.body()->text, "Hi {{1}}, your order is ready for pickup.");
    // Compared as text, so the order of the parameters counts too. The WhatsApp call takes no
    // arguments: the service fills in the channel and vendor itself.
    EXPECT_EQ(last().query.toString(), "channel=WHATSAPP&vendor=meta&limit=all");

    const QList<MessageTemplate> sms = testsupport::await(templates.listTemplates("SMS", "tyro"));
    ASSERT_EQ(sms.size(), 3);
    EXPECT_EQ(sms[0].dltTemplateId(), "1107160000000000001");

    // Only an array at data.items yields templates; null items, data that is itself an array, or a
    // bare array give an empty list and no exception. Entries that are not objects are skipped: of
    // the object, 5 and "x" in the third reply, one template remains.
    const struct
    {
        const char *reply;
        int count;
    } shapes[] = {
        { R"({"status":"success","data":{"items":null}})", 0 },
        { R"({"status":"success","data":[{"id":"a"}]})", 0 },
        { R"({"status":"error","data":{"items":[{"id":"a"},5,"x"]}})", 1 }, // the status is not looked at
        { R"([1,2])", 0 },
    };
    for (const auto &s : shapes) {
        serve("GET", "/messaging/templates", s.reply);
        EXPECT_EQ(testsupport::await(templates.listTemplates("EMAIL", "ses")).size(), s.count) << s.reply;
    }
}

TEST_F(TemplateServiceTest, ListFailuresAreLoggedAndRethrown)
{
    // An object with a field of the wrong type is not skipped as a stray 5 or "x" is: the numeric
    // templateId makes the whole call throw.
    serve("GET", "/messaging/templates", R"({"data":{"items":[{"id":"a","templateId":7}]}})");
    EXPECT_TRUE(fails(templates.listWhatsAppTemplates()));
    // The WhatsApp call logs under listTemplates, the same name as the general call. Only the
    // start of the line is checked, leaving the error text after it free.
    EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] listTemplates failed: "));

    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        log.clear();
        notices.toasts.clear();
        service->fault(fake::Host::Api, "GET", "/messaging/templates", failWith(status));
        EXPECT_TRUE(fails(templates.listTemplates("VOICE", "bolna")));
        EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] listTemplates failed: "));
    }
}

TEST_F(TemplateServiceTest, SyncCounts)
{
    const std::optional<TemplateSyncResult> result = testsupport::await(templates.syncTemplates());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->summaryMessage(), "2 new, 1 updated from WhatsApp");
    EXPECT_EQ(last().method, "POST");
    EXPECT_TRUE(last().body.isEmpty());

    // A success without data is an empty optional, not an exception, so callers have to tell the
    // two apart.
    serve("POST", "/messaging/templates/sync", R"({"status":"success"})");
    EXPECT_FALSE(testsupport::await(templates.syncTemplates()));

    service->fault(fake::Host::Api, "POST", "/messaging/templates/sync", failWith(500));
    EXPECT_TRUE(fails(templates.syncTemplates()));
    EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] syncTemplates failed: "));
}

TEST_F(TemplateServiceTest, CreateBodiesPerChannel)
{
    const struct
    {
        const char *name;
        // Each row holds its call as a function, so nothing is sent until the loop reaches that
        // row and last() then belongs to it.
        std::function<QCoro::Task<std::optional<MessageTemplate>>(MessageTemplateService &)> send;
        // Key order matters, since the bytes are compared. A QJsonObject sorts its keys and would
        // put category before channel, whereas these bodies start with channel and vendor.
        const char *body;
    } cases[] = {
        { "whatsapp",
            [](MessageTemplateService &s) {
                return s.createTemplate("order_ready", "UTILITY", "en_US",
                    QJsonObject { { "components", QJsonArray { QJsonObject { { "type", "BODY" } } } } }, { "name" });
            },
            R"({"channel":"WHATSAPP","vendor":"meta","templateName":"order_ready","category":"UTILITY",)"
            R"("language":"en_US","content":{"components":[{"type":"BODY"}]},"variables":["name"]})" },
        { "email",
            [](MessageTemplateService &s) {
                return s.createEmailTemplate("welcome", "en", "Hi", "Hello {{1}}", { "name" });
            },
            R"({"channel":"EMAIL","vendor":"ses","templateName":"welcome","language":"en",)"
            R"("content":{"subject":"Hi","body":"Hello {{1}}"},"variables":["name"]})" },
        { "sms without registration ids",
            [](MessageTemplateService &s) {
                // On create, an empty id and an absent one are treated alike: both keys are left
                // out of content.
                return s.createSmsTemplate("otp", "en", "Code {{1}}", QString(), std::nullopt, { "code" });
            },
            R"({"channel":"SMS","vendor":"tyro","templateName":"otp","language":"en",)"
            R"("content":{"text":"Code {{1}}"},"variables":["code"]})" },
        { "sms", [](MessageTemplateService &s) { return s.createSmsTemplate("otp", "en", "Code", "d-1", "p-1", {}); },
            R"({"channel":"SMS","vendor":"tyro","templateName":"otp","language":"en",)"
            R"("content":{"text":"Code","dltTemplateId":"d-1","principleEntityId":"p-1"},"variables":[]})" },
        { "voice",
            [](MessageTemplateService &s) {
                // The language is sent twice, beside content and inside it. The defaults keep the
                // order given, time before party, where sorted keys would swap them.
                return s.createVoiceTemplate("reminder", "hi", "A host", { "Still coming?", "How many?" },
                    { { "time", "19:30" }, { "party", "2" } });
            },
            R"({"channel":"VOICE","vendor":"bolna","templateName":"reminder","language":"hi",)"
            R"("content":{"persona":"A host","questionnaire":["Still coming?","How many?"],)"
            R"("callerInputsDefaults":{"time":"19:30","party":"2"},"language":"hi"},"variables":[]})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MessageTemplate> created = testsupport::await(c.send(templates));
        ASSERT_TRUE(created);
        // The id comes from the reply, as the request carries none.
        EXPECT_EQ(created->id, "tpl-new");
        EXPECT_EQ(last().method, "POST");
        EXPECT_EQ(last().path, "/messaging/templates");
        EXPECT_EQ(last().body, QByteArray(c.body));
    }

    serve("POST", "/messaging/templates", R"({"status":"success"})");
    log.clear();
    EXPECT_FALSE(testsupport::await(templates.createEmailTemplate("w", "en", "s", "b", {})));
    EXPECT_TRUE(log.lines().isEmpty()) << "no data is no failure";
}

TEST_F(TemplateServiceTest, UpdateBodiesPerChannel)
{
    const struct
    {
        const char *name;
        std::function<QCoro::Task<std::optional<MessageTemplate>>(MessageTemplateService &)> send;
        const char *path;
        // The category goes last and only when given. Unlike create, an SMS update keeps both id
        // keys: the empty string is sent as "" and the absent value as null, so stored ids can be
        // cleared.
        const char *body;
    } cases[] = {
        { "whatsapp without category",
            [](MessageTemplateService &s) { return s.updateTemplate("tpl-order", std::nullopt, QJsonObject {}, {}); },
            "/messaging/templates/tpl-order", R"({"content":{},"variables":[]})" },
        { "whatsapp with category",
            [](MessageTemplateService &s) {
                return s.updateTemplate("tpl-spring", "UTILITY", QJsonObject {}, { "a" });
            },
            "/messaging/templates/tpl-spring", R"({"content":{},"variables":["a"],"category":"UTILITY"})" },
        { "email", [](MessageTemplateService &s) { return s.updateEmailTemplate("tpl-welcome", "S", "B", {}); },
            "/messaging/templates/tpl-welcome", R"({"content":{"subject":"S","body":"B"},"variables":[]})" },
        { "sms clears its ids",
            [](MessageTemplateService &s) { return s.updateSmsTemplate("tpl-otp", "T", QString(), std::nullopt, {}); },
            "/messaging/templates/tpl-otp",
            R"({"content":{"text":"T","dltTemplateId":"","principleEntityId":null},"variables":[]})" },
        { "voice", [](MessageTemplateService &s) { return s.updateVoiceTemplate("tpl-reminder", "en", "P", {}, {}); },
            "/messaging/templates/tpl-reminder",
            R"({"content":{"persona":"P","questionnaire":[],"callerInputsDefaults":{},"language":"en"},"variables":[]})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::await(c.send(templates)));
        EXPECT_EQ(last().method, "PUT");
        EXPECT_EQ(last().path, c.path);
        EXPECT_EQ(last().body, QByteArray(c.body));
    }
}

TEST_F(TemplateServiceTest, WriteFailuresNameTheTemplate)
{
    for (const int status : { 404, 409, 500 }) {
        SCOPED_TRACE(status);
        service->fault(fake::Host::Api, "PUT", "/messaging/templates/t1", failWith(status));
        log.clear();
        EXPECT_TRUE(fails(templates.updateVoiceTemplate("t1", "en", "P", {}, {})));
        EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] updateVoiceTemplate(t1) failed: "));
    }
    service->fault(fake::Host::Api, "POST", "/messaging/templates", failWith(409));
    EXPECT_TRUE(fails(templates.createSmsTemplate("x", "en", "t", {}, {}, {})));
    // A create has no id yet, so its log line names just the method, while updates and deletes put
    // the id in brackets.
    EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] createSmsTemplate failed: "));

    const int before = service->requests().size();
    // None of these can stand as a path segment: an empty one leaves the collection's path, and
    // "." and ".." are resolved away. The call fails before sending, yet is logged with the id as
    // given, for example deleteTemplate(..).
    for (const QString &id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        log.clear();
        EXPECT_TRUE(fails(templates.deleteTemplate(id)));
        EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] deleteTemplate(" + id + ") failed: "));
    }
    EXPECT_EQ(service->requests().size(), before) << "no request for an id that is not one segment";

    EXPECT_TRUE(fails(templates.updateEmailTemplate("a/b", "s", "b", {}))) << "the stand-in knows no such template";
    // A slash inside an id is allowed: it is escaped to %2F, stays within one segment, and the
    // request does go out.
    EXPECT_EQ(last().path, "/messaging/templates/a%2Fb");
}

TEST_F(TemplateServiceTest, DeleteReadsEitherEnvelope)
{
    // Deleted means success is the boolean true or status is exactly "success". The string "true",
    // a bare JSON string and the status "ok" all read as false without throwing.
    const struct
    {
        const char *reply;
        bool deleted;
    } cases[] = {
        { R"({"success":true})", true },
        { R"({"status":"success"})", true },
        { R"({"success":"true"})", false },
        { R"("deleted")", false },
        { R"({"status":"ok"})", false },
    };
    for (const auto &c : cases) {
        serve("DELETE", "/messaging/templates/:id", c.reply);
        EXPECT_EQ(testsupport::await(templates.deleteTemplate("tpl-otp")), c.deleted) << c.reply;
        EXPECT_EQ(last().path, "/messaging/templates/tpl-otp");
    }
    // An HTTP error throws, unlike a 200 with an unrecognised body, which just returns false.
    service->fault(fake::Host::Api, "DELETE", "/messaging/templates/tpl-otp", failWith(404));
    EXPECT_TRUE(fails(templates.deleteTemplate("tpl-otp")));
    EXPECT_TRUE(log.anyStartsWith("[MessageTemplateService] deleteTemplate(tpl-otp) failed: "));
}
