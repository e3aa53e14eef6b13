// The conversation screens against the stand-in's demo routes, step by step,
// with a PNG of each (light and dark, wide and compact) under
// /tmp/shots/convview/ for a person to look at: the conversation list, a new
// conversation streaming its reply, a 1,000-message conversation paged back
// to its start, the error state, and a thread's reply-approval cards.
#include "chat/chat_fixture.h"
#include "page_context_support.h"
#include "pages/conversation/chat_widget.h"
#include "pages/conversation/content_page.h"
#include "pages/conversation/conversation_detail_page.h"
#include "routes/chat_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/chat/painted_accordion_row.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/message_row_widget.h"
#include "widgets/transcript/plain_message_row.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QDir>
#include <QJsonArray>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Makes sure the folder exists and returns the full path for one picture. The result of mkpath is
// not looked at: if the folder cannot be made, saving the picture fails and the test reports it
// there. Names need the theme and size in them, or later passes overwrite earlier pictures.
QString shot(const QString &name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots/convview"));
    return QStringLiteral("/tmp/shots/convview/") + name + QStringLiteral(".png");
}

// A window size with the name that goes into the picture's file name.
struct Size
{
    const char *name;
    QSize size;
};
// The compact width of 800 lies under the 840 tested below, so the step with the open information
// panel runs for it and is skipped for 1280.
const Size kSizes[] = { { "wide", QSize(1280, 800) }, { "compact", QSize(800, 700) } };

// A conversation source held in memory, for showing the view without a service. The test fills the
// two lists before it creates the view. Loading and refreshing finish at once and change nothing,
// and an action on a card is accepted and dropped, so the cards stay in the state they were given.
class ThreadSource : public ConversationDataSource
{
public:
    QList<ConversationMessage> rows;
    QList<HitlInterruptCell> cells;
    QList<ConversationMessage> messages() const override { return rows; }
    QList<HitlInterruptCell> hitlCells() const override { return cells; }
    bool isLoading() const override { return false; }
    std::optional<QString> errorMessage() const override { return std::nullopt; }
    QCoro::Task<void> initialLoad() override { co_return; }
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> handleHitlAction(QString, HitlAction) override { co_return; }
    void dispose() override { }
};

// Fixture for the pictures. It puts the demo routes on the service and holds what the pages share;
// each page is local to a test, or to a block in it, and so goes before the composer and theme it
// uses.
class ConversationScreensTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // After the base SetUp, which provides the service these routes are added to.
        fake::installChatRoutes(*service);
    }

    // Makes fresh dependencies for each page, all pointing to the fixture's one composer.
    ChatWidget::Deps deps()
    {
        ChatWidget::Deps d;
        d.composer = &composer;
        return d;
    }

    FloatingComposerSession composer;
    ThemeProvider provider;
    // Takes the address of the provider, which is therefore declared first: members are built in
    // the order of declaration and destroyed in reverse.
    ThemeController theme { &provider };
    PageContext context = testPageContext();
};

TEST_F(ConversationScreensTest, TheConversationStepsInBothThemesAndSizes)
{
    for (const bool dark : { false, true }) {
        // Applied before any page of the pass is built, so each page is created in the theme it is
        // pictured in.
        theme.apply(dark);
        for (const Size &size : kSizes) {
            // For example "compact_dark", which gives files such as 01_content_compact_dark.png.
            // Two themes and two sizes make four passes, each with its own set of names.
            const QString suffix = QStringLiteral("%1_%2").arg(size.name, dark ? "dark" : "light");
            SCOPED_TRACE(suffix.toStdString());

            // The conversation list.
            {
                // Every step has its own block, so its page is destroyed before the next one is
                // built and cannot use up a fault or a reply meant for that one.
                ContentPage page(context);
                page.resize(size.size);
                page.show();
                ASSERT_TRUE(testsupport::waitUntil([&] { return page.items().size() >= 20; }));
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("01_content_") + suffix)));
            }

            // The conversation list when its first page fails: the kit's error with a retry.
            {
                // Set just before the page that is to fail, and for one request only. The list of
                // the next pass loads normally again.
                service->fault(
                    fake::Host::Api, "GET", QStringLiteral("/conversations"), fake::Fault { 500, {}, 0, false, 1 });
                ContentPage page(context);
                page.resize(size.size);
                page.show();
                ASSERT_TRUE(testsupport::waitUntil([&] { return page.resource()->state() == ResourceState::Error; }));
                QCoreApplication::processEvents();
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("01a_content_error_") + suffix)));
            }

            // A stored conversation on a narrow window, its information panel open.
            if (size.size.width() < 840) {
                // Without animation the panel is fully open when toggleInfo returns, so the
                // picture does not catch it half-way.
                KitMotion::setAnimationsEnabled(false);
                ConversationDetailPage::Params params;
                params.conversationId = QStringLiteral("conv-demo-1");
                ConversationDetailPage page(params, deps(), DioClient::instance());
                page.resize(size.size);
                page.show();
                ASSERT_TRUE(testsupport::waitUntil([&] { return page.title() != QStringLiteral("Chat"); }));
                page.toggleInfo();
                KitMotion::setAnimationsEnabled(true);
                QCoreApplication::processEvents();
                EXPECT_TRUE(page.isExpanded());
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("01b_info_open_") + suffix)));
            }

            // A new conversation sends its query and streams the reply.
            {
                ConversationDetailPage::Params params;
                // A query without a conversation id: the page starts a new conversation and sends
                // this text by itself once it is shown.
                params.query = QStringLiteral("Plan the spring launch");
                ConversationDetailPage page(params, deps(), DioClient::instance());
                page.resize(size.size);
                page.show();
                ChatService *chat = page.chatWidget()->chatService();
                TranscriptListView *list = page.chatWidget()->conversationView()->listView();
                // Part-way through the reply: its first words are in a built
                // and laid-out row, and the stream is still open. Without
                // the fade-in, what is built is drawn at full strength.
                KitMotion::setAnimationsEnabled(false);
                // Asked again and again until it holds. It is false once the stream has ended, so
                // a reply that finished before it was seen makes the wait fail instead of giving a
                // picture of the wrong moment.
                const auto replyBegun = [&] {
                    if (!chat->isStreaming())
                        return false;
                    // Brings the rows up to date with the model first; otherwise the widget for
                    // the newest message might not be built yet.
                    list->layoutNow();
                    // Goes from the last row up, so the newest assistant message is the one
                    // judged. Rows without a built widget give a null pointer and are passed over.
                    for (int row = list->model()->rowCount() - 1; row >= 0; --row) {
                        const auto *widget = dynamic_cast<const MessageRowWidget *>(list->rowWidget(row));
                        // The first assistant row found decides the answer, ready or not. It must
                        // be laid out and hold the opening words, since a row can exist before its
                        // text is there to be drawn.
                        if (widget && widget->row()->message().role() == QLatin1String("assistant"))
                            return widget->row()->isLaidOut()
                                && widget->row()->message().content.startsWith(QLatin1String("Here is a "));
                    }
                    return false;
                };
                ASSERT_TRUE(testsupport::waitUntil(replyBegun));
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("02_streaming_") + suffix)));
                KitMotion::setAnimationsEnabled(true);
                // Both flags are checked, because sending and streaming are separate phases of a
                // turn and either can be over while the other is not.
                ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isStreaming() && !chat->isSending(); }));
                list->layoutNow();
                QCoreApplication::processEvents();
                // At least the question and its reply.
                EXPECT_GE(chat->messages().size(), 2);
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("03_replied_") + suffix)));
            }

            // A long conversation, paged back to its first message.
            {
                ConversationDetailPage::Params params;
                params.conversationId = QStringLiteral("conv-demo-long-1000");
                ConversationDetailPage page(params, deps(), DioClient::instance());
                page.resize(size.size);
                page.show();
                ChatWidget *widget = page.chatWidget();
                ChatService *chat = widget->chatService();
                // The first load brings the latest 50 of the 1,000 messages; the rest come as the
                // reader moves up.
                ASSERT_TRUE(testsupport::waitUntil([&] { return chat->messages().size() == 50; }));
                TranscriptListView *list = widget->conversationView()->listView();
                // The picture is of the end of the conversation, so the list must have arrived
                // there and come to rest.
                ASSERT_TRUE(testsupport::waitUntil([&] { return list->isAtEnd() && !list->isAnimating(); }));
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("04_long_end_") + suffix)));
                // The reader scrolls up; each time the top comes near, a page
                // goes on top. Each page must come within the usual wait.
                while (chat->hasMoreMessages()) {
                    const qsizetype before = chat->messages().size();
                    // The jump to the top is repeated at each check while no load is running, so
                    // one that came too early to start a load does no harm. The wait ends when the
                    // count has grown and the load is over, and the next round starts from a
                    // settled list.
                    ASSERT_TRUE(testsupport::waitUntil([&] {
                        if (!chat->isLoadingOlder())
                            widget->scrollController()->jumpTo(0);
                        return chat->messages().size() > before && !chat->isLoadingOlder();
                    })) << "no page above message "
                        << before;
                }
                // With no more pages to fetch, the total has to be exact: a page missed or added
                // twice would give another number.
                EXPECT_EQ(chat->messages().size(), 1000);
                list->jumpTo(0);
                QCoreApplication::processEvents();
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("05_long_start_") + suffix)));
            }

            // The error state of a conversation the service does not know.
            {
                ConversationDetailPage::Params params;
                params.conversationId = QStringLiteral("conv-missing");
                ConversationDetailPage page(params, deps(), DioClient::instance());
                page.resize(size.size);
                page.show();
                ChatService *chat = page.chatWidget()->chatService();
                // Both conditions together mean that the load has ended and ended in failure, so
                // the picture shows the error and not the loading state.
                ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->isLoading() && chat->error().has_value(); }));
                QCoreApplication::processEvents();
                EXPECT_TRUE(page.grab().save(shot(QStringLiteral("06_error_") + suffix)));
            }

            // A thread with drafted replies: pending, dimmed, sending and decided.
            {
                // The source and the controller are declared before the view that gets pointers to
                // them, so they are destroyed after it.
                ThreadSource source;
                // One hour back, so the latest entry, at minute 22, still lies in the past.
                const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
                const auto message = [&](int minute, const QString &text, bool outgoing) {
                    RowMetadata metadata(QVariantMap { { QStringLiteral("outgoing"), outgoing } });
                    return ConversationMessage { start.addSecs(minute * 60), text, metadata, std::nullopt };
                };
                source.rows = { message(0, QStringLiteral("Hi! Do you deliver to Eastfield?"), false),
                    message(5, QStringLiteral("We do, on Tuesdays and Fridays."), true),
                    message(20, QStringLiteral("Great, and is there a minimum order?"), false) };
                // Makes one approval card. The snapshot travels inside a QVariant map under the
                // key "snapshot", so whoever reads it has to ask for the same type that was put
                // in.
                const auto cell = [&](const QString &id, int minute, const QString &status, bool optimistic) {
                    PendingActionSnapshot snapshot;
                    snapshot.id = id;
                    snapshot.status = status;
                    snapshot.isOptimistic = optimistic;
                    snapshot.payload = QJsonObject { { "contactDisplay", "Maya Lind" }, { "channel", "whatsapp" },
                        { "draftText", "Hi Maya, there is no minimum order; delivery is free over 30." } };
                    return HitlInterruptCell { id, start.addSecs(minute * 60),
                        QVariantMap { { QStringLiteral("snapshot"), QVariant::fromValue(snapshot) } } };
                };
                // By their times the cards fall among the messages at minutes 0, 5 and 20: one at
                // 2, one at 8, and two after the last message. The last two are both PENDING and
                // differ in the optimistic flag, so the picture shows what that flag changes.
                source.cells = { cell("pa-1", 2, "APPROVED", false), cell("pa-2", 8, "SUPERSEDED", false),
                    cell("pa-3", 21, "PENDING", true), cell("pa-4", 22, "PENDING", false) };
                TranscriptScrollController controller;
                ConversationView::Options options;
                options.messageBuilder = PlainMessageRow::builder();
                ConversationView view(&source, &controller, options);
                view.resize(size.size);
                view.show();
                // Builds and places the rows now, so that the picture does not depend on when a
                // pending layout would have run.
                view.listView()->layoutNow();
                QCoreApplication::processEvents();
                EXPECT_TRUE(view.grab().save(shot(QStringLiteral("07_thread_cards_") + suffix)));
            }
        }
    }
}

// A conversation started from a page, reopened: the "Started from …" card
// and the setup session above the messages, both opened as a user would,
// saved as build/screenshots/conversation_from_page_<theme>.png.
TEST_F(ConversationScreensTest, AConversationStartedFromAPageShowsWhereItCameFrom)
{
    // Four entries, to agree with the item count of 4 given for the tasks module below. The title
    // doubles as the id.
    QJsonArray previews;
    for (const char *title : { "Draft the launch post", "Book the venue", "Send the invites", "Order badges" })
        previews.append(QJsonObject { { "id", title }, { "title", title }, { "subtitle", "due Friday" } });
    // What the page showed when the conversation was started. The capture time is set 600 seconds
    // before now, so its age stays ten minutes whenever the test runs. The two modules differ in
    // shape: one has a summary and a list of previews, the other the fields of a single goal.
    const QJsonObject snapshot {
        { "source", "tasks.list" },
        { "capturedAt", QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate) },
        { "modules",
            QJsonArray {
                QJsonObject { { "moduleId", "tasks.list" }, { "title", "Tasks" }, { "itemCount", 4 },
                    { "summary", "4 open tasks, 1 overdue" },
                    { "envelope", QJsonObject { { "previewItems", previews } } } },
                QJsonObject { { "moduleId", "goals.detail" }, { "title", "Spring launch" }, { "itemCount", 1 },
                    { "envelope", QJsonObject { { "id", "g-1" }, { "progress", 40 }, { "status", "on track" } } } },
            } },
    };
    // The metadata holds both the setup details and the screen snapshot, as this one conversation
    // has to produce a row of each kind; the loop below fails if either is absent.
    QJsonObject conversation { { "id", "conv-from-page" }, { "title", "Launch plan" }, { "source", "SETUP_SESSION" },
        { "metadata",
            QJsonObject { { "kind", "strategy" }, { "originHint", "restrategize" },
                { "context", QJsonObject { { "goalName", "Spring launch" }, { "existingStrategyName", "Q2 plan" } } },
                { "screenSnapshot", snapshot } } },
        { "messages",
            QJsonArray {
                messageJson("m-1", "OUTBOUND", "What should I do first for the launch?", { { "role", "user" } }),
                messageJson(
                    "m-2", "INBOUND", "Start with the launch post: the venue and invites depend on its date.") } } };
    serveConversation(conversation);
    // Final states only: the warning banner above the transcript folds away
    // over 300 ms once the messages come, and a picture taken while it folds
    // shows the transcript a few pixels lower under a sliver of its text.
    KitMotion::setAnimationsEnabled(false);

    for (const bool dark : { false, true }) {
        theme.apply(dark);
        ConversationDetailPage::Params params;
        params.conversationId = QStringLiteral("conv-from-page");
        ConversationDetailPage page(params, deps(), DioClient::instance());
        page.resize(1280, 800);
        page.show();
        ChatWidget *widget = page.chatWidget();
        ASSERT_TRUE(testsupport::waitUntil([&] { return widget->chatService()->messages().size() == 2; }));
        ConversationView *view = widget->conversationView();
        TranscriptListView *list = view->listView();
        // Open both cards with a click on their headers.
        for (const ConversationView::RowKind kind :
            { ConversationView::RowKind::snapshot, ConversationView::RowKind::setup }) {
            // The rows are searched again for each kind, and -1 remains when there is none, which
            // the assertion catches before the index is used.
            int row = -1;
            for (int i = 0; i < view->rowCount(); ++i)
                if (view->rowKind(i) == kind)
                    row = i;
            ASSERT_GE(row, 0);
            // A row may have no widget until the list has built it, so the layout is run at each
            // check until one is there. The pointer is fetched after this wait.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                list->layoutNow();
                return qobject_cast<MessageRowWidget *>(list->rowWidget(row)) != nullptr;
            }));
            auto *host = qobject_cast<MessageRowWidget *>(list->rowWidget(row));
            // Measured before the click, as the height to compare with afterwards. Being at least
            // 44, it also makes sure that the click at y = 30 lands inside the closed card.
            const int collapsed = list->rowHeight(row);
            EXPECT_GE(collapsed, 44);
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(100, 30));
            EXPECT_TRUE(dynamic_cast<PaintedAccordionRow *>(host->row())->isExpanded());
            // The row says at once that it is expanded, but its height in the list follows with a
            // layout. Waiting for the growth keeps the next search and the picture from using old
            // positions.
            ASSERT_TRUE(testsupport::waitUntil([&] {
                list->layoutNow();
                return list->rowHeight(row) > collapsed;
            }));
        }
        // Back to the top, because the two cards stand above the messages and the list may have
        // been left further down.
        list->jumpTo(0);
        list->layoutNow();
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("conversation_from_page_") + (dark ? "dark" : "light");
        EXPECT_TRUE(page.grab().save(testsupport::screenshotPath(name)));
    }
}

} // namespace

// The transcript fills its own background, so that a scroll can move its
// pixels: a theme switched while the conversation is open must paint it in
// the new colour on the window itself, not only when the view is next drawn
// whole.
TEST_F(ConversationScreensTest, AThemeSwitchedWhileOpenRepaintsTheTranscriptsBackground)
{
    serveConversation(QJsonObject { { "id", "conv-theme" }, { "title", "Launch plan" },
        { "messages",
            QJsonArray { messageJson("m-1", "OUTBOUND", "What should I do first?", { { "role", "user" } }),
                messageJson("m-2", "INBOUND", "Start with the launch post.") } } });
    KitMotion::setAnimationsEnabled(false);
    // Begins in a known theme, whatever was applied before, so the page is first painted light.
    theme.apply(false);
    ConversationDetailPage::Params params;
    params.conversationId = QStringLiteral("conv-theme");
    ConversationDetailPage page(params, deps(), DioClient::instance());
    page.resize(1280, 800);
    page.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.chatWidget()->chatService()->messages().size() == 2; }));
    QWidget *viewport = page.chatWidget()->conversationView()->listView()->viewport();
    // The pixels are read from the window on the screen, so the viewport has to be visible before
    // there is anything to read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewport->isVisible(); }));
    // Left of the centred column, half way down: the background alone, as
    // the window shows it.
    const auto shown = [&] {
        const QPoint at = viewport->mapTo(&page, QPoint(4, viewport->height() / 2));
        // Reads what the window holds at this moment. The grab() used for the pictures would have
        // the widgets paint themselves anew, and a background that was not repainted after the
        // switch would then go unnoticed.
        return page.screen()->grabWindow(page.winId()).toImage().pixelColor(at);
    };
    // The first pass applies the theme already in use and so checks the starting colour. The next
    // two switch to dark and back, covering both directions.
    for (const bool dark : { false, true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme.apply(dark);
        // Read after the theme is applied, since the colour depends on the current theme.
        const QColor wanted = AppTheme::bg();
        // The repaint comes through the event loop, so the colour is waited for. If it does not
        // come, the message gives the colour read at that point next to the wanted one.
        EXPECT_TRUE(testsupport::waitUntil([&] { return shown() == wanted; }))
            << shown().name().toStdString() << " shown, " << wanted.name().toStdString() << " wanted";
    }
}
