// What a reader meets in the chat screen against the stand-in over loopback:
// paging back with the keyboard keeps their place and fetches one page at a
// time, the keys move the transcript, a dropped stream leaves the messages on
// screen with the error and Retry below them, a card the reply ends on is
// shown from its top, and the page's title follows the conversation's.
#include "chat/chat_fixture.h"
#include "pages/conversation/chat_widget.h"
#include "pages/conversation/conversation_detail_page.h"
#include "platform/ui/app_lifecycle.h"
#include "routes/chat_routes.h"
#include "services/http/dio_client.h"
#include "state/floating_composer_session.h"
#include "theme/ui/elegant_label.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ChatReadingTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        fake::installChatRoutes(*service);
    }

    ChatWidget::Deps deps()
    {
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.firstMessageDelayMs = 1;
        deps.makeChatService = [](QObject *parent) {
            auto *chat = new ChatService(DioClient::instance(), parent);
            ChatService::Timing timing;
            timing.runStatusPollMs = 20;
            timing.streamInactivityMs = 3000;
            chat->setTimingForTesting(timing);
            return chat;
        };
        return deps;
    }

    std::unique_ptr<ChatWidget> open(ChatWidget::Params params, QSize size = { 900, 700 })
    {
        auto widget = std::make_unique<ChatWidget>(std::move(params), deps());
        widget->resize(size);
        widget->show();
        return widget;
    }

    std::unique_ptr<ChatWidget> openExisting(const QString &id, int messages, QSize size = { 900, 700 })
    {
        ChatWidget::Params params;
        params.conversationId = id;
        auto widget = open(params, size);
        TranscriptListView *list = widget->conversationView()->listView();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return widget->chatService()->messages().size() == messages && list->isAtEnd() && !list->isAnimating();
        }));
        return widget;
    }

    static bool idle(ChatService *chat) { return !chat->isSending() && !chat->isStreaming() && !chat->isLoading(); }

    int pageRequests(int page) const
    {
        int n = 0;
        for (const fake::Request &request :
            service->requests(fake::Host::Api, QStringLiteral("/conversations/conv-demo-long-1000")))
            n += request.query.queryItemValue(QStringLiteral("page")).toInt() == page ? 1 : 0;
        return n;
    }

    // The row of a message, by id.
    static int rowOf(ChatWidget &widget, const QString &id)
    {
        const QList<Message> messages = widget.chatService()->messages();
        ConversationView *view = widget.conversationView();
        for (int row = 0; row < view->rowCount(); ++row) {
            if (view->rowKind(row) != ConversationView::RowKind::message)
                continue;
            const int index = view->entryAt(row).messageIndex;
            if (index >= 0 && index < messages.size() && messages[index].id == id)
                return row;
        }
        return -1;
    }

    static int lastMessageRow(ConversationView *view)
    {
        int row = view->rowCount() - 1;
        while (row >= 0 && view->rowKind(row) != ConversationView::RowKind::message)
            --row;
        return row;
    }

    FloatingComposerSession composer;
};

TEST_F(ChatReadingTest, PagingBackWithTheKeyboardFetchesOnePageAtATimeAndKeepsTheReadersPlace)
{
    auto widget = openExisting(QStringLiteral("conv-demo-long-1000"), 50);
    ChatService *chat = widget->chatService();
    TranscriptListView *list = widget->conversationView()->listView();
    list->setFocus();
    EXPECT_EQ(pageRequests(2), 0);
    // The page before stays on its way while the reader presses on below.
    fake::Fault slowPage;
    slowPage.delayMs = 1000;
    service->fault(fake::Host::Api, "GET", QStringLiteral("/conversations/conv-demo-long-1000"), slowPage);

    // PageUp until the top comes near; the first press that gets there asks
    // for the page before.
    for (int press = 0; press < 200 && !chat->isLoadingOlder() && chat->messages().size() == 50; ++press)
        QTest::keyClick(list, Qt::Key_PageUp);
    ASSERT_TRUE(chat->isLoadingOlder());
    // What the reader sees at the top, before the page lands: the first
    // message in view. The press that comes near the top may stop short of
    // it (anywhere within the last 100 px), and the transcript's first
    // message is then above the view, still estimated: measured once Home
    // shows it, it grows or shrinks above the message the reader had at the
    // top, which is the one kept in place.
    ConversationView *view = widget->conversationView();
    int topRow = 0;
    while (topRow < view->rowCount()
        && (view->rowKind(topRow) != ConversationView::RowKind::message
            || list->rowViewportY(topRow) + list->rowHeight(topRow) <= 0))
        ++topRow;
    ASSERT_LT(topRow, view->rowCount());
    const QString topId = chat->messages().at(view->entryAt(topRow).messageIndex).id;
    const qint64 topY = list->rowViewportY(topRow);
    // Pressing on while the page is on its way asks for nothing more.
    QTest::keyClick(list, Qt::Key_PageUp);
    QTest::keyClick(list, Qt::Key_Home);

    ASSERT_TRUE(testsupport::waitUntil([&] {
        return chat->messages().size() == 100 && !chat->isLoadingOlder() && list->position() > 200;
    })) << "the view moved down by the page it got, out of reach of the next";
    QCoreApplication::processEvents();
    list->layoutNow();
    EXPECT_EQ(pageRequests(2), 1);
    EXPECT_EQ(pageRequests(3), 0) << "no page after it without the reader asking";
    EXPECT_FALSE(chat->isLoadingOlder());
    const int movedRow = rowOf(*widget, topId);
    ASSERT_GT(movedRow, topRow);
    EXPECT_NEAR(list->rowViewportY(movedRow), topY, 1) << "the message at the top stays in place";

    // Paging on reaches the new top and brings exactly the next page.
    for (int press = 0; press < 200 && !chat->isLoadingOlder() && chat->messages().size() == 100; ++press)
        QTest::keyClick(list, Qt::Key_PageUp);
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().size() == 150 && !chat->isLoadingOlder(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pageRequests(3), 1);
    EXPECT_EQ(pageRequests(4), 0);
}

TEST_F(ChatReadingTest, HomeEndPageUpAndPageDownMoveTheTranscript)
{
    auto widget = openExisting(QStringLiteral("conv-demo-long-10"), 10, { 900, 400 });
    TranscriptListView *list = widget->conversationView()->listView();
    // Each layout pass builds rows within a frame's budget and keeps
    // estimates for the rest, so a loaded machine measures over more passes.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        list->layoutNow();
        return list->maxPosition() > 2 * list->viewportHeight();
    })) << "a transcript several screens long";
    // A row measured for the first time changes the heights above what the
    // reader looks at, and the view keeps that in place by moving: every row
    // is measured first, so each key's move is the only one.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        list->layoutNow();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (!list->isRowMeasured(row)) {
                list->jumpTo(std::clamp<qint64>(list->position() + list->rowViewportY(row), 0, list->maxPosition()));
                return false;
            }
        }
        return true;
    })) << "every row measured";
    list->setFocus();

    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->position(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(list->position(), list->viewportHeight());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_TRUE(list->isAtEnd());
    const qint64 end = list->position();
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_EQ(list->position(), end - list->viewportHeight());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->position(), list->maxPosition());
}

TEST_F(ChatReadingTest, ADroppedStreamKeepsTheMessagesWithTheErrorAndRetryBelowThem)
{
    auto widget = openExisting(QStringLiteral("conv-demo-long-10"), 10);
    ChatService *chat = widget->chatService();
    ConversationView *view = widget->conversationView();
    TranscriptListView *list = view->listView();
    fake::Response dropped
        = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"conv-demo-long-10\"}\n\n" },
            { "data: {\"type\":\"progress\",\"text\":\"Half a \",\"metadata\":{\"type\":\"llm_token\","
              "\"isSynthesis\":true}}\n\n" } });
    dropped.neverEnd = true;
    serveTurn(dropped);
    testsupport::await(chat->sendMessage(QStringLiteral("Plan the week")));
    // The connection drops once the reader has seen the start of the reply.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return chat->messages().last().content.startsWith(QStringLiteral("Half a")); }));
    EXPECT_EQ(service->cutHeldStreams(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return idle(chat) && chat->error().has_value(); }));

    EXPECT_EQ(view->shown(), ConversationView::Shown::transcript) << "the messages stay on screen";
    EXPECT_EQ(view->rowKind(view->rowCount() - 1), ConversationView::RowKind::error);
    QWidget *row = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        list->layoutNow();
        row = widget->findChild<QWidget *>(QStringLiteral("chatErrorRow"));
        return row && row->isVisible();
    }));
    EXPECT_LE(list->rowViewportY(view->rowCount() - 1) + list->rowHeight(view->rowCount() - 1), list->viewportHeight())
        << "the error is in view, below the messages";
    auto *text = row->findChild<ElegantLabel *>(QStringLiteral("chatErrorRowText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Error receiving response"))) << text->text().toStdString();
    const int lastMessage = lastMessageRow(view);
    ASSERT_GE(lastMessage, 0);
    EXPECT_NE(list->rowWidget(lastMessage), nullptr) << "the turn before the error is still drawn";

    auto *retry = row->findChild<QWidget *>(QStringLiteral("chatErrorRowRetry"));
    ASSERT_NE(retry, nullptr);
    serveTurn(fake::Response::sse(
        { { "data: {\"type\":\"meta\",\"conversationId\":\"conv-demo-long-10\"}\n\n" }, { "data: [DONE]\n\n" } }));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->error() && idle(chat); }));
    EXPECT_NE(view->rowKind(view->rowCount() - 1), ConversationView::RowKind::error);
    EXPECT_EQ(view->shown(), ConversationView::Shown::transcript);
}

TEST_F(ChatReadingTest, ACardTheReplyEndsOnIsShownFromItsTop)
{
    ChatWidget::Params params;
    params.query = QStringLiteral("Plan the spring launch");
    auto widget = open(params, { 900, 300 });
    ChatService *chat = widget->chatService();
    ConversationView *view = widget->conversationView();
    TranscriptListView *list = view->listView();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return idle(chat) && !chat->messages().isEmpty() && chat->messages().last().isPendingInterrupt(); }));
    // The view comes to rest with the card's top in sight, once the card is
    // built and measured.
    int card = -1;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        list->layoutNow();
        card = lastMessageRow(view);
        return card >= 0 && !list->isAnimating() && list->rowWidget(card)
            && list->rowHeight(card) > list->viewportHeight() && list->rowViewportY(card) >= 0;
    })) << "the card, taller than the view, has its top in sight";
    ASSERT_GE(card, 0);
    EXPECT_LT(list->rowViewportY(card), list->viewportHeight() / 2);
}

TEST_F(ChatReadingTest, ThePageTitleFollowsTheConversationOnceItHasOne)
{
    ConversationDetailPage::Params params;
    params.query = QStringLiteral("Plan the spring launch");
    ConversationDetailPage page(params, deps(), DioClient::instance());
    page.resize(700, 800); // narrow: the page's own header shows the title
    page.show();
    EXPECT_EQ(page.title(), QStringLiteral("New Chat"));
    ChatService *chat = page.chatWidget()->chatService();
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->conversationId().has_value() && idle(chat); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.title() == QStringLiteral("Planning the spring launch"); }));
    auto *header = page.findChild<QLabel *>(QStringLiteral("conversationTitle"));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("Planning the spring"))) << header->text().toStdString();
}

} // namespace
