#include "async_wait.h"
#include "fake_service_fixture.h"
#include "messages_fixture.h"
#include "pages/messages/conversation_messages_page.h"
#include "pages/messages/messaging_page.h"
#include "pages/messages/notifications_page.h"
#include "pages/messages/review_detail_page.h"
#include "pages/messages/reviews_page.h"
#include "pages/messages/your_activity_page.h"
#include "recording_ui_seams.h"
#include "routes/messaging_routes.h"
#include "routes/notification_inbox_routes.h"
#include "routes/review_routes.h"
#include "routes/social_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/auth/auth_session.h"
#include "services/chat/conversation_data_source.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_inbox.h"
#include "services/messaging/direct_message_services.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "services/social/sm_account_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/paged_resource.h"
#include "utils/resource.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class MessagesPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReviewRoutes(*service);
        fake::installNotificationInboxRoutes(*service);
        fake::installMessagingRoutes(*service);
        fake::installSocialRoutes(*service);
        // Without this a picture could catch a page halfway through a transition.
        KitMotion::setAnimationsEnabled(false);
        // The auth service installs itself as the session when it is first
        // made, so the demo owner comes after it.
        (void)AuthService::instance();
        // Constructing the owner is what installs it as the session, so this line decides which
        // session the pages see.
        owner.emplace();
    }

    // Optional so that it can be made inside SetUp(). A plain member would be built before SetUp()
    // runs, and the auth service, if made after it, would take its place as the session.
    std::optional<DemoOwner> owner;

    // Takes a builder and not a page, because four separate pages are needed. The name becomes
    // part of the file name: "inbox" at 600 in dark gives messages_inbox_600_dark.
    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        // The navigator and this context live outside the loops and so outlast each page built
        // from them. There is no notice sink here.
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            DioClient::instance(), &navigator, nullptr, [] { return QDateTime::currentDateTimeUtc(); } };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            // The theme is switched before the page is built, so the page is dark or light from
            // the start and never has to restyle itself.
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                QWidget window;
                window.resize(width, 860);
                QWidget *page = build(context);
                // The builders return a page without a parent. This hands it to the window, which
                // deletes it at the end of the pass, and it has to come before window.show(): a
                // child added to a window already showing stays hidden until shown itself.
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                // EXPECT and not ASSERT, so a page that never gets ready is still saved as it
                // stands and the remaining combinations are still taken.
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                // Widgets given up with deleteLater() may still be on the page; a plain
                // processEvents() can leave them there, so their deletion is forced before the
                // grab. The next line then handles the events this causes.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                const QString file = screenshotPath(
                    QStringLiteral("messages_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        // Puts the light theme back, so the last dark pass does not carry over into a later test.
        controller.apply(false);
    }
};

// The cast is unchecked, so this may be passed only with a builder that returns a
// NotificationsPage. It waits for both lists, whichever group the page was opened on.
bool inboxLoaded(QWidget *page)
{
    auto *inbox = static_cast<NotificationsPage *>(page);
    return !inbox->isLoadingApprovals() && !inbox->isLoadingNotifications();
}

} // namespace

TEST_F(MessagesPageScreenshots, NotificationInbox)
{
    shoot(
        "notifications_approval",
        [](const PageContext &context) {
            return new NotificationsPage(context, {}, QStringLiteral("approval"), std::nullopt);
        },
        inboxLoaded);
    shoot(
        "notifications_activity",
        [](const PageContext &context) {
            return new NotificationsPage(context, {}, QStringLiteral("activity"), std::nullopt);
        },
        inboxLoaded);
}

TEST_F(MessagesPageScreenshots, Thread)
{
    shoot(
        "thread",
        [](const PageContext &context) {
            dmthread::ThreadParams params;
            params.conversationId = QStringLiteral("t-sam");
            params.platform = QStringLiteral("whatsapp");
            params.pageId = QStringLiteral("self");
            params.name = QStringLiteral("Sam Patel");
            return new ConversationMessagesPage(context, params);
        },
        [](QWidget *page) {
            auto *thread = static_cast<ConversationMessagesPage *>(page);
            // The messages and the drafts are separate loads; checking one alone could catch the
            // other still on its way.
            return !thread->dataSource()->messages().isEmpty() && thread->drafts()->isLoaded();
        });
}

TEST_F(MessagesPageScreenshots, DirectMessages)
{
    shoot(
        "inbox",
        [](const PageContext &context) {
            return new MessagingPage(context, DirectMessageInbox::overServices(context.http));
        },
        [](QWidget *page) {
            DirectMessageInbox *inbox = static_cast<MessagingPage *>(page)->inbox();
            // Nine is three threads from each of the three platforms. The flag is checked too,
            // since the count alone does not say that the load is over.
            return inbox->conversations().size() == 9 && !inbox->isLoadingConversations();
        });
}

TEST_F(MessagesPageScreenshots, Reviews)
{
    shoot(
        "reviews", [](const PageContext &context) { return new ReviewsPage(context); },
        [](QWidget *page) { return static_cast<ReviewsPage *>(page)->items().size() == 15; });
    shoot(
        "review",
        [](const PageContext &context) {
            // The detail page is ready once its draft field exists; until then draftField() is
            // null.
            return new ReviewDetailPage(context, QStringLiteral("google_business_profile"), QStringLiteral("rv-1001"));
        },
        [](QWidget *page) { return static_cast<ReviewDetailPage *>(page)->draftField() != nullptr; });
}

TEST_F(MessagesPageScreenshots, ConnectedAccounts)
{
    shoot(
        "accounts", [](const PageContext &context) { return new YourActivityPage(context); },
        [](QWidget *page) { return static_cast<YourActivityPage *>(page)->items().size() == 3; });
}
