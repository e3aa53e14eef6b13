// The multi-item approval: one decision per item key, nothing counts as
// decided before the user (or a real default) decided it, and the decisions
// go out as one JSON command; counts read safely, and the review file and
// the posts follow the window's width.
#include "chat/chat_fixture.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "message_capture.h"
#include "recording_ui_seams.h"
#include "theme/ui/button.h"
#include "utils/detached_task.h"
#include "widgets/proposals/multi_item_hitl_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// An undefined id leaves the "id" key out, and a null default leaves "defaultAction" out. Blank
// strings and numbers are written as given, so the cases can tell a missing value from a useless
// one.
QJsonObject item(const QJsonValue &id, const QJsonValue &defaultAction = QJsonValue())
{
    QJsonObject out { { "summary", "Post to LinkedIn" } };
    if (!id.isUndefined())
        out.insert("id", id);
    if (!defaultAction.isNull())
        out.insert("defaultAction", defaultAction);
    return out;
}
} // namespace

TEST(MultiItemDecisions, KeysAndDefaults)
{
    // The keys are listed in the order in which the items first bring them; decided is the answer
    // expected from allDecided before anyone has touched a decision.
    struct Case
    {
        const char *name;
        QList<QJsonObject> items;
        QStringList keys;
        bool decided;
    };
    // Keys are text, so the number 7 and the string "7" fall together into one key, "7", and two
    // items without an id share the empty key. In that last case the first item's "approve" is
    // enough to decide the key, though the second has no default. An unfamiliar word such as
    // "snooze" still counts as a decision. The ids 1e300 and 2e300 fit no integer type, yet must
    // stay two different keys.
    const QList<Case> cases {
        { "numeric ids keep a key each", { item(7, "approve"), item(8, "approve") }, { "7", "8" }, true },
        { "text and number of one id", { item("7", "approve"), item(7, "reject") }, { "7" }, true },
        { "missing ids share one key", { item(QJsonValue::Undefined, "approve"), item(QJsonValue::Undefined) }, { "" },
            true },
        { "blank default is undecided", { item("a", "  "), item("b", "approve") }, { "a", "b" }, false },
        { "empty default is undecided", { item("a", ""), item("b", "approve") }, { "a", "b" }, false },
        { "non-text default is undecided", { item("a", 1) }, { "a" }, false },
        { "unknown word passes through", { item("a", "snooze") }, { "a" }, true },
        { "huge numeric id", { item(1e300, "approve"), item(2e300, "approve") }, { "1e+300", "2e+300" }, true },
    };
    for (const Case &c : cases) {
        const MultiItemDecisions decisions(c.items);
        EXPECT_EQ(decisions.keys(), c.keys) << c.name;
        EXPECT_EQ(decisions.allDecided(), c.decided) << c.name;
    }
}

TEST(MultiItemHitlCard, SubmitsOnlyWhenDecidedAndSendsTrimmedNotes)
{
    QList<QString> sent;
    // Items "a" and "b" start undecided, the second because its default is blank, while 7 starts
    // approved. The header is blank and the rule object has no name, so neither the header text
    // nor the rule line is shown.
    MultiItemHitlCard card("i-1", { item("a"), item("b", " "), item(7, "approve") }, "  ", QJsonObject { { "x", 1 } },
        [&sent](const QString &, const QString &json) { sent << json; });
    EXPECT_TRUE(card.hasBlanketPills());
    EXPECT_FALSE(card.showsRuleLine());
    EXPECT_FALSE(card.showsHeaderMarkdown());
    // One decided item out of three is not enough: the button stays inert, and pressing it must
    // not reach the callback.
    EXPECT_TRUE(card.submitButton()->isInert());
    card.submitButton()->press();
    EXPECT_TRUE(sent.isEmpty());

    // The blanket choice fills in "a" and "b" as well, which makes the button live. Single
    // decisions made after it replace it item by item.
    card.setBlanket("approve");
    EXPECT_FALSE(card.submitButton()->isInert());
    card.setDecision("a", "rework");
    card.feedbackField("a")->setText("  shorter please ");
    card.setDecision("b", "rework");
    // Feedback that is blank after trimming is left out of the JSON, so "b" is sent with its
    // decision alone.
    card.feedbackField("b")->setText("   ");
    card.setDecision("7", "rework");
    card.feedbackField("7")->setText("not sent");
    // Going back from "rework" to "approve" must drop the note already typed for 7, since feedback
    // goes out with a rework.
    card.setDecision("7", "approve");
    card.submitButton()->press();
    ASSERT_EQ(sent.size(), 1);
    // The string is compared exactly, so the order counts as well: decisions follow the items (a,
    // b, 7), where sorting by key would put "7" first.
    EXPECT_EQ(sent.first(),
        R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"rework","feedback":"shorter please"},)"
        R"("b":{"decision":"rework"},"7":{"decision":"approve"}}})");

    // With a single item there is nothing to decide in bulk, so the blanket pills are gone. Here
    // the rule has a name and the header has text, which brings back the two parts the first card
    // left out.
    MultiItemHitlCard one("i-2", { item("a", "approve") }, "**Check** these", QJsonObject { { "name", "Weekly" } }, {});
    EXPECT_EQ(MultiItemHitlCard::headerLine(1), "APPROVAL NEEDED  ·  1 ITEM");
    EXPECT_EQ(MultiItemHitlCard::headerLine(2), "APPROVAL NEEDED  ·  2 ITEMS");
    EXPECT_FALSE(one.hasBlanketPills());
    EXPECT_TRUE(one.showsRuleLine());
    EXPECT_TRUE(one.showsHeaderMarkdown());
}

class MultiItemSubmitTest : public ChatTest
{
};

TEST_F(MultiItemSubmitTest, ADoubleSubmitSendsTheDecisionsOnce)
{
    QJsonObject meta { { "type", "interrupt" }, { "interruptId", "i-1" },
        { "items", QJsonArray { item("a", "approve") } } };
    QJsonObject message = messageJson("m1", "INBOUND", "Decide", meta);
    message.insert("interruptId", "i-1");
    message.insert("type", "interrupt");
    serveConversation(conversationJson("c-1", QJsonArray { message }));
    // The run-status request is answered with a 500, so loading the conversation has to cope
    // without a run status.
    service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
        [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::await(chat->initializeConversation("c-1"));
    // The streamed reply is set up before the button is pressed, because the press starts the
    // request at once.
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", 200 } }));

    ChatService *service_ = chat.get();
    // The callback detaches the send and returns without waiting for it, so the card gets control
    // back while the request may still be under way.
    MultiItemHitlCard card(
        "i-1", { item("a", "approve") }, "Decide", std::nullopt, [service_](const QString &id, const QString &json) {
            detachTask(service_->sendInterruptResponse(id, json), service_, "submit decisions");
        });
    card.submitButton()->press();
    // Nothing is awaited between the two presses, so the second must be stopped while the first
    // send is still fresh. The check counts requests that reached the service, whichever side
    // holds the second one back.
    card.submitButton()->press();
    ASSERT_TRUE(waitIdle());
    const QList<fake::Request> requests = service->requests(fake::Host::Ai, "/conversation/respond");
    ASSERT_EQ(requests.size(), 1);
    // The decisions travel as a JSON text inside the "command" string, not as a nested object.
    EXPECT_EQ(requests.first().json().toObject()["command"].toString(),
        R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"}}})");
}

namespace {
// The item is approved by default, so payload cases never hang on a missing decision. An undefined
// payload leaves the key out.
QJsonObject withPayload(const QString &id, const QJsonValue &payload)
{
    QJsonObject out = item(id, "approve");
    if (!payload.isUndefined())
        out.insert("payload", payload);
    return out;
}

// Post i reads "Ana i" with the text "<b>post</b> i"; the handle has no @ because the card adds
// it.
QJsonArray posts(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject { { "name", QStringLiteral("Ana %1").arg(i) }, { "handle", "ana" },
            { "text", QStringLiteral("<b>post</b> %1").arg(i) } });
    return out;
}
} // namespace

TEST(MultiItemPayloads, TotalActionsAndTheReviewFile)
{
    struct Case
    {
        const char *name;
        QList<QJsonObject> items;
        qint64 total;
    };
    // An item adds its "count" if that is usable, else the number of its posts, else 1. The first
    // case is 12 + 3 + 1 + 1 = 17. In the third, 1e300 gives way to two posts, while -5 and the
    // text "7" fall back to 1 apiece, making 4. 9007199254740992 is 2 to the power 53, up to which
    // a double holds every whole number exactly.
    const QList<Case> cases {
        { "count, posts, text, none",
            { withPayload("a", QJsonObject { { "count", 12 } }),
                withPayload("b", QJsonObject { { "posts", posts(3) } }), withPayload("c", "plain"),
                withPayload("d", QJsonValue::Undefined) },
            17 },
        { "a fraction is cut", { withPayload("a", QJsonObject { { "count", 2.9 } }) }, 2 },
        { "a count no integer holds is no count",
            { withPayload("a", QJsonObject { { "count", 1e300 }, { "posts", posts(2) } }),
                withPayload("b", QJsonObject { { "count", -5 } }), withPayload("c", QJsonObject { { "count", "7" } }) },
            4 },
        { "the largest exact count", { withPayload("a", QJsonObject { { "count", 9007199254740992.0 } }) },
            9007199254740992 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(multi_item::totalActions(c.items), c.total) << c.name;

    // An empty address and a number are passed over, and the search goes on to the next item
    // instead of stopping at the first "csvUrl" key.
    EXPECT_EQ(multi_item::findCsvUrl({ withPayload("a", QJsonObject { { "csvUrl", "" } }),
                  withPayload("b", QJsonObject { { "csvUrl", 5 } }),
                  withPayload("c", QJsonObject { { "csvUrl", "https://files.test/review.csv" } }) }),
        "https://files.test/review.csv");
    // A payload that is itself a string is not taken for the address, even when it looks like one.
    EXPECT_FALSE(multi_item::findCsvUrl({ withPayload("a", "https://files.test/review.csv") }));
    // QJsonObject keeps its keys sorted, so "n" is printed before "tool" although it was inserted
    // after it. A plain string is printed as a JSON value, with its quotes.
    EXPECT_EQ(
        multi_item::prettyPayload(QJsonObject { { "tool", "x" }, { "n", 1 } }), "{\n  \"n\": 1,\n  \"tool\": \"x\"\n}");
    EXPECT_EQ(multi_item::prettyPayload("plain"), "\"plain\"");
}

TEST(MultiItemHitlCard, BannerAndPostsFollowTheWindowWidth)
{
    // The items cover four shapes: five posts with a review file, a list with one real post and
    // one stray string, a payload without posts, and no payload at all. The numeric arguments
    // below are positions in this list.
    const QList<QJsonObject> items { withPayload("a",
                                         QJsonObject { { "posts", posts(5) }, { "csvUrl", "https://f.test/r.csv" } }),
        withPayload("b", QJsonObject { { "posts", QJsonArray { posts(1).at(0), "not a post" } } }),
        withPayload("c", QJsonObject { { "tool", "x" } }), withPayload("d", QJsonValue::Undefined) };
    MultiItemHitlCard card("i-1", items, "Review", std::nullopt, {});
    // At this width the banner is hidden, and so the posts are listed in full with no "more" line
    // pointing to it.
    card.resize(600, 900);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_FALSE(card.showsCsvBanner());
    EXPECT_EQ(card.postsShown(0).size(), 5);
    EXPECT_EQ(card.moreLine(0), "");
    EXPECT_EQ(card.postsHeader(0), "5 posts to send");
    // The stray string is neither counted in the item's header nor listed as a post.
    EXPECT_EQ(card.postsHeader(1), "1 post to send");
    // The post text is shown as written, never read as markup.
    EXPECT_EQ(card.postsShown(1), QStringList { "Ana 0 @ana: <b>post</b> 0" });

    card.resize(900, 900);
    // The switch to the wide layout is waited for, since it need not be finished when resize
    // returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return card.showsCsvBanner(); }));
    // The sum is 5 + 2 + 1 + 1 = 9: the second item adds both entries of its list, and the last
    // two items add 1 apiece.
    EXPECT_EQ(card.bannerText(), "9 posts ready for your review");
    EXPECT_EQ(card.postsShown(0).size(), 2);
    // Five posts less the two shown leave three.
    EXPECT_EQ(card.moreLine(0), "+ 3 more, see full review above");
    EXPECT_EQ(card.postsShown(1).size(), 1);

    // Details: the payload as two-space JSON, shown and hidden by the link.
    EXPECT_EQ(card.detailsToggle(0), nullptr);
    // An item with posts and an item without a payload have no details link; the one whose payload
    // is neither gets it.
    EXPECT_EQ(card.detailsToggle(3), nullptr);
    ASSERT_NE(card.detailsToggle(2), nullptr);
    static_cast<KitButtonBase *>(card.detailsToggle(2))->press();
    EXPECT_EQ(card.detailsText(2), "{\n  \"tool\": \"x\"\n}");
    // The link is looked up by position, but the open state is kept by item key, here "c" for
    // position 2.
    EXPECT_TRUE(card.isExpanded("c"));
    static_cast<KitButtonBase *>(card.detailsToggle(2))->press();
    EXPECT_EQ(card.detailsText(2), "");
    card.toggleExpanded("a");
    EXPECT_TRUE(card.isExpanded("a"));
    EXPECT_FALSE(card.isExpanded("b"));

    // This card is as wide as the one above but has no review file, so there is no banner and the
    // three posts are not cut to two.
    MultiItemHitlCard noFile("i-2", { withPayload("a", QJsonObject { { "posts", posts(3) } }) }, "", std::nullopt, {});
    noFile.resize(900, 600);
    noFile.show();
    EXPECT_FALSE(noFile.showsCsvBanner());
    EXPECT_EQ(noFile.postsShown(0).size(), 3);
}

// The review file opens in the app's side panel, fetched from the stand-in.
class MultiItemReviewFileTest : public FakeServiceTest
{
protected:
    // The base SetUp has to run first, because the routes are added to the service that the
    // fixture provides.
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        service->route(fake::Host::Api, "GET", "/files/review",
            [](const fake::Request &) { return fake::Response::text("post,channel\nhello,x\n", 200, "text/csv"); });
        service->route(
            fake::Host::Api, "GET", "/files/broken", [](const fake::Request &) { return fake::Response::empty(500); });
    }
    QString url(const QString &path) const { return service->baseUrl(fake::Host::Api) + path; }
};

TEST_F(MultiItemReviewFileTest, OpensInThePanelAndAFailureIsLoggedAndTold)
{
    // The panel, the notice sink and the log capture are in place before the file is opened;
    // openCsvInPanel is handed none of them and has to find them by itself.
    InstalledArtifactPanel panel;
    RecordingNoticeSink notices;
    testsupport::MessageCapture capture;
    MultiItemHitlCard card("i-1",
        { withPayload("a", QJsonObject { { "posts", posts(3) }, { "csvUrl", url("/files/review") } }) }, "",
        std::nullopt, {});
    testsupport::await(card.openCsvInPanel(url("/files/review")));
    ASSERT_TRUE(panel.openDocument());
    EXPECT_EQ(panel.openDocument()->title, "Broadcast review");
    EXPECT_EQ(panel.openDocument()->format, DocumentFormat::Csv);
    // The bytes are the document written out again, not the reply as served: the line break "\n"
    // has become "\r\n" and the final one is gone.
    EXPECT_EQ(panel.openDocument()->bytes(), "post,channel\r\nhello,x");
    EXPECT_TRUE(notices.toasts.isEmpty());

    testsupport::await(card.openCsvInPanel(url("/files/broken")));
    // The earlier success raised no toast, so the single one here belongs to the failed request.
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts.first().title, "Could not open the review file");
    const std::optional<QString> told = notices.toasts.first().message;
    ASSERT_TRUE(told && !told->isEmpty());
    EXPECT_EQ(notices.toasts.first().variant, ToastVariant::Error);
    // The log line must end with the very text the user was shown, so that a report can be matched
    // to the log.
    EXPECT_TRUE(capture.contains("[MultiItemHitlCard] _openCsvInPanel failed: " + *told));
    // The panel shows its own error in place of the file.
    EXPECT_FALSE(panel.isLoading());
    EXPECT_TRUE(panel.error());
}
