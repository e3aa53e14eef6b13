/*
 * Sends literal text through a binding and checks both ends: the exact request that reaches the
 * service, and whether the binding's onSent callback ran. The binding's kind selects the channel
 * and its parameters fill the path and body. Unusable bindings are refused before any request, and
 * onSent follows only a reply that was accepted. SetUp lets both reply routes succeed, so a test
 * changes a route only when it needs a failure.
 */
#include "conversation_services_fixture.h"
#include "message_capture.h"
#include "services/literal_dispatcher.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class LiteralDispatcherTest : public ConversationServicesTest
{
protected:
    void SetUp() override
    {
        ConversationServicesTest::SetUp();
        serve("POST", "/social-messaging/conversations/:id/reply", success({}));
        serve("POST", "/whatsapp/messaging/conversations/:id/reply", success({}));
    }
};

// Builds bindings that the factories are not used for here, such as an unknown kind or one with a
// parameter left out.
LiteralSendBinding binding(QString kind, std::vector<std::pair<QString, QString>> params)
{
    LiteralSendBinding b;
    b.kind = std::move(kind);
    b.params = std::move(params);
    return b;
}

// A name is enough, since attachments are only counted for the log and never sent.
Attachment file(const QString &name)
{
    Attachment a;
    a.fileName = name;
    return a;
}

} // namespace

// The path column holds the encoded form, so "+1 555/0100" is expected as %2B1%20555%2F0100. The
// display names given to the factories, such as "Ann", appear in no request. An account id that is
// empty is left out of the body just like one that was never given.
TEST_F(LiteralDispatcherTest, EachKindPostsItsChannelsReply)
{
    struct Case
    {
        const char *name;
        LiteralSendBinding binding;
        QString path;
        QByteArray body;
    };
    // Each case has a path of its own, which lets only() work without clearing requests between
    // cases. Parameters are found by name, so listing "platformAccountId" before "contactPhone"
    // changes nothing.
    const Case cases[] = {
        { "factory WhatsApp binding sends no account id", LiteralSendBinding::whatsappDm("+1 555/0100", "Ann"),
            "/whatsapp/messaging/conversations/%2B1%20555%2F0100/reply", R"({"message":"Hi there"})" },
        { "WhatsApp with an account id",
            binding("whatsapp_dm", { { "platformAccountId", "wa-9" }, { "contactPhone", "+15550100" } }),
            "/whatsapp/messaging/conversations/%2B15550100/reply",
            R"({"message":"Hi there","platformAccountId":"wa-9"})" },
        { "Messenger", LiteralSendBinding::fbDm("t/1", "page-1", "r-1", "Bo"),
            "/social-messaging/conversations/t%2F1/reply",
            R"({"platform":"facebook","pageId":"page-1","recipientId":"r-1","message":"Hi there"})" },
        { "Messenger ignores an Instagram account id",
            binding("fb_dm",
                { { "conversationId", "t2" }, { "pageId", "p" }, { "recipientId", "r" }, { "igAccountId", "ig" } }),
            "/social-messaging/conversations/t2/reply",
            R"({"platform":"facebook","pageId":"p","recipientId":"r","message":"Hi there"})" },
        { "Instagram", LiteralSendBinding::igDm("t3", "page-1", "ig-1", "r-1", "Cy"),
            "/social-messaging/conversations/t3/reply",
            R"({"platform":"instagram","pageId":"page-1","igAccountId":"ig-1","recipientId":"r-1","message":"Hi there"})" },
        { "Instagram without an account id", LiteralSendBinding::igDm("t4", "page-1", "", "r-1", "Cy"),
            "/social-messaging/conversations/t4/reply",
            R"({"platform":"instagram","pageId":"page-1","recipientId":"r-1","message":"Hi there"})" },
    };
    for (const Case &c : cases) {
        QStringList sent;
        // The table is const, so the callback is attached to a copy.
        LiteralSendBinding b = c.binding;
        b.onSent = [&sent](const QString &text) { sent << text; };
        await(LiteralDispatcher::send(DioClient::instance(), b, QStringLiteral("Hi there")));
        const fake::Request request = only(c.path);
        EXPECT_EQ(request.method, "POST") << c.name;
        // A comparison of bytes, so the order of the keys counts too.
        EXPECT_EQ(request.body, c.body) << c.name;
        // The list must hold exactly one entry, so a callback that ran twice would fail as well.
        EXPECT_EQ(sent, QStringList { "Hi there" }) << c.name << ": the thread shows the text at once";
    }
}

// Two kinds of refusal: a kind with no sender, and a parameter that is absent or empty. The
// Instagram case lacks an account id as well, yet the error names "recipientId", because the
// account id is optional.
TEST_F(LiteralDispatcherTest, RefusesBeforeAnyRequestAndNeverReportsARefusalAsSent)
{
    struct Case
    {
        const char *name;
        LiteralSendBinding binding;
        LiteralSendError::Reason reason;
        // Matched in full, so any change to the wording of these errors has to be made here too.
        QString message;
    };
    const Case cases[] = {
        { "unknown kind", binding("sms_dm", { { "contactPhone", "+1" } }), LiteralSendError::Reason::unsupportedKind,
            "No literal-send route for kind=sms_dm. Phase 2/3 channel — register a sender in "
            "LiteralDispatcher._table." },
        { "no kind", binding("", {}), LiteralSendError::Reason::unsupportedKind,
            "No literal-send route for kind=. Phase 2/3 channel — register a sender in LiteralDispatcher._table." },
        { "WhatsApp without a phone", binding("whatsapp_dm", { { "platformAccountId", "wa" } }),
            LiteralSendError::Reason::missingParam, "The whatsapp_dm thread has no \"contactPhone\" to send to." },
        { "Messenger with an empty page", LiteralSendBinding::fbDm("t1", "", "r-1", "Bo"),
            LiteralSendError::Reason::missingParam, "The fb_dm thread has no \"pageId\" to send to." },
        { "Instagram without a recipient", binding("ig_dm", { { "conversationId", "t" }, { "pageId", "p" } }),
            LiteralSendError::Reason::missingParam, "The ig_dm thread has no \"recipientId\" to send to." },
    };
    for (const Case &c : cases) {
        bool called = false;
        LiteralSendBinding b = c.binding;
        b.onSent = [&called](const QString &) { called = true; };
        try {
            // An attachment goes along with each call, to show that having one does not get a bad
            // binding past the refusal.
            await(LiteralDispatcher::send(
                DioClient::instance(), b, QStringLiteral("Hi"), QList<Attachment> { file("a.png") }));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LiteralSendError &error) {
            EXPECT_EQ(error.reason(), c.reason) << c.name;
            // The messages contain a dash outside ASCII, so the bytes of what() have to be read as
            // UTF-8.
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.name;
        }
        EXPECT_FALSE(called) << c.name;
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_TRUE(service->requests().isEmpty());
}

// Attachments do not stop a send: they are counted in a log line and the text goes out alone.
TEST_F(LiteralDispatcherTest, AttachmentsAreLoggedAndOnlyTheTextGoes)
{
    MessageCapture capture;
    await(LiteralDispatcher::send(DioClient::instance(), LiteralSendBinding::whatsappDm("+15550100", "Ann"),
        QStringLiteral("See these"), QList<Attachment> { file("a.png"), file("b.pdf") }));
    EXPECT_EQ(
        only("/whatsapp/messaging/conversations/%2B15550100/reply").body, QByteArray(R"({"message":"See these"})"));
    EXPECT_TRUE(capture.anyStartsWith("[LiteralDispatcher] WhatsApp DM ignoring 2 attachment(s) — Phase 2 work."));

    // Uses the same capture as above. The expected lines differ in channel and count, so the
    // WhatsApp line cannot satisfy the Instagram check.
    await(LiteralDispatcher::send(DioClient::instance(), LiteralSendBinding::igDm("t1", "p", "ig", "r", "Cy"),
        QStringLiteral("x"), QList<Attachment> { file("c") }));
    EXPECT_TRUE(capture.anyStartsWith("[LiteralDispatcher] IG DM ignoring 1 attachment(s) — Phase 2 work."));
}

TEST_F(LiteralDispatcherTest, AFailedRequestReachesTheCallerAndAFaultAfterSendingDoesNot)
{
    // Overrides the successful route from SetUp for this one path; the WhatsApp route still
    // succeeds and serves the second half.
    serve("POST", "/social-messaging/conversations/:id/reply", QJsonObject { { "message", "window closed" } }, 400);
    bool called = false;
    LiteralSendBinding failing
        = LiteralSendBinding::fbDm("t1", "p", "r", "Bo", [&called](const QString &) { called = true; });
    EXPECT_THROW(await(LiteralDispatcher::send(DioClient::instance(), failing, QStringLiteral("Hi"))), HttpError);
    // onSent must stay silent after a failure, or the thread would show text that was never
    // accepted.
    EXPECT_FALSE(called);

    // The reply went out: a throwing callback must not turn it into a failure
    // the user would answer by sending again.
    LiteralSendBinding sent = LiteralSendBinding::whatsappDm(
        "+15550100", "Ann", [](const QString &) { throw std::runtime_error("thread view gone"); });
    EXPECT_NO_THROW(await(LiteralDispatcher::send(DioClient::instance(), sent, QStringLiteral("Hi"))));
    // The request really went out, and the exception from the callback did not cause another one.
    EXPECT_EQ(service->count(fake::Host::Api, "/whatsapp/messaging/conversations/%2B15550100/reply"), 1);
}
