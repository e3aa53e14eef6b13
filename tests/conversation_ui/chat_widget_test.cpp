#include "chat/chat_fixture.h"
#include "pages/conversation/chat_widget.h"
#include "pages/conversation/conversation_texts.h"
#include "platform/ui/app_lifecycle.h"
#include "state/floating_composer_session.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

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
    const QString huge = QStringLiteral("500, body: ") + QString(5000000, QLatin1Char('x'));
    EXPECT_LT(ChatWidget::errorSentence(huge).size(), 400);
}

TEST(ChatWidgetTexts, FirstMessageIsDueForAQueryOrAnUploadedAttachment)
{
    Attachment uploaded;
    uploaded.uploadStatus = UploadStatus::success;
    uploaded.url = QStringLiteral("https://files.example/a.png");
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

TEST(ConversationTexts, TitlesAreCutByGrapheme)
{
    struct Case
    {
        QString title;
        QString shown;
    };
    const QString family = QStringLiteral("👨‍👩‍👧"); // one grapheme of five code points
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

TEST(ConversationTexts, RelativeDaysFollowTheCalendar)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(0, 30));
    struct Case
    {
        QDateTime time;
        QString shown;
    };
    const Case cases[] = {
        { QDateTime(QDate(2026, 3, 10), QTime(0, 5)), QStringLiteral("Today at 0:05") },
        // One hour ago, but yesterday on the calendar.
        { QDateTime(QDate(2026, 3, 9), QTime(23, 30)), QStringLiteral("Yesterday at 23:30") },
        // 30 hours ago is two calendar days back.
        { QDateTime(QDate(2026, 3, 8), QTime(18, 30)), QStringLiteral("2 days ago") },
        { QDateTime(QDate(2026, 3, 4), QTime(9, 0)), QStringLiteral("6 days ago") },
        { QDateTime(QDate(2026, 2, 28), QTime(9, 0)), QStringLiteral("28/2/2026") },
        { QDateTime(), QStringLiteral("Unknown") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(conversation_texts::formatCreated(c.time, now), c.shown);
}

class ChatWidgetTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        AppLifecycle::instance().resetForTesting();
    }

    std::unique_ptr<ChatWidget> make(ChatWidget::Params params)
    {
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.now = [this] { return QDateTime::fromMSecsSinceEpoch(clock, Qt::UTC); };
        deps.firstMessageDelayMs = 1;
        deps.makeChatService = [](QObject *parent) {
            auto *service = new ChatService(parent);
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
        composer.setDraft(QString());
        return testsupport::await(widget.chatService()->sendMessage(text));
    }

    FloatingComposerSession composer;
};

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
    ASSERT_EQ(composer.draft(), QStringLiteral("Plan my week"));

    testsupport::await(widget->chatService()->retry());
    ChatService *chatOfWidget = widget->chatService();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chatOfWidget->isStreaming() && !chatOfWidget->isSending(); }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return composer.draft().isEmpty(); }));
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
    params.query = QStringLiteral("1+1 = 2 & ü?");
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("dashboard");
    params.screenSnapshot = snapshot;
    auto widget = make(params);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !service->requests(fake::Host::Ai, "/conversation/respond").isEmpty(); }));
    ChatService *chatOfWidget = widget->chatService();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chatOfWidget->isStreaming() && !chatOfWidget->isSending(); }));
    const QJsonObject body = lastRequestBody(QStringLiteral("/conversation/respond"));
    EXPECT_EQ(body.value("command").toString(), QStringLiteral("1+1 = 2 & ü?"));
    EXPECT_TRUE(body.contains("screenSnapshot"));
    EXPECT_EQ(service->requests(fake::Host::Ai, "/conversation/respond").size(), 1);
}

TEST_F(ChatWidgetTest, ReloadsSkipWhileTooSoonOrReadingHigherUp)
{
    int gets = 0;
    service->route(fake::Host::Api, "GET", "/conversations/:id", [&gets](const fake::Request &) {
        ++gets;
        QJsonArray messages;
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
    const int opened = gets;

    clock += 9900; // 9.9 s after opening
    widget->refreshMessages();
    EXPECT_EQ(gets, opened);

    clock += 200;
    TranscriptScrollController *scroll = widget->scrollController();
    scroll->jumpTo(scroll->maxScrollExtent() - 201);
    widget->refreshMessages();
    EXPECT_EQ(gets, opened) << "more than 200 px above the end";

    scroll->jumpTo(scroll->maxScrollExtent());
    widget->refreshMessages();
    EXPECT_TRUE(testsupport::waitUntil([&] { return gets == opened + 1; }));

    // A resume after 30 s in the background reloads nothing; after 31 s it does.
    clock += 20000;
    AppLifecycle::instance().setState(AppLifecycleState::paused);
    clock += 30000;
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    QCoreApplication::processEvents();
    EXPECT_EQ(gets, opened + 1);
    AppLifecycle::instance().setState(AppLifecycleState::paused);
    clock += 31000;
    AppLifecycle::instance().setState(AppLifecycleState::resumed);
    EXPECT_TRUE(testsupport::waitUntil([&] { return gets == opened + 2; }));
}

} // namespace
