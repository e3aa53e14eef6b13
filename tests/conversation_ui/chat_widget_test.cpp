/*
 * Checks the chat widget from the outside. Text helpers are fed tables of cases, while the widget
 * tests script HTTP answers on a fake service, build a real widget and poll until its chat service
 * has settled. The fixture's composer session outlives the widgets that borrow it, so a draft or a
 * binding can pass from one widget to the next, and several tests rest on that. Routes go in
 * before the widget is made, because an existing conversation is fetched on opening. The reload
 * limits run on a clock the test moves by hand; network and event-loop work is waited for instead.
 */
#include "app/routes/conversation_routes.h"
#include "chat/chat_fixture.h"
#include "finished_replies.h"
#include "pages/conversation/chat_widget.h"
#include "pages/conversation/conversation_texts.h"
#include "platform/ui/app_lifecycle.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "state/floating_composer_session.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/chat/screen_snapshot_accordion.h"
#include "widgets/chat/setup_session_context_accordion.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/suggestion_strips.h"
#include "widgets/dashboard/config/add_widget_dialog.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/message_row_widget.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QApplication>
#include <QCoroSignal>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Chips a tap replaced go once the tap has returned: what shows is what counts.
template<typename T> T *shownChild(const QWidget &parent)
{
    // The search goes through all descendants, and isHidden() tells only a widget's own state: a
    // child inside a hidden parent still counts as shown here. That is why the callers below also
    // ask showsPresets(). Null means that none is shown.
    for (T *child : parent.findChildren<T *>())
        if (!child->isHidden())
            return child;
    return nullptr;
}

// An engine code is recognised inside a longer text too, and the whole text then gives way to the
// sentence. No error and a blank one read the same, and a text without a known code passes through
// unchanged.
TEST(ChatWidgetTexts, EngineWordsReadAsSentences)
{
    struct Case
    {
        std::optional<QString> error;
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("session_not_found"), QStringLiteral("This conversation is no longer available.") },
        { QStringLiteral("Failed to load: session_not_found"),
            QStringLiteral("This conversation is no longer available.") },
        { std::nullopt, QStringLiteral("Something went wrong") },
        { QStringLiteral("  "), QStringLiteral("Something went wrong") },
        { QStringLiteral("Failed to send message: timeout"), QStringLiteral("Failed to send message: timeout") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatWidget::errorSentence(c.error), c.shown) << c.error.value_or("none").toStdString();
    // 5,000,011 characters go in and fewer than 400 may come out, so a server's whole response
    // body pasted into an error cannot flood the error row.
    const QString huge = QStringLiteral("500, body: ") + QString(5000000, QLatin1Char('x'));
    EXPECT_LT(ChatWidget::errorSentence(huge).size(), 400);
}

TEST(ChatWidgetTexts, FirstMessageIsDueForAQueryOrAnUploadedAttachment)
{
    Attachment uploaded;
    uploaded.uploadStatus = UploadStatus::success;
    uploaded.url = QStringLiteral("https://files.example/a.png");
    // Both variants are copied from the sendable attachment and differ from it in one field each,
    // so a false result can come only from that field: here the address, below the status.
    Attachment noUrl = uploaded;
    noUrl.url.reset();
    Attachment pending = uploaded;
    pending.uploadStatus = UploadStatus::pending;
    struct Case
    {
        std::optional<QString> query;
        std::optional<QList<Attachment>> attachments;
        bool due;
    };
    // An empty query counts as no query. One uploaded attachment with an address is enough, even
    // beside a pending one, as the last row shows.
    const Case cases[] = {
        { QStringLiteral("hello"), std::nullopt, true },
        { QString(), std::nullopt, false },
        { std::nullopt, QList<Attachment> { uploaded }, true },
        { std::nullopt, QList<Attachment> { noUrl }, false },
        { std::nullopt, QList<Attachment> { pending }, false },
        { std::nullopt, QList<Attachment> { pending, uploaded }, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatWidget::firstMessageDue(c.query, c.attachments), c.due);
}

// The limit is 25 graphemes, and the dots come on top of it: 25 letters stay whole, 30 become 25
// plus "...".
TEST(ConversationTexts, TitlesAreCutByGrapheme)
{
    struct Case
    {
        QString title;
        QString shown;
    };
    const QString family = QStringLiteral("👨‍👩‍👧"); // one grapheme of five code points
    // The family is eight UTF-16 units, so 24 letters and the family make 32 units but 25
    // graphemes, and only "bc" is cut. A cut at 25 units would split the emoji's first surrogate
    // pair. In the last row the same cut would strip the accent from its "e".
    const Case cases[] = {
        { QStringLiteral("Short"), QStringLiteral("Short") },
        { QString(25, QLatin1Char('a')), QString(25, QLatin1Char('a')) },
        { QString(30, QLatin1Char('a')), QString(25, QLatin1Char('a')) + QStringLiteral("...") },
        { QString(24, QLatin1Char('a')) + family + QStringLiteral("bc"),
            QString(24, QLatin1Char('a')) + family + QStringLiteral("...") },
        { QString(24, QLatin1Char('e')) + QStringLiteral("e\u0301xyz"),
            QString(24, QLatin1Char('e')) + QStringLiteral("e\u0301...") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(conversation_texts::shortenTitle(c.title), c.shown) << c.title.toStdString();
}

TEST(ConversationTexts, DaysAreWhole24HourSpansBackFromNow)
{
    // January: no daylight-saving change between the times of the cases.
    const QDateTime now(QDate(2026, 1, 20), QTime(0, 30));
    struct Case
    {
        QDateTime time;
        QString shown;
    };
    // The pairs one minute apart pin the borders. 18 January 0:31 is 47 h 59 min before now, one
    // whole day, so "Yesterday"; 0:30 is exactly 48 hours, so "2 days ago". 13 January 0:30 is
    // exactly seven days back, and from there on the date is shown. Hours, days and months have no
    // leading zero, but minutes do. An invalid time reads "Unknown".
    const Case cases[] = {
        { QDateTime(QDate(2026, 1, 20), QTime(0, 5)), QStringLiteral("Today at 0:05") },
        // One hour ago, on the date before: still within the first 24 hours.
        { QDateTime(QDate(2026, 1, 19), QTime(23, 30)), QStringLiteral("Today at 23:30") },
        // 30 hours ago, two dates back, is one whole day.
        { QDateTime(QDate(2026, 1, 18), QTime(18, 30)), QStringLiteral("Yesterday at 18:30") },
        { QDateTime(QDate(2026, 1, 18), QTime(0, 31)), QStringLiteral("Yesterday at 0:31") },
        { QDateTime(QDate(2026, 1, 18), QTime(0, 30)), QStringLiteral("2 days ago") },
        { QDateTime(QDate(2026, 1, 13), QTime(0, 31)), QStringLiteral("6 days ago") },
        { QDateTime(QDate(2026, 1, 13), QTime(0, 30)), QStringLiteral("13/1/2026") },
        { QDateTime(QDate(2026, 1, 10), QTime(9, 0)), QStringLiteral("10/1/2026") },
        // A clock ahead of the server's: not in the future, just today.
        { QDateTime(QDate(2026, 1, 20), QTime(1, 0)), QStringLiteral("Today at 1:00") },
        { QDateTime(), QStringLiteral("Unknown") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(conversation_texts::formatCreated(c.time, now), c.shown) << c.time.toString().toStdString();
}

// Adds no routes of its own, so each test decides what the service answers. The widgets get raw
// pointers to the composer and the lifecycle below; they are locals of the test bodies and so are
// gone before these members are destroyed.
class ChatWidgetTest : public ChatTest
{
protected:
    void SetUp() override { ChatTest::SetUp(); }

    // Returns a widget that is already shown and has started its work, but is not yet loaded or
    // bound to the composer. Callers install their routes first and then wait for the state they
    // need.
    std::unique_ptr<ChatWidget> make(ChatWidget::Params params)
    {
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.lifecycle = &lifecycle;
        // Reads the fixture's clock at each call, so adding milliseconds to it moves the widget's
        // time without any real waiting.
        deps.now = [this] { return QDateTime::fromMSecsSinceEpoch(clock, Qt::UTC); };
        deps.firstMessageDelayMs = 1;
        // The new service belongs to the parent the widget passes in. Inside this lambda "service"
        // is that new object, not the fixture's fake service. The short timings keep the tests
        // from waiting long on polls or on a silent stream.
        deps.makeChatService = [](QObject *parent) {
            auto *service = new ChatService(DioClient::instance(), parent);
            ChatService::Timing timing;
            timing.runStatusPollMs = 20;
            timing.streamInactivityMs = 2000;
            service->setTimingForTesting(timing);
            return service;
        };
        auto widget = std::make_unique<ChatWidget>(std::move(params), std::move(deps));
        widget->resize(800, 700);
        widget->show();
        return widget;
    }

    // The composer's send: what the floating composer does with a typed turn.
    bool composerSends(ChatWidget &widget, const QString &text)
    {
        // The draft is emptied before the send, as when typed text leaves the field. Whatever a
        // test finds in the draft afterwards was therefore put there by the failure handling and
        // is not a leftover. The result is that of the finished send, false when the turn failed.
        composer.setDraft(QString());
        return testsupport::await(widget.chatService()->sendMessage(text));
    }

    FloatingComposerSession composer;
    AppLifecycle lifecycle;
};

// The send fails with a 500 before any stream begins. The text must then be in one place only:
// back in the draft, with no trace in the transcript, which still holds the one stored message.
TEST_F(ChatWidgetTest, ATurnThatFailsBeforeItsStreamComesBackIntoTheDraftAndSurvivesLeaving)
{
    service->route(fake::Host::Api, "GET", "/conversations/:id", [](const fake::Request &) {
        return fake::Response::json(conversationJson(QStringLiteral("c-1"),
            QJsonArray { messageJson(QStringLiteral("m-1"), QStringLiteral("USER"), QStringLiteral("hi")) }));
    });
    serveTurn(fake::Response::empty(500));
    ChatWidget::Params params;
    params.conversationId = QStringLiteral("c-1");
    auto widget = make(params);
    ASSERT_TRUE(testsupport::waitUntil([&] { return widget->chatService()->messages().size() == 1; }));
    // Binding to the composer happens some time after the widget is built, apart from the loading
    // of the messages, so it is waited for separately before anything is sent.
    ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));

    EXPECT_FALSE(composerSends(*widget, QStringLiteral("Draft the launch post")));
    EXPECT_EQ(composer.draft(), QStringLiteral("Draft the launch post"));
    EXPECT_EQ(widget->chatService()->messages().size(), 1) << "no half-sent turn in the transcript";

    // Leaving the screen keeps the text: the draft belongs to the app.
    widget.reset();
    EXPECT_EQ(composer.draft(), QStringLiteral("Draft the launch post"));
}

TEST_F(ChatWidgetTest, ARetryThatSendsClearsTheRestoredDraftSoNothingGoesTwice)
{
    service->route(fake::Host::Api, "GET", "/conversations/:id", [](const fake::Request &) {
        return fake::Response::json(conversationJson(QStringLiteral("c-1"), QJsonArray {}));
    });
    int turns = 0;
    // The first turn is refused and later ones get a full reply, so the same route serves both the
    // failure and the retry. The counter shows how many turns really went out.
    service->route(fake::Host::Ai, "POST", "/conversation/respond", [&turns](const fake::Request &) {
        ++turns;
        if (turns == 1)
            return fake::Response::empty(500);
        return fake::Response::sseSplitAt(fixture(QStringLiteral("plain_reply.sse")), {});
    });
    ChatWidget::Params params;
    params.conversationId = QStringLiteral("c-1");
    auto widget = make(params);
    ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
    EXPECT_FALSE(composerSends(*widget, QStringLiteral("Plan my week")));
    // The retry has something to clear only if the failed text came back, so the test stops here
    // if it did not.
    ASSERT_EQ(composer.draft(), QStringLiteral("Plan my week"));

    testsupport::await(widget->chatService()->retry());
    ChatService *chatOfWidget = widget->chatService();
    // The end of the awaited retry is not taken as the end of the reply: both flags must drop
    // before the draft and the count are judged.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chatOfWidget->isStreaming() && !chatOfWidget->isSending(); }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return composer.draft().isEmpty(); }));
    // Two is the refused turn plus the retry. A third would mean that the restored draft had been
    // sent as well.
    EXPECT_EQ(turns, 2) << "the retry sent the turn once";
    EXPECT_EQ(lastRequestBody(QStringLiteral("/conversation/respond")).value("command").toString(),
        QStringLiteral("Plan my week"));
}

TEST_F(ChatWidgetTest, APrefillSeedsOnlyABlankDraft)
{
    struct Case
    {
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("I'd like to add a goal — ") },
        { QStringLiteral("my own words"), QStringLiteral("my own words") },
    };
    for (const Case &c : cases) {
        // The draft is set before the widget exists, because the widget decides whether to seed
        // when it takes the composer. The widget of one case is destroyed at the end of its pass,
        // which leaves the composer free for the next.
        composer.setDraft(c.typed);
        ChatWidget::Params params;
        params.prefillText = QStringLiteral("I'd like to add a goal — ");
        auto widget = make(params);
        ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
        EXPECT_EQ(composer.draft(), c.expected);
        EXPECT_TRUE(service->requests(fake::Host::Ai, "/conversation/respond").isEmpty()) << "a prefill is not sent";
    }
}

TEST_F(ChatWidgetTest, ANewChatSendsItsQueryWithTheSnapshotOnce)
{
    serveTurn(fake::Response::sseSplitAt(fixture(QStringLiteral("plain_reply.sse")), {}));
    ChatWidget::Params params;
    // The text holds characters that URL or form encoding would change: plus, equals, ampersand,
    // spaces and a non-ASCII letter. The command in the request body must match it exactly.
    params.query = QStringLiteral("1+1 = 2 & ü?");
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("dashboard");
    params.screenSnapshot = snapshot;
    auto widget = make(params);
    // The request is waited for first. Until the first-message delay has run out the chat is idle
    // too, so the wait for idleness below would pass at once and prove nothing.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !service->requests(fake::Host::Ai, "/conversation/respond").isEmpty(); }));
    ChatService *chatOfWidget = widget->chatService();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chatOfWidget->isStreaming() && !chatOfWidget->isSending(); }));
    const QJsonObject body = lastRequestBody(QStringLiteral("/conversation/respond"));
    EXPECT_EQ(body.value("command").toString(), QStringLiteral("1+1 = 2 & ü?"));
    EXPECT_TRUE(body.contains("screenSnapshot"));
    // Counted only after the reply has ended, so a second send during the turn would show up here.
    EXPECT_EQ(service->requests(fake::Host::Ai, "/conversation/respond").size(), 1);
}

// The rows a conversation carries above its messages, read off the chat
// screen as the user sees them: each built, with real height, and its title.
struct ContextRowsShown
{
    // Unset means that there is no such row, or that it is not built and measured yet. A caller
    // expecting a row therefore polls, and one expecting none first waits for something else to
    // appear.
    std::optional<QString> snapshotTitle;
    std::optional<QString> setupTitle;
};

// Runs a layout pass and then reads the rows afresh, so each call in a polling loop can find rows
// that the call before could not.
ContextRowsShown contextRowsOf(ChatWidget &widget)
{
    ConversationView *view = widget.conversationView();
    TranscriptListView *list = view->listView();
    list->layoutNow();
    ContextRowsShown shown;
    for (int row = 0; row < view->rowCount(); ++row) {
        const ConversationView::RowKind kind = view->rowKind(row);
        if (kind != ConversationView::RowKind::snapshot && kind != ConversationView::RowKind::setup)
            continue;
        // The list has no widget for a row it has not built, so both casts may end in null and the
        // row is then passed over.
        auto *host = qobject_cast<MessageRowWidget *>(list->rowWidget(row));
        auto *accordion = host ? dynamic_cast<PaintedAccordionRow *>(host->row()) : nullptr;
        // An unmeasured row has only an estimated height, which could pass the 40 px test by
        // itself. Both conditions together show that the row really takes up space.
        if (!accordion || list->rowHeight(row) < 40 || !list->isRowMeasured(row))
            continue;
        (kind == ConversationView::RowKind::snapshot ? shown.snapshotTitle : shown.setupTitle)
            = accordion->headerText();
    }
    return shown;
}

TEST_F(ChatWidgetTest, AConversationShowsTheSnapshotAndSetupSessionItStartedFrom)
{
    // Reopened: the stored snapshot and the setup session come with the record.
    QJsonObject conversation = conversationJson(QStringLiteral("c-1"),
        QJsonArray { messageJson(QStringLiteral("m-1"), QStringLiteral("USER"), QStringLiteral("Plan the quarter")) });
    // The setup title is put together from several places in the record: the origin hint, the kind
    // and the strategy name inside the context. The snapshot's title comes from its own source and
    // capture time.
    conversation["source"] = "SETUP_SESSION";
    conversation["metadata"] = QJsonObject {
        { "kind", "strategy" },
        { "originHint", "restrategize" },
        { "context", QJsonObject { { "existingStrategyName", "Q3 plan" } } },
        { "screenSnapshot",
            QJsonObject { { "source", "goals.list" }, { "capturedAt", "last Tuesday" },
                { "modules", QJsonArray { QJsonObject { { "moduleId", "goals.list" }, { "title", "Goals" } } } } } },
    };
    serveConversation(conversation);
    ChatWidget::Params reopened;
    reopened.conversationId = QStringLiteral("c-1");
    auto widget = make(reopened);
    ASSERT_TRUE(testsupport::waitUntil([&] { return widget->chatService()->messages().size() == 1; }));
    ContextRowsShown shown;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        shown = contextRowsOf(*widget);
        return shown.snapshotTitle && shown.setupTitle;
    }));
    // The source "goals.list" is worded as "goals". "last Tuesday" does not parse as a date and is
    // shown as it stands.
    EXPECT_EQ(*shown.snapshotTitle, QStringLiteral("Started from goals snapshot at last Tuesday"));
    // "restrategize" and "strategy" are capitalised and the strategy's name is kept as written,
    // joined by middle dots.
    EXPECT_EQ(*shown.setupTitle, QStringLiteral("Restrategize · Strategy · Q3 plan"));
    // The first widget goes before the second is made, so the composer is free and only one chat
    // is on screen.
    widget.reset();

    // Started from a page: the snapshot the page handed over, once the first
    // turn is on screen; a chat with no setup session has no setup row.
    serveTurn(fake::Response::sseSplitAt(fixture(QStringLiteral("plain_reply.sse")), {}));
    ChatWidget::Params fromPage;
    fromPage.query = QStringLiteral("What is late?");
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("tasks.detail");
    snapshot.capturedAt = QStringLiteral("not a date");
    fromPage.screenSnapshot = snapshot;
    widget = make(fromPage);
    ChatService *chat = widget->chatService();
    // Both halves are needed: before the first message goes out the chat is not sending either,
    // but it has no messages.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->messages().isEmpty() && !chat->isSending(); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return contextRowsOf(*widget).snapshotTitle.has_value(); }));
    // Both titles are read again in one pass, after the snapshot row is known to be there, so the
    // check that no setup title exists is not made on a half-built list.
    shown = contextRowsOf(*widget);
    EXPECT_EQ(*shown.snapshotTitle, QStringLiteral("Started from this task at not a date"));
    EXPECT_FALSE(shown.setupTitle.has_value());
}

TEST_F(ChatWidgetTest, ReloadsSkipWhileTooSoonOrReadingHigherUp)
{
    int gets = 0;
    service->route(fake::Host::Api, "GET", "/conversations/:id", [&gets](const fake::Request &) {
        ++gets;
        QJsonArray messages;
        // Forty messages of twenty repeats each make a transcript far taller than the 700 px
        // widget, so a place 201 px above the end really exists.
        for (int i = 0; i < 40; ++i)
            messages.append(messageJson(
                QStringLiteral("m-%1").arg(i), i % 2 ? "AI" : "USER", QStringLiteral("Line %1 ").arg(i).repeated(20)));
        return fake::Response::json(conversationJson(QStringLiteral("c-1"), messages));
    });
    ChatWidget::Params params;
    params.conversationId = QStringLiteral("c-1");
    auto widget = make(params);
    ASSERT_TRUE(testsupport::waitUntil([&] { return widget->chatService()->messages().size() == 40; }));
    widget->conversationView()->listView()->layoutNow();
    // Counts are compared with what opening took, not with a fixed number, so only reloads after
    // this point matter.
    const int opened = gets;

    clock += 9900; // 9.9 s after opening
    widget->refreshMessages();
    EXPECT_EQ(gets, opened);

    // 9,900 + 200 is 10,100 ms since opening, past the ten-second gap. From here only the reading
    // position can hold a reload back.
    clock += 200;
    TranscriptScrollController *scroll = widget->scrollController();
    // One pixel beyond the 200 px within which the reader still counts as being at the end.
    scroll->jumpTo(scroll->maxScrollExtent() - 201);
    widget->refreshMessages();
    EXPECT_EQ(gets, opened) << "more than 200 px above the end";

    scroll->jumpTo(scroll->maxScrollExtent());
    widget->refreshMessages();
    EXPECT_TRUE(testsupport::waitUntil([&] { return gets == opened + 1; }));

    // A resume after 30 s in the background reloads nothing; after 31 s it does.
    clock += 20000;
    lifecycle.setState(AppLifecycleState::paused);
    // Exactly 30 s is not enough, as the limit must be exceeded. With the 20 s added before the
    // pause the last reload is 50 s old, so the ten-second gap cannot be what stops this one.
    clock += 30000;
    lifecycle.setState(AppLifecycleState::resumed);
    // Lets a reload that the resume may have posted run, so the unchanged count below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(gets, opened + 1);
    lifecycle.setState(AppLifecycleState::paused);
    clock += 31000;
    lifecycle.setState(AppLifecycleState::resumed);
    EXPECT_TRUE(testsupport::waitUntil([&] { return gets == opened + 2; }));
}

TEST(ChatWidgetTexts, VoiceTranscriptLinesBecomeBubbles)
{
    using Line = ChatWidget::SpeechLine;
    struct Case
    {
        QString transcript;
        // The flag in a line is true for the user's words and false for the assistant's.
        QList<Line> lines;
    };
    // Only the leading "User:" or "AI:" is taken off, so "AI: Done: for Friday" keeps its second
    // colon. Blank lines, and prefixes with nothing after them, make no bubble.
    const Case cases[] = {
        { QString(), {} },
        { QStringLiteral("\n  \n"), {} },
        { QStringLiteral("User: book the hall\n\nAI: Done: for Friday"),
            { { true, QStringLiteral("book the hall") }, { false, QStringLiteral("Done: for Friday") } } },
        // Recognised speech has no prefix and reads as the assistant's line.
        { QStringLiteral("  hello there  "), { { false, QStringLiteral("hello there") } } },
        { QStringLiteral("User:   \nAI:"), {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChatWidget::speechLines(c.transcript), c.lines) << c.transcript.toStdString();
}

TEST_F(ChatWidgetTest, PresetsAndSuggestionsShowOnlyWhenTheComposerIsElsewhereAndTheChatIsIdle)
{
    // Four presets, one more than the strip shows, so the cut to "Plan", "Post", "Sum" can be
    // seen. The four offers below are all shown, which proves that the cut applies to presets
    // only.
    const QList<InteractionPreset> presets = {
        { QStringLiteral("p1"), QStringLiteral("Plan"), QStringLiteral("Plan my week"), {}, {} },
        { QStringLiteral("p2"), QStringLiteral("Post"), QStringLiteral("Draft a post"), {}, {} },
        { QStringLiteral("p3"), QStringLiteral("Sum"), QStringLiteral("Sum up sales"), {}, {} },
        { QStringLiteral("p4"), QStringLiteral("Mail"), QStringLiteral("Answer mail"), {}, {} },
    };
    const QJsonObject offers { { "suggestedPrompts", QJsonArray { "One", "Two", "Three", "Four" } } };
    enum class Shows { Nothing, Grid, Strip };
    struct Case
    {
        const char *name;
        QJsonArray messages;
        bool composerElsewhere;
        QString draft;
        Shows shows;
        QStringList chips;
    };
    // An empty chat gets the grid and one with messages the strip. Offers from the assistant's
    // message take the place of the presets. A draft, or a composer bound to this chat, hides
    // both, whatever the messages are.
    const Case cases[] = {
        { "empty chat", {}, true, {}, Shows::Grid, {} },
        { "assistant's offers, all of them",
            { messageJson("m-1", "OUTBOUND", "hi"), messageJson("m-2", "INBOUND", "hello", offers) }, true, {},
            Shows::Strip, { "One", "Two", "Three", "Four" } },
        { "no offers: three presets", { messageJson("m-1", "USER", "hi") }, true, {}, Shows::Strip,
            { "Plan", "Post", "Sum" } },
        { "composer bound here shows its own", { messageJson("m-1", "USER", "hi") }, false, {}, Shows::Nothing, {} },
        { "a draft hides them", {}, true, QStringLiteral("typing"), Shows::Nothing, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray messages = c.messages;
        service->route(fake::Host::Api, "GET", "/conversations/:id", [messages](const fake::Request &) {
            return fake::Response::json(conversationJson(QStringLiteral("c-1"), messages));
        });
        composer.setDraft(c.draft);
        ChatWidget::Params params;
        params.conversationId = QStringLiteral("c-1");
        params.presets = presets;
        auto widget = make(params);
        ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !widget->chatService()->isLoading(); }));
        // A second chat takes the composer over once the widget has had it. It lives only for this
        // pass while the composer lives on, so it is detached at the end and leaves no dangling
        // pointer behind.
        ChatService other { DioClient::instance() };
        if (c.composerElsewhere)
            composer.attach(&other, QStringLiteral("c-other"));
        QCoreApplication::processEvents();
        // A widget of the right type that is not hidden is not enough, since its parent may be:
        // showsPresets() must agree. For the cases that show nothing, either half being false will
        // do.
        EXPECT_EQ(shownChild<ChatPresetGrid>(*widget) != nullptr && widget->showsPresets(), c.shows == Shows::Grid);
        auto *strip = shownChild<SuggestionStrip>(*widget);
        EXPECT_EQ(strip != nullptr && widget->showsPresets(), c.shows == Shows::Strip);
        if (c.shows == Shows::Strip && strip) {
            QStringList labels;
            for (const SuggestionChip &chip : strip->chips())
                labels << chip.label;
            EXPECT_EQ(labels, c.chips);
            EXPECT_TRUE(strip->showsDivider()) << "the strip follows the transcript";
            // A chip fills the draft and sends nothing.
            auto *first = strip->findChild<QPushButton *>(QStringLiteral("suggestionChip"));
            ASSERT_NE(first, nullptr);
            first->click();
            // The composer is bound to the other chat at this point. The chip writes to the
            // session's draft, which does not depend on which chat holds the composer.
            EXPECT_FALSE(composer.draft().isEmpty());
            EXPECT_TRUE(service->requests(fake::Host::Ai, "/conversation/respond").isEmpty());
        }
        if (c.composerElsewhere)
            composer.detach(&other);
        composer.setDraft(QString());
    }
}

TEST_F(ChatWidgetTest, TheWarningBannerShowsOnAnEmptyChatUntilTheUserTypes)
{
    ChatWidget::Params params;
    auto widget = make(params);
    ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
    ASSERT_NE(widget->warningBanner(), nullptr);
    EXPECT_TRUE(widget->warningBanner()->isShown());
    composer.setDraft(QStringLiteral("Hello"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->warningBanner()->isShown());
    composer.setDraft(QString());
    QCoreApplication::processEvents();
    // The chat is as empty and the draft as blank as at the start, yet the banner stays away:
    // typing switches it off for good, and it is not worked out anew from the draft.
    EXPECT_FALSE(widget->warningBanner()->isShown()) << "the welcome, once off, stays off";
}

TEST_F(ChatWidgetTest, APickedDocumentIsBoundThenOpenedAndOnlyItsOwnFailureEndsTheLoading)
{
    service->route(fake::Host::Api, "GET", "/conversations/:id",
        [](const fake::Request &) { return fake::Response::json(conversationJson(QStringLiteral("c-1"), {})); });
    service->route(fake::Host::Api, "GET", "/files/plan.md",
        [](const fake::Request &) { return fake::Response::text("# The plan", 200, "text/markdown"); });
    service->route(
        fake::Host::Api, "GET", "/files/broken.md", [](const fake::Request &) { return fake::Response::empty(500); });
    BoundArtifact withUrl;
    withUrl.artifactId = QStringLiteral("a-1");
    withUrl.fileName = QStringLiteral("plan.md");
    withUrl.downloadUrl = service->baseUrl(fake::Host::Api) + QStringLiteral("/files/plan.md");
    // The variants keep the artifact's id and file name and differ only in the address, so the
    // binding looks the same in each case and only the opening differs.
    BoundArtifact broken = withUrl;
    broken.downloadUrl = service->baseUrl(fake::Host::Api) + QStringLiteral("/files/broken.md");
    BoundArtifact noUrl = withUrl;
    noUrl.downloadUrl.reset();
    enum class Ends { Open, Failed, OtherLoading, Nothing };
    struct Case
    {
        const char *name;
        BoundArtifact document;
        bool anotherOpenMeanwhile;
        Ends ends;
    };
    const Case cases[] = {
        { "opens", withUrl, false, Ends::Open },
        { "fails", broken, false, Ends::Failed },
        { "fails after another open began", broken, true, Ends::OtherLoading },
        { "no address: bound, opened from its chip", noUrl, false, Ends::Nothing },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a panel of its own, so one binding is the expected count each time. It is
        // declared before the widget, which holds a pointer to it, and so is destroyed after it.
        ArtifactPanelController panel(DioClient::instance());
        std::function<void(const BoundArtifact &)> picked;
        ChatWidget::Params params;
        params.conversationId = QStringLiteral("c-1");
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.artifactPanel = &panel;
        // Stands in for the picker dialog: it keeps the callback, and the test calls it later as
        // if the user had chosen a document.
        deps.pickDocument = [&picked](QWidget *, std::function<void(const BoundArtifact &)> onPicked) {
            picked = std::move(onPicked);
        };
        ChatWidget widget(params, deps);
        widget.show();
        ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget.chatService(); }));
        // The composer's library action opens this conversation's picker.
        ASSERT_TRUE(composer.onPickFromLibrary());
        // The first pair of parentheses fetches the handler the chat gave the composer, the second
        // runs it.
        composer.onPickFromLibrary()();
        ASSERT_TRUE(picked);
        // The fake service keeps its log through all the cases, so the new binding request is
        // counted from here.
        const qsizetype binds = service->requests(fake::Host::Api, "/conversations/c-1/artifacts").size();
        const testsupport::FinishedReplies finished(DioClient::instance().networkAccessManager());
        picked(c.document);
        // The second open begins before the test waits again, so it is already under way when the
        // failure of the broken download arrives.
        if (c.anotherOpenMeanwhile)
            panel.beginLoading(QStringLiteral("other.pdf"));
        // Checked right after the pick, with no wait: the panel knows the binding before the
        // service has answered.
        ASSERT_EQ(panel.boundFor("c-1").size(), 1) << "bound before anything opens";
        EXPECT_EQ(panel.boundFor("c-1").first().artifactId, "a-1");
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return service->requests(fake::Host::Api, "/conversations/c-1/artifacts").size() == binds + 1;
        })) << "the service is told of the binding";
        // Each branch first waits for something that does happen, an open document, an error or a
        // finished reply, and only then checks what must not have happened. Checked earlier, those
        // would hold simply because nothing had run yet.
        switch (c.ends) {
        case Ends::Open:
            ASSERT_TRUE(testsupport::waitUntil([&] { return panel.openDocument().has_value(); }));
            EXPECT_FALSE(panel.isLoading());
            break;
        case Ends::Failed:
            ASSERT_TRUE(testsupport::waitUntil([&] { return panel.error().has_value(); }));
            EXPECT_FALSE(panel.isLoading());
            EXPECT_FALSE(panel.openDocument().has_value());
            break;
        case Ends::OtherLoading:
            // The failed download has been read: its failure has been handled.
            ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count("/files/broken.md") >= 1; }));
            EXPECT_TRUE(panel.isLoading()) << "a late failure must not end a newer open";
            EXPECT_EQ(panel.loadingTitle(), "other.pdf");
            break;
        case Ends::Nothing:
            // Opening follows the binding's answer; with no address it ends there.
            ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count("/conversations/c-1/artifacts") >= 1; }));
            EXPECT_FALSE(panel.isLoading());
            EXPECT_FALSE(panel.openDocument().has_value());
            break;
        }
    }
}

TEST_F(ChatWidgetTest, LeavingTheTreeLetsGoOfTheComposerAndComingBackTakesItUnlessAnotherChatHasIt)
{
    service->route(fake::Host::Api, "GET", "/conversations/:id",
        [](const fake::Request &) { return fake::Response::json(conversationJson(QStringLiteral("c-1"), {})); });
    ArtifactPanelController panel(DioClient::instance());
    QWidget host;
    host.resize(800, 700);
    host.show();
    ChatWidget::Params params;
    params.conversationId = QStringLiteral("c-1");
    ChatWidget::Deps deps;
    deps.composer = &composer;
    deps.artifactPanel = &panel;
    // The host owns the widget while it is its parent. After setParent(nullptr) nobody does, which
    // is why the test deletes it itself at the end.
    auto *widget = new ChatWidget(params, deps, &host);
    widget->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
    EXPECT_EQ(panel.activeConversationId(), QStringLiteral("c-1"));

    // Taking the widget out of its parent stands for leaving the tree. The composer and the panel
    // are let go at once, so the checks follow without a wait.
    widget->setParent(nullptr);
    EXPECT_TRUE(widget->isDeactivated());
    EXPECT_EQ(composer.chatService(), nullptr);
    EXPECT_EQ(panel.activeConversationId(), std::nullopt);

    widget->setParent(&host);
    // Taking the composer back is posted and not done inside setParent, hence the wait here,
    // unlike on leaving.
    EXPECT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == widget->chatService(); }));
    EXPECT_EQ(panel.activeConversationId(), QStringLiteral("c-1"));

    // Another chat took the composer while this one was out: it keeps it.
    widget->setParent(nullptr);
    ChatService other { DioClient::instance() };
    composer.attach(&other, QStringLiteral("c-2"));
    widget->setParent(&host);
    testsupport::passDeadline(std::chrono::milliseconds(0)); // what the return posted has run
    EXPECT_EQ(composer.chatService(), &other);
    // Leaving again does not take the other chat's binding away.
    widget->setParent(nullptr);
    EXPECT_EQ(composer.chatService(), &other);
    delete widget;
    // Destroying the widget is one more way of leaving, and it too must release only a binding of
    // its own.
    EXPECT_EQ(composer.chatService(), &other);
    // The composer outlives this local chat service, so the pointer to it is taken out before it
    // goes.
    composer.detach(&other);
}

} // namespace

TEST_F(ChatWidgetTest, TheAddWidgetDialogsChatOffersItsPresetsAndTakesTypedTurnsItself)
{
    // The dialog covers the window, and the shell hides its floating
    // composer under any dialog: the chat must take the user's words itself.
    serveTurn(fake::Response::sseSplitAt(fixture(QStringLiteral("plain_reply.sse")), {}));
    KitMotion::setAnimationsEnabled(false);
    setConversationRouteComposer(&composer, DioClient::instance()); // installs the dialog's chat, as the app does
    // Plays the page behind the dialog, with its own chat and a half-written draft, so that the
    // end of the test can tell whether the dialog touched either.
    ChatService pageChat { DioClient::instance() };
    composer.attach(&pageChat, QStringLiteral("c-page"));
    composer.setDraft(QStringLiteral("half a thought on the page"));
    QWidget window;
    window.resize(1200, 900);
    window.show();
    window.activateWindow();
    // The application has a focus widget only while one of its windows is active, so the focus
    // check further down needs this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ModalHost::instance().setWindow(&window);
    bool closed = false;
    // The modal's task runs detached, so the test goes on while the dialog is open. The overlay is
    // looked up straight after, without a wait: it must be up before the task first gives way. The
    // callback runs when the task ends.
    detachTask(showAddWidgetChatModal(&window, [] {}), &window, "add-widget dialog", [&closed] { closed = true; });
    ModalOverlay *overlay = ModalHost::instance().topModal();
    ASSERT_NE(overlay, nullptr);
    auto *chat = overlay->findChild<ChatWidget *>();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->ownComposer(), nullptr);
    ComposerField *field = chat->ownComposer()->field();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([field] { return field->isVisible(); }));

    // The three prompts stand on the empty chat.
    ASSERT_TRUE(chat->showsPresets());
    QList<QPushButton *> cards;
    QStringList labels;
    // Only cards visible on screen are collected, in the order findChildren gives them, which the
    // comparison of the labels relies on.
    for (QPushButton *card : chat->findChildren<QPushButton *>(QStringLiteral("presetCard")))
        if (card->isVisible()) {
            cards.append(card);
            labels.append(card->text());
        }
    EXPECT_EQ(labels,
        QStringList({ "Watch my supplier Harlow Grain for pricing changes",
            "Keep an eye on what Pinecrest Stores is doing this week",
            "Track my daily egg collection across all sheds" }));

    // Choosing one puts its prompt into the dialog's own field and sends nothing.
    ASSERT_FALSE(cards.isEmpty());
    QTest::mouseClick(cards.first(), Qt::LeftButton);
    // The prompt ends in a full stop that the card's label lacks, so the field holds the preset's
    // prompt and not a copy of the label.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Watch my supplier Harlow Grain for pricing changes."));
    // The focus moves to the field, so the user can go on typing after the choice.
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(service->requests(fake::Host::Ai, "/conversation/respond").isEmpty());

    // Typed words and Enter go to the assistant through the dialog's chat.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Watch the egg price at Harlow"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !service->requests(fake::Host::Ai, "/conversation/respond").isEmpty(); }));
    EXPECT_EQ(lastRequestBody(QStringLiteral("/conversation/respond")).value("command").toString(),
        QStringLiteral("Watch the egg price at Harlow"));
    EXPECT_TRUE(field->toPlainText().isEmpty());
    // The reply is allowed to end before the dialog is closed, so the closing does not cut into a
    // running stream.
    ASSERT_TRUE(testsupport::waitUntil([chat] { return !chat->chatService()->isStreaming(); }));
    // The page's composer behind the dialog keeps its own chat and draft.
    EXPECT_EQ(composer.chatService(), &pageChat);
    EXPECT_EQ(composer.draft(), QStringLiteral("half a thought on the page"));

    closeModal(chat);
    // The callback writes to a local of this test, so the task must have ended before the test
    // returns.
    ASSERT_TRUE(testsupport::waitUntil([&closed] { return closed; }));
    composer.detach(&pageChat);
}
