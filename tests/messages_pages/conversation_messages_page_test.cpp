// A direct-message thread over loopback against the stand-in, with the
// shell's floating composer beside it: an own reply in "You" mode goes to
// the thread's reply route as typed and shows at once; a failed one stays in
// the composer; a thread without the ids its platform needs leaves the
// composer unbound; the binding is whole again after the shell's reset.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "pages/messages/conversation_messages_page.h"
#include "recording_ui_seams.h"
#include "routes/conversation_services_routes.h"
#include "routes/messaging_routes.h"
#include "routes/notification_inbox_routes.h"
#include "routes/review_routes.h"
#include "services/auth/auth_service.h"
#include "services/chat/conversation_data_source.h"
#include "services/http/dio_client.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/composer_thread_api.h"
#include "widgets/composer/floating_composer_host.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Puts the page and the composer host into one window and joins them through one session, so keys
// typed into the composer reach the thread the way the page has bound it.
class ConversationMessagesPageTest : public FakeServiceTest
{
protected:
    // The base comes first because the route installers below already use its service.
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installMessagingRoutes(*service);
        fake::installConversationServicesRoutes(*service);
        fake::installReviewRoutes(*service);
        fake::installNotificationInboxRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        // The host gets plain pointers to fixture members, which therefore have to outlive it.
        FloatingComposerHost::Services services;
        services.session = &session;
        services.threads = &threads;
        host = new FloatingComposerHost(std::move(services), &window);
        host->setPath(QStringLiteral("/messaging/t-mira"));
        window.show();
        // Keyboard focus needs an active window; without it, setFocus in send() would not give the
        // field the focus.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        host->place(window.rect());
        ToastQueue::instance().setHost(&window);
    }

    // The window is the parent and deletes the page, unless a test deletes it earlier to check
    // what leaving does.
    ConversationMessagesPage *open(dmthread::ThreadParams params)
    {
        auto *page = new ConversationMessagesPage(context, std::move(params), {}, &window);
        page->resize(window.size());
        page->show();
        // A child created later is stacked on top, so the page is moved down to leave the composer
        // above it.
        page->lower();
        return page;
    }

    // The Instagram account id stays unset, as WhatsApp binds without one.
    static dmthread::ThreadParams whatsapp(const QString &id, const QString &name)
    {
        dmthread::ThreadParams params;
        params.conversationId = id;
        params.platform = QStringLiteral("whatsapp");
        params.pageId = QStringLiteral("self");
        params.recipientId = QStringLiteral("cust-1");
        params.name = name;
        return params;
    }

    // Requests are recorded by path, whatever their method, so the POSTs are picked out here.
    QList<fake::Request> posts(const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "POST")
                out.append(r);
        return out;
    }

    // Asks the data source and not the painted view; the text has to match exactly.
    static bool shows(ConversationMessagesPage *page, const QString &text)
    {
        for (const ConversationMessage &m : page->dataSource()->messages())
            if (m.text == text)
                return true;
        return false;
    }

    // Goes through the real field and the Return key, so the mode and binding held by the session
    // at that moment decide where the text goes.
    void send(const QString &text)
    {
        host->field()->setFocus();
        QTest::keyClicks(host->field(), text);
        QTest::keyClick(host->field(), Qt::Key_Return);
    }

    // Time moves for these timers only through advance(), which makes exact limits testable. As
    // the first member, it is in place before the others and outlives them.
    ManualKitTimers timers;
    FloatingComposerSession session;
    FloatingComposerMetrics composerMetrics;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Mind the names: .session is the sign-in service, while the fixture's session member goes in
    // as .composer.
    PageContext context { .session = AuthService::instance(),
        .modals = ModalHost::instance(),
        .refreshBus = EntityRefreshBus::instance(),
        .http = DioClient::instance(),
        .navigator = &navigator,
        .notices = &notices,
        .composer = &session,
        .composerMetrics = &composerMetrics };
    // The composer's thread calls, over the page's client.
    ServiceThreadApi threads { context.http };
    // Declared after the session, the metrics and the thread calls, so it is destroyed before
    // them. Its child pages and the composer host can then still use those while they are torn
    // down.
    QWidget window;
    FloatingComposerHost *host = nullptr;
};

} // namespace

TEST(DirectMessageThreadRules, PlatformsPickTheirBindingAndDraftWord)
{
    // The two Instagram rows differ only in the account id: with it the kind is "ig_dm", without
    // it there is no binding. Telegram shares the "fb_dm" kind and the Messenger label but keeps
    // its own canonical word, and "facebook" counts as Messenger.
    const struct
    {
        const char *platform;
        bool recipient;
        bool igAccount;
        const char *kind; // "" for no binding
        const char *canonical;
        const char *channel;
    } cases[] = {
        { "whatsapp", false, false, "whatsapp_dm", "WHATSAPP", "WhatsApp" },
        { "instagram", true, true, "ig_dm", "INSTAGRAM-DM", "Instagram DM" },
        { "instagram", true, false, "", "INSTAGRAM-DM", "Instagram DM" },
        { "messenger", true, false, "fb_dm", "FACEBOOK-MESSENGER", "Messenger" },
        { "facebook", false, false, "", "FACEBOOK-MESSENGER", "Messenger" },
        { "telegram", true, false, "fb_dm", "TELEGRAM", "Messenger" },
    };
    for (const auto &c : cases) {
        dmthread::ThreadParams thread;
        thread.conversationId = QStringLiteral("t-1");
        thread.platform = QString::fromLatin1(c.platform);
        // The page id is set in every case, so only the recipient and the account decide the
        // outcome.
        thread.pageId = QStringLiteral("page-1");
        if (c.recipient)
            thread.recipientId = QStringLiteral("r-1");
        if (c.igAccount)
            thread.igAccountId = QStringLiteral("ig-1");
        const std::optional<LiteralSendBinding> binding = dmthread::bindingFor(thread, {});
        // No binding is turned into an empty string, which lets one comparison cover both
        // outcomes.
        EXPECT_EQ(binding ? binding->kind : QString(), QString::fromLatin1(c.kind)) << c.platform;
        EXPECT_EQ(dmthread::canonicalPlatform(thread.platform), QString::fromLatin1(c.canonical)) << c.platform;
        EXPECT_EQ(dmthread::channelLabel(thread.platform), QString::fromLatin1(c.channel)) << c.platform;
        if (binding && binding->kind == QLatin1String("whatsapp_dm")) {
            // Guards the front() call below, which needs an element.
            ASSERT_EQ(binding->params.size(), 1u);
            EXPECT_EQ(binding->params.front().second, "t-1") << "the contact's phone is the thread id";
            EXPECT_EQ(binding->recipientName, "t-1") << "no name: the thread id";
        }
    }
    // A thread without any details falls back to a fixed title.
    EXPECT_EQ(dmthread::title({}), "Conversation");
}

TEST_F(ConversationMessagesPageTest, AYouSendPostsTheTextAndShowsTheBubbleAtOnce)
{
    ConversationMessagesPage *page = open(whatsapp(QStringLiteral("t-mira"), QStringLiteral("Mira Okafor")));
    // Being bound is a state of the page, while the send goes through the session, so both must be
    // ready before typing.
    ASSERT_TRUE(waitUntil([&] { return page->isBound() && session.capabilities() == page->capabilities(); }));
    EXPECT_EQ(session.mode(), ComposerMode::You);
    EXPECT_EQ(session.pendingActionsService(), page->drafts());
    // The thread's stored messages have to be loaded first, because the sent one is later expected
    // to be the last.
    ASSERT_TRUE(waitUntil([page] { return shows(page, "Do you have a table for four at 7?"); }));
    // The thread's bar stands above the transcript, which takes the height left.
    auto *bar = page->findChild<QWidget *>(QStringLiteral("threadHeader"));
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_EQ(bar->height(), 56);
    const int barBottom = bar->mapTo(page, QPoint(0, bar->height())).y();
    EXPECT_GE(page->view()->mapTo(page, QPoint(0, 0)).y(), barBottom);
    // With the bar at the very top its bottom is 56, so the transcript needs at least (860 - 56) *
    // 3 / 4 = 603 pixels.
    EXPECT_GE(page->view()->height(), (page->height() - barBottom) * 3 / 4);

    send(QStringLiteral("See you at 7, Mira"));
    ASSERT_TRUE(waitUntil([page] { return shows(page, "See you at 7, Mira"); }));
    const QList<fake::Request> sent = posts(QStringLiteral("/whatsapp/messaging/conversations/t-mira/reply"));
    ASSERT_EQ(sent.size(), 1);
    // The whole body is compared, so an added field would fail as well as a changed text.
    EXPECT_EQ(sent.first().json().toObject(), (QJsonObject { { "message", "See you at 7, Mira" } }));
    const ConversationMessage last = page->dataSource()->messages().last();
    EXPECT_EQ(last.text, "See you at 7, Mira");
    EXPECT_TRUE(last.metadata.value(QStringLiteral("outgoing")).toBool());
    EXPECT_TRUE(host->field()->toPlainText().isEmpty());

    // A failed send keeps the text for another try, and shows nothing.
    service->fault(fake::Host::Api, "POST", "/whatsapp/messaging/conversations/:id/reply",
        fake::Fault { .status = 500, .body = R"({"message":"WhatsApp is down"})" });
    // The fault is set only after the first send has passed, so the same page and binding see a
    // success and then a failure.
    send(QStringLiteral("Running late"));
    // The toast marks the moment the failure has been handled; checked earlier, the text would
    // still be in the field simply because nothing had happened yet.
    ASSERT_TRUE(waitUntil([] { return ToastQueue::instance().count() > 0; })) << "the failure is told";
    EXPECT_EQ(host->field()->toPlainText(), "Running late");
    EXPECT_FALSE(shows(page, "Running late"));
}

TEST_F(ConversationMessagesPageTest, TheBindingIsWholeAgainAfterTheShellResetAndDraftsDimOnTakeover)
{
    ConversationMessagesPage *page = open(whatsapp(QStringLiteral("t-sam"), QStringLiteral("Sam Patel")));
    // The action id comes with the thread's loaded drafts, so this waits for those as well as for
    // the binding.
    ASSERT_TRUE(waitUntil([&] { return page->isBound() && session.activePaId() == QStringLiteral("pa-dm-sam"); }));

    // The shell's reset on a route change drops all three; the thread
    // declares them all again.
    session.resetCapabilities();
    // Read before the event loop runs again, so the page cannot have answered yet; that it does so
    // later is what the wait below checks.
    EXPECT_FALSE(session.pendingActionsService());
    ASSERT_TRUE(waitUntil([&] {
        return session.capabilities() == page->capabilities() && session.pendingActionsService() == page->drafts()
            && session.activePaId() == QStringLiteral("pa-dm-sam");
    }));

    // An own reply typed over the waiting draft dims it once the typing rests.
    session.setDraft(QStringLiteral("Yes, from noon"));
    // The rest lasts 600 ms: after 599 nothing has changed, and the one further millisecond brings
    // the takeover.
    timers.advance(599ms);
    EXPECT_FALSE(page->dataSource()->userTakeover());
    timers.advance(1ms);
    EXPECT_TRUE(page->dataSource()->userTakeover());
    // The draft text is still there, so it is the change of mode that lifts the takeover, again
    // after a rest of 600 ms.
    session.setMode(ComposerMode::YouPlusAiRefine);
    timers.advance(600ms);
    EXPECT_FALSE(page->dataSource()->userTakeover());

    // Leaving puts the composer back to chat only.
    delete page;
    // The page was deleted by hand so that its destructor has run by now. The window forgets a
    // deleted child, so it is not deleted a second time.
    EXPECT_EQ(session.capabilities(), ComposerCapabilities::aiOnly());
}

TEST_F(ConversationMessagesPageTest, TheTranscriptsEndKeepsClearOfTheComposerOnNarrowWindows)
{
    ConversationMessagesPage *page = open(whatsapp(QStringLiteral("t-mira"), QStringLiteral("Mira Okafor")));
    ASSERT_TRUE(waitUntil([page] { return shows(page, "Do you have a table for four at 7?"); }));
    // Reads the padding anew on each call, so it can be polled while the layout settles.
    const auto bottomRoom = [page] { return page->view()->listView()->contentPadding().bottom(); };
    // On a narrow window the room is the composer's height plus 40, cut to a whole number: 87.6 +
    // 40 = 127.6 gives 127. Without a composer, or on a wide window, it is 144. The 700 and 900
    // rows hold the width limit between them, with 240 against 144 for the same composer.
    const struct
    {
        int windowWidth;
        double composerHeight;
        int room;
    } cases[] = {
        { 1280, 120, 144 }, // expanded: the composer stands beside the column
        { 1280, 0, 144 },
        { 500, 120, 160 }, // narrow: the composer's height and 40 more
        { 500, 87.6, 127 },
        { 500, 0, 144 }, // no composer shown
        { 700, 200, 240 },
        { 900, 200, 144 },
    };
    // The rows share one page, so each also tests the step from the one before: at 500 pixels,
    // hiding the composer must bring 127 back to 144.
    for (const auto &c : cases) {
        // The window's width first, as the user drags it, then the composer's growth.
        window.resize(c.windowWidth, 860);
        // The page is in no layout here, so it does not follow the window by itself.
        page->resize(window.size());
        composerMetrics.setHeight(c.composerHeight);
        EXPECT_TRUE(waitUntil([&] { return bottomRoom() == c.room; }))
            << c.windowWidth << " px, composer " << c.composerHeight << ": " << bottomRoom();
    }
    // A narrow window that widens leaves the composer's room behind.
    composerMetrics.setHeight(120);
    // The composer height stays at 120 from here on, so the steps to 160 and back to 144 come from
    // the width alone.
    window.resize(500, 860);
    page->resize(window.size());
    ASSERT_TRUE(waitUntil([&] { return bottomRoom() == 160; }));
    window.resize(1280, 860);
    page->resize(window.size());
    EXPECT_TRUE(waitUntil([&] { return bottomRoom() == 144; })) << bottomRoom();
}

TEST_F(ConversationMessagesPageTest, AnInstagramThreadWithoutItsAccountStaysUnboundButLoads)
{
    // Everything but the Instagram account id is filled in, which is the unbound Instagram row of
    // the rules test above.
    dmthread::ThreadParams params;
    params.conversationId = QStringLiteral("t-lea");
    params.platform = QStringLiteral("instagram");
    params.pageId = QStringLiteral("page-1");
    params.recipientId = QStringLiteral("cust-3");
    ConversationMessagesPage *page = open(params);
    ASSERT_TRUE(waitUntil([page] { return !page->dataSource()->messages().isEmpty(); }));
    // Gives queued work a turn, so that a binding arriving late would still be caught by the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->isBound());
    EXPECT_EQ(session.capabilities(), ComposerCapabilities::aiOnly());
    // The drafts are asked for even though the thread is unbound, and with the canonical platform
    // word, not the "instagram" the thread was opened with.
    const QList<fake::Request> drafts = service->requests(fake::Host::Api, QStringLiteral("/pending-actions"));
    ASSERT_FALSE(drafts.isEmpty());
    EXPECT_EQ(drafts.first().query.queryItemValue(QStringLiteral("platform")), "INSTAGRAM-DM");
    EXPECT_EQ(drafts.first().query.queryItemValue(QStringLiteral("threadId")), "t-lea");

    // A thread whose messages fail offers Retry, and Retry loads them.
    service->fault(
        fake::Host::Api, "GET", "/whatsapp/messaging/conversations/:id/messages", fake::Fault { .status = 500 });
    // Opened after the fault is set, so that its first load runs into it. The Instagram page stays
    // open in the same window, which is why the new page has its own variable.
    ConversationMessagesPage *failed = open(whatsapp(QStringLiteral("t-mira"), QStringLiteral("Mira Okafor")));
    ASSERT_TRUE(waitUntil([failed] { return failed->view()->shown() == ConversationView::Shown::error; }));
    auto *retry = failed->findChild<QWidget *>(QStringLiteral("threadRetry"));
    ASSERT_TRUE(retry);
    // Nothing lifts the fault before this click, so the test counts on it having been used up by
    // the first load.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([failed] { return failed->view()->shown() == ConversationView::Shown::transcript; }));
}
